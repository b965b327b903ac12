/// @file
/// The list of player profiles: eight rows of names over a scroll, the
/// current player first and disabled, a click on another row making that
/// player current; and the buttons that create, rename and delete a profile
/// or close the list.
#pragma once

#include "framework/GUIProfileWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace GUITools
{
class GUIScrollControl;
}

namespace Pastrino
{

class GUIProfilesWindow : public GUIMenuScreen<GameFramework::GUIProfilesWindowBase>
{
public:
    static constexpr const char* kDescription = "window_profiles";
    static constexpr std::size_t kRowCount = 8;
    static constexpr GameFramework::WindowResultCode kCreate = 6;
    static constexpr GameFramework::WindowResultCode kRename = 7;
    static constexpr GameFramework::WindowResultCode kDelete = 8;
    static constexpr GameFramework::WindowResultCode kDone = 3;

    GUIProfilesWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                      GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                      GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The names afresh, the rows and the scroll fitted to them, the list at its top.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    /// Row 0 is the top row, "button_profile_7".
    const GUIMenuButton& GetRow(std::size_t row) const { return rows[row]; }
    GUITools::GUIScrollControl* GetScroll() const { return scroll; }
    const std::vector<std::wstring>& GetNames() const { return names; }

private:
    void ListNames();
    void FitScroll();
    std::uint32_t GetScrollPosition() const;
    void ShowNames(std::uint32_t position) const;
    void UpdateRows(std::uint32_t position);
    void ReadButtons();

    GameFramework::ProfileManagerBase& profileManager;
    std::array<GUIMenuButton, kRowCount> rows;
    GUITools::GUIScrollControl* scroll = nullptr;
    GUIMenuButton createButton;
    GUIMenuButton renameButton;
    GUIMenuButton deleteButton;
    GUIMenuButton doneButton;
    std::vector<std::wstring> names;
};

} // namespace Pastrino
