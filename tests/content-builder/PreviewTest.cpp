// pastrino-preview on the build's data, run as an artist runs it: the café assembled from its classes (at class 0,
// and with every machine and a customer walked in at every place), a machine mid-animation, and described windows
// with every control shown, the story characters in their poses, the ending with its credits, each against its
// reference picture (tolerance 4 a channel, for library updates).
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{

class Preview : public ::testing::Test
{
protected:
    /// The preview on the build's data with 50 ms frames, and its picture of the last of `frames` frames.
    TestSupport::RgbImage Shot(const std::string& arguments, int frames)
    {
        const std::string shot = (temp.Path() / "shot.png").string();
        const auto [status, output] = TestSupport::RunCommand(
            std::string(NEROVANE_PREVIEW_PROGRAM) + " --headless --frame-step 50 --base '" + NEROVANE_BINARY_DIR +
            "' --frames " + std::to_string(frames) + " --screenshot '" + std::to_string(frames - 1) + ":" + shot +
            "' " + arguments + " 2>&1");
        EXPECT_EQ(status, 0) << output;
        TestSupport::RgbImage image;
        EXPECT_TRUE(TestSupport::ReadPng(shot, image)) << output;
        return image;
    }

    TestSupport::TempFolder temp;
};

TEST_F(Preview, TheCafeAtClassZero)
{
    // The background faded in over its first second; the dustbin, every dispenser, the clock at the day's start.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-cafe-class-0",
                                              TestSupport::EveryFourthPixel(Shot("--cafe 0", 30)), 4));
}

TEST_F(Preview, TheCafeWithEveryMachineAndACustomerWalkedInAtEveryPlace)
{
    // The placeholders gone behind the machines; each kind in turn at the counter with its balloon.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-cafe-every-machine",
                                              TestSupport::EveryFourthPixel(Shot("--cafe 15 --customers", 60)), 4));
}

TEST_F(Preview, AMachineMidAnimation)
{
    // Both layers of the coffee machine half way through their 48 frames.
    EXPECT_TRUE(TestSupport::MatchesReference(
        "content-builder", "preview-coffee-machine-frame-24",
        Shot("--list game_objects/room_resources.xml --model room/automatic_machines/coffee/lower "
             "--model room/automatic_machines/coffee/upper --frame 24",
             1),
        4));
}

TEST_F(Preview, DescribedWindowsShowEveryControl)
{
    for (const char* window : {"window_options", "window_new_profile", "window_main_menu"})
    {
        SCOPED_TRACE(window);
        EXPECT_TRUE(TestSupport::MatchesReference("content-builder", std::string("preview-") + window,
                                                  Shot(std::string("--window ") + window, 30), 4));
    }
}

TEST_F(Preview, AButtonInItsFourStates)
{
    // The pointer rests on "Play", then presses it; "Exit" is disabled, the others stay normal. Each state's
    // cell must fall on the button's place: a hovered or pressed button that moved sideways shows here.
    const std::string input = (temp.Path() / "input.txt").string();
    std::ofstream(input) << "0 move 410 221\n20 button down left\n";
    const std::string hovered = (temp.Path() / "hovered.png").string();
    const std::string pressed = (temp.Path() / "pressed.png").string();
    const auto [status, output] = TestSupport::RunCommand(
        std::string(NEROVANE_PREVIEW_PROGRAM) + " --headless --frame-step 50 --base '" + NEROVANE_BINARY_DIR +
        "' --frames 24 --input '" + input + "' --screenshot '19:" + hovered + "' --screenshot '23:" + pressed +
        "' --window window_main_menu --disable window/exit 2>&1");
    ASSERT_EQ(status, 0) << output;
    const std::pair<const char*, std::string> shots[] = {{"preview-button-hovered", hovered},
                                                         {"preview-button-pressed", pressed}};
    for (const auto& [name, file] : shots)
    {
        SCOPED_TRACE(name);
        TestSupport::RgbImage image;
        ASSERT_TRUE(TestSupport::ReadPng(file, image));
        EXPECT_TRUE(TestSupport::MatchesReference("content-builder", name, image, 4));
    }
}

