/*
 * Checks how the controls convert between the system cursor, in screen pixels, and the position
 * they report for an 800 x 600 client area. Place builds a session, a window and the window facts
 * for one desktop and creates the controls last; At then moves the real cursor and reads it
 * through the controls, while Client reads it past them. Full screen on a desktop that is not 4:3
 * adds a correction, which the tests check in both directions.
 */
#include "ControlsFixture.h"

#include "platform/win32/User32.h"

#include <cmath>

namespace
{

using InputTesting::ControlsFixture;

struct Desktop
{
    const char* name;
    LONG width;
    LONG height;
};

constexpr Desktop kDesktops[] = {{"4:3", 1024, 768}, {"16:9", 1920, 1080}, {"5:4", 1280, 1024}};

class ControlsCursor : public ControlsFixture
{
protected:
    /// An 800 x 600 client area on the desktop, full screen at (0, 0) or windowed at (100, 50).
    void Place(const Desktop& desktop, bool fullScreen)
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {static_cast<std::uint32_t>(desktop.width), static_cast<std::uint32_t>(desktop.height),
                               32, 60};
        StartSession(config);
        origin = fullScreen ? POINT{0, 0} : POINT{100, 50};
        window.facts.handle = session->CreateWindow(WS_POPUP | WS_VISIBLE, 0, origin.x, origin.y, 800, 600);
        ASSERT_NE(window.facts.handle, nullptr);
        window.facts.fullScreen = fullScreen;
        window.facts.width = 800;
        window.facts.height = 600;
        window.facts.desktopAspect = static_cast<float>(desktop.width) / static_cast<float>(desktop.height);
        // The gap between the two limits absorbs float rounding around 4/3: 1024 / 768 = 1.3333 is
        // neither wide nor narrow, 1920 / 1080 = 1.7778 is wide and 1280 / 1024 = 1.25 is narrow.
        window.facts.wideDesktop = window.facts.desktopAspect > 1.34f;
        window.facts.narrowDesktop = !window.facts.wideDesktop && window.facts.desktopAspect < 1.3266667f;
        Create();
    }

    std::pair<float, float> At(LONG clientX, LONG clientY)
    {
        SetCursorPos(origin.x + clientX, origin.y + clientY);
        return controls->GetCursorPosition();
    }

    POINT Client() const
    {
        POINT cursor{};
        GetCursorPos(&cursor);
        return POINT{cursor.x - origin.x, cursor.y - origin.y};
    }

    POINT origin{0, 0};
};

TEST_F(ControlsCursor, WindowedAndFourByThreeGiveTheClientPosition)
{
    for (const Desktop& desktop : kDesktops)
        for (const bool fullScreen : {false, true})
        {
            // Cross-multiplying tests for 4:3 exactly in integers: 1024 * 3 = 768 * 4 = 3072
            // passes, 1920 * 3 = 5760 against 4320 does not.
            if (fullScreen && desktop.width * 3 != desktop.height * 4)
                continue;
            Place(desktop, fullScreen);
            const auto position = At(123, 456);
            EXPECT_EQ(position.first, 123.0f) << desktop.name;
            EXPECT_EQ(position.second, 456.0f) << desktop.name;
            // Fractions are cut, not rounded: 10.9 lands on pixel 10.
            controls->SetCursorPosition(10.9f, 20.2f);
            EXPECT_EQ(Client().x, 10);
            EXPECT_EQ(Client().y, 20);
        }
}

TEST_F(ControlsCursor, FullScreenOnWideAndNarrowDesktopsCorrectsTowardsFourByThree)
{
    Place(kDesktops[1], true); // 16:9: the picture has bars at the sides
    EXPECT_NEAR(At(400, 300).first, 400.0f, 0.001f);
    EXPECT_NEAR(At(400, 300).second, 300.0f, 0.001f);
    // The wide case stretches x about the centre by (16/9) / (4/3) = 1.3333 and leaves y alone:
    // 400 + (0 - 400) * 1.3333 = -133.33.
    EXPECT_NEAR(At(0, 0).first, -133.3333f, 0.01f);
    EXPECT_NEAR(At(800, 10).first, 933.3333f, 0.01f);
    EXPECT_EQ(At(800, 10).second, 10.0f);

    Place(kDesktops[2], true); // 5:4: bars at top and bottom
    EXPECT_EQ(At(10, 0).first, 10.0f);
    // The narrow case changes only y, along y * 16/15 - 18.75. Client 300 gives 320 - 18.75 =
    // 301.25, so here the centre does not map to itself.
    EXPECT_NEAR(At(10, 0).second, -18.75f, 0.001f);
    EXPECT_NEAR(At(10, 300).second, 301.25f, 0.001f);
    EXPECT_NEAR(At(10, 600).second, 621.25f, 0.001f);
}

TEST_F(ControlsCursor, SetCursorPositionIsTheInverse)
{
    for (const Desktop& desktop : kDesktops)
        for (const bool fullScreen : {false, true})
        {
            Place(desktop, fullScreen);
            for (const POINT client : {POINT{0, 0}, POINT{400, 300}, POINT{799, 1}, POINT{17, 599}, POINT{512, 77}})
            {
                const auto position = At(client.x, client.y);
                controls->SetCursorPosition(position.first, position.second);
                // Up to the truncation toward zero of a value computed in floats.
                EXPECT_LE(std::abs(Client().x - client.x), 1) << desktop.name << " " << fullScreen;
                EXPECT_LE(std::abs(Client().y - client.y), 1) << desktop.name << " " << fullScreen;
            }
            for (const auto& [x, y] : {std::pair{250.0f, 125.0f}, std::pair{700.5f, 580.25f}})
            {
                controls->SetCursorPosition(x, y);
                const auto position = controls->GetCursorPosition();
                // Truncation loses up to one pixel, and a pixel is worth 1.3333 units on the wide
                // desktop. There x = 250 becomes client 287.5, is cut to 287 and reads back as
                // 249.33.
                EXPECT_NEAR(position.first, x, 1.34f) << desktop.name << " " << fullScreen;
                EXPECT_NEAR(position.second, y, 1.34f) << desktop.name << " " << fullScreen;
            }
        }
}

TEST_F(ControlsCursor, CentredCursorReturnsToTheWindowCentreEveryFrame)
{
    Place(kDesktops[0], false);
    controls->centreCursor = true;
    SetCursorPos(5, 5);
    controls->Update();
    EXPECT_EQ(Client().x, 400);
    EXPECT_EQ(Client().y, 300);
    // The stored position is in screen pixels: window origin (100, 50) plus half the client size
    // (400, 300).
    EXPECT_EQ(controls->lastCursorX, 500);
    EXPECT_EQ(controls->lastCursorY, 350);
}

} // namespace
