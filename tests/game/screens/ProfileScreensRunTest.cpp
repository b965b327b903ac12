// The screens before play as a player goes through them, the game in process on the built data with scripted
// input: a name typed into the welcome, profiles created, renamed, chosen and deleted through the list and
// its dialogs, the program left through the exit question; the saved files against the project's writers and
// the screens against reference pictures.
#include "core/Random.h"
#include "core/TimerManager.h"
#include "formats/ProfileListWriter.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GameAudio.h"
#include "formats/ProfileWriter.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIDeleteProfileWindow.h"
#include "game/screens/GUIExitWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUINewProfileWindow.h"
#include "game/screens/GUIOptionsWindow.h"
#include "game/screens/GUIProfilesWindow.h"
#include "game/screens/GUIRenameProfileWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIScroll.h"
#include "gui/GUIWindow.h"
#include "platform/FailureInjection.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/crt/Multibyte.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUISliderControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{

using TestSupport::GameRun;

std::vector<std::uint8_t> ListFile(const std::u16string& current)
{
    Formats::ProfileListRecord list;
    list.current.text = current;
    return Formats::WriteProfileList(list);
}

/// The profile files in the saved-games folder.
std::vector<std::string> ProfileFiles(const GameRun& run)
{
    std::vector<std::string> files;
    const std::filesystem::path folder = run.SavesFolder() / "profiles";
    if (std::filesystem::exists(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

using Files = std::map<std::string, std::vector<std::uint8_t>>;

/// Every file below the saved-games folder with its bytes, by relative path.
Files SavedGames(const GameRun& run)
{
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.SavesFolder()))
        if (entry.is_regular_file())
        {
            std::ifstream file(entry.path(), std::ios::binary);
            files[std::filesystem::relative(entry.path(), run.SavesFolder()).generic_string()] = {
                std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        }
    return files;
}

/// True in the frames that draw an active edit box's caret.
bool CaretDrawn()
{
    const float time = Nerovane::TimerManager::Get()->frameTimer->GetTime();
    return static_cast<std::int64_t>(time / Nerovane::GUIEditBox::kBlinkPeriod) % 2 == 0;
}

class ProfileScreensRun : public ::testing::Test
{
protected:
    /// The game past its logos and loading, with `saved` in place.
    void Start(TestSupport::SavedFiles saved)
    {
        // The same random draws whatever ran before in this process.
        Nerovane::SetRandomSeed(2026);
        TestSupport::GameRunSettings settings;
        settings.savedFiles = std::move(saved);
        run = std::make_unique<GameRun>(std::move(settings));
        // The pictures are of the screens: the cursor's sparkles, which its own picture test shows, would make
        // them depend on every frame before.
        static_cast<Pastrino::GUIGameCursor*>(Game().GetCursor())->SetEffectsEnabled(false);
        run->Frame();
        GameRun::Answer(Game().logosWindow, 1);
        run->Frame();
        run->LoadContent();
        GameRun::Answer(Game().loadingWindow, 1);
        run->Frame();
    }

    TestSupport::RunGame& Game() { return run->Game(); }
    template <class Screen> Screen& As(GameFramework::GUIFrameworkWindow* window)
    {
        auto* screen = dynamic_cast<Screen*>(window);
        if (screen == nullptr)
            throw std::logic_error("not the game's screen");
        return *screen;
    }

    /// Frames until the screen's frame has appeared completely.
    void UntilOnScreen(const Pastrino::GUIMenuWindow& screen)
    {
        ASSERT_TRUE(run->RunUntil(
            [&] { return screen.IsVisible() && screen.GetFrameControl()->GetFadeValue() >= 1.0f; }, 200))
            << screen.GetName();
        run->Frames(2);
    }

    /// The pointer to the control's centre in the next frame, without a click.
    void PointAt(const GUITools::GUIWindowBase& screen, const std::string& path)
    {
        const Nerovane::GUIWindow& window = *screen.GetControl(screen.GetName() + path)->GetWindow();
        const auto [x, y] = window.GetScreenPosition();
        run->MoveGui(run->Next(), x + window.size[0] / 2.0f, y + window.size[1] / 2.0f);
    }
    /// A click on the window in the next frame, and the frame that sees it.
    void Click(const Nerovane::GUIWindow& window)
    {
        run->ClickControl(run->Next(), &window);
        run->Frames(2);
    }
    void Click(const GUITools::GUIWindowBase& screen, const std::string& path)
    {
        Click(*screen.GetControl(screen.GetName() + path)->GetWindow());
    }
    /// A click on the control in the next frame, then frames until the screen has hidden.
    void ClickAway(const Pastrino::GUIMenuWindow& screen, const std::string& path)
    {
        Click(screen, path);
        ASSERT_TRUE(run->RunUntil([&] { return !screen.IsShown(); }, 10)) << path;
    }
    /// The text typed one character a frame, each followed by a frame without one.
    void Type(const std::string& text)
    {
        const std::size_t characters = Crt::Utf8ToAnsi(text).size();
        run->Type(run->Next(), text);
        run->Frames(static_cast<int>(2 * characters));
    }
    void Press(const std::string& key)
    {
        run->Press(run->Next(), key);
        run->Frames(2);
    }
    void ExpectPicture(const std::string& name)
    {
        EXPECT_TRUE(TestSupport::MatchesReference("game/screens", name, run->Screenshot(2)));
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(ProfileScreensRun, APlayerNamesHimselfThenCreatesRenamesChoosesAndDeletesProfilesAndLeaves)
{
    // Not a first run, but nobody has played yet.
    const std::vector<std::uint8_t> emptyList = ListFile(u"");
    ASSERT_EQ(emptyList.size(), 20u);
    Start({{GameFramework::ProfileManagerBase::kListFileName, emptyList}});
    auto& welcome = As<Pastrino::GUIWelcomeWindow>(Game().welcomeWindow);
    auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
    auto& list = As<Pastrino::GUIProfilesWindow>(Game().profilesWindow);
    auto& created = As<Pastrino::GUINewProfileWindow>(Game().newProfileWindow);
    auto& renamed = As<Pastrino::GUIRenameProfileWindow>(Game().renameProfileWindow);
    auto& deleted = As<Pastrino::GUIDeleteProfileWindow>(Game().deleteProfileWindow);
    auto& exit = As<Pastrino::GUIExitWindow>(Game().exitWindow);
    const GameFramework::ProfileManagerBase& profiles = *Game().GetProfileManager();

    UntilOnScreen(welcome);
    // The empty box's blinking caret, in a frame that draws it: it stands inside the slot, where the name
    // will begin.
    ASSERT_TRUE(run->RunUntil([] { return CaretDrawn(); }, 20));
    ExpectPicture("welcome_empty");
    Type("Tess");
    ExpectPicture("welcome_typed");
    Press("ENTER");
    UntilOnScreen(menu);
    EXPECT_EQ(menu.GetTitleControl()->GetLines().at(0).text, L"Hello, Tess!");
    ExpectPicture("main_menu");

    // One window at a time over the background: the menu half gone with nothing else drawn, then the list.
    Click(menu, "/window/change_player");
    ASSERT_TRUE(run->RunUntil([&] { return menu.GetFrameControl()->GetFadeValue() <= 0.5f; }, 20));
    EXPECT_FALSE(list.GetOwnWindow()->IsVisible());
    ExpectPicture("main_menu_half_hidden");
    ASSERT_TRUE(run->RunUntil(
        [&] { return list.IsVisible() && list.GetFrameControl()->GetFadeValue() >= 0.5f; }, 20));
    EXPECT_FALSE(menu.GetOwnWindow()->IsVisible());
    ExpectPicture("profiles_half_shown");
    UntilOnScreen(list);

    ClickAway(list, "/window/create");
    UntilOnScreen(created);
    Type("Anna");
    ExpectPicture("new_profile");
    ClickAway(created, "/window/button_1");
    UntilOnScreen(list);
    EXPECT_EQ(profiles.GetCurrent()->GetName(), L"Anna");
    // Anna's row is the current one; the pointer rests on Tess's.
    PointAt(list, "/window/text_area/button_profile_6");
    run->Frames(3);
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetFontName(), "common_1");
    EXPECT_EQ(list.GetRow(1).GetTitle()->GetFontName(), "common_2");
    ExpectPicture("profiles_current_and_hovered");

    ClickAway(list, "/window/rename");
    UntilOnScreen(renamed);
    EXPECT_EQ(renamed.GetEntry().GetBox()->GetEditBox()->GetText(), L"Anna");
    Press("BACKSPACE");
    Type("ie");
    ExpectPicture("rename_profile");
    Press("ENTER");
    UntilOnScreen(list);
    EXPECT_EQ(profiles.GetCurrent()->GetName(), L"Annie");

    Click(list, "/window/text_area/button_profile_6");
    EXPECT_EQ(profiles.GetCurrent()->GetName(), L"Tess");
    ClickAway(list, "/window/delete");
    UntilOnScreen(deleted);
    ExpectPicture("delete_profile");
    ClickAway(deleted, "/window/button_0");
    UntilOnScreen(list);
    ClickAway(list, "/window/delete");
    UntilOnScreen(deleted);
    ClickAway(deleted, "/window/button_1");
    UntilOnScreen(list);
    EXPECT_EQ(profiles.GetCurrent()->GetName(), L"Annie");
    EXPECT_EQ(list.GetNames(), std::vector<std::wstring>{L"Annie"});

    ClickAway(list, "/window/done");
    UntilOnScreen(menu);
    EXPECT_EQ(menu.GetTitleControl()->GetLines().at(0).text, L"Hello, Annie!");
    ClickAway(menu, "/window/exit");
    UntilOnScreen(exit);
    ExpectPicture("exit_question");
    Click(exit, "/window/button_1");
    ASSERT_TRUE(run->RunUntil([&] { return run->ExitRequested(); }, 5));

    EXPECT_EQ(run->ReadSaved(GameFramework::ProfileManagerBase::kListFileName), ListFile(u"Annie"));
    const std::vector<std::string> files = ProfileFiles(*run);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("anna_[0-9]+\\.prf"))) << files[0];
    EXPECT_EQ(profiles.GetCurrent()->GetFileName(), files[0]);
    Formats::ProfileRecord annie = TestSupport::CafeProfile(u"Annie");
    annie.musicVolume = run->Audio().GetMusicVolume();
    annie.soundVolume = run->Audio().GetSoundVolume();
    EXPECT_EQ(run->ReadSaved("profiles/" + files[0]), Formats::WriteProfile(annie));
}

TEST_F(ProfileScreensRun, TenProfilesScrollAndAClickedRowBecomesCurrentInTheListFile)
{
    TestSupport::SavedFiles saved;
    for (int i = 0; i < 10; ++i)
    {
        const std::u16string name = u"Cook " + std::u16string(1, static_cast<char16_t>(u'0' + i));
        saved.push_back({"profiles/cook" + std::to_string(i) + ".prf",
                         Formats::WriteProfile(TestSupport::CafeProfile(name))});
    }
    saved.push_back({GameFramework::ProfileManagerBase::kListFileName, ListFile(u"Cook 0")});
    Start(std::move(saved));
    auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
    auto& list = As<Pastrino::GUIProfilesWindow>(Game().profilesWindow);
    UntilOnScreen(menu);
    ClickAway(menu, "/window/change_player");
    UntilOnScreen(list);

    Nerovane::GUIScroll& scroll = *list.GetScroll()->GetScroll();
    EXPECT_EQ(scroll.positions, 3u);
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetText(), L"Cook 0");
    EXPECT_EQ(list.GetRow(7).GetTitle()->GetText(), L"Cook 7");
    ExpectPicture("profiles_scrolled_0");
    // Two steps down the list with the lower arrow: the list's arrows are reversed.
    Click(scroll.GetDownButton());
    Click(scroll.GetDownButton());
    EXPECT_EQ(scroll.value, 2u);
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetText(), L"Cook 2");
    EXPECT_EQ(list.GetRow(7).GetTitle()->GetText(), L"Cook 9");
    ExpectPicture("profiles_scrolled_2");

    Click(list, "/window/text_area/button_profile_0");
    EXPECT_EQ(Game().GetProfileManager()->GetCurrent()->GetName(), L"Cook 9");
    EXPECT_EQ(run->ReadSaved(GameFramework::ProfileManagerBase::kListFileName), ListFile(u"Cook 9"));
}

