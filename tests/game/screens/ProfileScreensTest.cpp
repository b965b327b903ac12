// The screens before play, in process with the game's classes over small descriptions whose frames appear at
// once: the results each screen answers for each button and key, what the profile screens do to the profiles
// and their files, and what the screens show (greeting, names, fonts by button state, the leave button's
// text).
#include "MenuScreenFixture.h"

#include "game/screens/GUIContinueGameLogicWindow.h"
#include "game/screens/GUIDeleteProfileWindow.h"
#include "game/screens/GUIExitWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUINewProfileWindow.h"
#include "game/screens/GUIProfileNameConflictWindow.h"
#include "game/screens/GUIProfilesWindow.h"
#include "game/screens/GUIRenameProfileWindow.h"
#include "game/screens/GUIResetProfileWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "game/simulation/Profile.h"
#include "gui/GUIButton.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIScroll.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUISliderControl.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

namespace
{

using GameFramework::WindowResultCode;
using Pastrino::GUIMenuButton;

/// The text a label shows: its laid-out lines, one after the other.
std::wstring Shown(const GUITools::GUITextControl& label)
{
    // The lines are joined with nothing between them, and a label that has laid out no lines gives
    // an empty string. This reads the laid-out lines, unlike `GetText`, which other tests compare
    // directly.
    std::wstring text;
    for (const auto& line : label.GetLines())
        text += line.text;
    return text;
}

// The names stay in the manager's own order, so a test comparing them checks the order as well as
// the set of profiles.
std::vector<std::wstring> Names(const GameFramework::ProfileManagerBase& manager)
{
    std::vector<std::wstring> names;
    for (const auto& profile : manager.GetProfiles())
        names.push_back(profile->GetName());
    return names;
}

// Shared steps for the tests below. A screen gives its answer in `result`, which a later frame may
// set back to 0, so the helpers fix how many frames pass between an input and the reading of it.
class ProfileScreens : public TestSupport::MenuScreens
{
protected:
    /// Steps until the screen's show has started and its own update sees it visible.
    void UntilVisible(const Pastrino::GUIMenuWindow& screen)
    {
        // Five frames is the limit, so a screen that does not appear fails the assertion below
        // instead of looping without end. A screen already visible with no show pending costs no
        // frame.
        for (int i = 0; i < 5 && (screen.IsShowPending() || !screen.IsVisible()); ++i)
            Step();
        // A fatal assertion inside a helper leaves the helper and not the calling test, which goes
        // on with the failure recorded.
        ASSERT_TRUE(screen.IsVisible());
    }

    /// Shown with `show`, on screen, and the result of the frame in which a click on `path` lands.
    template <class Screen> WindowResultCode ClickResult(Screen& screen, const std::string& path)
    {
        // `Click` queues the input and the two steps play it. The click takes effect in the second
        // frame, so `result` is read right after that one; another step first could lose the
        // answer.
        Click(screen, path);
        Step();
        Step();
        return screen.result;
    }

    /// The result of the frame in which "ENTER" goes down.
    template <class Screen> WindowResultCode EnterResult(Screen& screen)
    {
        Press("ENTER");
        Step();
        // The answer is copied before the second step because that frame's update may overwrite
        // `result`. The extra frame leaves the key's input behind before the caller sends more.
        const WindowResultCode result = screen.result;
        Step();
        return result;
    }

    // Replaces the whole text of the box directly, without key events or focus. A test that looks
    // at the accept button afterwards must step once so that the dialog sees the new text.
    static void Type(const Pastrino::GUIProfileNameEntry& entry, const std::wstring& text)
    {
        entry.GetBox()->GetEditBox()->SetText(text);
    }

