// The shell's language, texts and fonts as a run of the shell test game sees them.
#include "core/Config.h"
#include "core/MessageManager.h"
#include "core/Window.h"
#include "framework/LanguageManager.h"
#include "platform/win32/User32.h"
#include "engine/Engine.h"
#include "gui/Console.h"
#include "support/FrameImage.h"
#include "support/ScopedLocale.h"
#include "support/shell/ShellFixture.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ShellFixture;
using TestSupport::ShellTestGame;
using TestSupport::ShellTestLoader;
using TestSupport::ShellTestSettings;

namespace
{

void ExitNow(ShellTestGame&)
{
    Nerovane::Config::Get()->ExecuteLine("exit");
}

TEST(GameShellTexts, TheWindowTitleIsTheGameTitleTextNarrowedInTheLanguagesCodePage)
{
    struct Case
    {
        const char* language;
        std::string title;
    };
    const Case cases[] = {
        {"", "Pastrino"},
        {"ru", "\xCF\xE0\xF1\xF2\xF0\xE8\xED\xEE"}, // through code page 1251, not "?"
    };
    for (const Case& c : cases)
    {
        const TestSupport::ScopedLocale restore(nullptr);
        ShellFixture fixture;
        if (*c.language != '\0')
            fixture.SetLanguage(c.language);
        TestSupport::WriteShellWindows(fixture.base.Path(), {{"Main_Menu.xml", "<window name=\"main_menu\"/>"}});
        ShellTestSettings settings = fixture.Settings();
        std::string toolsCode;
        std::vector<std::string> descriptions;
        std::string code;
        std::string title;
        std::string shown;
        settings.afterStart = [&](ShellTestGame& game) {
            code = game.GetLanguageManager()->GetCurrent()->code;
            const GUITools::GUIToolManager* tools = game.GetGUIToolManager();
            toolsCode = tools->GetLanguage();
            descriptions = tools->GetDescriptionNames();
            EXPECT_EQ(game.GetTextTool(), tools->GetTextTool());
            const HWND window = Nerovane::Window::Get()->handle;
            char text[64] = {};
            GetWindowTextA(window, text, sizeof text);
            title = text;
            shown = fixture.session.Backend().Windows().at(window).title;
            ExitNow(game);
        };
        ShellTestLoader loader(settings);
        EXPECT_TRUE(loader.Run());
        EXPECT_EQ(code, *c.language == '\0' ? "en" : c.language);
        EXPECT_EQ(toolsCode, code);
        EXPECT_EQ(descriptions, std::vector<std::string>{"main_menu.xml"});
        EXPECT_EQ(title, c.title) << c.language;
        EXPECT_EQ(shown, c.title) << c.language;
    }
}

/// Taps the hidden phrase's keys one a frame from frame `first` on, in the text form of input scripts.
std::string HiddenPhraseScript(int first)
{
    std::string script;
    int frame = first;
    for (const char c : std::string(GameFramework::GameBase::kHiddenPhrase))
        script += std::to_string(frame++) + " tap " +
                  (c == ' ' ? std::string("SPACE") : std::string(1, static_cast<char>(std::toupper(c)))) + "\n";
    return script;
}

TEST(GameShellTexts, TheHiddenPhraseOpensTheConsoleDrawnWithTheConsoleFont)
{
    ShellFixture fixture(HiddenPhraseScript(2));
    TestSupport::WriteShellFonts(fixture.base.Path());
    ShellTestLoader loader(fixture.Settings());
    loader.CreateGame();
    ShellTestGame& game = *loader.Game();
    // Fixed lines push the start-up log, which names the temporary folder, out of the console's view.
    for (int line = 1; line <= 24; ++line)
        Nerovane::MessageManager::Get()->LogMessage("Line " + std::to_string(line));
    EXPECT_EQ(game.GetFontTool()->FindFont("console"), 0);
    EXPECT_EQ(game.GetEngine()->GetTitle(), "Pastrino 1.01");
    for (int frame = 0; frame < 40; ++frame)
    {
        fixture.session.RunMessages();
        game.Update();
    }
    ASSERT_TRUE(Nerovane::Console::Get()->enabled);
    EXPECT_EQ(Nerovane::Console::Get()->GetState(), Nerovane::kConsoleOpen);
    EXPECT_TRUE(TestSupport::MatchesReference(
        "framework", "shell_console_cheat_mode", TestSupport::LastFrameImage(fixture.session, 2)));
    loader.DestroyGame();
}

} // namespace

namespace
{

TEST(GameShellTexts, ExitTypedIntoTheOpenConsoleEndsTheMessageLoopAfterThatFrame)
{
    // The phrase opens the console; "exit" and Enter are typed once it is open.
    std::string script = HiddenPhraseScript(2);
    int frame = 40;
    for (const char c : std::string("exit"))
        script += std::to_string(frame++) + " char " + c + "\n";
    const int enter = frame;
    script += std::to_string(enter) + " tap ENTER\n";
    ShellFixture fixture(script);
    TestSupport::WriteShellFonts(fixture.base.Path());
    ShellTestLoader loader(fixture.Settings());
    loader.CreateGame();
    int presented = 0;
    loader.Game()->GetEngine()->SetBeforePresent([&presented]() {
        // A loop that never ends is stopped, and the count below shows it.
        if (++presented == 400)
            Nerovane::Config::Get()->ExecuteLine("exit");
    });
    loader.MessageLoop();
    // Frames 0 to `enter` are presented: the loop ends after the frame that ran "exit".
    EXPECT_EQ(presented, enter + 1);
    loader.DestroyGame();
}

} // namespace