/// The descriptions the test above does not show (the comic's pages are shown below), each with every control
/// faded in; every fourth pixel, enough to show a control moved, missing or given another picture or text.
class PreviewDescription : public Preview, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(PreviewDescription, ShowsEveryControl)
{
    EXPECT_TRUE(TestSupport::MatchesReference(
        "content-builder", std::string("preview-") + GetParam(),
        TestSupport::EveryFourthPixel(Shot(std::string("--window ") + GetParam(), 30)), 4));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PreviewDescription,
    ::testing::Values("window_game_loading", "window_welcome", "window_exit", "window_profiles",
                      "window_rename_profile", "window_delete_profile", "window_profile_name_conflict",
                      "window_reset_profile", "window_continue_game_logic", "window_high_scores",
                      "window_start_game", "window_upgrade", "window_meeting", "window_mechanic",
                      "window_day_complete", "window_level_complete", "window_game_logic",
                      "window_game_logic_pause", "window_game_logic_menu", "window_game_logic_menu_exit",
                      "window_game_logic_restart", "window_game_logic_game_exit", "window_tutorial"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(Preview, TheMenuBackgroundWithItsBasicAndAdditionalLayers)
{
    // Both layers faded in: the sky and sea shown from the start, the beach once loading has ended.
    EXPECT_TRUE(TestSupport::MatchesReference(
        "content-builder", "preview-menu-background",
        TestSupport::EveryFourthPixel(Shot("--list ui/background/resources_basic.xml --list "
                                           "ui/background/resources_additional.xml --background "
                                           "ui/background/background.xml",
                                           30)),
        4));
}

TEST_F(Preview, EveryFontOfBothTablesWithTheSignsAndLettersTheTextsUse)
{
    // Each font by its name in the tables, in table order: its size, colours and outline as the texts show them.
    std::string fonts;
    for (const char* table : {"fonts_basic.xml", "fonts_additional.xml"})
    {
        std::ifstream in(std::filesystem::path(NEROVANE_BINARY_DIR) / "data/ui/fonts" / table);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::regex name(R"re(<font name="([a-z_0-9]+)")re");
        for (auto found = std::sregex_iterator(text.begin(), text.end(), name); found != std::sregex_iterator(); ++found)
            fonts += " --font " + (*found)[1].str();
    }
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-fonts", Shot(fonts, 10), 4));
}

TEST_F(Preview, TheEndingsBackgroundWithItsPlaneCrossing)
{
    // Three seconds in: the plane well on its way above the calm middle where the credits rise.
    EXPECT_TRUE(TestSupport::MatchesReference(
        "content-builder", "preview-final-background",
        TestSupport::EveryFourthPixel(Shot("--list final/resources.xml --background final/background.xml", 60)), 4));
}

TEST_F(Preview, TheCreditsRiseOverTheEndingsCalmMiddle)
{
    // Ten seconds in: the title and the design credits on their way up, the next heading fading in at the bottom,
    // all of them over the calm sea between the island and the plane's path.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-final-credits",
                                              TestSupport::EveryFourthPixel(Shot("--credits", 200)), 4));
}

/// What the comic shows when a balloon waits for its click: the pages so far, and the balloon with its text and
/// click symbol where the comic puts them; first the letter page, last the final sheet. Each a reference picture
/// named after it.
struct ComicPage
{
    const char* name;
    std::string shown;
};

void PrintTo(const ComicPage& page, std::ostream* out)
{
    *out << page.name;
}

/// The balloon control `control` holding the text of balloon `balloon` at the script's rectangle `text`
/// ("X,Y,W,H"), and the click symbol at `mouse` ("X,Y").
std::string WaitingBalloon(const std::string& control, int balloon, const std::string& text, const std::string& mouse)
{
    return " --only comics_balloon_" + control + " --only comics_balloon_text --only comics_mouse "
           "--place comics_balloon_text=introduction/balloon_" + std::to_string(balloon) + "@" + text +
           " --place comics_mouse@" + mouse + ",26,34";
}

