/*
 * Feeds hand-made SDL events to the translator and checks the input events that come out, without
 * opening a window or a display. Each Translate call stands for one poll: moves and placements
 * within it are merged, while the geometry, the window state flags and a pending warp carry over
 * from call to call. The translator learns the model's state only through its setters, so the
 * tests call SetGeometry, SetMinimized, SetMaximized, SetFullScreen or Warped before the events
 * that depend on them. The small builders below fill in just the SDL fields the tests need and
 * leave the rest zero.
 */
#include "platform/backends/sdl/SdlInputTranslator.h"
#include "support/ScopedLocale.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using Platform::InputEvent;
using Kind = Platform::InputEvent::Kind;

namespace
{

// The scan code names the place on the keyboard and the keycode what the layout puts there. They
// are separate arguments so that a test can imitate a layout other than the US one.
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
    // Copying at most one byte less than the array holds leaves the last zero of the cleared event
    // in place, so the text is terminated whatever its length.
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// The position is in window pixels. The relative movement is given separately and need not match
// the distance between two positions, so a test can tell which of the two the translator used.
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

// The meaning of data1 and data2 depends on the kind: x and y for a move, width and height for a
// size change, and nothing for the others used here.
SDL_Event Window(Uint8 kind, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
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
    // Eight SDL events give seven: the text "a" joins the key press before it, the two-letter text
    // splits into two characters, and the unknown key yields nothing.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].kind, Kind::KeyDown);
    EXPECT_EQ(out[0].virtualKey, 'A');
    // The scan code follows the place of the key (0x10 is Q's), while the virtual key and the
    // character follow the layout.
    EXPECT_EQ(out[0].scanCode, 0x10);
    EXPECT_EQ(out[0].character, 'a');
    EXPECT_EQ(out[1].kind, Kind::KeyUp);
    EXPECT_EQ(out[2].character, 0x08) << "Backspace types its control character as on Windows";
    EXPECT_EQ(out[3].character, 0x03) << "Ctrl+C";
    // The left Alt key is reported by its own sided code, not by the general VK_MENU.
    EXPECT_EQ(out[4].virtualKey, 0xA4);
    EXPECT_EQ(out[4].scanCode, 0x38);
    // "é" exists in 1252, "ж" does not; a key Windows has no code for is dropped.
    EXPECT_EQ(out[5].kind, Kind::Character);
    EXPECT_EQ(out[5].character, 0xE9);
    EXPECT_EQ(out[6].character, '?');

    // The same translator now meets another locale, so the code page has to be looked up at each
    // translation and not kept from construction. In 1251 the two UTF-8 bytes of "ж" become the
    // single byte 0xE6.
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
    // Five SDL events give four: the first two moves merge, but the button press between the moves
    // ends the merging, so the click keeps its place in the order.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, Kind::MouseMove);
    // The later position wins and is scaled on each axis: 960 * 640 / 1280 = 480 and 540 * 480 /
    // 720 = 360.
    EXPECT_EQ(out[0].x, 480);
    EXPECT_EQ(out[0].y, 360);
    EXPECT_EQ(out[0].dx, 7) << "raw movement adds up over the coalesced moves";
    EXPECT_EQ(out[1].kind, Kind::MouseButtonDown);
    EXPECT_EQ(out[1].button, 1) << "right button";
    // The last display pixel must stay inside the mode: 1279 * 640 / 1280 is 639.5 and is cut to
    // 639, where rounding up would give 640, one past the edge.
    EXPECT_EQ(out[2].x, 639);
    EXPECT_EQ(out[2].y, 479);
    // Two notches of 120 each make 240, and the flipped direction turns the sign.
    EXPECT_EQ(out[3].wheel, -240);

    // Windowed: the client area sits on the screen at its own position, one pixel per pixel.
    translator.SetGeometry(RECT{100, 50, 740, 530}, 640, 480);
    const SDL_Event windowed[] = {Motion(5, 6, 0, 0)};
    const std::vector<InputEvent> moved = translator.Translate(windowed);
    ASSERT_EQ(moved.size(), 1u);
    // The client area is 740 - 100 = 640 wide, the same as the window, so the scale is one and
    // only the origin is added: 100 + 5 and 50 + 6.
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
    // The restore is missing because the model was never said to be minimised. A close of the
    // window and SDL's quit both become Close.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::Minimize, Kind::Close, Kind::Close}));

    // The model minimised its window itself: SDL's echo is not reported back, the restore is.
    translator.SetMinimized(true);
    kinds.clear();
    for (const InputEvent& event : translator.Translate(events))
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::FocusLost, Kind::Restore, Kind::Close, Kind::Close}));

    // The window manager maximises and restores; a model already maximised hears only the restore.
    translator.SetMinimized(false);
    const SDL_Event maximise[] = {Window(SDL_WINDOWEVENT_MAXIMIZED), Window(SDL_WINDOWEVENT_RESTORED)};
    kinds.clear();
    for (const InputEvent& event : translator.Translate(maximise))
        kinds.push_back(event.kind);
    // Translating the maximise does not change the translator's own state: the restore right after
    // it is ignored until SetMaximized says that the model followed.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Maximize}));
    translator.SetMaximized(true);
    kinds.clear();
    for (const InputEvent& event : translator.Translate(maximise))
        kinds.push_back(event.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Restore}));
}

