// What the game adds to the framework's shell, in process on the built data: the GUI sounds it registers, the
// debug-key help after the hidden phrase, and the link it opens at exit, once its own windows are gone.
#include "audio/Sound.h"
#include "core/MessageManager.h"
#include "core/Window.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "gui/GUISoundManager.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/win32/User32.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using TestSupport::GameRun;

// Each registered entry is flattened to its name and its sound's file, and the list is compared
// whole, so a missing, extra or reordered entry fails. Order and duplicates count:
// gui_default_button_select occurs twice, with button_select_0 and then button_select_1, which a
// map keyed by name would merge.
TEST(GameShell, TheGUISoundsAreTheTwelveOfTheTableInOrderTwoOfThemForAButtonsHover)
{
    GameRun run;
    std::vector<std::string> entries;
    // A null sound becomes "-", so a failed load shows up as a readable difference in the list
    // instead of a null dereference.
    for (const auto& entry : Nerovane::GUIManager::Get()->GetSoundManager().GetEntries())
        entries.push_back(entry->name + " " + (entry->sound != nullptr ? entry->sound->GetName() : "-"));
    const std::vector<std::string> expected{
        "gui_default_button_select audio\\menu\\button_select_0.wav",
        "gui_default_button_select audio\\menu\\button_select_1.wav",
        "gui_default_button_click audio\\menu\\button_click.wav",
        "gui_default_check_box_select audio\\menu\\button_select_0.wav",
        "gui_default_check_box_click audio\\menu\\button_click.wav",
        "gui_default_slider_toddler_select audio\\menu\\button_select_0.wav",
        "gui_default_slider_toddler_click audio\\menu\\button_click.wav",
        "gui_default_scroll_toddler_select audio\\menu\\button_select_0.wav",
        "gui_default_scroll_toddler_click audio\\menu\\button_click.wav",
        "gui_default_scroll_navigation_select audio\\menu\\button_select_0.wav",
        "gui_default_scroll_navigation_click audio\\menu\\button_click.wav",
        "gui_default_edit_box_print audio\\menu\\edit_box_print.wav"};
    EXPECT_EQ(entries, expected);
}

// The phrase goes in as typed input at the menus, the console's enabled flag shows that it was
// accepted, and the help is then read back from the message manager.
TEST(GameShell, TheHiddenPhraseWritesTheBasesCheatLinesThenTheCafesDebugKeys)
{
    GameRun run;
    run.SkipToMenus();
    run.Type(run.Next(), GameFramework::GameBase::kHiddenPhrase);
    // Fatal on failure, since without the cheat mode the comparison below would say nothing
    // useful.
    ASSERT_TRUE(run.RunUntil([] { return Nerovane::Console::Get()->enabled; }, 40));
    std::vector<std::string> lines;
    // Messages of other levels are skipped, but every success message still held counts, so one
    // logged during start-up would break the exact match too.
    for (const auto& entry : Nerovane::MessageManager::Get()->messages)
        if (entry->level == Nerovane::LevelSuccess)
            lines.push_back(entry->text);
    const std::string dashes = "---------------------------------------\n";
    // Each text carries its own line break, and the first entry is nothing but one. The keys go
    // from F4 straight to F6.
    const std::vector<std::string> expected{
        "\n",
        dashes,
        "- CHEAT MODE ON\n",
        dashes,
        "- Key \"~\" - toggle console\n",
        "- Console command \"g_disable_cheats\" - cheat mode off\n",
        dashes,
        "- Press in start game screen\n",
        "- \"F1\" - add $1000\n",
        "- \"F1\" + \"LEFT SHIFT\" - subtract $1000\n",
        "- \"F2\" - add $100\n",
        "- \"F2\" + \"LEFT SHIFT\" - subtract $100\n",
        "- \"F3\" - add $10\n",
        "- \"F3\" + \"LEFT SHIFT\" - subtract $10\n",
        "- \"F4\" - add 100 points of qualification\n",
        "- \"F4\" + \"LEFT SHIFT\" - subtract 100 points of qualification\n",
        "- \"F6\" - set maximal mood\n",
        "- \"F6\" + \"LEFT SHIFT\" - set minimal mood\n",
        dashes,
        "- Press in game play\n",
        "- \"F9\" - add extra 20 seconds for day time\n",
        "- \"F10\" - day complete\n",
        dashes,
        "- Use \"Page Up\" to see remainder cheats\n"};
    EXPECT_EQ(lines, expected);
}