    /// The saved list read back by a fresh manager: its current player.
    std::wstring SavedCurrent() const
    {
        // A second manager over the same folder knows just what was written there, so a current
        // player changed in memory but not saved shows up as a difference. An empty string means
        // that the saved list has no current player.
        Pastrino::ProfileManager reread(Saves(), audio.get());
        reread.LoadProfiles();
        return reread.GetCurrent() != nullptr ? reread.GetCurrent()->GetName() : L"";
    }
};

class MainMenuTest : public ProfileScreens
{
protected:
    void SetUp() override
    {
        // The descriptions are written before the screens start, and the profiles are added after
        // that. Tess is given first and so is the current player whom the title must greet.
        DescribeScreen("window_main_menu", {"start", "high_scores", "options", "change_player", "exit"});
        DescribeMenu("holder");
        StartScreens();
        AddProfiles({L"Tess", L"Anna"});
    }
};

TEST_F(MainMenuTest, ItsButtonsWorkOnlyOnceItsFrameIsOnScreenAndTheTitleGreetsTheCurrentPlayer)
{
    Pastrino::GUIMenuWindow& holder = Menu("holder");
    auto& menu = Make<Pastrino::GUIMainMenuWindow>(*profiles);
    holder.Show(true);
    // The holder gets time to come on screen, so that hiding it below takes frames during which
    // the menu has to wait.
    Steps(12);

    // The previous window still hides: the menu waits, its buttons disabled, a click on one lost.
    holder.Show(false);
    menu.Show(3);
    // The reference is kept and read again in later frames, so it shows the state changing on the
    // same button object.
    const GUIMenuButton& start = menu.GetButton(Pastrino::GUIMainMenuWindow::kStartButton);
    EXPECT_EQ(start.GetState(), Nerovane::kButtonDisabled);
    // Two frames pass inside this call and the menu is still not visible after them, which shows
    // that the click fell into the waiting time.
    EXPECT_EQ(ClickResult(menu, "/window/start"), 0);
    EXPECT_FALSE(menu.IsVisible());
    // The state is tested before each step, so the button must be disabled in every frame of the
    // wait, not just at its start. The loop gives up after 20 frames and leaves the failure to
    // `UntilVisible`.
    for (int i = 0; i < 20 && !menu.IsVisible(); ++i)
    {
        EXPECT_EQ(start.GetState(), Nerovane::kButtonDisabled);
        Step();
    }
    UntilVisible(menu);
    Step();
    // The cast from a plain index covers each button as long as the enumerators run without gaps
    // from 0 to `kButtonCount` - 1.
    for (int button = 0; button < Pastrino::GUIMainMenuWindow::kButtonCount; ++button)
        EXPECT_NE(menu.GetButton(static_cast<Pastrino::GUIMainMenuWindow::Button>(button)).GetState(),
                  Nerovane::kButtonDisabled);
    EXPECT_EQ(Shown(*menu.GetTitleControl()), L"Hello, Tess!");

    const struct
    {
        const char* path;
        WindowResultCode result;
    } answers[] = {{"/window/change_player", 5},
                   {"/window/start", 24},
                   {"/window/high_scores", 10},
                   {"/window/options", 11},
                   {"/window/exit", 4}};
    // The menu stays shown after an answer, so one instance serves all the rows. A click on start,
    // for example, gives 24 in its frame and 0 after one more step: an answer must not repeat
    // itself.
    for (const auto& answer : answers)
    {
        EXPECT_EQ(ClickResult(menu, answer.path), answer.result) << answer.path;
        Step();
        EXPECT_EQ(menu.result, 0) << "the next frame";
    }
}

TEST_F(MainMenuTest, ButtonTitlesTakeTheFontOfTheButtonsState)
{
    auto& menu = Make<Pastrino::GUIMainMenuWindow>(*profiles);
    menu.Show(3);
    UntilVisible(menu);
    const auto font = [&](Pastrino::GUIMainMenuWindow::Button button)
    { return menu.GetButton(button).GetTitle()->GetFontName(); };
    // The pointer needs screen coordinates, so the place is taken from the button's window and
    // moved 5 units inwards to be clear of its edge.
    const Nerovane::GUIWindow& options =
        *menu.GetButton(Pastrino::GUIMainMenuWindow::kOptionsButton).GetControl()->GetWindow();
    const auto [x, y] = options.GetScreenPosition();
    PointAt(x + 5.0f, y + 5.0f);
    Steps(2);
    // The font's last digit follows the state: 1 under the pointer, 2 while held down, 0
    // otherwise. Start is checked too, because the change must stay with the one button.
    EXPECT_EQ(font(Pastrino::GUIMainMenuWindow::kOptionsButton), "main_menu_1");
    EXPECT_EQ(font(Pastrino::GUIMainMenuWindow::kStartButton), "main_menu_0");
    Schedule(0, Platform::InputEvent::Button(true, 0));
    Steps(2);
    EXPECT_EQ(font(Pastrino::GUIMainMenuWindow::kOptionsButton), "main_menu_2");
    // The pointer moves away first and the release is scheduled one frame later, so the button is
    // no longer under the pointer when it comes. That must count as no click.
    PointAt(700.0f, 500.0f);
    Schedule(1, Platform::InputEvent::Button(false, 0));
    Steps(3);
    EXPECT_EQ(font(Pastrino::GUIMainMenuWindow::kOptionsButton), "main_menu_0");
    EXPECT_EQ(menu.result, 0) << "released away from the button";
}

// Tests of the profile list with its eight rows, its scroll and its four buttons, over a
// description built by hand in `SetUp`.
class ProfileListTest : public ProfileScreens
{
protected:
    void SetUp() override
    {
        // Rows from number 7 at the top down to 0, as the game's list has them.
        std::string rows;
        // Positions count from the bottom, so number 0 lies at 200 and number 7 at 200 + 45 * 7 =
        // 515, the top. The rows are 40 high and 45 apart, which leaves a gap of 5 between
        // neighbours.
        for (int row = 0; row < 8; ++row)
            rows += "<button name=\"button_profile_" + std::to_string(row) + "\" position=\"10 " +
                    std::to_string(200 + 45 * row) +
                    "\" size=\"300 40\" shader=\"white\" fader=\"instant\"><text_label name=\"title\" "
                    "size=\"300 40\" font=\"common_0\" fader=\"instant\"/></button>";
        std::string buttons;
        float y = 10.0f;
        // The buttons stand at heights 10, 55, 100 and 145. They start at x = 400, right of the
        // rows, which end at 310, so a click on one cannot hit a row.
        for (const char* button : {"create", "rename", "delete", "done"})
        {
            buttons += std::string("<button name=\"") + button + "\" position=\"400 " + std::to_string(y) +
                       "\" size=\"300 40\" shader=\"white\" fader=\"instant\"/>";
            y += 45.0f;
        }
        // The nesting decides the paths used in the tests: rows lie under "window/text_area",
        // while the scroll and the buttons lie directly under "window".
        Describe("window_profiles.xml",
                 "<window name=\"window_profiles\" size=\"800 600\"><window name=\"window\" size=\"800 600\" "
                 "fader=\"instant\"><window name=\"text_area\" size=\"800 600\" fader=\"instant\">" +
                     rows +
                     "</window><scroll name=\"scroll\" position=\"720 100\" size=\"32 260\" shader=\"white\" "
                     "fader=\"instant\" orientation=\"vertical\"/>" +
                     buttons + "</window></window>");
        StartScreens();
    }