TEST_F(ProfileScreensRun, ATypedNameKeepsTheCodePagesLettersAndAnyOtherArrivesAsAQuestionMark)
{
    Start(TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Tess"), "tess.prf"));
    auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
    auto& list = As<Pastrino::GUIProfilesWindow>(Game().profilesWindow);
    auto& created = As<Pastrino::GUINewProfileWindow>(Game().newProfileWindow);
    UntilOnScreen(menu);
    ClickAway(menu, "/window/change_player");
    UntilOnScreen(list);
    ClickAway(list, "/window/create");
    UntilOnScreen(created);

    // "ë" has no key of its own and comes as text input; the code page has no omega.
    Type(" Zo\u00EB \u03A9x ");
    EXPECT_EQ(created.GetEntry().GetBox()->GetEditBox()->GetText(), L" Zo\u00EB ?x ");
    Press("ENTER");
    UntilOnScreen(list);
    EXPECT_EQ(Game().GetProfileManager()->GetCurrent()->GetName(), L"Zo\u00EB ?x");
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetText(), L"Zo\u00EB ?x");

    // The file is named after the name's letters a to z.
    const std::vector<std::string> files = ProfileFiles(*run);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "tess.prf");
    EXPECT_TRUE(std::regex_match(files[1], std::regex("zox_[0-9]+\\.prf"))) << files[1];
    Formats::ProfileRecord zoe = TestSupport::CafeProfile(u"Zo\u00EB ?x");
    zoe.musicVolume = run->Audio().GetMusicVolume();
    zoe.soundVolume = run->Audio().GetSoundVolume();
    EXPECT_EQ(run->ReadSaved("profiles/" + files[1]), Formats::WriteProfile(zoe));
    EXPECT_EQ(run->ReadSaved(GameFramework::ProfileManagerBase::kListFileName), ListFile(u"Zo\u00EB ?x"));
}