TEST(SdlInputTranslator, AWarpsOwnReportIsNoMovementButLaterMovesAre)
{
    Platform::SdlInputTranslator translator;
    translator.SetGeometry(RECT{0, 0, 640, 480}, 1280, 960);
    // The way back from model to window: 320 * 1280 / 640 = 640 and 240 * 960 / 480 = 480. Warped
    // takes these window pixels, not model coordinates.
    const POINT target = Platform::MapToWindow(RECT{0, 0, 640, 480}, 1280, 960, POINT{320, 240});
    EXPECT_EQ(target.x, 640);
    EXPECT_EQ(target.y, 480);
    translator.Warped(target.x, target.y);
    // A real move before the warp, the warp's enter and motion reports, then the user moves on.
    const SDL_Event events[] = {Motion(10, 10, 2, 2), Motion(640, 480, 630, 470), Motion(640, 480, 0, 0)};
    const std::vector<InputEvent> out = translator.Translate(events);
    // Both reports at the target vanish, also the one with the jump of 630, 470. The move before
    // them in the same poll survives and does not end the wait for the warp.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].dx, 2);
    EXPECT_EQ(out[0].x, 5);

    // Once reported, the pointer passing the target again is the user's.
    const SDL_Event later[] = {Motion(640, 480, 4, -1)};
    const std::vector<InputEvent> moved = translator.Translate(later);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].dx, 4);
    EXPECT_EQ(moved[0].dy, -1);

    // The report may come a poll late; a pointer seen elsewhere first ends the wait for it.
    translator.Warped(target.x, target.y);
    // An empty poll leaves the wait for the warp's report open, so the echo in the next poll is
    // still swallowed.
    EXPECT_TRUE(translator.Translate({}).empty());
    const SDL_Event echo[] = {Motion(640, 480, 0, 0)};
    EXPECT_TRUE(translator.Translate(echo).empty());
    translator.Warped(target.x, target.y);
    const SDL_Event elsewhere[] = {Motion(20, 20, 1, 1)};
    EXPECT_EQ(translator.Translate(elsewhere).size(), 1u);
    // The wait ended with the poll that saw the pointer only elsewhere, so this same echo now
    // counts as a move although its movement is zero.
    EXPECT_EQ(translator.Translate(echo).size(), 1u);
}

TEST(SdlInputTranslator, TheWindowManagersMovesAndSizesBecomeOnePlacementPerPoll)
{
    Platform::SdlInputTranslator translator;
    translator.SetGeometry(RECT{100, 50, 740, 530}, 640, 480);
    struct Case
    {
        const char* name;
        std::vector<SDL_Event> events;
        bool fullScreen;
        std::vector<RECT> placed;
    };
    // A move keeps the size (300 + 640 = 940) and a size change keeps the origin (100 + 800 =
    // 900). With several in one poll the last move counts and joins the new size: 20 + 320 = 340.
    // An empty list means that no placement may be reported.
    const Case cases[] = {
        {"moved", {Window(SDL_WINDOWEVENT_MOVED, 300, 200)}, false, {RECT{300, 200, 940, 680}}},
        {"resized", {Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600)}, false, {RECT{100, 50, 900, 650}}},
        {"dragged and resized",
         {Window(SDL_WINDOWEVENT_MOVED, 10, 10), Window(SDL_WINDOWEVENT_MOVED, 20, 30),
          Window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240)},
         false,
         {RECT{20, 30, 340, 270}}},
        {"its own placement echoed", {Window(SDL_WINDOWEVENT_MOVED, 100, 50)}, false, {}},
        {"full screen", {Window(SDL_WINDOWEVENT_MOVED, 0, 0)}, true, {}},
    };
    for (const Case& test : cases)
    {
        // The cases share one translator, so each starts from the same rectangle and sets the
        // full-screen flag both ways.
        translator.SetGeometry(RECT{100, 50, 740, 530}, 640, 480);
        translator.SetFullScreen(test.fullScreen);
        std::vector<RECT> placed;
        // A placement carries its position in x and y and its size in dx and dy, which are turned
        // back into a rectangle here.
        for (const InputEvent& event : translator.Translate(test.events))
            if (event.kind == Kind::ClientPlaced)
                placed.push_back(RECT{event.x, event.y, event.x + event.dx, event.y + event.dy});
        // Must stop the test on a difference, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(placed.size(), test.placed.size()) << test.name;
        for (std::size_t i = 0; i < placed.size(); ++i)
        {
            EXPECT_EQ(placed[i].left, test.placed[i].left) << test.name;
            EXPECT_EQ(placed[i].top, test.placed[i].top) << test.name;
            EXPECT_EQ(placed[i].right, test.placed[i].right) << test.name;
            EXPECT_EQ(placed[i].bottom, test.placed[i].bottom) << test.name;
        }
    }
}

} // namespace
