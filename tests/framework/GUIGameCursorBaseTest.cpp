// The framework's cursor over a headless engine: the drawn cursor against the platform pointer, the setting
// "ui_custom_cursor" with its .ini line, and the platform's display counter.
#include "framework/GUIGameCursorBase.h"

#include "core/Config.h"
#include "core/Window.h"
#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/Session.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using GameFramework::GUIGameCursorBase;
using Nerovane::Config;
using Nerovane::Controls;

/// A game's cursor reduced to its one entry: a GUI cursor without a picture and a program cursor resource.
class OneCursor : public GUIGameCursorBase
{
public:
    static constexpr int kResource = 1000;

    // Needs a running engine, because the GUI manager makes the drawn cursor. The entry has to be
    // added before SetCursor can apply it.
    OneCursor()
    {
        guiCursor = Nerovane::GUIManager::Get()->CreateCursor(nullptr, 40.0f);
        AddCursor(0, Icon(), guiCursor);
        SetCursor();
    }

    // Windows hands out the same shared handle whenever this resource is loaded, so tests can
    // compare handles for equality.
    static HCURSOR Icon() { return LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kResource)); }

    // Leaves the GUI manager's list when this object is destroyed, so the pointer must not be used
    // after that.
    Nerovane::GUICursor* guiCursor = nullptr;
};

