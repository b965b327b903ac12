/// @file
/// Key table, cursor and listeners of the input state.
#include "platform/InputModel.h"

#include "platform/win32/User32.h"

#include <algorithm>

namespace Platform
{

// Holds the input state: key table, cursor and listeners. SetKey ignores codes outside 1-255,
// copies a generic modifier to its left form, and then recomputes the generic keys from both
// sides. Releasing VK_SHIFT while the right Shift is held therefore clears the left form but
// leaves VK_SHIFT down. Notify only passes events on; it does not update the table or the cursor
// itself.
void InputModel::SetKey(int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    keys[static_cast<std::size_t>(virtualKey)] = down;
    // A script or backend that reports only the generic key means its left form.
    if (virtualKey == VK_SHIFT)
        keys[VK_LSHIFT] = down;
    if (virtualKey == VK_CONTROL)
        keys[VK_LCONTROL] = down;
    if (virtualKey == VK_MENU)
        keys[VK_LMENU] = down;
    UpdateGeneric(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    UpdateGeneric(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    UpdateGeneric(VK_MENU, VK_LMENU, VK_RMENU);
}

void InputModel::UpdateGeneric(int generic, int left, int right)
{
    keys[static_cast<std::size_t>(generic)] =
        keys[static_cast<std::size_t>(left)] || keys[static_cast<std::size_t>(right)];
}

bool InputModel::IsDown(int virtualKey) const
{
    return virtualKey > 0 && virtualKey <= 255 && keys[static_cast<std::size_t>(virtualKey)];
}

// The 0 for an unknown button is harmless to pass on, since SetKey ignores it and IsDown answers
// false.
int InputModel::ButtonKey(int button)
{
    constexpr int kKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
    return button >= 0 && button < 5 ? kKeys[button] : 0;
}

void InputModel::MoveCursor(POINT position, const RECT& bounds)
{
    // The right and bottom edges are exclusive, so a 1280-wide screen allows x up to 1279. The
    // inner max keeps the upper limit from falling below the lower one for empty bounds, which
    // std::clamp does not allow.
    cursor.x = std::clamp(position.x, bounds.left, std::max(bounds.left, bounds.right - 1));
    cursor.y = std::clamp(position.y, bounds.top, std::max(bounds.top, bounds.bottom - 1));
}

bool CursorPicture::IsUsable() const
{
    // Must come before the size check: it keeps negative sides out of the unsigned casts and
    // limits the product to 65,536.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    return pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) &&
           hotSpot.x >= 0 && hotSpot.y >= 0 && hotSpot.x < width && hotSpot.y < height;
}

void InputModel::SetCursorPicture(HCURSOR cursor, CursorPicture picture)
{
    cursorPictures[cursor] = std::move(picture);
}

const CursorPicture* InputModel::FindCursorPicture(HCURSOR cursor) const
{
    // The pointer refers to the map's own entry; adding other cursors leaves it valid, and setting
    // this one again changes the picture behind it.
    const auto found = cursorPictures.find(cursor);
    return found != cursorPictures.end() ? &found->second : nullptr;
}

HCURSOR InputModel::SetShape(HCURSOR cursorShape)
{
    const HCURSOR previous = shape;
    shape = cursorShape;
    return previous;
}

void InputModel::AddListener(InputListener* listener)
{
    // Refusing duplicates means a listener hears each event once, and one RemoveListener call is
    // enough.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void InputModel::RemoveListener(InputListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void InputModel::Notify(const InputEvent& event) const
{
    // A listener may remove itself while being told.
    const std::vector<InputListener*> current = listeners;
    // Checking the live list before each call skips a listener that an earlier one has just
    // removed, and perhaps destroyed. One added during the loop first hears the next event.
    for (InputListener* listener : current)
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->OnInput(event);
}

} // namespace Platform