/// A base folder whose "data" is the content build's, with a "Homepage.url" of the given bytes beside it.
class HomepageBase
{
public:
    // An absent optional leaves the folder without the file, while an empty string still writes a
    // file of no bytes.
    explicit HomepageBase(const std::optional<std::string>& link)
    {
        // Linking the data gives each case its own place for the url file without copying the
        // content or writing into the build tree. This overload throws when the link can't be
        // created.
        std::filesystem::create_directory_symlink(std::filesystem::path(NEROVANE_BINARY_DIR) / "data",
                                                  folder.Path() / "data");
        if (link)
            folder.Write("Homepage.url", *link);
    }

    TestSupport::TempFolder folder;
};

TEST(GameShell, TheHomepageLinkBesideTheDataIsHandedToTheShellOnceAtTheEndWhateverItHolds)
{
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"a link", "[InternetShortcut]\r\nURL=https://example.com/\r\n"},
        {"an empty file", ""},
        {"no file", std::nullopt}};
    for (const auto& [what, link] : rows)
    {
        SCOPED_TRACE(what);
        // Declared before the run, so it is destroyed after it and the folder outlasts the game
        // that uses it.
        const HomepageBase base(link);
        TestSupport::GameRunSettings settings;
        settings.base = base.folder.Path();
        GameRun run(std::move(settings));
        run.SkipToMenus();
        // Nothing has been opened by the time the menus show, so whatever is recorded later
        // belongs to the shutdown.
        EXPECT_TRUE(run.Backend().OpenedDocuments().empty());
        // What is left of the game at the moment of the request: the game's own windows, the menu-window
        // manager and the background are gone; the framework's windows and the engine are not yet.
        const TestSupport::RunGame* game = &run.Game();
        std::vector<std::string> leftAtOpen;
        // The listener samples the game during the request itself, because the teardown order
        // can't be read once the game has ended. It must be set before EndGame.
        run.Backend().SetOpenListener([&](const Platform::RecordedOpen&) {
            for (int window = 0; window < Pastrino::Game::kOwnWindowCount; ++window)
                if (game->GetOwnWindow(static_cast<Pastrino::Game::OwnWindow>(window)) != nullptr)
                    leftAtOpen.push_back("own window " + std::to_string(window));
            if (game->GetIntroductionWindow() != nullptr)
                leftAtOpen.push_back("introduction");
            if (game->GetMenuWindows() != nullptr)
                leftAtOpen.push_back("menu windows");
            if (game->GetBackground() != nullptr)
                leftAtOpen.push_back("background");
            if (game->mainMenuWindow != nullptr)
                leftAtOpen.push_back("main menu");
            if (Nerovane::Window::Get() != nullptr)
                leftAtOpen.push_back("engine window");
        });
        run.EndGame();
        std::vector<std::string> opened;
        // A request is joined into one string, such as "open", the file's path and 1, the value of
        // SW_SHOWNORMAL.
        for (const Platform::RecordedOpen& open : run.Backend().OpenedDocuments())
            opened.push_back(open.operation + " " + open.file + " " + std::to_string(open.show));
        const std::vector<std::string> expected{"open " + base.folder.DrivePath() + "\\Homepage.url " +
                                                std::to_string(SW_SHOWNORMAL)};
        // The optional is tested for presence, not content, so the empty file expects one request
        // as well. Comparing whole lists also catches a second request.
        EXPECT_EQ(opened, link ? expected : std::vector<std::string>());
        if (link)
        {
            // The names follow the order of the listener's checks, not the order of destruction. A
            // second request would add them again and fail here too.
            EXPECT_EQ(leftAtOpen, (std::vector<std::string>{"main menu", "engine window"}));
        }
    }
}

} // namespace