    /// The names the rows show, top row first, as far as rows are enabled.
    std::vector<std::wstring> RowNames(const Pastrino::GUIProfilesWindow& list) const
    {
        std::vector<std::wstring> shown;
        // An enabled control is not the same as a button state. The current player's row has the
        // state `kButtonDisabled` and still counts here, while a row without a name is disabled as
        // a control and is left out.
        for (std::size_t row = 0; row < Pastrino::GUIProfilesWindow::kRowCount; ++row)
            if (list.IsControlEnabled(list.GetRow(row).GetControl()->GetPath()))
                shown.push_back(list.GetRow(row).GetTitle()->GetText());
        return shown;
    }
};

TEST_F(ProfileListTest, TheCurrentPlayerComesFirstAndTheRowsScrollOverMoreThanEightNames)
{
    // p5 is given first and so is current. Its name would not come first by sorting, so its place
    // at the head of the list shows that the current player is put there.
    AddProfiles({L"p5", L"p0", L"p1", L"p2", L"p3", L"p4", L"p6", L"p7", L"p8", L"p9"});
    auto& list = Make<Pastrino::GUIProfilesWindow>(*profiles);
    // A name left over from an earlier visit must be cleared by `Show` itself: no frame runs
    // before the check. The list of names is filled at that moment too.
    list.selectedName = L"stale";
    list.Show(6);
    EXPECT_TRUE(list.selectedName.empty());
    EXPECT_EQ(list.GetNames(), (std::vector<std::wstring>{L"p5", L"p0", L"p1", L"p2", L"p3", L"p4", L"p6",
                                                          L"p7", L"p8", L"p9"}));
    UntilVisible(list);
    Step();
    const Nerovane::GUIScroll* scroll = list.GetScroll()->GetScroll();
    // Ten names over eight rows give 10 - 8 + 1 = 3 positions, with values 0 to 2.
    EXPECT_EQ(scroll->positions, 3u);
    EXPECT_EQ(scroll->value, 0u);
    EXPECT_TRUE(scroll->inverted);
    EXPECT_TRUE(list.IsControlEnabled(list.GetScroll()->GetPath()));
    EXPECT_EQ(RowNames(list),
              (std::vector<std::wstring>{L"p5", L"p0", L"p1", L"p2", L"p3", L"p4", L"p6", L"p7"}));
    // Rows are counted from the top while the numbers in the description run upwards, so row r is
    // "button_profile_" followed by 7 - r.
    EXPECT_EQ(list.GetRow(0).GetControl()->GetPath(), "window_profiles/window/text_area/button_profile_7");

    // With value 2 the top row shows the name at index 2, p1, and the last row the one at index 2
    // + 7 = 9, p9. The value is set directly, and the rows follow in the next frame.
    list.GetScroll()->GetScroll()->value = 2;
    Step();
    EXPECT_EQ(RowNames(list),
              (std::vector<std::wstring>{L"p1", L"p2", L"p3", L"p4", L"p6", L"p7", L"p8", L"p9"}));
    // The current player scrolled off the list: no row is disabled.
    for (std::size_t row = 0; row < Pastrino::GUIProfilesWindow::kRowCount; ++row)
        EXPECT_NE(list.GetRow(row).GetState(), Nerovane::kButtonDisabled) << row;

    // Shown again with fewer names: the scroll goes, the rows below the names too.
    list.Hide();
    // The names go while the list is hidden, leaving seven, so the next `Show` has to read the
    // profiles afresh. None of the three is current, so p5 keeps its first place.
    profiles->DeleteProfile(L"p9");
    profiles->DeleteProfile(L"p8");
    profiles->DeleteProfile(L"p7");
    list.Show(6);
    // Seven names fit into eight rows, where the count used above would fall below 1. The scroll
    // keeps 2 positions and is disabled instead, and its value goes from 2 back to 0.
    EXPECT_EQ(scroll->positions, 2u);
    EXPECT_EQ(scroll->value, 0u);
    EXPECT_FALSE(list.IsControlEnabled(list.GetScroll()->GetPath()));
    UntilVisible(list);
    Step();
    EXPECT_EQ(RowNames(list), (std::vector<std::wstring>{L"p5", L"p0", L"p1", L"p2", L"p3", L"p4", L"p6"}));
    EXPECT_FALSE(list.GetRow(7).IsVisible());
}

TEST_F(ProfileListTest, AClickedRowBecomesCurrentAndIsSavedAndTheRowsFontsFollow)
{
    AddProfiles({L"Tess", L"Anna", L"Zoe"});
    auto& list = Make<Pastrino::GUIProfilesWindow>(*profiles);
    list.Show(6);
    UntilVisible(list);
    Step();
    ASSERT_EQ(list.GetNames(), (std::vector<std::wstring>{L"Tess", L"Anna", L"Zoe"}));
    EXPECT_EQ(list.GetRow(0).GetState(), Nerovane::kButtonDisabled);
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetFontName(), "common_1");

