// The shell's language, texts and fonts as a run of the shell test game sees them.
#include "core/Config.h"
#include "core/Window.h"
#include "framework/LanguageManager.h"
#include "platform/win32/User32.h"
#include "support/ScopedLocale.h"
#include "support/shell/ShellFixture.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <string>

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
        ShellTestSettings settings = fixture.Settings();
        std::string code;
        std::string title;
        std::string shown;
        settings.afterStart = [&](ShellTestGame& game) {
            code = game.GetLanguageManager()->GetCurrent()->code;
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
        EXPECT_EQ(title, c.title) << c.language;
        EXPECT_EQ(shown, c.title) << c.language;
    }
}

} // namespace