TEST_F(ProfileScreensRun, TheMenuAndTheOptionsAppearOneAtATimeOverTheBackgroundEachWithOneAppearanceSound)
{
    Start(TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Tess"), "tess.prf"));
    auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
    auto& options = As<Pastrino::GUIOptionsWindow>(Game().optionsWindow);
    const GameFramework::SoundInstance* appear = nullptr;
    for (const auto& instance : run->Audio().GetSounds())
        if (instance->id == Pastrino::GUIMenuWindow::kAppearSound)
            appear = instance.get();
    ASSERT_NE(appear, nullptr);
    // One frame at a time, noting each start of the appearance sound with the screen whose frame showed.
    std::vector<std::string> appearances;
    // The game's first frames, run by `Start`, may have started it already.
    float lastStart = GameFramework::SoundInstance::kNeverStarted;
    const auto until = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 200 && !done(); ++frame)
        {
            run->Frame();
            if (appear->lastStart == lastStart)
                continue;
            lastStart = appear->lastStart;
            appearances.push_back(menu.IsVisible() ? "menu" : options.IsVisible() ? "options" : "none");
        }
        return done();
    };

    until([&, end = run->Next() + 6] { return run->Next() >= end; });
    ExpectPicture("background_fading_in");
    ASSERT_TRUE(until([&] { return menu.IsVisible() && menu.GetFrameControl()->GetFadeValue() >= 1.0f; }));

    run->ClickControl(run->Next(), menu.GetControl("window_main_menu/window/options"));
    ASSERT_TRUE(until([&] { return menu.GetFrameControl()->GetFadeValue() <= 0.5f; }));
    EXPECT_FALSE(options.GetOwnWindow()->IsVisible());
    ExpectPicture("main_menu_half_hidden_for_options");
    ASSERT_TRUE(until([&] { return options.IsVisible() && options.GetFrameControl()->GetFadeValue() >= 0.5f; }));
    EXPECT_FALSE(menu.GetOwnWindow()->IsVisible());
    ExpectPicture("options_half_shown");
    ASSERT_TRUE(until([&] { return options.GetFrameControl()->GetFadeValue() >= 1.0f; }));
    // A while longer: the sound is not played again.
    until([&, end = run->Next() + 10] { return run->Next() >= end; });
    ExpectPicture("options_on_screen");
    EXPECT_EQ(appearances, (std::vector<std::string>{"menu", "options"}));
}