    // Zoe's row clicked: current at once, and in the list file.
    EXPECT_EQ(ClickResult(list, "/window/text_area/button_profile_5"), 0);
    // Zoe is at index 2, hence number 7 - 2 = 5. Choosing a row answers 0, so the list stays open.
    EXPECT_EQ(profiles->GetCurrent()->GetName(), L"Zoe");
    EXPECT_EQ(SavedCurrent(), L"Zoe");
    Step();
    // Zoe keeps row 2 although she is now current: the order made by `Show` does not change while
    // the list is open. Only the states and fonts move, one frame after the click.
    EXPECT_EQ(list.GetRow(2).GetState(), Nerovane::kButtonDisabled);
    EXPECT_EQ(list.GetRow(2).GetTitle()->GetFontName(), "common_1");
    EXPECT_NE(list.GetRow(0).GetState(), Nerovane::kButtonDisabled);
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetFontName(), "common_0");
    // The row under the pointer (Anna's, the pointer left there by a click) and the others.
    const Nerovane::GUIWindow& anna = *list.GetRow(1).GetControl()->GetWindow();
    const auto [x, y] = anna.GetScreenPosition();
    PointAt(x + 5.0f, y + 5.0f);
    Steps(2);
    // Three fonts tell the rows apart: "common_1" for the current player, "common_2" under the
    // pointer and "common_0" for the rest.
    EXPECT_EQ(list.GetRow(1).GetTitle()->GetFontName(), "common_2");
    EXPECT_EQ(list.GetRow(0).GetTitle()->GetFontName(), "common_0");
}

