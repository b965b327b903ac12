/// @file
/// Everything audible the game registers at start-up: the GUI sounds with
/// their GUI events, the sound effects by id and the music tracks by index.
/// Each file is a name in a group; GameAudio::MakeSoundPath turns it into
/// "audio\<group>\<name>" with ".wav" when that exists, else ".ogg".
#pragma once

#include <array>
#include <cstdint>

namespace Pastrino
{

/// A sound the GUI manager plays on one of its events.
struct GameGuiSound
{
    const char* event;
    const char* name;
    /// The sound's creation flags.
    std::uint32_t flags;
};

/// A sound effect the screens and the café play by id.
struct GameSoundEffect
{
    std::int32_t id;
    const char* name;
    const char* group;
    bool looping;
    /// How many may sound at once.
    std::int32_t instances;
    /// The sound's creation flags.
    std::uint32_t flags;
};

/// The group of the GUI sounds and of the music.
inline constexpr const char* kGuiSoundGroup = "menu";
inline constexpr const char* kMusicGroup = "music";

/// Registered in this order; two files share the hover event of buttons.
inline constexpr std::array<GameGuiSound, 12> kGameGuiSounds{{
    {"gui_default_button_select", "button_select_0", 1},
    {"gui_default_button_select", "button_select_1", 1},
    {"gui_default_button_click", "button_click", 1},
    {"gui_default_check_box_select", "button_select_0", 0},
    {"gui_default_check_box_click", "button_click", 0},
    {"gui_default_slider_toddler_select", "button_select_0", 0},
    {"gui_default_slider_toddler_click", "button_click", 0},
    {"gui_default_scroll_toddler_select", "button_select_0", 0},
    {"gui_default_scroll_toddler_click", "button_click", 0},
    {"gui_default_scroll_navigation_select", "button_select_0", 0},
    {"gui_default_scroll_navigation_click", "button_click", 0},
    {"gui_default_edit_box_print", "edit_box_print", 0},
}};

/// By index: the menus, the first-run story, the credits, the house, the shop, and the two day themes.
inline constexpr std::array<const char*, 7> kGameMusicTracks{
    "menu_main", "menu_intro", "menu_final", "menu_building", "menu_upgrade", "game0", "game1",
};

/// By id; row i holds effect i.
inline constexpr std::array<GameSoundEffect, 30> kGameSoundEffects{{
    {0, "vantor_logo", "menu", false, 1, 0},
    {1, "volume_slider", "menu", true, 1, 0},
    {2, "window_appear", "menu", false, 1, 0},
    {3, "house_complete", "menu", false, 2, 0},
    {4, "house_no_money", "menu", false, 1, 0},
    {5, "house_upgrade", "menu", false, 1, 0},
    {6, "charge_money", "menu", true, 1, 0},
    {7, "charge_cafe_class", "menu", true, 1, 0},
    {8, "charge_qualification", "menu", true, 1, 0},
    {9, "get_new_cafe_class", "menu", false, 1, 0},
    {10, "get_new_qualification", "menu", false, 1, 0},
    {11, "change_mood_good", "menu", false, 1, 0},
    {12, "change_mood_bad", "menu", false, 1, 0},
    {13, "balloon", "menu", false, 1, 0},
    {14, "tutorial", "menu", false, 1, 0},
    {15, "level_complete", "game", false, 1, 0},
    {16, "customer_appear", "game", false, 3, 0},
    {17, "customer_disappear_good", "game", false, 3, 0},
    {18, "customer_disappear_bad", "game", false, 3, 0},
    {19, "cursor_good", "game", false, 2, 1},
    {20, "cursor_deliver", "game", false, 2, 0},
    {21, "cursor_bad", "game", false, 2, 1},
    {22, "machine_dustbin", "game", false, 1, 0},
    {23, "machine_cola", "game", false, 3, 0},
    {24, "machine_coffee", "game", false, 3, 0},
    {25, "machine_cream", "game", false, 3, 0},
    {26, "machine_ice_cream", "game", false, 3, 0},
    {27, "machine_candyfloss", "game", false, 1, 0},
    {28, "machine_pop_corn", "game", false, 2, 0},
    {29, "time_complete", "game", false, 1, 0},
}};

/// The order the effects are loaded in: 0, 2, 1, then 3 to 29.
inline constexpr std::array<std::int32_t, 30> kGameSoundLoadOrder{
    0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
};

} // namespace Pastrino