std::vector<ComicPage> ComicPages()
{
    const std::string pageA = "--only comics_background_1 --only comics_text_ --only comics_frame_0_";
    // Pages 1 and 2 as balloons 1 to 3 find them, then as balloons 4 and 5 do.
    const std::string pageB = " --only comics_frame_1_0_anim_1 --only comics_frame_1_2_anim_1 "
                              "--only comics_frame_1_3_anim_1 --only comics_frame_2_0_anim_0 "
                              "--only comics_frame_2_1_anim_0 --only comics_frame_2_2_anim_0";
    const std::string pageC = " --only comics_frame_1_0_anim_2 --only comics_frame_1_2_anim_2 "
                              "--only comics_frame_1_3_anim_2 --only comics_frame_2_0_anim_1 "
                              "--only comics_frame_2_1_anim_1 --only comics_frame_2_2_anim_1";
    return {
        {"letter", "--only comics_background_0 --only comics_paper --only comics_photo --only comics_clip "
                   "--only comics_accepted --only comics_text_"},
        {"balloon-0", pageA + " --only comics_frame_1_0_anim_0 --only comics_frame_1_2_anim_0 "
                              "--only comics_frame_1_3_anim_0" +
                          WaitingBalloon("160", 0, "209,401,207,85", "178,375")},
        {"balloon-1", pageA + pageB + WaitingBalloon("175_1", 1, "335,394,252,105", "306,364")},
        {"balloon-2", pageA + pageB + WaitingBalloon("175_0", 2, "161,243,206,86", "132,211")},
        {"balloon-3", pageA + pageB + WaitingBalloon("175_1", 3, "335,394,252,105", "306,366")},
        {"balloon-4", pageA + pageC + WaitingBalloon("250_0", 4, "219,423,254,105", "456,398")},
        {"balloon-5", pageA + pageC + WaitingBalloon("250_1", 5, "539,235,206,85", "509,204")},
        {"balloon-6", "--only comics_text_ --only comics_frame_3_0_anim_0 --only comics_frame_3_1_anim_0 "
                      "--only comics_frame_3_3_anim_0" +
                          WaitingBalloon("300", 6, "356,469,208,85", "549,443")},
        {"balloon-7", "--only comics_text_ --only comics_frame_3_0_anim_1 --only comics_frame_3_1_anim_1 "
                      "--only comics_frame_3_2_anim_1 --only comics_frame_3_3_anim_1 --only comics_frame_4_0_anim_0 "
                      "--only comics_frame_4_1_anim_0 --only comics_frame_4_2_anim_0 --only comics_frame_4_3_anim_0" +
                          WaitingBalloon("382", 7, "268,392,215,94", "240,368")},
        {"final", "--only comics_text_ --only comics_frame_5_"},
    };
}

class PreviewComicPage : public Preview, public ::testing::WithParamInterface<ComicPage>
{
};

TEST_P(PreviewComicPage, ShowsItsPanelsAndTheWaitingBalloonHoldingItsText)
{
    EXPECT_TRUE(TestSupport::MatchesReference(
        "content-builder", std::string("preview-comic-") + GetParam().name,
        TestSupport::EveryFourthPixel(Shot("--window window_introduction " + GetParam().shown, 30)), 4));
}

INSTANTIATE_TEST_SUITE_P(Comic, PreviewComicPage, ::testing::ValuesIn(ComicPages()),
                         [](const ::testing::TestParamInfo<ComicPage>& info)
                         {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace

namespace
{

/// The rectangle (pixels from the top-left corner) of `image`, every `step`th pixel.
TestSupport::RgbImage Crop(const TestSupport::RgbImage& image, int left, int top, int width, int height, int step)
{
    TestSupport::RgbImage crop;
    crop.width = width / step;
    crop.height = height / step;
    for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x)
        {
            const std::size_t from = (std::size_t(top + y * step) * image.width + left + x * step) * 3;
            crop.pixels.insert(crop.pixels.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(from),
                               image.pixels.begin() + static_cast<std::ptrdiff_t>(from + 3));
        }
    return crop;
}

/// The pictures side by side, of one height.
TestSupport::RgbImage SideBySide(const std::vector<TestSupport::RgbImage>& images)
{
    TestSupport::RgbImage row;
    row.height = images.front().height;
    for (const TestSupport::RgbImage& image : images)
        row.width += image.width;
    for (int y = 0; y < row.height; ++y)
        for (const TestSupport::RgbImage& image : images)
        {
            const auto from = image.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t(y) * image.width * 3);
            row.pixels.insert(row.pixels.end(), from, from + image.width * 3);
        }
    return row;
}

/// A story character's quad of 200 x 400 units in the 800 x 600 screen, its left edge at `left`.
TestSupport::RgbImage CharacterCell(const TestSupport::RgbImage& screen, int left)
{
    return Crop(screen, left, 200, 200, 400, 2);
}

} // namespace