TEST_F(ProfileListTest, ButtonsAnswerAndRenameAndDeleteNameTheCurrentPlayer)
{
    AddProfiles({L"Tess", L"Anna"});
    auto& list = Make<Pastrino::GUIProfilesWindow>(*profiles);
    list.Show(6);
    UntilVisible(list);
    Step();
    // Create is clicked first, while `selectedName` is still empty from `Show`. The later buttons
    // must leave the current player's name there for the screen that follows.
    const struct
    {
        const char* path;
        WindowResultCode result;
        const wchar_t* selected;
    } answers[] = {{"/window/create", 6, L""},
                   {"/window/rename", 7, L"Tess"},
                   {"/window/delete", 8, L"Tess"},
                   {"/window/done", 3, L"Tess"}};
    for (const auto& answer : answers)
    {
        EXPECT_EQ(ClickResult(list, answer.path), answer.result) << answer.path;
        EXPECT_EQ(list.selectedName, answer.selected) << answer.path;
    }
}

// The three dialogs that take a name share one layout: "button_0" leaves, "button_1" or "ENTER"
// accepts.
class NameDialogTest : public ProfileScreens
{
protected:
    void SetUp() override
    {
        DescribeScreen("window_new_profile", {"button_0", "button_1"}, true, 300);
        DescribeScreen("window_rename_profile", {"button_0", "button_1"}, true);
        DescribeScreen("window_welcome", {"button_0", "button_1"}, true);
        StartScreens();
    }
};

TEST_F(NameDialogTest, NewProfileLeavesToTheExitQuestionOnlyWhenNoProfileExists)
{
    auto& dialog = Make<Pastrino::GUINewProfileWindow>(*profiles);
    const GUITools::GUITextControl& leave = *dialog.GetLeave().GetTitle();
    dialog.Show(13, 1);
    UntilVisible(dialog);
    Step();
    // Without profiles there is no player to go back to, so leaving reads "Exit" and answers 4.
    // Once Tess exists, the same button reads "Cancel" and answers 5.
    EXPECT_EQ(leave.GetText(), L"Exit");
    EXPECT_EQ(ClickResult(dialog, "/window/button_0"), 4);

    dialog.Hide();
    AddProfiles({L"Tess"});
    dialog.Show(10, 1);
    UntilVisible(dialog);
    Step();
    EXPECT_EQ(leave.GetText(), L"Cancel");
    EXPECT_EQ(ClickResult(dialog, "/window/button_0"), 5);
}

TEST_F(NameDialogTest, NewProfileAddsAFreeNameAsCurrentAndAnswersATakenOneInAnyCaseWithNine)
{
    AddProfiles({L"Tess"});
    auto& dialog = Make<Pastrino::GUINewProfileWindow>(*profiles);
    dialog.Show(10, 1);
    UntilVisible(dialog);
    const auto& entry = dialog.GetEntry();

    // The blanks at both ends are dropped and case is ignored, so "  tESS " meets the existing
    // "Tess". The answer is 9 and no profile is added.
    Type(entry, L"  tESS ");
    EXPECT_EQ(EnterResult(dialog), 9);
    EXPECT_EQ(Names(*profiles), std::vector<std::wstring>{L"Tess"});

    // A click on leave and "ENTER" in one frame: accept is tested later and wins.
    Type(entry, L" Anna  ");
    // The click takes effect in the second frame, so the key is delayed by one frame to arrive
    // together with it.
    Click(dialog, "/window/button_0");
    Press("ENTER", 1);
    Step();
    Step();
    // Leaving would also answer 5 here, since a profile exists. The list and the current player
    // below are what show that the name was accepted.
    EXPECT_EQ(dialog.result, 5);
    EXPECT_EQ(Names(*profiles), (std::vector<std::wstring>{L"Anna", L"Tess"}));
    EXPECT_EQ(profiles->GetCurrent()->GetName(), L"Anna");
    EXPECT_EQ(SavedCurrent(), L"Anna");
}

