/// @file
/// SDL events to input events.
#include "platform/backends/sdl/SdlInputTranslator.h"

#include "platform/backends/sdl/SdlKeyMap.h"
#include "platform/crt/Multibyte.h"

#include <SDL.h>

namespace Platform
{

namespace
{

// Windows reports one notch of the wheel as 120.
constexpr std::int32_t kWheelNotch = 120;

// Carries an offset within size over to the same fraction of extent, then adds origin: offset 320
// of 640, with extent 800 and origin 100, gives 500. The product is taken in 64 bits so that it
// cannot overflow before the division, which truncates toward zero. A size of zero or less leaves
// the offset unscaled instead of dividing by it.
LONG Scale(LONG origin, LONG extent, int size, int offset)
{
    if (size <= 0)
        return origin + offset;
    return origin + static_cast<LONG>(std::int64_t{offset} * extent / size);
}

// SDL numbers the buttons left, middle, right, X1, X2; Windows left, right, middle, X1, X2.
std::uint8_t WindowsButton(std::uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    // The left button is 0, and so is any button SDL numbers beyond X2.
    default:
        return 0;
    }
}

} // namespace

POINT MapToScreen(const RECT& client, int width, int height, int x, int y)
{
    return POINT{Scale(client.left, client.right - client.left, width, x),
                 Scale(client.top, client.bottom - client.top, height, y)};
}

// The reverse of MapToScreen: the client size is now the divisor and the window size the extent.
// An empty client rectangle is replaced by the window's own size, which makes the scale one to
// one.
POINT MapToWindow(const RECT& client, int width, int height, POINT screen)
{
    const LONG clientWidth = client.right - client.left;
    const LONG clientHeight = client.bottom - client.top;
    return POINT{Scale(0, width, clientWidth > 0 ? clientWidth : width, screen.x - client.left),
                 Scale(0, height, clientHeight > 0 ? clientHeight : height, screen.y - client.top)};
}

void SdlInputTranslator::SetGeometry(const RECT& clientRect, int windowWidth, int windowHeight)
{
    client = clientRect;
    width = windowWidth;
    height = windowHeight;
}

// The target is in window coordinates, as SDL's motion reports are, so Motion can compare them
// directly. A new warp replaces one still pending and forgets what was seen of it.
void SdlInputTranslator::Warped(int x, int y)
{
    warpPending = true;
    warpSeen = false;
    movedElsewhere = false;
    warp = POINT{x, y};
}

std::vector<InputEvent> SdlInputTranslator::Translate(std::span<const SDL_Event> events)
{
    // The last call moved the vector out; clearing gives it a known, empty state again.
    out.clear();
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        const SDL_Event& event = events[i];
        if (event.type == SDL_MOUSEMOTION)
        {
            Motion(event);
            continue;
        }
        // Merged motion goes out before any other event, so that a click or key is delivered after
        // the pointer has reached its place.
        FlushMotion();
        switch (event.type)
        {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            bool textUsed = false;
            // Key looks one event ahead for the text the key produced. When it takes that text,
            // the index skips it, or the character would be delivered twice.
            Key(event, i + 1 < events.size() ? &events[i + 1] : nullptr, textUsed);
            i += textUsed ? 1 : 0;
            break;
        }
        case SDL_TEXTINPUT:
            Text(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.push_back(InputEvent::Button(event.type == SDL_MOUSEBUTTONDOWN, WindowsButton(event.button.button)));
            break;
        case SDL_MOUSEWHEEL:
        {
            // A flipped wheel reports its direction negated; the sign is turned back here.
            const std::int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                          : event.wheel.y;
            if (notches != 0)
                out.push_back(InputEvent::Wheel(notches * kWheelNotch));
            break;
        }
        case SDL_WINDOWEVENT:
            Window(event);
            break;
        case SDL_QUIT:
            out.push_back(InputEvent::Simple(InputEvent::Kind::Close));
            break;
        default:
            break;
        }
    }
    FlushMotion();
    // Moves and sizes from the whole batch leave as one placement, after all its other events.
    FlushPlacement();
    // A poll that saw the pointer elsewhere and not at the target: the warp's report is past (or never
    // comes, for a pointer outside the window), and a later visit to the target is the user's.
    warpPending = warpPending && !movedElsewhere && !warpSeen;
    // These two flags describe a single batch. Only warpPending lives on, for instance when the
    // batch held no motion at all.
    warpSeen = false;
    movedElsewhere = false;
    return std::move(out);
}