class ProfileWritesFailing : public ProfileScreensRun, public ::testing::WithParamInterface<const char*>
{
protected:
    /// `step` runs with every call of the parameter's name failing; the files stay as they were, but for
    /// `deleted`, which a delete removes without writing.
    void Failing(const std::function<void()>& step, const std::string& deleted = {})
    {
        Files before = SavedGames(*run);
        before.erase(deleted);
        Platform::FailureInjection::Arm(GetParam(), -1);
        step();
        Platform::FailureInjection::DisarmAll();
        EXPECT_EQ(SavedGames(*run), before);
    }
};

TEST_P(ProfileWritesFailing, LeaveTheSavedFilesAsTheyWereAndTheGameGoesOn)
{
    Formats::ProfileRecord ann = TestSupport::CafeProfile(u"Ann");
    TestSupport::SavedFiles saved = TestSupport::OnePlayerSaves(ann, "ann.prf");
    saved.push_back({"profiles/tess.prf", Formats::WriteProfile(TestSupport::CafeProfile(u"Tess"))});
    Start(std::move(saved));
    auto& menu = As<Pastrino::GUIMainMenuWindow>(Game().mainMenuWindow);
    auto& list = As<Pastrino::GUIProfilesWindow>(Game().profilesWindow);
    auto& created = As<Pastrino::GUINewProfileWindow>(Game().newProfileWindow);
    auto& renamed = As<Pastrino::GUIRenameProfileWindow>(Game().renameProfileWindow);
    auto& deleted = As<Pastrino::GUIDeleteProfileWindow>(Game().deleteProfileWindow);
    const std::string logBefore = run->Log();
    UntilOnScreen(menu);
    ClickAway(menu, "/window/change_player");
    UntilOnScreen(list);

    ClickAway(list, "/window/rename");
    UntilOnScreen(renamed);
    Type("a");
    Failing([&] { Press("ENTER"); });
    UntilOnScreen(list);

    Failing([&] { Click(list, "/window/text_area/button_profile_6"); });
    EXPECT_EQ(Game().GetProfileManager()->GetCurrent()->GetName(), L"Tess");

    ClickAway(list, "/window/delete");
    UntilOnScreen(deleted);
    Failing([&] { Click(deleted, "/window/button_1"); }, "profiles/tess.prf");
    UntilOnScreen(list);

    ClickAway(list, "/window/create");
    UntilOnScreen(created);
    Type("Cleo");
    Failing([&] { Press("ENTER"); });
    UntilOnScreen(list);
    EXPECT_EQ(Game().GetProfileManager()->GetCurrent()->GetName(), L"Cleo");

    // Nothing is said of it, and the next change writes everything again.
    EXPECT_EQ(run->Log(), logBefore);
    Click(list, "/window/text_area/button_profile_6");
    EXPECT_EQ(run->ReadSaved(GameFramework::ProfileManagerBase::kListFileName), ListFile(u"Anna"));
}

INSTANTIATE_TEST_SUITE_P(, ProfileWritesFailing, ::testing::Values("fwrite", "MoveFileExA"));

} // namespace