TEST_F(NameDialogTest, NamesThatCannotBeKeptCannotBeAccepted)
{
    auto& dialog = Make<Pastrino::GUINewProfileWindow>(*profiles);
    dialog.Show(13, 1);
    UntilVisible(dialog);
    const auto& entry = dialog.GetEntry();
    // The length limit counts the name without its outer blanks: 255 letters are refused, while
    // 254 letters between two blanks, 256 characters in all, are accepted.
    const struct
    {
        std::wstring typed;
        bool accepted;
    } cases[] = {{L"", false},
                 {L"   ", false},
                 {L"\t \t", false},
                 {std::wstring(255, L'x'), false},
                 {L" " + std::wstring(254, L'y') + L" ", true}};
    for (const auto& entered : cases)
    {
        Type(entry, entered.typed);
        Step();
        EXPECT_EQ(entry.GetAccept().GetState() != Nerovane::kButtonDisabled, entered.accepted)
            << entered.typed.size();
        // An accepted name creates its profile here, so clicking accept right afterwards with the
        // same text finds it taken and answers 9. A refused name gives 0 both ways, because the
        // accept button is disabled.
        EXPECT_EQ(EnterResult(dialog), entered.accepted ? 5 : 0) << entered.typed.size();
        EXPECT_EQ(ClickResult(dialog, "/window/button_1"), entered.accepted ? 9 : 0) << "accepted before";
    }
    // Five names were tried and one profile exists, so the refused ones left nothing behind.
    ASSERT_EQ(profiles->GetProfiles().size(), 1u);
    EXPECT_EQ(profiles->GetCurrent()->GetName(), std::wstring(254, L'y'));
}

TEST_F(NameDialogTest, TheBoxIsEmptiedOrKeptAsTheShowAsks)
{
    AddProfiles({L"Tess"});
    auto& created = Make<Pastrino::GUINewProfileWindow>(*profiles);
    auto& renamed = Make<Pastrino::GUIRenameProfileWindow>(*profiles);
    auto& welcome = Make<Pastrino::GUIWelcomeWindow>(*profiles);
    const auto text = [](const auto& dialog) { return dialog.GetEntry().GetBox()->GetEditBox()->GetText(); };
    // Each box starts with text of its own, so that keeping it and emptying it can be told apart.
    // No frame runs in this test: `Show` itself must do the work.
    for (const auto* entry : {&created.GetEntry(), &renamed.GetEntry(), &welcome.GetEntry()})
        Type(*entry, L"typed");
    created.Show(14, 0);
    // When asked to keep the text, the rename dialog ignores the name passed with it as well:
    // "Other" reaches neither the box nor `oldName`.
    renamed.Show(14, false, L"Other");
    EXPECT_EQ(text(created), L"typed");
    EXPECT_EQ(text(renamed), L"typed");
    EXPECT_TRUE(renamed.oldName.empty());
    created.Show(10, 1);
    // Asked to start afresh, the rename dialog puts the old name into the box for editing, where
    // the new profile dialog empties it.
    renamed.Show(10, true, L"Tess");
    welcome.Show(3);
    EXPECT_EQ(text(created), L"");
    EXPECT_EQ(text(renamed), L"Tess");
    EXPECT_EQ(renamed.oldName, L"Tess");
    EXPECT_EQ(text(welcome), L"");
}

