/// @file
/// Key state, cursor mapping, the input block and the system cursor.
#include "input/Controls.h"

#include "core/StringUtils.h"
#include "core/TimerManager.h"
#include "input/KeyNames.h"
#include "platform/win32/User32.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nerovane
{

namespace
{

// Answers key queries from two maps, held and pressed, that the device side fills through
// SetKeyState. Update refreshes the button names, measures how far the cursor moved, decides
// whether the input block can end and adjusts the system cursor's display counter. ClearPressed
// has to follow the frame's queries, since it erases the presses they look for. GetCursorPosition
// and SetCursorPosition share Correction, so a change to one mapping needs the matching change in
// the other.
constexpr float kFourByThree = 1.3333334f;
constexpr float kBlockPollSeconds = 2.0f;
constexpr int kMaxShowCount = 10;
constexpr int kMinHideCount = -10;

/// Truncates toward zero; values beyond the integer range (and NaN) are held at its ends (and 0).
std::int32_t TruncateToInt(float value)
{
    // NaN compares false with both limits, so the clamp would pass it through and the integer
    // conversion would be undefined.
    if (std::isnan(value))
        return 0;
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

/// `base` moved by `offset`, held inside the integer range.
int Offset(std::int32_t base, std::int32_t offset)
{
    // The 64-bit sum cannot overflow: 2147483647 moved by 10 is held at 2147483647 instead of
    // wrapping.
    const std::int64_t sum = std::int64_t{base} + offset;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

bool Lookup(const std::map<std::string, bool>& flags, const std::string& name)
{
    // An unknown name reads as false and adds no entry to the map.
    const auto it = flags.find(name);
    return it != flags.end() && it->second;
}

bool AnySet(const std::map<std::string, bool>& flags)
{
    return std::any_of(flags.begin(), flags.end(), [](const auto& entry) { return entry.second; });
}

/// The aspect correction that applies now: r > 1 on a wide desktop, r < 1 on a narrow one, none otherwise.
struct AspectCorrection
{
    bool wide = false;
    bool narrow = false;
    float r = 1.0f;
    float w = 0.0f;
    float h = 0.0f;
};

AspectCorrection Correction(const ControlsWindowFacts& facts)
{
    AspectCorrection correction;
    if (!facts.fullScreen || !(facts.wideDesktop || facts.narrowDesktop))
        return correction;
    correction.wide = facts.wideDesktop;
    correction.narrow = !facts.wideDesktop;
    // A 16:9 desktop gives 1.7778 / 1.3333 = 1.3333, a 5:4 one 1.25 / 1.3333 = 0.9375.
    correction.r = facts.desktopAspect / kFourByThree;
    correction.w = static_cast<float>(static_cast<std::uint32_t>(facts.width));
    correction.h = static_cast<float>(static_cast<std::uint32_t>(facts.height));
    return correction;
}

} // namespace

Controls::Controls(ControlsWindow& mainWindow) : window(mainWindow)
{
    // The starting position is taken here so that the first update does not report a jump from the
    // origin.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    lastCursorX = cursor.x;
    lastCursorY = cursor.y;
    // Every name in the table gets an entry now, because SetKeyState ignores names that held does
    // not contain.
    for (const KeyNameRow& row : kKeyNames)
        held.emplace(std::string(row.name), false);
    pressed = held;
    for (std::size_t i = 0; i < kMouseButtonRows; ++i)
        buttonNames.emplace_back(kKeyNames[i].name);
}

Controls::~Controls()
{
    // The display counter outlives this object, so the cursor is brought back before it goes.
    systemCursorVisible = true;
    KeepSystemCursor();
}

bool Controls::IsKeyDown(const std::string& name) const
{
    if (inputBlocked)
        return false;
    const std::string key = ToUpper(name);
    return Lookup(held, key) || Lookup(pressed, key);
}

bool Controls::IsKeyPressed(const std::string& name) const
{
    return !inputBlocked && Lookup(pressed, ToUpper(name));
}

bool Controls::AnyKeyPressed() const
{
    return !inputBlocked && AnySet(pressed);
}

bool Controls::AnyKeyActive() const
{
    return !inputBlocked && (AnySet(held) || AnySet(pressed));
}

void Controls::SetKeyState(bool down, const std::string& name)
{
    // The name is used as given; unlike the queries, this does not convert it to upper case.
    const auto it = held.find(name);
    if (it == held.end())
        return;
    if (!down)
    {
        it->second = false;
        return;
    }
    // A repeated down report is ignored, so a key that stays held does not count as pressed again
    // after ClearPressed.
    if (it->second)
        return;
    it->second = true;
    pressed[name] = true;
}

void Controls::ClearPressed()
{
    for (auto& entry : pressed)
        entry.second = false;
    window.KeyEventFlag() = false;
}

void Controls::Update()
{
    UpdateButtonNames();
    MoveCursorBy();
    if (wheelReported)
    {
        wheelDelta = 0;
        wheelReported = false;
    }
    else
        wheelReported = wheelDelta != 0;
    UpdateBlock();
    KeepSystemCursor();
}

void Controls::UpdateButtonNames()
{
    buttonsSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    buttonNames[0] = kKeyNames[buttonsSwapped ? 1 : 0].name;
    buttonNames[1] = kKeyNames[buttonsSwapped ? 0 : 1].name;
}

void Controls::MoveCursorBy()
{
    // Starting from the last position makes the movement zero if the call fails.
    POINT cursor{lastCursorX, lastCursorY};
    GetCursorPos(&cursor);
    cursorDeltaX = static_cast<float>(std::int64_t{cursor.x} - lastCursorX);
    cursorDeltaY = static_cast<float>(std::int64_t{cursor.y} - lastCursorY);
    if (centreCursor)
    {
        RECT rect{0, 0, 0, 0};
        GetWindowRect(window.Facts().handle, &rect);
        SetCursorPosition(static_cast<float>(rect.right - rect.left) * 0.5f,
                          static_cast<float>(rect.bottom - rect.top) * 0.5f);
    }
    else if (std::fabs(cursorScale[0] - 1.0f) >= 0.0001f || std::fabs(cursorScale[1] - 1.0f) >= 0.0001f)
    {
        // The move is replaced by a scaled one from the old position: from x 100 to 110 at scale
        // 0.5, the cursor ends at 105.
        SetCursorPos(Offset(lastCursorX, TruncateToInt(cursorScale[0] * cursorDeltaX)),
                     Offset(lastCursorY, TruncateToInt(cursorScale[1] * cursorDeltaY)));
    }
    // Read again after any move made above, or that move would count as the user's in the next
    // frame.
    GetCursorPos(&cursor);
    lastCursorX = cursor.x;
    lastCursorY = cursor.y;
    // Screen y grows downwards; after this, upward movement is positive.
    cursorDeltaY = -cursorDeltaY;
    // Flipped in place, so the device side must write a fresh value before each update or the sign
    // would alternate.
    mouseDeltaY = -mouseDeltaY;
}

void Controls::UpdateBlock()
{
    if (inputBlocked)
    {
        // Lifted for the test, because AnyKeyActive answers false while the block is set and would
        // end it at once.
        inputBlocked = false;
        inputBlocked = window.KeyEventFlag() || AnyKeyActive();
    }
    if (!inputBlocked)
    {
        blockedTime = 0.0f;
        return;
    }
    // Without a timer manager the time stands still and the system poll below is not reached.
    if (const TimerManager* timers = TimerManager::Get())
        blockedTime += timers->frameTime;
    // After two seconds the system itself is asked, so a stale held flag or key-event flag cannot
    // keep the block for good.
    if (blockedTime > kBlockPollSeconds && !AnyKeyDownOnSystem())
    {
        inputBlocked = false;
        blockedTime = 0.0f;
    }
}

bool Controls::AnyKeyDownOnSystem() const
{
    for (int key = 0; key < 256; ++key)
        if ((static_cast<std::uint16_t>(GetAsyncKeyState(key)) & 0x8000u) != 0)
            return true;
    return false;
}

void Controls::KeepSystemCursor() const
{
    // One call each frame moves the count towards shown or hidden; counts pushed beyond 10 either way by
    // other code are brought back, so the counter never drifts without bound.
    if (systemCursorVisible)
    {
        // ShowCursor returns the new count, and the cursor shows from 0 up. At 10 this call gives
        // 11 and the second loop returns it to 10.
        int count = ShowCursor(TRUE);
        while (count < 0)
            count = ShowCursor(TRUE);
        while (count > kMaxShowCount)
            count = ShowCursor(FALSE);
        return;
    }
    // The mirror case: the cursor is hidden below 0, and a count of -10 goes to -11 and back.
    int count = ShowCursor(FALSE);
    while (count >= 0)
        count = ShowCursor(FALSE);
    while (count < kMinHideCount)
        count = ShowCursor(TRUE);
}

std::pair<float, float> Controls::GetCursorPosition() const
{
    const ControlsWindowFacts facts = window.Facts();
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    ScreenToClient(facts.handle, &cursor);
    const float px = static_cast<float>(cursor.x);
    const float py = static_cast<float>(cursor.y);
    const AspectCorrection c = Correction(facts);
    // With width 640 and r 1.3333 the picture spans client x 80 to 560: 80 maps to 106.67 - 106.67
    // = 0, and 560 to 640.
    if (c.wide)
        return {c.r * px - c.w * (c.r - 1.0f) * 0.5f, py};
    if (c.narrow)
        return {px, py / c.r - c.h * (1.0f - c.r) * 0.5f};
    return {px, py};
}

void Controls::SetCursorPosition(float x, float y)
{
    const ControlsWindowFacts facts = window.Facts();
    const AspectCorrection c = Correction(facts);
    float px = x;
    float py = y;
    // Solves the same equation for the client position: picture x 0 at width 640 gives 106.67 /
    // 1.3333 = 80.
    if (c.wide)
        px = (x + c.w * (c.r - 1.0f) * 0.5f) / c.r;
    else if (c.narrow)
        py = (y + c.h * (1.0f - c.r) * 0.5f) * c.r;
    POINT cursor{TruncateToInt(px), TruncateToInt(py)};
    ClientToScreen(facts.handle, &cursor);
    SetCursorPos(cursor.x, cursor.y);
}

} // namespace Nerovane
