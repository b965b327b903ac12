/// @file
/// The high-score screen: the best ten days of the table's key 0, place,
/// name and day per row, the entry just added in the highlighted font, or a
/// single line when the table has none. Opened from the main menu its button
/// reads "back", after a game "continue".
#pragma once

#include "framework/GUIHighScoresWindowBase.h"
#include "game/screens/GUIMenuScreen.h"

#include <cstdint>

namespace GameFramework
{
class HighScoresTable;
}

namespace Nerovane
{
class GUIButton;
}

namespace Pastrino
{

class GUIHighScoresWindow : public GUIMenuScreen<GameFramework::GUIHighScoresWindowBase>
{
public:
    static constexpr const char* kDescription = "window_high_scores";
    /// Rows of the description.
    static constexpr std::uint32_t kRows = 10;
    /// The only key listed.
    static constexpr std::int32_t kListedKey = 0;
    static constexpr GameFramework::WindowResultCode kFromMainMenu = 6;
    static constexpr GameFramework::WindowResultCode kClose = 3;
    static constexpr const char* kFont = "common";
    static constexpr const char* kHighlightFont = "common_1";

    GUIHighScoresWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                        GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                        const GameFramework::HighScoresTable& table);

    using GUIMenuScreen::Show;
    /// Without an entry: nothing highlighted.
    void Show(GameFramework::WindowResultCode code) override;
    /// Records the code and the entry, fills the rows from the table as it is now, then asks to appear.
    void Show(GameFramework::WindowResultCode code, const GameFramework::HighScoreEntry* entry) override;
    void Update() override;

private:
    void FillRows();
    void FillRow(std::uint32_t row, const GameFramework::HighScoreEntry& entry);

    const GameFramework::HighScoresTable& table;
    Nerovane::GUIButton* button = nullptr;
};

} // namespace Pastrino