TEST_F(NameDialogTest, RenameAnswersFiveWhenRenamedOrCancelledAndNineForAnotherPlayersName)
{
    AddProfiles({L"Anna", L"Tess"});
    auto& dialog = Make<Pastrino::GUIRenameProfileWindow>(*profiles);
    dialog.Show(10, true, L"Anna");
    UntilVisible(dialog);
    // The file name is noted before the rename, because the profile must keep its file when its
    // name changes.
    const std::string annaFile = profiles->FindProfile(L"Anna")->GetFileName();

    Type(dialog.GetEntry(), L"TESS");
    // "TESS" belongs to another player in any case, so the rename is refused with 9. Cancelling
    // then answers 5, the same as a successful rename, and the unchanged names show the
    // difference.
    EXPECT_EQ(EnterResult(dialog), 9);
    EXPECT_EQ(ClickResult(dialog, "/window/button_0"), 5);
    EXPECT_EQ(Names(*profiles), (std::vector<std::wstring>{L"Anna", L"Tess"}));

    Type(dialog.GetEntry(), L"Annie ");
    EXPECT_EQ(ClickResult(dialog, "/window/button_1"), 5);
    EXPECT_EQ(Names(*profiles), (std::vector<std::wstring>{L"Annie", L"Tess"}));
    EXPECT_EQ(profiles->FindProfile(L"Annie")->GetFileName(), annaFile);
    EXPECT_EQ(SavedCurrent(), L"Annie");
}

TEST_F(NameDialogTest, WelcomeMakesTheFirstProfileCurrentOrLeaves)
{
    auto& welcome = Make<Pastrino::GUIWelcomeWindow>(*profiles);
    welcome.Show(3);
    UntilVisible(welcome);
    EXPECT_EQ(EnterResult(welcome), 0) << "no name yet";
    // The answer alone does not close the dialog, so the test goes on with the same one and enters
    // a name next.
    EXPECT_EQ(ClickResult(welcome, "/window/button_0"), 4);
    EXPECT_TRUE(profiles->GetProfiles().empty());
    Type(welcome.GetEntry(), L"Tess");
    EXPECT_EQ(EnterResult(welcome), 3);
    EXPECT_EQ(profiles->GetCurrent()->GetName(), L"Tess");
    EXPECT_EQ(SavedCurrent(), L"Tess");
}

class QuestionTest : public ProfileScreens
{
protected:
    void SetUp() override
    {
        // These screens ask a question or give a message. Where there are two buttons, "button_0"
        // is no and "button_1" is yes; the name conflict has a single button.
        DescribeScreen("window_delete_profile", {"button_0", "button_1"});
        DescribeScreen("window_profile_name_conflict", {"button_0"});
        DescribeScreen("window_exit", {"button_0", "button_1"});
        DescribeScreen("window_reset_profile", {"button_0", "button_1"});
        // This screen is written out by hand because it needs the two labels "level" and "score",
        // whose texts are replaced when it is shown.
        Describe("window_continue_game_logic.xml", R"(
<window name="window_continue_game_logic" size="800 600"><window name="window" size="800 600" fader="instant">
  <text_label name="level" position="400 300" size="300 40" font="common" text="'Day'"/>
  <text_label name="score" position="400 200" size="300 40" font="common" text="'Money'"/>
  <button name="button_0" position="10 10" size="300 40" shader="white"/>
  <button name="button_1" position="10 60" size="300 40" shader="white"/>
  <button name="button_2" position="10 110" size="300 40" shader="white"/>
</window></window>)");
        StartScreens();
    }
};

TEST_F(QuestionTest, DeleteNamesThePlayerAndAnswersSixOnceNoProfileRemains)
{
    AddProfiles({L"Tess", L"Anna"});
    // The path is taken while the profile exists, since after the deletion there is no profile
    // left to ask for its file name.
    const std::filesystem::path tessFile =
        SavesPath() / "profiles" / profiles->FindProfile(L"Tess")->GetFileName();
    auto& question = Make<Pastrino::GUIDeleteProfileWindow>(*profiles);
    question.Show(10, L"Tess");
    UntilVisible(question);
    Step();
    EXPECT_EQ(Shown(*question.GetFrameTextControl()), L"Delete \"Tess\"?");
    EXPECT_EQ(ClickResult(question, "/window/button_0"), 5);
    EXPECT_TRUE(std::filesystem::exists(tessFile));

    // Yes also answers 5 as long as another player remains, so the missing file tells it from no.
    // Anna becomes current, and this is saved at once.
    EXPECT_EQ(ClickResult(question, "/window/button_1"), 5);
    EXPECT_FALSE(std::filesystem::exists(tessFile));
    EXPECT_EQ(Names(*profiles), std::vector<std::wstring>{L"Anna"});
    EXPECT_EQ(SavedCurrent(), L"Anna");

    question.Hide();
    question.Show(10, L"Anna");
    UntilVisible(question);
    // Anna was the last profile, so the answer changes from 5 to 6.
    EXPECT_EQ(ClickResult(question, "/window/button_1"), 6);
    EXPECT_TRUE(profiles->GetProfiles().empty());
}