// Keys without a Windows virtual key are dropped; textUsed then stays false, so text that follows
// still goes out through Text.
void SdlInputTranslator::Key(const SDL_Event& event, const SDL_Event* next, bool& textUsed)
{
    const bool down = event.type == SDL_KEYDOWN;
    const WindowsKey key = MapSdlKey(event.key.keysym.scancode, event.key.keysym.sym);
    if (key.virtualKey == 0)
        return;
    std::uint8_t character = 0;
    if (down)
    {
        const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        character = KeyCharacter(key.virtualKey, control, alt);
        // SDL reports a key's text right after the key; one character rides on the key down.
        if (next != nullptr && next->type == SDL_TEXTINPUT)
        {
            const std::string typed = Crt::Utf8ToAnsi(next->text.text);
            // Text that converts to more or less than one byte does not fit on the key. It stays
            // in the batch, and Translate hands it to Text on its next turn.
            if (typed.size() == 1)
            {
                character = static_cast<std::uint8_t>(typed[0]);
                textUsed = true;
            }
        }
    }
    out.push_back(InputEvent::Key(down, key.virtualKey, key.scanCode, character));
}

void SdlInputTranslator::Text(const char* utf8)
{
    for (const char byte : Crt::Utf8ToAnsi(utf8))
        out.push_back(InputEvent::Typed(static_cast<std::uint8_t>(byte)));
}

void SdlInputTranslator::Motion(const SDL_Event& event)
{
    // The warp's own report (the pointer entering and moving) lands exactly on its target.
    if (warpPending && event.motion.x == warp.x && event.motion.y == warp.y)
    {
        // warpPending is left set until the batch ends, so further reports at the target in this
        // batch are swallowed too.
        warpSeen = true;
        return;
    }
    movedElsewhere = true;
    const POINT at = MapToScreen(client, width, height, event.motion.x, event.motion.y);
    // The position is the latest one, but the relative movement adds up: reports of 3 and then 4
    // become one move with a dx of 7.
    const std::int32_t dx = motionPending ? motion.dx + event.motion.xrel : event.motion.xrel;
    const std::int32_t dy = motionPending ? motion.dy + event.motion.yrel : event.motion.yrel;
    motion = InputEvent::MouseTo(at.x, at.y);
    motion.dx = dx;
    motion.dy = dy;
    motionPending = true;
}

void SdlInputTranslator::FlushMotion()
{
    if (!motionPending)
        return;
    out.push_back(motion);
    motionPending = false;
}

void SdlInputTranslator::Place(int x, int y, int placedWidth, int placedHeight)
{
    // Reports that arrive while the window covers the display do not become the model's placement.
    if (fullScreen)
        return;
    placementPending = true;
    placement = RECT{x, y, x + placedWidth, y + placedHeight};
}

void SdlInputTranslator::FlushPlacement()
{
    if (!placementPending)
        return;
    placementPending = false;
    // A placement equal to the client rectangle the model already has is not news; this keeps the
    // model's own moves and sizes from coming back as events.
    const bool same = placement.left == client.left && placement.top == client.top &&
                      placement.right == client.right && placement.bottom == client.bottom;
    if (!same)
        out.push_back(InputEvent::Placed(placement.left, placement.top, placement.right - placement.left,
                                         placement.bottom - placement.top));
}

void SdlInputTranslator::Window(const SDL_Event& event)
{
    using Kind = InputEvent::Kind;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out.push_back(InputEvent::Simple(Kind::FocusGained));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(InputEvent::Simple(Kind::FocusLost));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The backend sets the model's state before it asks SDL to minimise, so only a change that
        // began at the real window is passed on. The maximise and restore cases compare with the
        // model in the same way.
        if (!modelMinimized)
            out.push_back(InputEvent::Simple(Kind::Minimize));
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!modelMaximized && !fullScreen)
            out.push_back(InputEvent::Simple(Kind::Maximize));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (modelMinimized || modelMaximized)
            out.push_back(InputEvent::Simple(Kind::Restore));
        break;
    case SDL_WINDOWEVENT_MOVED:
        // A move carries only a position. The size comes from a placement already pending in this
        // batch, else from the last known window size, so a resize followed by a move yields one
        // rectangle with both.
        Place(event.window.data1, event.window.data2, placementPending ? placement.right - placement.left : width,
              placementPending ? placement.bottom - placement.top : height);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The new size counts at once, even in full screen: motion later in the same batch is
        // already scaled by it.
        width = event.window.data1;
        height = event.window.data2;
        Place(placementPending ? placement.left : client.left, placementPending ? placement.top : client.top,
              width, height);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(InputEvent::Simple(Kind::Close));
        break;
    default:
        break;
    }
}

} // namespace Platform
