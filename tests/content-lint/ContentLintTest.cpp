// pastrino-lint run as CI runs it (its passing run on the build's own data is the test "pastrino-lint"), on
// copies of the built data and of the content folder broken one way each: each fails with the message naming
// its fault. A copy links to the build's files and holds its own copy only of the files a case breaks.
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The two roots that the copies link back to: the data in the build tree and the drawings and
// lists in the source tree. Both come from definitions the build passes in. The tests only read
// them; an edit goes through Write, which puts a private file in the copy.
const fs::path kBuiltData = fs::path(NEROVANE_BINARY_DIR) / "data";
const fs::path kContent = fs::path(NEROVANE_SOURCE_DIR) / "content";

// Reads the bytes unchanged, since the cases match exact line breaks and one of them edits a
// record file that holds a length byte. A file that cannot be opened reads as an empty string, so
// Replace and Cut then throw because their text is not found.
std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The file's text in place of its link (or its earlier text).
void Write(const fs::path& file, const std::string& text)
{
    // The path in a copy starts out as a symbolic link, and opening it for writing would follow
    // the link and overwrite the build's own file. Removing it first drops only the link, so the
    // stream creates a separate file. On a second edit of the same file this removes the earlier
    // private copy, whose text the caller has already read.
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
}

/// Replaces the first `from` in the file by `to`; throws when the file lacks it, so a case never passes
/// by breaking nothing.
void Replace(const fs::path& file, const std::string& from, const std::string& to)
{
    // Edits of one file add up: the text read here includes what an earlier Replace or Cut in the
    // same case wrote.
    std::string text = Read(file);
    const std::size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error(file.string() + " holds no \"" + from + "\"");
    // Only the first match changes, so `from` must be long enough to single out the intended
    // entry, or that entry must come first in the file. An empty `to` deletes the match.
    Write(file, text.replace(at, from.size(), to));
}

/// Takes the text from `from` to the end of the first `to` after it out of the file, and answers it.
std::string Cut(const fs::path& file, const std::string& from, const std::string& to)
{
    // Cut is the first half of a move: a case takes an element out with it and pastes the answer
    // elsewhere with Replace, so the element still exists but in the wrong place.
    std::string text = Read(file);
    const std::size_t start = text.find(from);
    // A missing `from` leaves `end` at npos as well, so the one check below covers both texts. The
    // search for `to` begins where `from` begins, so `to` must not occur inside `from`.
    const std::size_t end = start == std::string::npos ? start : text.find(to, start);
    if (end == std::string::npos)
        throw std::logic_error(file.string() + " holds no \"" + from + "\" ... \"" + to + "\"");
    // The cut includes `to` itself. With `from` found at 10 and a 7-character "</font>" found at
    // 40, it takes 40 + 7 - 10 = 37 characters, from 10 up to and including 46.
    const std::string cut = text.substr(start, end + to.size() - start);
    Write(file, text.erase(start, cut.size()));
    return cut;
}

