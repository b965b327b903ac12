/// @file
/// What the screens need from the built data, as checks over a data tree:
/// the window descriptions with the controls each screen looks up, the text
/// keys the code names, and the fonts each table must hold. Each check
/// answers the problems it finds, one line each, naming the file or name.
#pragma once

#include "BuiltTree.h"
#include "ContentData.h"

#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "tools/DataKeeper.h"
#include "tools/GUIControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ContentTest
{

/// The control kinds a screen looks its controls up with.
enum class Kind
{
    // Found tests this kind with HasWindowControl, while each of the others picks one control list
    // for HasControl. A kind added here also needs a case there, otherwise Found ends in false and
    // the path is reported as missing.
    Window,
    Button,
    CheckBox,
    EditBox,
    Scroll,
    Text,
};

struct ControlPath
{
    // Appended to the description's name with no separator, so it starts with a slash, or is empty
    // to mean the control named like the description itself.
    std::string path;
    Kind kind;
};

/// Every window description a screen builds, and every path it looks up (after the description's name).
struct ScreenDescription
{
    // Serves twice in MissingControls: as the description the window is built from and as the
    // start of every path, so "window_exit" with "/window/button_0" is looked up as
    // "window_exit/window/button_0".
    std::string name;
    std::vector<ControlPath> controls;
};

// Makes count paths with the numbers 0 to count - 1 between before and after; a count of zero
// gives an empty list. Numbered("/window/cafe_", 5, "/full", Window) runs from
// "/window/cafe_0/full" to "/window/cafe_4/full".
inline std::vector<ControlPath> Numbered(const std::string& before, int count, const std::string& after, Kind kind)
{
    std::vector<ControlPath> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back({before + std::to_string(i) + after, kind});
    return paths;
}

// Appends copies of the lists in the order given and keeps duplicates, so a path that stands in
// two of them is looked up twice, and reported twice when it is missing. A braced group of paths
// counts as a list too, which lets a screen add its own controls to a shared list.
inline std::vector<ControlPath> Joined(std::initializer_list<std::vector<ControlPath>> lists)
{
    std::vector<ControlPath> all;
    for (const auto& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Builds the table anew on each call. Lists that several screens have in common are made first and
// then copied into the rows, so the caller owns everything it gets.
inline std::vector<ScreenDescription> Screens()
{
    using enum Kind;
    // Shared by six screens: exit, profile deletion, profile reset, and the in-day questions for
    // menu exit, restart and game exit. A control added here is demanded from all six; one that
    // belongs to a single dialog is joined in that dialog's row, as the text of
    // "window_delete_profile" is.
    const std::vector<ControlPath> question{{"/window/button_0", Button}, {"/window/button_1", Button}};
    // Shared by the welcome, new profile and rename screens; the new profile row joins one title
    // of its own to it.
    const std::vector<ControlPath> name{{"/window/name", EditBox}, {"/window/button_1", Button},
                                        {"/window/button_0", Button}};
    // Not const, unlike the two lists above, because the steps below add the balloons, texts and
    // frames before the introduction's row copies it.
    std::vector<ControlPath> comic{{"/comics_balloon_text", Text}, {"/comics_mouse", Window},
                                   {"/comics_background_0", Window}, {"/comics_background_1", Window},
                                   {"/comics_paper", Window}, {"/comics_photo", Window}, {"/comics_clip", Window},
                                   {"/comics_accepted", Window}};
    // The balloon suffixes follow no single count, so they are spelled out. The std::string around
    // the prefix is needed because two character pointers cannot be added.
    for (const char* balloon : {"160", "175_0", "175_1", "250_0", "250_1", "300", "382"})
        comic.push_back({std::string("/comics_balloon_") + balloon, Window});
    // The braces copy the old list before the assignment replaces it, so comic may stand on both
    // sides. The three added paths end in 0, 1 and 2.
    comic = Joined({comic, Numbered("/comics_text_", 3, "", Text)});
    // Each panel with the numbers of its animations. The numbers are listed instead of a count
    // because they need not start at 0: panel "3_2" has number 1 alone, which gives the single
    // path "/comics_frame_3_2_anim_1". The 22 panels give 48 paths in all.
    const std::vector<std::pair<const char*, std::vector<int>>> frames{
        {"0_0", {0, 1}}, {"0_1", {0, 1}}, {"0_2", {0, 1}}, {"0_3", {0, 1}}, {"1_0", {0, 1, 2, 3}}, {"1_1", {0}},
        {"1_2", {0, 1, 2, 3}}, {"1_3", {0, 1, 2, 3}}, {"2_0", {0, 1, 2}}, {"2_1", {0, 1, 2}}, {"2_2", {0, 1, 2}},
        {"3_0", {0, 1}}, {"3_1", {0, 1}}, {"3_2", {1}}, {"3_3", {0, 1}}, {"4_0", {0, 1}}, {"4_1", {0, 1}},
        {"4_2", {0, 1}}, {"4_3", {0, 1}}, {"5_0", {0}}, {"5_1", {0}}, {"5_2", {0}}};
    for (const auto& [panel, animations] : frames)
        for (const int k : animations)
            comic.push_back({std::string("/comics_frame_") + panel + "_anim_" + std::to_string(k), Window});
    // Ten rows of three labels make 30 paths, from "/window/record_0/place" to
    // "/window/record_9/score".
    std::vector<ControlPath> records;
    for (int i = 0; i < 10; ++i)
        for (const char* field : {"/place", "/name", "/score"})
            records.push_back({"/window/record_" + std::to_string(i) + field, Text});
    std::vector<ControlPath> hub{{"/window/back", Button}, {"/window/play", Button}, {"/window/button_1", Button},
                                 {"/window/button_1/title", Text}, {"/window/button_0", Button},
                                 {"/window/money/text", Text}, {"/window/mood_progress", Window},
                                 {"/window/mood_progress/progress", Window}, {"/window/mood_progress/text", Text},
                                 {"/window/building_status", Text}, {"/window/experience_progress", Window},
                                 {"/window/experience_progress/progress", Window},
                                 {"/window/experience_progress/text", Text}, {"/window/experience_max", Text},
                                 {"/arrow", Window}, {"/title", Text}};
    // Adds 29 paths: seven stars with one inner control each and five cafes with two each (7 + 7 +
    // 5 + 5 + 5). The outer control is listed as well as its inner ones, so a missing parent shows
    // up under its own path.
    hub = Joined({hub, Numbered("/window/star_experience_", 7, "", Window),
                  Numbered("/window/star_experience_", 7, "/full", Window), Numbered("/window/cafe_", 5, "", Window),
                  Numbered("/window/cafe_", 5, "/progress", Window), Numbered("/window/cafe_", 5, "/full", Window)});
    // Shared by the options screen and the in-day menu, each of which joins its own controls to
    // it.
    const std::vector<ControlPath> volumes{{"/window/sound", Scroll}, {"/window/music", Scroll},
                                           {"/window/fullscreen", CheckBox}};
    // The empty path in the "window_game_logic" row makes the lookup use the bare name of the
    // description, since nothing is added to it.
    return {
        {"window_game_loading",
         {{"/loading_progress/progress", Window}, {"/loading_progress/text", Text}, {"/title", Text}}},
        {"window_introduction", comic},
        {"window_welcome", name},
        {"window_exit", question},
        {"window_main_menu", {{"/window/start", Button}, {"/window/high_scores", Button}, {"/window/options", Button},
                              {"/window/change_player", Button}, {"/window/exit", Button},
                              {"/window/start/title", Text}, {"/window/high_scores/title", Text},
                              {"/window/options/title", Text}, {"/window/change_player/title", Text},
                              {"/window/exit/title", Text}, {"/title", Text}}},
        {"window_profiles", Joined({Numbered("/window/text_area/button_profile_", 8, "", Button),
                                    Numbered("/window/text_area/button_profile_", 8, "/title", Text),
                                    {{"/window/scroll", Scroll}, {"/window/create", Button},
                                     {"/window/rename", Button}, {"/window/delete", Button},
                                     {"/window/done", Button}}})},
        {"window_new_profile", Joined({name, {{"/window/button_0/title", Text}}})},
        {"window_rename_profile", name},
        {"window_delete_profile", Joined({question, {{"/window/text", Text}}})},
        {"window_profile_name_conflict", {{"/window/button_0", Button}}},
        {"window_reset_profile", question},
        {"window_continue_game_logic", {{"/window/button_2", Button}, {"/window/button_1", Button},
                                        {"/window/button_0", Button}, {"/window/level", Text},
                                        {"/window/score", Text}}},
        {"window_options", Joined({volumes, {{"/window/video_mode/text", Text},
                                             {"/window/decrease_video_mode", Button},
                                             {"/window/increase_video_mode", Button}, {"/window/button_2", Button},
                                             {"/window/button_1", Button}, {"/window/button_0", Button}}})},
        {"window_high_scores", Joined({records, {{"/window/button_0", Button}, {"/window/button_0/title", Text},
                                                 {"/window/no_records", Text}}})},
        {"window_start_game", hub},
        {"window_upgrade", {{"/window/name/text", Text}, {"/window/preview", Window}, {"/window/description", Text},
                            {"/window/purchased", Text}, {"/window/level", Text}, {"/window/cost", Text},
                            {"/window/button_1", Button}, {"/window/button_1/title", Text},
                            {"/window/button_previous", Button}, {"/window/button_next", Button},
                            {"/window/button_0", Button}}},
        {"window_meeting", {{"/title", Text}, {"/window", Window}}},
        {"window_mechanic", {{"/title", Text}, {"/window", Window}}},
        {"window_day_complete", {{"/title", Text}, {"/window/food_sales", Text}, {"/window/tips", Text},
                                 {"/window/total_sales", Text}, {"/window/smile", Window}, {"/window/service", Text},
                                 {"/window/customers_served", Text}, {"/window/button_0", Button}}},
        {"window_level_complete", {{"/day_completed", Text}}},
        {"window_game_logic", {{"", Window}, {"/menu", Button}, {"/minimize", Button}, {"/close", Button},
                               {"/fullscreen", CheckBox}, {"/money/text_right", Text}}},
        {"window_game_logic_pause", {{"/window/button_0", Button}}},
        {"window_game_logic_menu", Joined({volumes, {{"/window/button_0", Button}, {"/window/button_1", Button},
                                                     {"/window/button_2", Button}}})},
        {"window_game_logic_menu_exit", question},
        {"window_game_logic_restart", question},
        {"window_game_logic_game_exit", question},
        {"window_tutorial", {{"/arrow", Window}, {"/window", Window}, {"/window/text", Text},
                             {"/window/mouse", Window}, {"/mouse_left_small", Window},
                             {"/mouse_right_small", Window}}},
    };
}

/// The in-day dialogs whose backdrop the code fades with the fader "background_game_logic_animated".
inline std::vector<std::string> InDayDialogs()
{
    // Each of these names also has a row in Screens; a dialog renamed in one place has to be
    // renamed in the other for the two lists to mean the same description.
    return {"window_game_logic_pause", "window_game_logic_menu", "window_game_logic_menu_exit",
            "window_game_logic_restart", "window_game_logic_game_exit"};
}

/// The text keys the code names, each with its placeholders as the code fills them.
inline std::vector<std::string> CodeTextKeys(const std::vector<std::string>& machines,
                                             const std::vector<std::string>& houseParts)
{
    // Keys that are simply listed. The steps below append the families built from a prefix and a
    // number or name, so the result is ordered by family and not sorted.
    std::vector<std::string> keys{"game_title", "common/hit_mouse_button", "common/back", "common/continue",
                                  "common/exit", "common/cancel", "game_logic/plus_money", "game_logic/tip",
                                  "start_game/home_build", "start_game/home_done", "start_game/owner_first_play",
                                  "start_game/owner_upgrade_0", "start_game/owner_last_task_prepare",
                                  "start_game/girl_want_upgrade", "start_game/girl_want_build",
                                  "upgrade/mechanic_buy", "upgrade/mechanic_can_buy",
                                  "upgrade/mechanic_low_qualification", "upgrade/mechanic_no_money",
                                  "meeting/owner_hello", "meeting/girl_hello", "meeting/owner_how_fly",
                                  "meeting/girl_how_fly", "mechanic/mechanic_hello", "mechanic/girl_hello",
                                  "mechanic/mechanic_text_0", "mechanic/girl_text_1", "credits/title",
                                  "credits/game_design", "credits/programming", "credits/modeling_and_art",
                                  "credits/sound", "final/the_end"};
    // Two families with the numbers 0 to 3 make eight keys, from "game_logic/service_0" to
    // "day_complete/service_3".
    for (int i = 0; i < 4; ++i)
        for (const char* family : {"game_logic/service_", "day_complete/service_"})
            keys.push_back(family + std::to_string(i));
    for (int i = 0; i < 5; ++i)
        keys.push_back("start_game/mood_" + std::to_string(i));
    for (int i = 0; i < 6; ++i)
        keys.push_back("start_game/building_status_" + std::to_string(i));
    for (int i = 0; i < 8; ++i)
        keys.push_back("introduction/balloon_" + std::to_string(i));
    // Each topic becomes four keys further down, one for each pair of speaker and line: "trip"
    // gives "start_game/owner_trip_0", "start_game/owner_trip_1", "start_game/girl_trip_0" and
    // "start_game/girl_trip_1". With the numbered topics added there are 8 + 5 + 7 = 20 topics and
    // so 80 keys.
    std::vector<std::string> topics{"first_upgrade",
                                    "start_build",
                                    "first_build",
                                    "cafe_last_upgrade_with_house",
                                    "cafe_last_upgrade_without_house",
                                    "house_last_build_with_cafe",
                                    "house_last_build_without_cafe",
                                    "trip"};
    // This family and the next count from 1 with the upper bound included, unlike the loops above
    // that count from 0, so "cafe_class_changed_0" is not asked for.
    for (int i = 1; i <= 5; ++i)
        topics.push_back("cafe_class_changed_" + std::to_string(i));
    for (int i = 1; i <= 7; ++i)
        topics.push_back("qualification_changed_" + std::to_string(i));
    for (const std::string& topic : topics)
        for (const char* speaker : {"owner_", "girl_"})
            for (const char* line : {"_0", "_1"})
                keys.push_back("start_game/" + std::string(speaker) + topic + line);
    // The caller's names go into the keys unchanged, two keys for each machine: a machine "x" asks
    // for "upgrade/machine_x_name" and "upgrade/machine_x_description". An empty list adds no
    // keys.
    for (const std::string& machine : machines)
        for (const char* part : {"_name", "_description"})
            keys.push_back("upgrade/machine_" + machine + part);
    for (const char* key :
         {"worker_hello_0", "worker_hello_1", "girl_hello", "meeting_worker_build_0", "meeting_worker_build_1",
          "meeting_girl_build", "girl_build", "girl_do_nothing", "girl_my_money", "worker_build_cost",
          "girl_build_nothing", "worker_upgrade_list", "worker_build_done", "girl_build_done",
          "worker_build_no_money", "worker_something_else", "girl_build_all_done", "worker_build_all_done"})
        keys.push_back(std::string("build/") + key);
    // House parts share their prefix with fixed keys above such as "build/worker_build_done"; a
    // part with such a name would put the same key in the list twice.
    for (const std::string& part : houseParts)
        keys.push_back("build/worker_build_" + part);
    // The numbers are spelled out here because the families differ in length: "coffee_done" has 0
    // alone, "coffee_deliver" has 0 and 1, "coffee_cup_get" has 0 to 2.
    for (const char* key : {"introduction", "hit_mouse_button_begin", "hit_mouse_button_end", "cracker_0",
                            "cracker_1", "jelly", "deliver_simple", "deliver_right_click", "make_cake", "dustbin",
                            "serve_customers", "coffee", "coffee_cup_get_0", "coffee_cup_get_1", "coffee_cup_get_2",
                            "coffee_cup_put_0", "coffee_cup_put_1", "coffee_cup_put_2", "coffee_done_0",
                            "coffee_deliver_0", "coffee_deliver_1", "coffee_get", "coffee_put", "coffee_finish"})
        keys.push_back(std::string("tutorial/") + key);
    return keys;
}

/// The resources the screens' code looks up by name in the keeper: models, materials and particle systems.
struct KeeperNames
{
    std::vector<std::string> models;
    // MissingResources looks these up in the keeper's ShaderUsers(), not in a container named
    // after materials.
    std::vector<std::string> materials;
    std::vector<std::string> particles;
};

// Collects the fixed names and adds one preview material for each machine, so a machine "x" asks
// for "ui/machines/preview_x". Names carry their folders in full, because MissingResources
// compares them as they stand.
inline KeeperNames CodeResourceNames(const std::vector<std::string>& machines)
{
    KeeperNames names;
    // A hint's sparkles follow each of its paths "_0" to "_3".
    for (const char* hint : {"button_hint_play", "button_hint_upgrade", "button_hint_build", "button_hint_buy",
                             "cafe_hint", "progress_experience_hint", "progress_mood_good_hint",
                             "progress_mood_bad_hint", "tutorial_hint"})
        for (int i = 0; i < 4; ++i)
            names.models.push_back(std::string("ui/") + hint + "_" + std::to_string(i));
    for (const char* model : {"cafe_effect", "experience_effect", "day_completed", "characters/main_menu_npc",
                              "characters/main_menu_girl", "characters/build_worker", "characters/build_girl",
                              "characters/main_menu_balloon_left_small", "characters/main_menu_balloon_right_small",
                              "characters/main_menu_balloon_right_big"})
        names.models.push_back(std::string("ui/") + model);
    // The four balloon models are numbered, while the material asked for beside them has a single
    // name without a number.
    for (int i = 0; i < 4; ++i)
        names.models.push_back("game_logic/house/balloon_" + std::to_string(i));
    names.materials.push_back("game_logic/house/balloon");
    names.particles.push_back("game_logic/house/build");
    for (const char* pose : {"owner_hello", "owner_look", "owner_stand", "girl_hello", "girl_look", "girl_miss",
                             "girl_stand", "worker_hello", "worker_look", "worker_miss", "worker_stand",
                             "mechanic_hello", "mechanic_stand"})
        names.materials.push_back(std::string("ui/characters/") + pose);
    names.materials.push_back("ui/comics/introduction/background");
    for (const std::string& machine : machines)
        names.materials.push_back("ui/machines/preview_" + machine);
    // These names do not mirror the models: the four button hints among the models face a single
    // "button_hint" here, and "day_complete_effect" stands beside the model "day_completed".
    for (const char* particles : {"button_hint", "cafe_hint", "progress_experience_hint", "progress_mood_good_hint",
                                  "progress_mood_bad_hint", "tutorial_hint", "cafe_effect", "experience_effect",
                                  "day_complete_effect", "cursor_train", "cursor_click"})
        names.particles.push_back(std::string("ui/") + particles);
    return names;
}

/// Each layer of a background file whose model the keeper does not hold (its "resources_prefix" before the
/// layer's name).
inline std::vector<std::string> MissingBackgroundLayers(const std::filesystem::path& tree, const std::string& file,
                                                        const GameTools::DataKeeper& keeper)
{
    // Each byte becomes one wide character with no decoding, which keeps ASCII element and
    // attribute names as they are. ChildNames and FontInTable read their files the same way.
    const std::string bytes = ReadText((tree / "data" / file).string());
    // ParseText hands the tree back through this pointer. It starts as null so that a null root
    // can stand for a file that gave no tree, and the unique_ptr takes over the nodes at once, so
    // each return below frees them.
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    if (root == nullptr)
        return {file + " cannot be read"};
    // The prefix is optional: with the prefix "a" a layer "b" is looked up as "a/b", without one
    // as plain "b", with no leading slash.
    const GameTools::XMLValue* prefix = root->GetAttribute("resources_prefix", GameTools::XMLSilent);
    std::vector<std::string> missing;
    // Every child of the root must carry a "name", since it is read before the element's own name
    // is looked at.
    for (const auto& layer : root->GetAllChildren())
    {
        const std::string name = (prefix != nullptr ? prefix->GetString() + "/" : std::string()) +
                                 layer->GetAttribute("name", GameTools::XMLError)->GetString();
        // Children other than "model" elements pass without a report, whatever their name.
        if (layer->GetName() == "model" && !keeper.Models().contains(name))
            missing.push_back(file + ": the layer model \"" + name + "\" is missing");
    }
    return missing;
}

/// The element names of the children of a data file's root element, or of one of its children.
inline std::vector<std::string> ChildNames(const std::filesystem::path& file, const std::string& below = "")
{
    // An empty result has three possible causes: no tree could be read, the root has no child
    // called below, or the chosen element has no children. A caller that must tell them apart has
    // to test the file itself.
    const std::string bytes = ReadText(file.string());
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    // Owns the tree until return. The names are copied out as strings, so they stay valid after
    // the nodes are freed.
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    std::vector<std::string> names;
    if (root == nullptr)
        return names;
    const GameTools::XMLNode* parent = below.empty() ? root.get() : root->GetChild(below, GameTools::XMLSilent);
    if (parent != nullptr)
        for (const auto& child : parent->GetAllChildren())
            names.push_back(child->GetName());
    return names;
}

/// The keys the described text labels show: the key steps of each "text" expression (quoted parts are
/// literal).
inline std::set<std::string> DescriptionTextKeys(const GUITools::GUIToolManager& tools)
{
    std::set<std::string> keys;
    // Nodes still to be visited, used as a stack in place of recursion. It starts with all
    // descriptions at once; the order of the visit does not matter because the keys end up in a
    // set, which also merges repeated ones.
    std::vector<const GameTools::XMLNode*> open(tools.GetDescriptions().begin(), tools.GetDescriptions().end());
    while (!open.empty())
    {
        const GameTools::XMLNode* node = open.back();
        open.pop_back();
        for (const auto& child : node->GetAllChildren())
            open.push_back(child.get());
        // The children were pushed before the test below, so labels nested inside other elements
        // are still reached when this node is skipped.
        const GameTools::XMLValue* text = node->GetAttribute("text", GameTools::XMLSilent);
        if (node->GetName() != "text_label" || text == nullptr)
            continue;
        std::string expression = text->GetString();
        // Splits the expression at each plus sign. For "a+b", of size 3, the first part ends at 1
        // and start becomes 2; the next search finds nothing, so the part "b" ends at 3 and start
        // becomes 4, which ends the loop. An empty expression makes one pass with an empty part.
        for (std::size_t start = 0; start <= expression.size();)
        {
            // find answers npos when no plus is left, and the minimum turns that into the end of
            // the text, so the last part needs no case of its own.
            const std::size_t plus = std::min(expression.find('+', start), expression.size());
            const std::string part = expression.substr(start, plus - start);
            // The empty test must come first, because front() may not be called on an empty
            // string; a trailing plus leaves such a part.
            if (!part.empty() && part.front() != '\'' && part.front() != '"')
                keys.insert(part);
            start = plus + 1;
        }
    }
    return keys;
}

/// The font names the described text labels and edit boxes use, per description.
inline std::set<std::string> DescriptionFonts(const GUITools::GUIToolManager& tools, const std::string& description)
{
    // An empty description lets every root through, which FontTableProblems uses to collect the
    // fonts of all descriptions. Any other value selects the roots with exactly that name, and an
    // unknown name gives an empty set.
    std::set<std::string> fonts;
    for (const GameTools::XMLNode* root : tools.GetDescriptions())
    {
        // The name may be absent: such a root is walked when no filter is given and skipped
        // otherwise.
        const GameTools::XMLValue* name = root->GetAttribute("name", GameTools::XMLSilent);
        if (!description.empty() && (name == nullptr || name->GetString() != description))
            continue;
        std::vector<const GameTools::XMLNode*> open{root};
        while (!open.empty())
        {
            const GameTools::XMLNode* node = open.back();
            open.pop_back();
            for (const auto& child : node->GetAllChildren())
                open.push_back(child.get());
            // The attribute is taken from any element that has one, with no look at the element's
            // name, so a new kind of control with a "font" is covered without a change here.
            if (const GameTools::XMLValue* font = node->GetAttribute("font", GameTools::XMLSilent))
                fonts.insert(font->GetString());
        }
    }
    return fonts;
}

/// A data tree as the game starts on it: the engine, the keeper with the screens' lists made in start-up
/// order (a first run's comic list included), and the tool manager with both font tables.
class ScreenTree
{
public:
    explicit ScreenTree(const std::filesystem::path& root) : tree(root), built(root)
    {
        // The order of the lists is part of what is being checked, so keep it in step with the
        // game's start-up. All seven are named before LoadAll runs, and their paths are relative,
        // with no use of root.
        keeper.LoadResourceFile("data\\ui\\background\\resources_basic.xml", true);
        keeper.LoadResourceFile("data\\ui\\background\\resources_additional.xml", false);
        keeper.LoadResourceFile("data\\ui\\resources_introduction_comics.xml", true);
        keeper.LoadResourceFile("data\\house\\resources.xml", false);
        keeper.LoadResourceFile("data\\final\\resources.xml", false);
        keeper.LoadResourceFile("data\\ui\\resources_basic.xml", true);
        keeper.LoadResourceFile("data\\ui\\resources_additional.xml", false);
        keeper.LoadAll();
        // Created after LoadAll and with the same language as the keeper; MissingKeys therefore
        // answers for "en".
        tools = std::make_unique<GUITools::GUIToolManager>("en");
        // From here on FindFont covers the additional table as well, so it cannot tell which table
        // a font came from. That is why FontTableProblems reads the basic table from its file.
        tools->GetFontTool()->LoadAdditionalFonts();
    }

    /// Every warning and error logged so far.
    static std::string Problems()
    {
        // Reads the message manager's whole log, not just what one ScreenTree caused, so messages
        // from earlier work in the same process count too. The texts are joined with nothing
        // between them, and an empty string means no warnings or errors.
        std::string problems;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->level >= Nerovane::LevelWarning)
                problems += entry->text;
        return problems;
    }

    /// Each path of the screen that is missing or of another kind.
    std::vector<std::string> MissingControls(const ScreenDescription& screen) const
    {
        // Builds a real window from the description and asks it for each path, so the check sees
        // the controls as a screen would. The window is local and is gone when the method returns.
        std::vector<std::string> missing;
        // The const_cast is needed because the constructor takes a plain keeper pointer while this
        // method is const.
        const GUITools::GUIWindowBase window(const_cast<GameTools::DataKeeper*>(&keeper), tools.get(), nullptr,
                                             screen.name);
        for (const ControlPath& control : screen.controls)
        {
            const std::string path = screen.name + control.path;
            if (!Found(window, path, control.kind))
                missing.push_back(path);
        }
        return missing;
    }

    /// Each resource of the list the keeper does not hold.
    std::vector<std::string> MissingResources(const KeeperNames& names) const
    {
        // Messages come in the order models, materials, particle systems, and within each in the
        // order of the list; an empty result means that the keeper holds every name.
        std::vector<std::string> missing;
        for (const std::string& name : names.models)
            if (!keeper.Models().contains(name))
                missing.push_back("the model \"" + name + "\" is missing");
        for (const std::string& name : names.materials)
            if (!keeper.ShaderUsers().contains(name))
                missing.push_back("the material \"" + name + "\" is missing");
        for (const std::string& name : names.particles)
            if (!keeper.ParticleSystems().contains(name))
                missing.push_back("the particle system \"" + name + "\" is missing");
        return missing;
    }

    /// Each key the text tables do not hold in "en".
    std::vector<std::string> MissingKeys(const std::vector<std::string>& keys) const
    {
        // Returns the bare keys in the order given, without a message text; a key that stands
        // twice in the input is also returned twice.
        std::vector<std::string> missing;
        for (const std::string& key : keys)
            if (!tools->GetTextTool()->FindText(key))
                missing.push_back(key);
        return missing;
    }

    std::filesystem::path tree;
    // Members are constructed in the order they are declared and destroyed in reverse, so built
    // exists before keeper and tools and outlives both. Keep it above them.
    BuiltTree built;
    GameTools::DataKeeper keeper{"en"};
    // Held by pointer because it can be made only in the constructor's body, after the keeper has
    // loaded; the checks that use it rely on it being set by then.
    std::unique_ptr<GUITools::GUIToolManager> tools;

private:
    static bool Found(const GUITools::GUIWindowBase& window, const std::string& path, Kind kind)
    {
        using enum Kind;
        // There is no default case, so compilers that warn about unhandled enumerators can point
        // out a kind that was added without a lookup.
        switch (kind)
        {
        case Window:
            return window.HasWindowControl(path);
        case Button:
            return window.HasControl(GUITools::GUIWindowBase::ButtonControls, path);
        case CheckBox:
            return window.HasControl(GUITools::GUIWindowBase::CheckBoxControls, path);
        case EditBox:
            return window.HasControl(GUITools::GUIWindowBase::EditBoxControls, path);
        case Scroll:
            return window.HasControl(GUITools::GUIWindowBase::ScrollControls, path);
        case Text:
            return window.HasControl(GUITools::GUIWindowBase::TextControls, path);
        }
        // Reached just for a value that matches no case; the path then counts as missing.
        return false;
    }
};

/// True when the font table holds a font of that name.
inline bool FontInTable(const std::filesystem::path& table, const std::string& name)
{
    // Reads and parses the file on every call, independent of any loaded font tool. A table that
    // gives no tree answers false, so FontTableProblems then reports each needed font as absent.
    const std::string bytes = ReadText(table.string());
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    if (root == nullptr)
        return false;
    // An entry without a "name" is passed over, and the search stops at the first exact match.
    for (const auto& font : root->GetAllChildren())
        if (const GameTools::XMLValue* value = font->GetAttribute("name", GameTools::XMLSilent))
            if (value->GetString() == name)
                return true;
    return false;
}

/// The font tables' problems: a font needed before loading ends outside the basic table (the console's, the
/// loading window's and the comic's), a font a description names that no table holds.
inline std::vector<std::string> FontTableProblems(const std::filesystem::path& tree,
                                                  const GUITools::GUIToolManager& tools)
{
    const std::filesystem::path basic = tree / "data" / "ui" / "fonts" / "fonts_basic.xml";
    // These two are required whatever the descriptions say; the fonts of the two early windows are
    // added to them. As a set it checks a font once, even if both windows name it.
    std::set<std::string> needed{"console", "common"};
    for (const char* description : {"window_game_loading", "window_introduction"})
        for (const std::string& font : DescriptionFonts(tools, description))
            needed.insert(font);
    std::vector<std::string> problems;
    for (const std::string& font : needed)
        if (!FontInTable(basic, font))
            problems.push_back("\"" + font + "\" is needed before loading ends but is not in fonts_basic.xml");
    // The empty name takes the fonts of all descriptions, and a negative index from FindFont means
    // that no loaded table has the font. A font of the two early windows that is in neither table
    // is reported by both loops, with a different text each time.
    for (const std::string& font : DescriptionFonts(tools, ""))
        if (tools.GetFontTool()->FindFont(font) < 0)
            problems.push_back("\"" + font + "\" is named by a description but in no font table");
    return problems;
}

} // namespace ContentTest
