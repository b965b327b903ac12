/// @file
/// The screens' lookups by name.
#include "WindowPaths.h"

#include <initializer_list>
#include <utility>

namespace Lint
{

namespace
{

using enum ControlKind;

// Builds one path per index from 0 to count - 1, with the index between the two fixed parts and
// the same kind throughout. Numbered("/window/cafe_", 5, "/progress", Window) gives
// "/window/cafe_0/progress" to "/window/cafe_4/progress"; a count of 0 gives an empty list. It
// fits only runs that start at 0 and have no gaps.
std::vector<ControlPath> Numbered(const std::string& before, int count, const std::string& after,
                                  ControlKind kind)
{
    std::vector<ControlPath> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back({before + std::to_string(i) + after, kind});
    return paths;
}

// Appends the lists in the order given and keeps duplicates, so a path named in two of them comes
// out twice. It lets a screen combine a shared group, a Numbered run and a few paths of its own in
// one expression. The elements of an initializer list are const, so the paths are copied, not
// moved.
std::vector<ControlPath> Joined(std::initializer_list<std::vector<ControlPath>> lists)
{
    std::vector<ControlPath> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Collects the comic's 66 controls: 8 named ones, 7 balloons, 3 texts and 48 frame animations. The
// paths start right after the description's name, with no "/window" in between as on most other
// screens.
std::vector<ControlPath> ComicControls()
{
    std::vector<ControlPath> comic{{"/comics_balloon_text", Text},   {"/comics_mouse", Window},
                                   {"/comics_background_0", Window}, {"/comics_background_1", Window},
                                   {"/comics_paper", Window},        {"/comics_photo", Window},
                                   {"/comics_clip", Window},         {"/comics_accepted", Window}};
    // The balloon suffixes are irregular, some with a second number and some without, so they are
    // spelled out instead of going through Numbered.
    for (const char* balloon : {"160", "175_0", "175_1", "250_0", "250_1", "300", "382"})
        comic.push_back({std::string("/comics_balloon_") + balloon, Window});
    // The initializer list holds a copy of comic before the result is assigned back, so the
    // entries gathered so far are kept and the three texts follow them.
    comic = Joined({comic, Numbered("/comics_text_", 3, "", Text)});
    // Pairs a frame's suffix with the animation numbers it has. The numbers are listed rather than
    // counted because they differ from frame to frame and need not start at 0: "3_2" has only
    // animation 1, while "1_0" has 0 to 3. A new frame or animation needs its entry here, or its
    // control goes unlisted.
    const std::vector<std::pair<const char*, std::vector<int>>> frames{
        {"0_0", {0, 1}},       {"0_1", {0, 1}},    {"0_2", {0, 1}},       {"0_3", {0, 1}},
        {"1_0", {0, 1, 2, 3}}, {"1_1", {0}},       {"1_2", {0, 1, 2, 3}}, {"1_3", {0, 1, 2, 3}},
        {"2_0", {0, 1, 2}},    {"2_1", {0, 1, 2}}, {"2_2", {0, 1, 2}},    {"3_0", {0, 1}},
        {"3_1", {0, 1}},       {"3_2", {1}},       {"3_3", {0, 1}},       {"4_0", {0, 1}},
        {"4_1", {0, 1}},       {"4_2", {0, 1}},    {"4_3", {0, 1}},       {"5_0", {0}},
        {"5_1", {0}},          {"5_2", {0}}};
    // Yields one path for each listed animation: "3_2" with {1} gives just
    // "/comics_frame_3_2_anim_1", and "2_0" with {0, 1, 2} gives three paths.
    for (const auto& [panel, animations] : frames)
        for (const int k : animations)
            comic.push_back({std::string("/comics_frame_") + panel + "_anim_" + std::to_string(k), Window});
    return comic;
}

// Joins 16 single controls with the numbered stars and cafes, 45 paths in all.
std::vector<ControlPath> HubControls()
{
    // A bar is listed together with its "/progress" and "/text" children because a child's path
    // does not stand for its parent: each control has its own entry and its own kind. "/arrow" and
    // "/title" hang directly from the root, beside "/window" and not inside it.
    const std::vector<ControlPath> hub{{"/window/back", Button},
                                       {"/window/play", Button},
                                       {"/window/button_1", Button},
                                       {"/window/button_1/title", Text},
                                       {"/window/button_0", Button},
                                       {"/window/money/text", Text},
                                       {"/window/mood_progress", Window},
                                       {"/window/mood_progress/progress", Window},
                                       {"/window/mood_progress/text", Text},
                                       {"/window/building_status", Text},
                                       {"/window/experience_progress", Window},
                                       {"/window/experience_progress/progress", Window},
                                       {"/window/experience_progress/text", Text},
                                       {"/window/experience_max", Text},
                                       {"/arrow", Window},
                                       {"/title", Text}};
    // Seven stars with two paths each and five cafes with three each add 14 and 15 paths. The
    // counts here must follow the data: with a count too low the last controls go unlisted, with
    // one too high paths are named that have no control.
    return Joined(
        {hub, Numbered("/window/star_experience_", 7, "", Window),
         Numbered("/window/star_experience_", 7, "/full", Window), Numbered("/window/cafe_", 5, "", Window),
         Numbered("/window/cafe_", 5, "/progress", Window), Numbered("/window/cafe_", 5, "/full", Window)});
}

// Gives three texts for each of ten rows, row by row: "/window/record_0/place",
// "/window/record_0/name", "/window/record_0/score", then row 1, up to row 9. The row's own
// control "/window/record_<i>" is not among them.
std::vector<ControlPath> HighScoreRecords()
{
    std::vector<ControlPath> records;
    for (int i = 0; i < 10; ++i)
        for (const char* field : {"/place", "/name", "/score"})
            records.push_back({"/window/record_" + std::to_string(i) + field, Text});
    return records;
}

} // namespace

// Builds the whole table anew on each call and returns it by value, so a caller that loops over it
// several times does better to keep the result. The three lists at the top are groups that several
// dialogs share; they are copied into each description that names them.
std::vector<ScreenDescription> Screens()
{
    // Shared by six dialogs: the exit, delete profile and reset profile ones, and the in-day menu
    // exit, restart and game exit ones. A path changed here changes for all six, so a control that
    // only one of them has belongs in a Joined at its entry, as the delete dialog's "/window/text"
    // does.
    const std::vector<ControlPath> question{{"/window/button_0", Button}, {"/window/button_1", Button}};
    // Shared by the welcome, new profile and rename dialogs; only the new profile one adds the
    // title of "/window/button_0".
    const std::vector<ControlPath> name{
        {"/window/name", EditBox}, {"/window/button_1", Button}, {"/window/button_0", Button}};
    // Shared by the options window and the in-day menu, which both add their own three buttons to
    // it.
    const std::vector<ControlPath> volumes{
        {"/window/sound", Scroll}, {"/window/music", Scroll}, {"/window/fullscreen", CheckBox}};
    // Paths are relative to the description named beside them. The empty path in
    // "window_game_logic" asks for the root control itself, as a Window.
    return {
        {"window_game_loading",
         {{"/loading_progress/progress", Window}, {"/loading_progress/text", Text}, {"/title", Text}}},
        {"window_introduction", ComicControls()},
        {"window_welcome", name},
        {"window_exit", question},
        {"window_main_menu",
         {{"/window/start", Button},
          {"/window/high_scores", Button},
          {"/window/options", Button},
          {"/window/change_player", Button},
          {"/window/exit", Button},
          {"/window/start/title", Text},
          {"/window/high_scores/title", Text},
          {"/window/options/title", Text},
          {"/window/change_player/title", Text},
          {"/window/exit/title", Text},
          {"/title", Text}}},
        {"window_profiles", Joined({Numbered("/window/text_area/button_profile_", 8, "", Button),
                                    Numbered("/window/text_area/button_profile_", 8, "/title", Text),
                                    {{"/window/scroll", Scroll},
                                     {"/window/create", Button},
                                     {"/window/rename", Button},
                                     {"/window/delete", Button},
                                     {"/window/done", Button}}})},
        {"window_new_profile", Joined({name, {{"/window/button_0/title", Text}}})},
        {"window_rename_profile", name},
        {"window_delete_profile", Joined({question, {{"/window/text", Text}}})},
        {"window_profile_name_conflict", {{"/window/button_0", Button}}},
        {"window_reset_profile", question},
        {"window_continue_game_logic",
         {{"/window/button_2", Button},
          {"/window/button_1", Button},
          {"/window/button_0", Button},
          {"/window/level", Text},
          {"/window/score", Text}}},
        {"window_options", Joined({volumes,
                                   {{"/window/video_mode/text", Text},
                                    {"/window/decrease_video_mode", Button},
                                    {"/window/increase_video_mode", Button},
                                    {"/window/button_2", Button},
                                    {"/window/button_1", Button},
                                    {"/window/button_0", Button}}})},
        {"window_high_scores", Joined({HighScoreRecords(),
                                       {{"/window/button_0", Button},
                                        {"/window/button_0/title", Text},
                                        {"/window/no_records", Text}}})},
        {"window_start_game", HubControls()},
        {"window_upgrade",
         {{"/window/name/text", Text},
          {"/window/preview", Window},
          {"/window/description", Text},
          {"/window/purchased", Text},
          {"/window/level", Text},
          {"/window/cost", Text},
          {"/window/button_1", Button},
          {"/window/button_1/title", Text},
          {"/window/button_previous", Button},
          {"/window/button_next", Button},
          {"/window/button_0", Button}}},
        {"window_meeting", {{"/title", Text}, {"/window", Window}}},
        {"window_mechanic", {{"/title", Text}, {"/window", Window}}},
        {"window_day_complete",
         {{"/title", Text},
          {"/window/food_sales", Text},
          {"/window/tips", Text},
          {"/window/total_sales", Text},
          {"/window/smile", Window},
          {"/window/service", Text},
          {"/window/customers_served", Text},
          {"/window/button_0", Button}}},
        {"window_level_complete", {{"/day_completed", Text}}},
        {"window_game_logic",
         {{"", Window},
          {"/menu", Button},
          {"/minimize", Button},
          {"/close", Button},
          {"/fullscreen", CheckBox},
          {"/money/text_right", Text}}},
        {"window_game_logic_pause", {{"/window/button_0", Button}}},
        {"window_game_logic_menu",
         Joined(
             {volumes,
              {{"/window/button_0", Button}, {"/window/button_1", Button}, {"/window/button_2", Button}}})},
        {"window_game_logic_menu_exit", question},
        {"window_game_logic_restart", question},
        {"window_game_logic_game_exit", question},
        {"window_tutorial",
         {{"/arrow", Window},
          {"/window", Window},
          {"/window/text", Text},
          {"/window/mouse", Window},
          {"/mouse_left_small", Window},
          {"/mouse_right_small", Window}}},
    };
}

// These names must match entries of Screens() letter for letter; all five are there. A new in-day
// dialog with a faded backdrop has to be added to both tables.
std::vector<std::string> InDayDialogs()
{
    return {"window_game_logic_pause", "window_game_logic_menu", "window_game_logic_menu_exit",
            "window_game_logic_restart", "window_game_logic_game_exit"};
}

std::vector<std::string> CodeFaders()
{
    return {"background_game_logic_animated", "text_fader", "fader"};
}

// Gives 20 topics without speaker or line number. CodeTextKeys() adds those, so "trip" becomes
// "start_game/owner_trip_0", "start_game/owner_trip_1" and the same two for "girl_", and the 20
// topics make 80 keys.
std::vector<std::string> DialogueTopics()
{
    std::vector<std::string> topics{"first_upgrade",
                                    "start_build",
                                    "first_build",
                                    "cafe_last_upgrade_with_house",
                                    "cafe_last_upgrade_without_house",
                                    "house_last_build_with_cafe",
                                    "house_last_build_without_cafe"};
    // These two families count from 1 and include the upper bound, unlike the zero-based runs
    // elsewhere in these tables: "cafe_class_changed_1" to "cafe_class_changed_5", then
    // "qualification_changed_1" to "qualification_changed_7".
    for (int i = 1; i <= 5; ++i)
        topics.push_back("cafe_class_changed_" + std::to_string(i));
    for (int i = 1; i <= 7; ++i)
        topics.push_back("qualification_changed_" + std::to_string(i));
    topics.push_back("trip");
    return topics;
}

// Starts from the single keys and appends the numbered, per-speaker and per-name families. The
// caller passes bare machine and house part names, without prefix or suffix, since they are
// spliced into the keys as they are; an empty list merely leaves its family out. Nothing removes
// duplicates.
std::vector<std::string> CodeTextKeys(const std::vector<std::string>& machines,
                                      const std::vector<std::string>& houseParts)
{
    std::vector<std::string> keys{"game_title",
                                  "common/hit_mouse_button",
                                  "common/back",
                                  "common/continue",
                                  "common/exit",
                                  "common/cancel",
                                  "game_logic/plus_money",
                                  "game_logic/tip",
                                  "start_game/home_build",
                                  "start_game/home_done",
                                  "start_game/owner_first_play",
                                  "start_game/owner_upgrade_0",
                                  "start_game/owner_last_task_prepare",
                                  "start_game/girl_want_upgrade",
                                  "start_game/girl_want_build",
                                  "upgrade/mechanic_buy",
                                  "upgrade/mechanic_can_buy",
                                  "upgrade/mechanic_low_qualification",
                                  "upgrade/mechanic_no_money",
                                  "meeting/owner_hello",
                                  "meeting/girl_hello",
                                  "meeting/owner_how_fly",
                                  "meeting/girl_how_fly",
                                  "mechanic/mechanic_hello",
                                  "mechanic/girl_hello",
                                  "mechanic/mechanic_text_0",
                                  "mechanic/girl_text_1",
                                  "credits/title",
                                  "credits/game_design",
                                  "credits/programming",
                                  "credits/modeling_and_art",
                                  "credits/sound",
                                  "final/the_end"};
    // Each number gives a key in both families, "game_logic/service_0" and
    // "day_complete/service_0" up to 3, so a further number needs a text in both.
    for (int i = 0; i < 4; ++i)
        for (const char* family : {"game_logic/service_", "day_complete/service_"})
            keys.push_back(family + std::to_string(i));
    for (int i = 0; i < 5; ++i)
        keys.push_back("start_game/mood_" + std::to_string(i));
    for (int i = 0; i < 6; ++i)
        keys.push_back("start_game/building_status_" + std::to_string(i));
    // Eight texts, numbered apart from the comic's controls: ComicControls() has only three
    // "/comics_text_" controls, so the two counts are not meant to agree.
    for (int i = 0; i < 8; ++i)
        keys.push_back("introduction/balloon_" + std::to_string(i));
    // Each dialogue's first two lines of each speaker.
    for (const std::string& topic : DialogueTopics())
        for (const char* speaker : {"owner_", "girl_"})
            for (const char* line : {"_0", "_1"})
                keys.push_back("start_game/" + std::string(speaker) + topic + line);
    // A machine called "oven" would need "upgrade/machine_oven_name" and
    // "upgrade/machine_oven_description".
    for (const std::string& machine : machines)
        for (const char* part : {"_name", "_description"})
            keys.push_back("upgrade/machine_" + machine + part);
    for (const char* key : {"worker_hello_0", "worker_hello_1", "girl_hello", "meeting_worker_build_0",
                            "meeting_worker_build_1", "meeting_girl_build", "girl_build", "girl_do_nothing",
                            "girl_my_money", "worker_build_cost", "girl_build_nothing", "worker_upgrade_list",
                            "worker_build_done", "girl_build_done", "worker_build_no_money",
                            "worker_something_else", "girl_build_all_done", "worker_build_all_done"})
        keys.push_back(std::string("build/") + key);
    // These keys share the prefix "build/worker_build_" with fixed ones above, such as
    // "worker_build_cost" and "worker_build_done". A part named "cost" or "done" would therefore
    // fall on a key that already has another use.
    for (const std::string& part : houseParts)
        keys.push_back("build/worker_build_" + part);
    // Numbered steps are written out because their runs differ in length: "coffee_cup_get_" goes
    // from 0 to 2, "coffee_deliver_" to 1, and "coffee_done_" has just 0.
    for (const char* key : {"introduction",
                            "hit_mouse_button_begin",
                            "hit_mouse_button_end",
                            "cracker_0",
                            "cracker_1",
                            "jelly",
                            "deliver_simple",
                            "deliver_right_click",
                            "make_cake",
                            "dustbin",
                            "serve_customers",
                            "coffee",
                            "coffee_cup_get_0",
                            "coffee_cup_get_1",
                            "coffee_cup_get_2",
                            "coffee_cup_put_0",
                            "coffee_cup_put_1",
                            "coffee_cup_put_2",
                            "coffee_done_0",
                            "coffee_deliver_0",
                            "coffee_deliver_1",
                            "coffee_get",
                            "coffee_put",
                            "coffee_finish"})
        keys.push_back(std::string("tutorial/") + key);
    return keys;
}

// Sorts the names by resource kind, and the same name may stand in more than one list:
// "ui/cafe_effect" is both a model and a particle resource. The machine names are spliced in bare,
// as in CodeTextKeys().
KeeperNames CodeResourceNames(const std::vector<std::string>& machines)
{
    KeeperNames names;
    // A hint's sparkles follow each of its paths "_0" to "_3".
    for (const char* hint :
         {"button_hint_play", "button_hint_upgrade", "button_hint_build", "button_hint_buy", "cafe_hint",
          "progress_experience_hint", "progress_mood_good_hint", "progress_mood_bad_hint", "tutorial_hint"})
        for (int i = 0; i < 4; ++i)
            names.models.push_back(std::string("ui/") + hint + "_" + std::to_string(i));
    // The model is "day_completed", while the particles below are "day_complete_effect"; the two
    // spellings differ and are not interchangeable.
    for (const char* model : {"cafe_effect", "experience_effect", "day_completed"})
        names.models.push_back(std::string("ui/") + model);
    // Four numbered models, 0 to 3, but a single unnumbered material of the same stem.
    for (int i = 0; i < 4; ++i)
        names.models.push_back("game_logic/house/balloon_" + std::to_string(i));
    names.materials.push_back("game_logic/house/balloon");
    names.particles.push_back("game_logic/house/build");
    names.materials.push_back("ui/comics/introduction/background");
    // One preview per machine, so a new machine needs a material here besides its two texts.
    for (const std::string& machine : machines)
        names.materials.push_back("ui/machines/preview_" + machine);
    // Particle names carry no path number: the hint models "ui/cafe_hint_0" to "ui/cafe_hint_3" go
    // with the one "ui/cafe_hint", and the four button hints have a single "ui/button_hint"
    // between them.
    for (const char* particles :
         {"button_hint", "cafe_hint", "progress_experience_hint", "progress_mood_good_hint",
          "progress_mood_bad_hint", "tutorial_hint", "cafe_effect", "experience_effect",
          "day_complete_effect", "cursor_train", "cursor_click"})
        names.particles.push_back(std::string("ui/") + particles);
    return names;
}

// No font is in both this list and the additional one. Which list a name stands in tells when it
// is needed, so a font that comes into use before loading ends has to move here.
std::vector<std::string> BasicCodeFonts()
{
    return {"console", "common"};
}

std::vector<std::string> AdditionalCodeFonts()
{
    // "common_0" to "common_2" are fonts of their own, distinct from the basic "common".
    return {"common_0", "common_1", "common_2", "main_menu_0", "main_menu_1", "main_menu_2", "tip"};
}

} // namespace Lint