TEST_F(QuestionTest, TheNameConflictLeadsBackToTheDialogThatOpenedIt)
{
    auto& message = Make<Pastrino::GUIProfileNameConflictWindow>();
    // Opened from 11 it answers 6, and from 12 it answers 7, by button and by "ENTER" alike.
    for (const WindowResultCode from : {11, 12})
    {
        message.Show(from);
        UntilVisible(message);
        const WindowResultCode back = from == 11 ? 6 : 7;
        EXPECT_EQ(ClickResult(message, "/window/button_0"), back) << from;
        EXPECT_EQ(EnterResult(message), back) << from;
        message.Hide();
        Steps(2);
    }
}

TEST_F(QuestionTest, ExitAnswersNoOnlyForTheScreensItCanGoBackTo)
{
    auto& question = Make<Pastrino::GUIExitWindow>();
    const struct
    {
        WindowResultCode from;
        WindowResultCode no;
    } cases[] = {{4, 2}, {6, 3}, {11, 6}, {5, 0}, {3, 0}, {0, 0}};
    // For an origin with no way back, such as 5, the no button answers 0 and the question stays.
    // Yes gives 23 whatever the origin.
    for (const auto& opened : cases)
    {
        question.Show(opened.from);
        UntilVisible(question);
        EXPECT_EQ(ClickResult(question, "/window/button_0"), opened.no) << opened.from;
        EXPECT_EQ(ClickResult(question, "/window/button_1"), 23) << opened.from;
        question.Hide();
        Steps(2);
    }
}

TEST_F(QuestionTest, ResetStartsTheCurrentPlayersStoryAgainOnlyOnYes)
{
    AddProfiles({L"Tess"});
    auto& tess = static_cast<Pastrino::Profile&>(*profiles->GetCurrent());
    // The 7 days are saved first, so the file holds a value other than 0 and the reading at the
    // end shows that the reset reached it.
    tess.SetDays(7);
    tess.Save();
    auto& question = Make<Pastrino::GUIResetProfileWindow>(*profiles);
    question.Show(15);
    UntilVisible(question);
    // Both buttons answer 13, so the days are what tell them apart: still 7 after no, 0 after yes.
    EXPECT_EQ(ClickResult(question, "/window/button_0"), 13);
    EXPECT_EQ(tess.GetDays(), 7u);
    EXPECT_EQ(ClickResult(question, "/window/button_1"), 13);
    EXPECT_EQ(tess.GetDays(), 0u);
    // A second profile object over the same file shows what was saved, apart from the one in
    // memory.
    const Pastrino::Profile saved(tess.GetFileName(), Saves());
    EXPECT_EQ(saved.GetDays(), 0u);
}

TEST_F(QuestionTest, ContinueAnswersStartAgainAsItIsShownWithTheSavedPlaceInItsTexts)
{
    AddProfiles({L"Tess"});
    GameFramework::ProfileBase& tess = *profiles->GetCurrent();
    // Stage and level count from 0 and are shown from 1, so stage 1 and level 2 read "2-3". The
    // score is shown as it is.
    tess.SetStage(1);
    tess.SetLevel(2);
    tess.SetScore(150);
    auto& question = Make<Pastrino::GUIContinueGameLogicWindow>(*profiles);
    question.Show(6);
    // No frame has run since `Show`, so the answer 13, the same as "button_1" gives below, is
    // already set while the screen is not yet closed.
    EXPECT_EQ(question.result, 13);
    EXPECT_FALSE(question.closed);
    EXPECT_EQ(question.GetTextControl("window_continue_game_logic/window/level")->GetText(), L"2-3");
    EXPECT_EQ(question.GetTextControl("window_continue_game_logic/window/score")->GetText(), L"150");

    UntilVisible(question);
    EXPECT_EQ(ClickResult(question, "/window/button_2"), 14);
    EXPECT_EQ(ClickResult(question, "/window/button_1"), 13);
    EXPECT_EQ(ClickResult(question, "/window/button_0"), 3);
}

} // namespace
