#include "platform/backends/sdl/SdlInputTranslator.h"
#include "support/ScopedLocale.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using Platform::InputEvent;
using Kind = Platform::InputEvent::Kind;

namespace
{

SDL_Event Key(bool down, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event Motion(int x, int y, int dx, int dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

SDL_Event Window(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

TEST(SdlInputTranslator, KeysCarryTheirTextAndOtherTextBecomesOneCharacterPerByte)
{
    const TestSupport::ScopedLocale western("C");
    Platform::SdlInputTranslator translator;
    // An AZERTY layout: the key at Q's place types "a", so its virtual key is A and its scan code Q's.
    const SDL_Event events[] = {
        Key(true, SDL_SCANCODE_Q, SDLK_a), Text("a"), Key(false, SDL_SCANCODE_Q, SDLK_a),
        Key(true, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), Key(true, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL),
        Key(true, SDL_SCANCODE_LALT, SDLK_LALT), Text("\xC3\xA9\xD0\xB6"), Key(true, SDL_SCANCODE_UNKNOWN, 0xE9),
    };
    const std::vector<InputEvent> out = translator.Translate(events);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].kind, Kind::KeyDown);
    EXPECT_EQ(out[0].virtualKey, 'A');
    EXPECT_EQ(out[0].scanCode, 0x10);
    EXPECT_EQ(out[0].character, 'a');
    EXPECT_EQ(out[1].kind, Kind::KeyUp);
    EXPECT_EQ(out[2].character, 0x08) << "Backspace types its control character as on Windows";
    EXPECT_EQ(out[3].character, 0x03) << "Ctrl+C";
    EXPECT_EQ(out[4].virtualKey, 0xA4);
    EXPECT_EQ(out[4].scanCode, 0x38);
    // "é" exists in 1252, "ж" does not; a key Windows has no code for is dropped.
    EXPECT_EQ(out[5].kind, Kind::Character);
    EXPECT_EQ(out[5].character, 0xE9);
    EXPECT_EQ(out[6].character, '?');

    const TestSupport::ScopedLocale cyrillic("russian");
    const SDL_Event typed[] = {Text("\xD0\xB6")};
    const std::vector<InputEvent> russian = translator.Translate(typed);
    ASSERT_EQ(russian.size(), 1u);
    EXPECT_EQ(russian[0].character, 0xE6);
}

TEST(SdlInputTranslator, MouseMapsThroughTheWindowScaleAndCoalescesPerPoll)
{
    Platform::SdlInputTranslator translator;
    // A 640x480 mode stretched over a 1280x720 display.
    translator.SetGeometry(RECT{0, 0, 640, 480}, 1280, 720);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    const SDL_Event events[] = {Motion(10, 10, 3, 1), Motion(960, 540, 4, 2), button, Motion(1279, 719, 1, 1),
                                wheel};
    const std::vector<InputEvent> out = translator.Translate(events);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, Kind::MouseMove);
    EXPECT_EQ(out[0].x, 480);
    EXPECT_EQ(out[0].y, 360);
    EXPECT_EQ(out[0].dx, 7) << "raw movement adds up over the coalesced moves";
    EXPECT_EQ(out[1].kind, Kind::MouseButtonDown);
    EXPECT_EQ(out[1].button, 1) << "right button";
    EXPECT_EQ(out[2].x, 639);
    EXPECT_EQ(out[2].y, 479);
    EXPECT_EQ(out[3].wheel, -240);

    // Windowed: the client area sits on the screen at its own position, one pixel per pixel.
    translator.SetGeometry(RECT{100, 50, 740, 530}, 640, 480);
    const SDL_Event windowed[] = {Motion(5, 6, 0, 0)};
    const std::vector<InputEvent> moved = translator.Translate(windowed);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].x, 105);
    EXPECT_EQ(moved[0].y, 56);
}

TEST(SdlInputTranslator, WindowEventsBecomeRequestsUnlessTheModelCausedThem)
{
    Platform::SdlInputTranslator translator;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const SDL_Event events[] = {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                                Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_CLOSE), quit};
    std::vector<Kind> kinds;
    for (const InputEvent& event : translator.Translate(events))
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::Minimize, Kind::Close, Kind::Close}));

    // The model minimised its window itself: SDL's echo is not reported back, the restore is.
    translator.SetMinimized(true);
    kinds.clear();
    for (const InputEvent& event : translator.Translate(events))
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::Restore, Kind::Close, Kind::Close}));
}

} // namespace