TEST_F(Preview, EveryPoseOnTheCharacterModelsThatWearIt)
{
    const struct
    {
        const char* model;
        int left;
        const char* pose;
    } worn[] = {
        {"main_menu_npc", 510, "owner_hello"},     {"main_menu_npc", 510, "owner_look"},
        {"main_menu_npc", 510, "owner_stand"},     {"main_menu_girl", 90, "girl_hello"},
        {"main_menu_girl", 90, "girl_look"},       {"main_menu_girl", 90, "girl_miss"},
        {"main_menu_girl", 90, "girl_stand"},      {"build_worker", 510, "worker_hello"},
        {"build_worker", 510, "worker_look"},      {"build_worker", 510, "worker_miss"},
        {"build_worker", 510, "worker_stand"},     {"main_menu_npc", 510, "mechanic_hello"},
        {"main_menu_npc", 510, "mechanic_stand"},  {"build_girl", 90, "girl_stand"},
    };
    std::vector<TestSupport::RgbImage> cells;
    for (const auto& each : worn)
        cells.push_back(CharacterCell(Shot(std::string("--list ui/resources_additional.xml --model ui/characters/") +
                                               each.model + " --wear ui/characters/" + each.pose,
                                           4),
                                      each.left));
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-story-poses", SideBySide(cells), 4));
}

TEST_F(Preview, APoseSheetPlaysItsEightCellsInOrderAndLoops)
{
    // Frames of 25 ms: at 8 cells a second each cell shows for 5 frames; a picture from the middle of each.
    std::string arguments = std::string(NEROVANE_PREVIEW_PROGRAM) + " --headless --frame-step 25 --base '" +
                            NEROVANE_BINARY_DIR + "' --frames 83";
    for (int frame = 1; frame <= 16; ++frame)
        arguments += " --screenshot '" + std::to_string(5 * frame - 3) + ":" + (temp.Path() / "shot").string() +
                     std::to_string(frame) + ".png'";
    const auto [status, output] = TestSupport::RunCommand(
        arguments + " --list ui/resources_additional.xml --model ui/characters/main_menu_girl"
                    " --wear ui/characters/girl_hello 2>&1");
    ASSERT_EQ(status, 0) << output;
    std::vector<TestSupport::RgbImage> cells;
    for (int frame = 1; frame <= 16; ++frame)
    {
        TestSupport::RgbImage shot;
        ASSERT_TRUE(TestSupport::ReadPng(temp.Path() / ("shot" + std::to_string(frame) + ".png"), shot));
        cells.push_back(CharacterCell(shot, 90));
    }
    for (std::size_t k = 0; k < 8; ++k)
    {
        EXPECT_NE(cells[k].pixels, cells[(k + 1) % 8].pixels) << "cell " << k << " shown twice";
        EXPECT_EQ(cells[k].pixels, cells[k + 8].pixels) << "cell " << k << " after one loop";
    }
    cells.resize(8);
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-story-girl-hello-frames", SideBySide(cells), 4));
}

TEST_F(Preview, EachStoryBalloonHoldsTheLongestLineThatUsesItInItsTextArea)
{
    // The band of the screen where the balloons sit, left and right ones where the screens put them, two a picture: the hub's girl (her speech
    // in the meeting) and the owner's long line; her unused big balloon and the scenes' small right one, which
    // holds the mechanic's line whatever its length; the unused very big one; the house's girl and builder,
    // small and big, her second balloon holding an answer.
    const std::vector<std::string> shots{
        "--balloon main_menu:0=meeting/girl_hello --balloon main_menu:3=start_game/owner_upgrade_0",
        "--balloon main_menu:1=meeting/girl_hello --balloon main_menu:2=mechanic/mechanic_text_0",
        "--balloon main_menu:4=start_game/owner_upgrade_0",
        "--balloon build:0=build/meeting_girl_build --balloon build:3=build/meeting_worker_build_1",
        "--balloon build:1=build/girl_build_nothing --balloon build:2=build/worker_build_no_money",
    };
    std::vector<TestSupport::RgbImage> pictures;
    for (const std::string& shot : shots)
        pictures.push_back(Crop(Shot(shot, 30), 0, 80, 800, 220, 2));
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-story-balloons", SideBySide(pictures), 4));
}

TEST_F(Preview, TheShopsFifteenMachinePreviewsInShopOrder)
{
    // Each drawn from its machine in the café's drawing, whole within its square and on a clear ground.
    std::string arguments = "--list ui/resources_additional.xml";
    for (const char* machine : {"coffee", "soda", "ice_cream_vanilla", "cream", "popcorn", "ice_cream_chocolate",
                                "candyfloss", "coffee_2", "soda_2", "cream_2", "popcorn_2", "ice_cream_vanilla_2",
                                "candyfloss_2", "ice_cream_chocolate_2", "coffee_3"})
        arguments += std::string(" --material ui/machines/preview_") + machine;
    // The three rows of squares at half size.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-shop-machines",
                                              Crop(Shot(arguments, 2), 0, 0, 800, 480, 2), 4));
}
