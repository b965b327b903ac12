/// @file
/// The input state every view reads: the key-state table (virtual keys,
/// mouse buttons included), the cursor position, the cursor's display counter
/// and shape, and the listeners that want the events themselves.
#pragma once

#include "platform/InputEvent.h"
#include "platform/win32/Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Platform
{

/// The picture of a program's cursor or icon resource: rows from the top, 0xAARRGGBB, and the hot spot in it
/// (a cursor's; an icon has none and keeps it at the top left).
struct CursorPicture
{
    static constexpr int kMaxSide = 256;

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    POINT hotSpot{0, 0};

    /// A non-empty picture of at most kMaxSide a side whose pixels fill it and whose hot spot lies in it.
    bool IsUsable() const;
};

class InputModel
{
public:
    /// Sets a key; the left and right forms of Shift, Ctrl and Alt keep their generic key in step.
    void SetKey(int virtualKey, bool down);
    bool IsDown(int virtualKey) const;
    /// The mouse button's virtual key: left, right, middle, X1, X2; 0 for others.
    static int ButtonKey(int button);

    POINT Cursor() const { return cursor; }
    /// Moves the cursor, kept inside `bounds` as the system keeps it on the screen.
    void MoveCursor(POINT position, const RECT& bounds);

    /// The display counter: the cursor shows while it is 0 or more.
    int ChangeShowCount(bool show) { return showCount += show ? 1 : -1; }
    int ShowCount() const { return showCount; }
    HCURSOR Shape() const { return shape; }
    HCURSOR SetShape(HCURSOR cursor);
    /// What a cursor handle of the program's resources looks like; none is known for other handles.
    void SetCursorPicture(HCURSOR cursor, CursorPicture picture);
    const CursorPicture* FindCursorPicture(HCURSOR cursor) const;

    void AddListener(InputListener* listener);
    void RemoveListener(InputListener* listener);
    void Notify(const InputEvent& event) const;

private:
    void UpdateGeneric(int generic, int left, int right);

    std::array<bool, 256> keys{};
    POINT cursor{0, 0};
    int showCount = 0;
    HCURSOR shape = nullptr;
    std::map<HCURSOR, CursorPicture> cursorPictures;
    std::vector<InputListener*> listeners;
};

} // namespace Platform