/// The folder's tree of folders, each file a link to the original; `skip` is left out.
void LinkTree(const fs::path& from, const fs::path& to, const fs::path& skip = {})
{
    // The iterator below yields only what lies under `from`, so the root of the copy has to be
    // made here, along with any missing parents. Without it the first link would have no folder to
    // go into.
    fs::create_directories(to);
    for (auto entry = fs::recursive_directory_iterator(from); entry != fs::recursive_directory_iterator(); ++entry)
    {
        // Rebuilds the entry's place under the new root: "ui/texts/texts.xml" below `from` becomes
        // the same path below `to`. The link made from it stores the entry's path as it stands, so
        // `from` must be absolute; a relative one would be resolved from the link's own folder.
        const fs::path target = to / fs::relative(entry->path(), from);
        // Paths are compared as text, so `skip` must be spelled as `from` plus the rest, as the
        // fixture does. A skipped folder is neither created nor entered; disabling the recursion
        // is what keeps its files out. The default empty path equals no entry, so nothing is
        // skipped.
        if (entry->path() == skip)
            entry.disable_recursion_pending();
        else if (entry->is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(entry->path(), target);
    }
}

// One case of the table: a label, the edit that damages a fresh copy, and the line the lint
// program must then print.
struct BrokenCopy
{
    // Printed as the parameter's value and also turned into the test's name, so it must be
    // non-empty and still differ from the other labels once its punctuation and spaces have become
    // underscores.
    const char* fault;
    /// Breaks the copy: the folder that holds "data" and "content".
    std::function<void(const fs::path&)> breakCopy;
    // The text of the line without the "pastrino-lint: " before it and the line break after it;
    // the test adds both. It must therefore be complete to its end, as a line that goes on after
    // this text does not match.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BrokenCopy. Without it a failing case would be shown as the raw bytes of the struct instead of
// its label.
void PrintTo(const BrokenCopy& copy, std::ostream* out)
{
    *out << copy.fault;
}

// GoogleTest constructs the fixture anew for each case, so each one starts from an undamaged tree
// of links and no edit carries over to the next case. Linking instead of copying keeps that cheap.
class ContentLint : public ::testing::TestWithParam<BrokenCopy>
{
protected:
    /// The built data but its sounds, whose broken copies are the sound check's own: decoding every track
    /// would take most of each run.
    ContentLint()
    {
        // Leaves the copy without a "data/audio" folder at all, so a case added here cannot edit a
        // sound file: Replace would find no text and throw.
        LinkTree(kBuiltData, copy.Path() / "data", kBuiltData / "audio");
        LinkTree(kContent, copy.Path() / "content");
    }

    // As a member it is initialised before the constructor's body runs, so its path is ready for
    // LinkTree. It is the folder handed to breakCopy and to the program as its base.
    TestSupport::TempFolder copy;
};

// The single test body that runs for each table entry: damage the copy, run the program on it,
// then compare the exit status and the output.
TEST_P(ContentLint, ABrokenCopyFailsWithItsMessage)
{
    // This has to come before the run. An edit that throws ends the test here as a failure, so a
    // case whose text has gone out of date is reported instead of running the program on an intact
    // copy.
    GetParam().breakCopy(copy.Path());
    // The quotes keep a path with spaces together as one argument; a path that holds a single
    // quote would break the command. Joining the error stream to the output lets the check below
    // find the message whichever stream it was written to.
    const auto [status, output] =
        TestSupport::RunCommand(std::string(NEROVANE_LINT_PROGRAM) + " --base '" + copy.Path().string() +
                                "' --content '" + (copy.Path() / "content").string() + "' 2>&1");
    // The status must be exactly 1, so a crash or another exit code fails the case even when the
    // message was printed.
    EXPECT_EQ(status, 1) << output;
    // The prefix and the line break pin the message down to its last character. Other lines may
    // stand around it, since one edit can set off more than one complaint.
    EXPECT_NE(output.find("pastrino-lint: " + GetParam().message + "\n"), std::string::npos) << output;
}

// The search texts must match the data byte for byte, including spacing and attribute order.
// Rewording or reformatting a data file therefore makes the cases that quote it throw until they
// are updated. Raw strings keep the quotes and backslashes readable, and adjacent literals join
// into one text.
const BrokenCopy kBrokenCopies[] = {
    {"a missing placement model",
     [](const fs::path& base)
     {
         // The expected line carries an error from the log, not a finding in the lint program's
         // own words. It names the resource with forward slashes and without the extension, unlike
         // the file name in the entry.
         Replace(base / "data/game_objects/provisions_resources.xml",
                 R"(<model name="cake_07_1" file_name="provisions\food\cake_07_1.nvm"/>)", "");
     },
     R"(log: Error: (DataKeeper::GetModel): There is no "provisions/food/cake_07_1" resource!)"},
    {"a place marker gap",
     [](const fs::path& base)
     {
         // Soda's markers for the first and third item only.
         Replace(base / "data/game_objects/customers_resources.xml",
                 R"(<model name="place_%i2%/soda" file_name="customers\balloon\place_%i2%\soda.nvm"/>)", "");
         // The removed entry stood in a loop that covers each item, so single markers have to be
         // written out after the loop. Items count from 0: place_00 and place_02 exist, and item 1
         // is the gap the message names.
         Replace(base / "data/game_objects/customers_resources.xml", "</loop>\n    </balloon>",
                 "</loop>\n"
                 R"(      <model name="place_00/soda" file_name="customers\balloon\place_00\soda.nvm"/>)"
                 "\n"
                 R"(      <model name="place_02/soda" file_name="customers\balloon\place_02\soda.nvm"/>)"
                 "\n    </balloon>");
     },
     R"(customers/balloon/place_01/soda: the balloon has no place for item 1 of "soda")"},
    {"a qualification entry naming no machine of room.xml",
     [](const fs::path& base) { Replace(base / "data/game_objects/character.xml", "<popcorn_2 ", "<popcorn_9 "); },
     R"(data\game_objects\character.xml: the machine qualification entry "popcorn_9" names no machine of )"
     R"(data\game_objects\room.xml)"},
    {"15 cafe classes",
     [](const fs::path& base)
     {
         // Machine counts from 0 to 15 need 16 classes, so taking out one entry leaves 15, one
         // short.
         Replace(base / "data/game_objects/character.xml",
                 R"(<class cost_multiplier="1.60" day_multiplier="1.400"/>)", "");
     },
     R"(data\game_objects\character.xml: 15 cafe classes; one is needed for every number of bought machines, 0 to 15)"},
    {"a dialogue counter neither speaker has before a later line",
     [](const fs::path& base)
     {
         for (const char* table : {"texts.xml", "default_texts.xml"})
             for (const char* tag : {"owner_trip_", "/owner_trip_", "girl_trip_", "/girl_trip_"})
                 Replace(base / "data/ui/texts" / table, std::string("<") + tag + "1>", std::string("<") + tag + "9>");
     },
     R"(start_game/owner_trip_1: the dialogue "trip" has no line 1 of either speaker before its line 9, and would )"
     R"(end there)"},
    {"a speaker's line missing inside a dialogue",
     [](const fs::path& base)
     {
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table,
                     R"(<girl_trip_1><en text="A holiday! Thank you for everything!"/></girl_trip_1>)", "");
     },
     R"(start_game/girl_trip_1: the girl's lines of "trip" skip it, yet line 2 follows)"},
    {"a speaker with too few lines",
     [](const fs::path& base)
     {
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table,
                     R"(<owner_first_build_2><en text="Soon you will wake up to the waves."/></owner_first_build_2>)",
                     "");
     },
     R"(start_game/owner_first_build_0: the owner has 2 lines in "first_build"; a dialogue gives each speaker 3 to 8)"},
    {"the last task's reminder without the money",
     [](const fs::path& base)
     {
         // The line keeps its key and stays readable; only the placeholder for the sum is gone.
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table, "Only %MONEY% coins more", "Only a few coins more");
     },
     "start_game/owner_last_task_prepare: the hub fills in the money still missing as %MONEY%; the line lacks it"},
    {"a second shop entry three early days pay for",
     [](const fs::path& base)
     {
         // The new cost sits exactly on the limit: three days earn 1200 and the cost must be more
         // than that. The case would stop failing if the comparison let equal values through.
         Replace(base / "data/game_objects/character.xml", R"(<coffee_3 qualification="7" cost="1450"/>)",
                 R"(<coffee_3 qualification="7" cost="1200"/>)");
     },
     R"(data\game_objects\character.xml: the owner opens the shop once the money reaches the second machine )"
     "qualification entry's cost, 1200; it must be more than what 3 days of the empty cafe earn (1200)"},
    {"a girl line too long for her small balloon",
     [](const fs::path& base)
     {
         // The size of 11.8 in the expected message results from fitting exactly this wording into
         // the 207 x 84 area, so changing the sentence, the font or the balloon changes the
         // number.
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table, "A holiday! Thank you for everything!",
                     "A holiday! Thank you for everything: for the cafe and its machines, for the house by the "
                     "sea, for the beach, for every customer and every cake we baked together, for the long "
                     "summer days and the quiet winter nights, and for teaching me all you know!");
     },
     "start_game/girl_trip_1: laid out at size 11.8 in the 207 x 84 text area of balloon kind 0; below 14 it is "
     "not readable"},
    {"a house offer too long for its line",
     [](const fs::path& base)
     {
         // The offer is laid out together with the cost text, as the message shows, so the room
         // left for it is less than the full 253 x 18 area. The size of 10.8 depends on this exact
         // wording.
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table, "A little pool", "A little pool to swim in on the hottest days");
     },
     "build/worker_build_upgrade_pool with build/worker_build_cost: laid out at size 10.8 in the 253 x 18 text "
     "area of balloon kind 1; below 14 it is not readable"},
    {"a missing pose",
     [](const fs::path& base)
     {
         Replace(base / "data/ui/resources_additional.xml",
                 R"(<shader name="girl_miss" diffuse_file_name="characters\girl_miss.png" opacity_file_name="32bit" )"
                 R"(clamp="1" animation_type="net" net_size="4 2" frame_count="8" animation_speed="8"/>)",
                 "");
     },
     R"(log: Error: (DataKeeper::GetShaderUser): There is no "ui/characters/girl_miss" resource!)"},
    {"a pose sheet of 7 frames",
     [](const fs::path& base)
     { Replace(base / "data/ui/resources_additional.xml", R"(frame_count="8")", R"(frame_count="7")"); },
     "ui/characters/owner_hello: a pose sheet of 7 frames in a 4 x 2 net at 8.0 a second; a pose loops 8 frames "
     "of a 4 x 2 net at 8 a second"},
    {"a machine without its name text",
     [](const fs::path& base)
     {
         // The machine itself stays in the game data; only the text the shop looks up by the
         // machine's name is taken away, from both tables.
         for (const char* table : {"texts.xml", "default_texts.xml"})
             Replace(base / "data/ui/texts" / table,
                     R"(<machine_popcorn_2_name><en text="Second popcorn popper"/></machine_popcorn_2_name>)", "");
     },
     R"(upgrade/machine_popcorn_2_name: the shop names the machine "popcorn_2" by this text; it is missing)"},
    {"an off-palette colour",
     [](const fs::path& base) { Replace(base / "content/cafe/heart.svg", "#d6457a", "#123456"); },
     "content/cafe/heart.svg: line 4: the colour #123456 is not in the palette"},
    {"a frame control of the comic renamed",
     [](const fs::path& base)
     {
         // The description still holds a control at this spot, but under a name the comic does not
         // look up, so the message gives the old name.
         Replace(base / "data/ui/windows/introduction.xml", R"(name="comics_frame_2_1_anim_2")",
                 R"(name="comics_frame_2_1_anim_9")");
     },
     "window_introduction/comics_frame_2_1_anim_2: the comic's window control is missing"},
    {"a balloon of the comic moved off its text",
     [](const fs::path& base)
     {
         // The name stays, so the control is still found; only its picture moves 200 up, away from
         // the text and the click symbol, which keep their places.
         Replace(base / "data/ui/windows/introduction.xml", R"(name="comics_balloon_300" position="0 0")",
                 R"(name="comics_balloon_300" position="0 -200")");
     },
     "window_introduction/comics_balloon_300: its picture does not hold the text at (356, 469) 208 x 85 and the "
     "click symbol at (549, 443) where the comic shows it"},
    {"a path renamed",
     [](const fs::path& base)
     { Replace(base / "data/ui/windows/options.xml", R"(<button name="button_2")", R"(<button name="button_ok")"); },
     "window_options/window/button_2: the screen looks this button up; the description has no button there"},
    {"a button made a window",
     [](const fs::path& base)
     {
         // Keeps the name "start" at the same path but changes the kind of control, to show that
         // the check looks for a button there and not just for something with that name.
         const fs::path file = base / "data/ui/windows/main_menu.xml";
         // The whole element is taken out, so its attributes and children survive the change of
         // tag.
         std::string button = Cut(file, R"(<button name="start")", "</button>");
         // "<button" and "<window" both have 7 characters and the closing tags both have 9, so the
         // first replacement leaves the length as it was and size() - 9 still points at the
         // closing tag. A tag of another length would need the offsets worked out again.
         button.replace(0, 7, "<window").replace(button.size() - 9, 9, "</window>");
         // Goes back in just before the next button, inside the same parent, so the path in the
         // message still leads to it.
         Replace(file, R"(<button name="high_scores")", button + R"(<button name="high_scores")");
     },
     "window_main_menu/window/start: the screen looks this button up; the description has no button there"},
    {"a fader missing",
     [](const fs::path& base)
     { Replace(base / "data/ui/windows/faders.xml", R"(<fader name="text_fader")", R"(<fader name="text_fade")"); },
     R"(data\ui\windows\faders.xml: the code fades controls with "text_fader"; the faders table has no such fader)"},
    {"a fader a description names missing",
     [](const fs::path& base)
     { Replace(base / "data/ui/windows/faders.xml", R"(<fader name="menu_late")", R"(<fader name="menu_later")"); },
     R"(window_continue_game_logic: (GUIWindowBase::ParseControls): Unknown "menu_late" fader)"},
    {"a key missing from the second table",
     [](const fs::path& base)
     { Replace(base / "data/ui/texts/default_texts.xml", R"(<game_title><en text="Pastrino"/></game_title>)", ""); },
     R"(data\ui\texts\default_texts.xml: the key "game_title" has no "en" text)"},
    {"console in the additional table",
     [](const fs::path& base)
     {
         // The font is moved, not deleted: it still exists in the data, but in the table that is
         // not there yet while loading runs.
         const std::string console = Cut(base / "data/ui/fonts/fonts_basic.xml", R"(<font name="console")", "</font>");
         Replace(base / "data/ui/fonts/fonts_additional.xml", "<fonts>", "<fonts>" + console);
     },
     R"(data\ui\fonts\fonts_basic.xml: "console" is needed before loading ends; the basic table lacks it)"},
    {"a basic layer of the menu background in the additional list",
     [](const fs::path& base)
     {
         // Moves the sky model from the basic list to the additional one. The background still
         // names it as a layer, so the message points at background.xml and not at either list.
         const std::string sky =
             Cut(base / "data/ui/background/resources_basic.xml", R"(<model name="sky")", "/>");
         // Pasted right after the opening tag of the same group, so the model keeps its full name
         // "menu_background/sky" and only the list it belongs to changes.
         Replace(base / "data/ui/background/resources_additional.xml", "<menu_background>",
                 "<menu_background>" + sky);
     },
     R"(data\ui\background\background.xml: the layer model "menu_background/sky" is missing before loading ends)"},
    {"a name box longer than a profile keeps",
     [](const fs::path& base)
     { Replace(base / "data/ui/windows/template_name.xml", R"( max_character_count="20")", ""); },
     "window_new_profile/window/name: the name box takes 255 characters; a profile keeps at most 254"},
    {"the transition picture only in the comic's list",
     [](const fs::path& base)
     {
         // Takes the whole group with its nesting, so the picture keeps its full name in the other
         // list. It is then declared, but only where the comic's pictures are.
         const std::string comics = Cut(base / "data/ui/resources_additional.xml", "<comics>", "</comics>");
         Replace(base / "data/ui/resources_introduction_comics.xml", "</ui>", comics + "</ui>");
     },
     R"(data\ui\resources_additional.xml: does not declare "ui/comics/introduction/background", which the day's )"
     "windows use on every run"},
    {"the transition picture in the comic's list",
     [](const fs::path& base)
     {
         // The opposite of the case above: the additional list keeps its entry and the comic's
         // list gains a second one of the same full name, so the fault is the duplicate.
         Replace(base / "data/ui/resources_introduction_comics.xml", "<introduction>",
                 R"(<introduction><shader name="background" diffuse_file_name="comics\introduction\transition.jpg"/>)");
     },
     R"(data\ui\resources_introduction_comics.xml: declares "ui/comics/introduction/background", which the )"
     "always-loaded list declares"},
    {"a house part missing from the house drawing",
     [](const fs::path& base)
     { Replace(base / "content/house/house.svg", R"(data-name="upgrade_chimney")", R"(data-name="chimney")"); },
     R"(content/house/house.svg: no group data-name="upgrade_chimney" for the house part of )"
     "content/cafe/upgrades.xml"},
    {"a house upgrades record naming a rectangle the pack lacks",
     [](const fs::path& base)
     {
         // The layer's name, then the rectangle's length byte and name, renamed at the same length.
         Replace(base / "data/house/house_upgrades.hsu", "upgrade_door\x0cupgrade_door", "upgrade_door\x0cupgrade_doxr");
     },
     R"(data\house\house_upgrades.hsu: the record "upgrade_door" names the rectangle "upgrade_doxr", which the )"
     "house pack lacks"},
    {"a house part needing one listed after it",
     [](const fs::path& base)
     {
         // An element nested in a part names another part it needs. The walls are made to need the
         // pool, which comes later in the list, so the order is broken although both parts exist.
         Replace(base / "data/house/upgrades.xml", R"(<upgrade_walls cost="280"/>)",
                 R"(<upgrade_walls cost="280"><upgrade_pool/></upgrade_walls>)");
     },
     R"(data\house\upgrades.xml: the house part "upgrade_walls" needs "upgrade_pool", which is not listed before it)"},
    {"a house part whose name holds another's",
     [](const fs::path& base)
     {
         // The new name begins with the full name of another part, "upgrade_walls". Cost and
         // needed part stay as they were, so the clash of names is what the edit adds.
         Replace(base / "data/house/upgrades.xml", R"(<upgrade_pool cost="840"><upgrade_garden/></upgrade_pool>)",
                 R"(<upgrade_walls_top cost="840"><upgrade_garden/></upgrade_walls_top>)");
     },
     R"(data\house\upgrades.xml: the house part "upgrade_walls_top" contains "upgrade_walls")"},
    {"a build layer of the house naming no part",
     [](const fs::path& base)
     {
         // One added letter is enough: a layer's name has to equal a part's name, and
         // "upgrade_pools" does not.
         Replace(base / "data/house/background.xml", R"(<texture_pack name="upgrade_pool"/>)",
                 R"(<texture_pack name="upgrade_pools"/>)");
     },
     R"(data\house\background.xml, its build layers: "upgrade_pools" is no house part of data\house\upgrades.xml)"},
    {"a credits key without its text",
     [](const fs::path& base)
     {
         // Both tags are renamed in both tables, so the XML stays well formed and the two tables
         // still hold the same keys. What remains is a credits key that no longer finds its text.
         for (const char* table : {"data/ui/texts/texts.xml", "data/ui/texts/default_texts.xml"})
         {
             Replace(base / table, "<art_fonts>", "<art_fronts>");
             Replace(base / table, "</art_fonts>", "</art_fronts>");
         }
     },
     R"(data\ui\texts\texts.xml: the credits key "final/art_fonts" has no text)"},
    {"SVG text",
     [](const fs::path& base) { Replace(base / "content/cafe/heart.svg", "</svg>", "<text>Hi</text></svg>"); },
     "content/cafe/heart.svg: line 6: a <text> element; lettering is drawn as paths"},
};

// Makes one test of each table entry, so a new case needs only a new entry. The function below
// names the tests after their labels, and GoogleTest requires those names to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Copies, ContentLint, ::testing::ValuesIn(kBrokenCopies),
                         [](const ::testing::TestParamInfo<BrokenCopy>& info)
                         {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores here, so "a
                             // speaker's line" becomes "a_speaker_s_line". The cast matters
                             // because isalnum is undefined for a negative char, which a byte
                             // outside ASCII can be.
                             for (const char c : std::string(info.param.fault))
                                 name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                             return name;
                         });

} // namespace
