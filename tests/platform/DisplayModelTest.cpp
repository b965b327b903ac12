/*
 * Checks the simulated display through the Win32 calls a program would use: the reported desktop
 * size, depth and work area, the effect of changing the mode, and the parsing of mode texts. A
 * HeadlessSession supplies the desktop and has to exist before those calls. The registry mode
 * stays fixed while the current mode follows ChangeDisplaySettingsA, and the backend records the
 * changes that took effect.
 */
#include "platform/FailureInjection.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

using Platform::DisplayMode;

namespace
{

DEVMODEA Settings(DWORD which)
{
    DEVMODEA mode{};
    // The caller has to fill in dmSize before the call, as it tells the function which layout of
    // the structure it was given.
    mode.dmSize = sizeof(DEVMODEA);
    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, which, &mode));
    return mode;
}

TEST(DisplayModel, DesktopsAreReportedAsConfigured)
{
    struct Case
    {
        DisplayMode desktop;
        // Holds the width taken from each edge, not a rectangle on the screen. The work area is
        // what remains: 40 at the bottom of 1280 x 1024 leaves a bottom edge of 1024 - 40 = 984.
        RECT reserved;
        RECT workArea;
    };
    const Case cases[] = {
        {{1280, 1024, 32, 60}, {0, 0, 0, 40}, {0, 0, 1280, 984}},
        {{1920, 1080, 32, 60}, {0, 30, 0, 0}, {0, 30, 1920, 1080}},
        {{1024, 768, 16, 60}, {48, 0, 0, 0}, {48, 0, 1024, 768}},
        {{800, 600, 8, 60}, {0, 0, 0, 40}, {0, 0, 800, 560}},
    };
    for (const Case& desktop : cases)
    {
        SCOPED_TRACE(testing::Message() << desktop.desktop.width << "x" << desktop.desktop.height);
        Platform::HeadlessConfig config;
        config.desktop.mode = desktop.desktop;
        config.desktop.reserved = desktop.reserved;
        Testing::HeadlessSession session(config);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), static_cast<int>(desktop.desktop.width));
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), static_cast<int>(desktop.desktop.height));
        // No mode has been changed yet, so the registry and the current settings must agree.
        for (const DWORD which : {ENUM_REGISTRY_SETTINGS, ENUM_CURRENT_SETTINGS})
        {
            const DEVMODEA mode = Settings(which);
            EXPECT_EQ(mode.dmPelsWidth, desktop.desktop.width);
            EXPECT_EQ(mode.dmPelsHeight, desktop.desktop.height);
            EXPECT_EQ(mode.dmBitsPerPel, desktop.desktop.bitsPerPixel);
        }
        RECT work{};
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_EQ(work.left, desktop.workArea.left);
        EXPECT_EQ(work.top, desktop.workArea.top);
        EXPECT_EQ(work.right, desktop.workArea.right);
        EXPECT_EQ(work.bottom, desktop.workArea.bottom);
        RECT screen{};
        ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));
        EXPECT_EQ(screen.right, static_cast<LONG>(desktop.desktop.width));
    }
}

TEST(DisplayModel, ModeChangesKeepTheRegistryModeAndRefuseUnknownModes)
{
    Testing::HeadlessSession session;
    // The listed modes end with a failure; all fit the desktop.
    DWORD count = 0;
    DEVMODEA mode{};
    while (EnumDisplaySettingsA(nullptr, count, &mode))
    {
        EXPECT_LE(mode.dmPelsWidth, 1280u);
        ++count;
    }
    EXPECT_GT(count, 10u);

    DEVMODEA wanted{};
    wanted.dmSize = sizeof wanted;
    // Marks which members of the structure count. The frequency is not among them, and the change
    // is recorded with 60.
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    wanted.dmPelsWidth = 800;
    wanted.dmPelsHeight = 600;
    wanted.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280) << "a test changes nothing";
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS).dmBitsPerPel, 16u);
    EXPECT_EQ(Settings(ENUM_REGISTRY_SETTINGS).dmPelsWidth, 1280u);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The work area is computed anew for the changed mode: the 40 pixels reserved at the bottom
    // now leave 600 - 40 = 560.
    EXPECT_EQ(work.right, 800);
    EXPECT_EQ(work.bottom, 560);

    wanted.dmPelsWidth = 1234;
    EXPECT_EQ(ChangeDisplaySettingsA(&wanted, 0), DISP_CHANGE_BADMODE);
    Platform::FailureInjection::Arm("ChangeDisplaySettingsA", 1);
    // A null mode asks for a return to the registry mode. The injected failure must leave 800 x
    // 600 in place, and since it was armed for one call, the next attempt succeeds.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_FAILED);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    const auto& changes = session.Backend().ModeChanges();
    // The test call, the refused mode and the injected failure changed nothing and so left no
    // entry.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (DisplayMode{800, 600, 16, 60}));
    EXPECT_EQ(changes[1], (DisplayMode{1280, 1024, 32, 60}));
}

TEST(DisplayModel, ParsesModeTexts)
{
    // A missing depth becomes 32 and the frequency is 60. Refused are an unlisted depth such as
    // 12, a zero size, 4294967295 although it still fits in 32 bits, a number too long even for 64
    // bits, and incomplete, signed or trailing text.
    const std::pair<const char*, std::optional<DisplayMode>> cases[] = {
        {"1920x1080x32", DisplayMode{1920, 1080, 32, 60}},
        {"1024x768", DisplayMode{1024, 768, 32, 60}},
        {"800x600x8", DisplayMode{800, 600, 8, 60}},
        {"800x600x12", std::nullopt},
        {"0x600", std::nullopt},
        {"4294967295x600", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
        {"800x", std::nullopt},
        {"800x600x32x", std::nullopt},
        {"-1x600", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Platform::ParseDisplayMode(text), expected) << text;
}

} // namespace