class CursorBase : public ::testing::Test
{
protected:
    /// An engine over a configuration folder that may hold a "Game.ini" line first.
    void Start(const std::string& iniLine = "")
    {
        // The line has to be on disk before the engine is built. With an empty iniLine nothing is
        // written and the engine finds whatever the folder already holds.
        if (!iniLine.empty())
            temp.Write("Game.ini", iniLine + "\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.configName = "Game";
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        cursor = std::make_unique<OneCursor>();
    }

    // The cursor updates after the engine and before the frame ends, so a setting changed before
    // the call takes effect within this frame.
    void Frame()
    {
        engine->Update();
        cursor->Update();
        engine->EndFrame();
    }

    int ShowCount() { return session.Session().Input().ShowCount(); }
    /// Moves the platform counter to `count` as other code calling ShowCursor would.
    static void SetShowCount(int count)
    {
        // ShowCursor returns the new count, so reading it costs one step, which the loops undo.
        // From 0 to a target of -3 the count goes to 1 and then down through 0, -1 and -2.
        int now = ShowCursor(TRUE);
        while (now < count)
            now = ShowCursor(TRUE);
        while (now > count)
            now = ShowCursor(FALSE);
    }

    // Members are destroyed in reverse order: cursor, engine, folder, session. The cursor
    // therefore still finds its engine, and the engine its session.
    Testing::HeadlessSession session;
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<OneCursor> cursor;
};

TEST_F(CursorBase, StartsHiddenInCustomModeWithTheProgramCursorApplied)
{
    Start();
    Frame();
    EXPECT_TRUE(cursor->IsCustomMode());
    EXPECT_FALSE(cursor->IsVisible());
    EXPECT_FALSE(Controls::Get()->systemCursorVisible);
    // A negative display count means that the platform pointer is hidden.
    EXPECT_LT(ShowCount(), 0);
    EXPECT_EQ(Nerovane::Window::Get()->cursor, OneCursor::Icon());
    EXPECT_EQ(session.Session().Input().Shape(), OneCursor::Icon());
    // Without this check the comparisons above could hold with null on both sides, for instance if
    // the resource were not linked into the test program.
    EXPECT_NE(OneCursor::Icon(), nullptr);

    // A second SetCursor applies nothing, whatever has happened since.
    Nerovane::Window::Get()->cursor = nullptr;
    ::SetCursor(nullptr);
    // Both places that hold the handle were just cleared, so a cursor applied again would show up
    // in either of them.
    cursor->SetCursor();
    EXPECT_EQ(Nerovane::Window::Get()->cursor, nullptr);
    EXPECT_EQ(session.Session().Input().Shape(), nullptr);
}

TEST_F(CursorBase, TurningTheSettingOffWhileShownSwapsToThePlatformPointerInThatFrame)
{
    Start();
    cursor->Show(true);
    Frame();
    ASSERT_TRUE(cursor->guiCursor->visible);
    ASSERT_LT(ShowCount(), 0);

    // ExecuteLine changes just the setting; the swap itself happens when the cursor updates in the
    // next frame.
    Config::Get()->ExecuteLine("ui_custom_cursor 0");
    Frame();
    EXPECT_FALSE(cursor->IsCustomMode());
    EXPECT_FALSE(cursor->guiCursor->visible);
    EXPECT_TRUE(Controls::Get()->systemCursorVisible);
    EXPECT_GE(ShowCount(), 0);
    // IsVisible tells whether a cursor is asked for, whichever of the two is drawn, so it stays
    // true across the swap.
    EXPECT_TRUE(cursor->IsVisible());

    // And back: the platform pointer hides and the drawn cursor shows.
    Config::Get()->ExecuteLine("ui_custom_cursor 1");
    Frame();
    EXPECT_TRUE(cursor->IsCustomMode());
    EXPECT_TRUE(cursor->guiCursor->visible);
    EXPECT_FALSE(Controls::Get()->systemCursorVisible);
    EXPECT_LT(ShowCount(), 0);
}

TEST_F(CursorBase, AChangeWhileHiddenWaitsForTheNextChangeSeenWhileVisible)
{
    Start();
    Frame();
    Config::Get()->ExecuteLine("ui_custom_cursor 0");
    Frame();
    Frame();
    EXPECT_TRUE(cursor->IsCustomMode());

    cursor->Show(true);
    Frame();
    // Showing doesn't catch up on the change missed while hidden: the setting says 0 but the mode
    // stays custom.
    EXPECT_TRUE(cursor->IsCustomMode());
    EXPECT_TRUE(cursor->guiCursor->visible);
    EXPECT_LT(ShowCount(), 0);

    // Changes seen while visible switch again.
    Config::Get()->ExecuteLine("ui_custom_cursor 1");
    Frame();
    EXPECT_TRUE(cursor->IsCustomMode());
    // This is a change seen while visible, so the mode follows at last. The step to 1 before it
    // asked for the mode already in use.
    Config::Get()->ExecuteLine("ui_custom_cursor 0");
    Frame();
    EXPECT_FALSE(cursor->IsCustomMode());
    EXPECT_TRUE(Controls::Get()->systemCursorVisible);
}

TEST_F(CursorBase, TheSettingIsSavedAndOutlivesTheCursor)
{
    Start();
    // The count includes the fixture's own cursor, hence one less after the reset.
    const std::int32_t cursorsBefore = Nerovane::GUIManager::Get()->GetCursors().GetCount();
    Config::Get()->ExecuteLine("ui_custom_cursor 0");
    cursor.reset();
    EXPECT_EQ(Nerovane::GUIManager::Get()->GetCursors().GetCount(), cursorsBefore - 1);
    EXPECT_EQ(Config::Get()->GetValueString("ui_custom_cursor"), "0");
    Config::Get()->Save();
    EXPECT_NE(temp.Read("Game.ini").find("ui_custom_cursor 0\r\n"), std::string::npos);

    // A cursor made again takes the kept value.
    cursor = std::make_unique<OneCursor>();
    EXPECT_FALSE(cursor->IsCustomMode());
}

TEST_F(CursorBase, TheIniLineDecidesTheModeAtStart)
{
    // Numbers other than zero, negative ones included, turn the custom cursor on. Text that is no
    // number turns it off, and a name without a value leaves it on.
    const struct
    {
        const char* line;
        bool custom;
    } cases[] = {
        {"ui_custom_cursor 0", false}, {"ui_custom_cursor 1", true},    {"ui_custom_cursor 7", true},
        {"ui_custom_cursor -1", true}, {"ui_custom_cursor abc", false}, {"ui_custom_cursor", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Start would build the new engine before its unique_ptr lets go of the old one, so the
        // old pair is dropped first, the cursor ahead of the engine that serves it.
        cursor.reset();
        engine.reset();
        Start(c.line);
        EXPECT_EQ(cursor->IsCustomMode(), c.custom);
        cursor->Show(true);
        Frame();
        EXPECT_TRUE(cursor->IsVisible());
        EXPECT_EQ(Controls::Get()->systemCursorVisible, !c.custom);
    }
}

TEST_F(CursorBase, ThePlatformCounterIsDrivenIntoRangeWithOneCorrection)
{
    // Show steps the counter at least once and until its sign fits: -3 goes up to 0, 0 to 1, and 5
    // down to -1. Beyond ten on the right side the step is taken back once, so 12 passes 13 and
    // ends at 12, and -12 passes -13.
    const struct
    {
        int start;
        bool show;
        int expected;
    } cases[] = {
        {12, true, 12}, {-3, true, 0}, {0, true, 1}, {5, false, -1}, {-12, false, -12}, {-1, false, -2},
    };
    // The custom cursor is off, so Show acts on the platform pointer and its counter.
    Start("ui_custom_cursor 0");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << (c.show ? " shown" : " hidden"));
        SetShowCount(c.start);
        cursor->Show(c.show);
        EXPECT_EQ(ShowCount(), c.expected);
        EXPECT_EQ(cursor->IsVisible(), c.show);
        // The input's own frame brings the counter into its range for the flag.
        Frame();
        if (c.show)
            EXPECT_TRUE(ShowCount() >= 0 && ShowCount() <= 10) << ShowCount();
        else
            EXPECT_TRUE(ShowCount() >= -10 && ShowCount() <= -1) << ShowCount();
    }
}

TEST_F(CursorBase, ThePlatformPointerComesBackWhenTheEngineEnds)
{
    Start("ui_custom_cursor 0");
    cursor->Show(false);
    Frame();
    ASSERT_LT(ShowCount(), 0);
    cursor.reset();
    engine.reset();
    // The counter belongs to the session, which outlives the engine, so the pointer would stay
    // hidden if the engine's end didn't raise it again.
    EXPECT_GE(ShowCount(), 0);
}

} // namespace
