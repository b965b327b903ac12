/// @file
/// The high-score screen.
#include "game/screens/GUIHighScoresWindow.h"

#include "framework/HighScoresTable.h"
#include "gui/GUIButton.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"

#include <string>
#include <vector>

namespace Pastrino
{

// Shows the score table as a fixed set of rows that are refilled on every show, so entries added
// since the last time appear without any notification. The table is held by reference and must
// outlive the window. Showing records the new entry in the base first, then fills the rows, which
// ask the base whether to highlight; the update only turns a button click into the closing result.
GUIHighScoresWindow::GUIHighScoresWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                         GameData* tables, GUITools::GUIToolManager* tools,
                                         Nerovane::GUIWindow* parent,
                                         const GameFramework::HighScoresTable& scores)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent), table(scores)
{
    if (GUITools::GUIButtonControl* control = GetButtonControl(name + "/window/button_0"))
        button = control->GetButton();
}

void GUIHighScoresWindow::Show(GameFramework::WindowResultCode code)
{
    Show(code, nullptr);
}

void GUIHighScoresWindow::Show(GameFramework::WindowResultCode code,
                               const GameFramework::HighScoreEntry* entry)
{
    // This has to come before the rows are filled, because FillRow picks the font by the entry
    // recorded here.
    GUIHighScoresWindowBase::Show(code, entry);
    if (GUITools::GUITextControl* title = GetTextControl(name + "/window/button_0/title"))
        title->SetText(code == kFromMainMenu ? "common/back" : "common/continue");
    FillRows();
    GUIMenuWindow::Show(true);
}

// Entries keep the table's own order, as nothing is sorted here, and those past the last row are
// dropped. With three entries rows 0 to 2 are enabled and the others disabled; with none, all rows
// are off and the single line is on.
void GUIHighScoresWindow::FillRows()
{
    std::vector<const GameFramework::HighScoreEntry*> listed;
    for (const auto& entry : table.GetEntries())
        if (entry->key == kListedKey)
            listed.push_back(entry.get());
    EnableControl(name + "/window/no_records", listed.empty());
    for (std::uint32_t row = 0; row < kRows; ++row)
    {
        const bool filled = row < listed.size();
        const std::string prefix = name + "/window/record_" + std::to_string(row);
        for (const char* part : {"/place", "/name", "/score"})
            EnableControl(prefix + part, filled);
        if (filled)
            FillRow(row, *listed[row]);
    }
}

void GUIHighScoresWindow::FillRow(std::uint32_t row, const GameFramework::HighScoreEntry& entry)
{
    const std::string prefix = name + "/window/record_" + std::to_string(row);
    GUITools::GUITextControl* place = GetTextControl(prefix + "/place");
    GUITools::GUITextControl* player = GetTextControl(prefix + "/name");
    GUITools::GUITextControl* score = GetTextControl(prefix + "/score");
    const char* font = IsNewEntry(entry) ? kHighlightFont : kFont;
    // The font is set for ordinary rows too, so a row highlighted on an earlier show goes back to
    // normal.
    for (GUITools::GUITextControl* text : {place, player, score})
        if (text != nullptr)
            text->SetFont(font);
    // Rows count from 0 and places from 1, so row 0 reads "1.".
    if (place != nullptr)
        place->SetString(std::to_wstring(row + 1) + L".");
    if (player != nullptr)
        player->SetString(entry.name);
    if (score != nullptr)
        score->SetVariable(L"DAY", std::to_wstring(entry.score));
}

void GUIHighScoresWindow::Update()
{
    GUIMenuScreen::Update();
    if (IsVisible() && button != nullptr && button->IsClicked())
        result = kClose;
}

} // namespace Pastrino
