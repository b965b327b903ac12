// The game's page pack read by the engine: pictures as windows, drawn headless, and damaged packs.
#include "game/simulation/TexturePack.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "formats/ByteWriter.h"
#include "formats/JpegWriter.h"
#include "formats/PagePackWriter.h"
#include "formats/VersionedFileWriter.h"
#include "game/simulation/HeadlessEngine.h"
#include "render/ShaderManager.h"
#include "support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>

namespace
{

using Formats::PagePackEntry;
using Formats::PagePackFileRecord;
using Pastrino::TexturePack;

// The pack's name as the engine reports it, with backslashes; the tests write the same file with
// forward slashes.
constexpr const char* kPackPath = "data\\house\\texture_pack.tpf";

/// A page of flat-coloured cells, `columns` x `rows`, listed from the top row; each cell's top quarter is
/// lighter, so a picture shown upside down differs from one shown upright.
std::vector<std::uint8_t> CellPage(std::uint32_t width, std::uint32_t height, std::uint32_t columns,
                                   const std::vector<std::array<std::uint8_t, 3>>& colours)
{
    // The colours must fill whole rows, and the page must divide evenly into cells, or the index
    // below would leave its cell or the list.
    const std::uint32_t rows = static_cast<std::uint32_t>(colours.size()) / columns;
    const std::uint32_t cellWidth = width / columns;
    const std::uint32_t cellHeight = height / rows;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) // bottom-up rows
        for (std::uint32_t x = 0; x < width; ++x)
        {
            // Row 0 is the bottom one, so the row is counted back from the top: in a page 256 high
            // with cells of 128, y = 0 gives 255 / 128 = 1, the lower row of cells.
            const std::uint32_t rowFromTop = (height - 1 - y) / cellHeight;
            const bool lighter = (height - 1 - y) % cellHeight < cellHeight / 4;
            // Lighter means halfway to white: a channel of 200 becomes 227 and one of 30 becomes
            // 142. The sum is an int, so it does not wrap at 255.
            for (const std::uint8_t channel : colours[rowFromTop * columns + x / cellWidth])
                pixels.push_back(lighter ? static_cast<std::uint8_t>((channel + 255) / 2) : channel);
        }
    return Formats::WriteJpeg({width, height, 3, pixels.data()});
}

// One channel, 255 throughout, so the pictures are fully opaque and a drawn frame shows the page's
// plain colours.
std::vector<std::uint8_t> OpaquePage(std::uint32_t width, std::uint32_t height)
{
    const std::vector<std::uint8_t> alpha(std::size_t(width) * height, 255);
    return Formats::WriteJpeg({width, height, 1, alpha.data()});
}

// Returns the text of the fatal error the action throws. Other exceptions pass through and fail
// the test by themselves.
std::string FatalOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Nerovane::FatalError& error)
    {
        return error.message;
    }
    // Returned instead of failing here, so the caller's comparison reports the missing error
    // beside the expected message.
    return "no fatal error";
}

class GameTexturePackTest : public ::testing::Test
{
protected:
    // The engine has material users of its own, so the tests compare against this starting count
    // and not against zero.
    GameTexturePackTest() : baseline(Materials().users.size()) {}

    static Nerovane::ShaderManager& Materials() { return *Nerovane::ShaderManager::Get(); }

    void WritePack(const std::vector<std::uint8_t>& bytes) const
    {
        engine.Write("data/house/texture_pack.tpf", bytes);
    }

    /// Page 0: 512 x 256, eight cells of 128 x 128; page 1: 64 x 64, four cells of 32 x 32.
    void WritePages() const
    {
        // The list starts with the top row, so green and blue are its two middle cells, and the
        // lower row begins with purple.
        engine.Write("data/house/texture_pack_0_diffuse.jpg", CellPage(512, 256, 4,
                                                                       {{200, 30, 30},
                                                                        {30, 160, 40},
                                                                        {40, 60, 200},
                                                                        {220, 200, 30},
                                                                        {150, 40, 170},
                                                                        {30, 170, 170},
                                                                        {230, 120, 20},
                                                                        {90, 90, 90}}));
        engine.Write("data/house/texture_pack_0_opacity.jpg", OpaquePage(512, 256));
        engine.Write("data/house/texture_pack_1_diffuse.jpg",
                     CellPage(64, 64, 2, {{240, 240, 240}, {20, 20, 20}, {20, 90, 220}, {250, 140, 160}}));
        engine.Write("data/house/texture_pack_1_opacity.jpg", OpaquePage(64, 64));
    }

    std::string LastLogLine() const
    {
        const auto& messages = Nerovane::MessageManager::Get()->messages;
        // The list may be empty, and then back() must not be called.
        return messages.empty() ? "" : messages.back()->text;
    }

    // Declared before the baseline because counting the users needs the shader manager of a
    // running engine.
    SimulationTest::HeadlessEngine engine;
    const std::size_t baseline;
};

TEST_F(GameTexturePackTest, PicturesBecomeWindowsSizedByTheirPagesAndShownUpright)
{
    WritePages();
    // Each entry holds its page, then left, bottom, right and top as fractions of the page, with v
    // growing upwards: 0.5 to 1.0 is the upper half.
    WritePack(Formats::WritePagePackFile(
        {2, std::nullopt, {{"middle", 0, 0.25f, 0.5f, 0.75f, 1.0f}, {"corner", 1, 0.0f, 0.0f, 0.5f, 0.5f}}}));
    {
        // The pack lives in an inner scope, so it is gone at the last check while its windows
        // still exist.
        const TexturePack pack("house");
        EXPECT_EQ(pack.GetName(), kPackPath);
        // One material user for each of the two pages, before any window is made.
        EXPECT_EQ(Materials().users.size(), baseline + 2);

        // Width (0.75 - 0.25) * 512 = 256 and height (1.0 - 0.5) * 256 = 128, at scale 1.
        Nerovane::GUIWindow& middle = *pack.CreateSpriteWindow("middle", {100.0f, 400.0f}, {1.0f, 1.0f});
        EXPECT_FLOAT_EQ(middle.size[0], 256.0f);
        EXPECT_FLOAT_EQ(middle.size[1], 128.0f);
        // The cell is 0.5 * 64 = 32 pixels square; the scale of 2 doubles its width alone. The
        // upper-case name finds the lower-case entry.
        Nerovane::GUIWindow& corner = *pack.CreateSpriteWindow("CORNER", {100.0f, 100.0f}, {2.0f, 1.0f});
        EXPECT_FLOAT_EQ(corner.size[0], 64.0f);
        EXPECT_FLOAT_EQ(corner.size[1], 32.0f);
        // Pack windows start hidden, as every window their users place first.
        EXPECT_FALSE(middle.IsVisible());
        middle.SetVisible(true);
        engine.ClearToGrey();
        corner.SetVisible(true);
        // The two middle cells of the top row (green, blue) above the bottom-left cell of the small page
        // (blue), stretched twice in width; each with its lighter quarter on top.
        EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "texture_pack_windows", engine.Frame()));
    }
    EXPECT_EQ(Materials().users.size(), baseline + 2) << "the windows keep their own instances";
}

TEST_F(GameTexturePackTest, LooksUpTheLowerCasedNameAndKeepsTheFirstOfEqualNames)
{
    WritePages();
    // Four entries: one name with a capital letter, two equal names on different pages, and one
    // plain name.
    WritePack(Formats::WritePagePackFile({2,
                                          std::nullopt,
                                          {{"Door", 0, 0.0f, 0.0f, 1.0f, 1.0f},
                                           {"twin", 0, 0.0f, 0.0f, 0.25f, 0.5f},
                                           {"twin", 1, 0.0f, 0.0f, 1.0f, 1.0f},
                                           {"lamp", 1, 0.5f, 0.5f, 1.0f, 1.0f}}}));
    const TexturePack pack("house");
    // The second "twin" is dropped without an error, which leaves three.
    ASSERT_EQ(pack.GetPictures().size(), 3u);
    EXPECT_EQ(pack.GetPictures().at("twin").page, pack.GetPages()[0]);

    const Nerovane::GUIWindow& twin = *pack.CreateSpriteWindow("Twin", {0.0f, 0.0f}, {1.0f, 1.0f});
    // 0.25 * 512 and 0.5 * 256 both give 128, the first twin's size; the second one would be 64 x
    // 64.
    EXPECT_FLOAT_EQ(twin.size[0], 128.0f);
    EXPECT_FLOAT_EQ(twin.size[1], 128.0f);
    // A cell of 32 x 32 scaled by 0.5 and 3 becomes 16 x 96.
    const Nerovane::GUIWindow& lamp = *pack.CreateSpriteWindow("LAMP", {0.0f, 0.0f}, {0.5f, 3.0f});
    EXPECT_FLOAT_EQ(lamp.size[0], 16.0f);
    EXPECT_FLOAT_EQ(lamp.size[1], 96.0f);

    const std::string missing =
        "Texture pack \"" + std::string(kPackPath) + "\" is not contain \"Door\" texture";
    // The name asked for is lower-cased but the stored one is not, so "Door" cannot be found even
    // by its exact spelling. The message quotes the name as it was asked for.
    EXPECT_EQ(FatalOf([&] { pack.CreateSpriteWindow("Door", {0.0f, 0.0f}, {1.0f, 1.0f}); }), missing);
    EXPECT_NE(LastLogLine().find("PROGRAM ABORTING: " + missing), std::string::npos) << LastLogLine();
}

TEST_F(GameTexturePackTest, AMissingPagePictureShowsTheEnginesPlaceholder)
{
    // The pack names one page, but no picture file is written for it.
    WritePack(Formats::WritePagePackFile({1, std::nullopt, {{"all", 0, 0.0f, 0.0f, 1.0f, 1.0f}}}));
    const TexturePack pack("house");
    const Nerovane::GUIWindow& all = *pack.CreateSpriteWindow("all", {0.0f, 0.0f}, {1.0f, 1.0f});
    // The entry covers the whole page at scale 1, so the window's size is that of the placeholder.
    EXPECT_FLOAT_EQ(all.size[0], 64.0f);
    EXPECT_FLOAT_EQ(all.size[1], 64.0f);
    // Draws once, so that a failure on first use of the placeholder would also reach the log.
    engine.Frame();
    for (const auto& message : Nerovane::MessageManager::Get()->messages)
        EXPECT_EQ(message->text.find("PROGRAM ABORTING"), std::string::npos) << message->text;
}

TEST_F(GameTexturePackTest, AnUnreadablePackIsFatalAndLeavesNoPageMaterial)
{
    // Open and read errors quote this full path, while format and version errors quote the pack's
    // relative one.
    const std::string file = engine.base.DrivePath() + "\\" + kPackPath;
    const std::string format = "Incorrect + \"" + std::string(kPackPath) + "\" file format";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // A valid entry, placed before a damaged one in some cases so that the failure comes after a
    // picture has already been read.
    const PagePackEntry entry{"a", 0, 0.0f, 0.0f, 1.0f, 1.0f};
    // Without a count the writer stores the real number of entries; a given count replaces it and
    // may promise more than the file holds.
    const auto pack = [](std::uint32_t pages, std::vector<PagePackEntry> entries,
                         std::optional<std::uint32_t> count = std::nullopt) {
        return Formats::WritePagePackFile({pages, count, std::move(entries)});
    };
    // The length must not exceed the size of the bytes.
    const auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t length)
    { return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)); };
    const struct
    {
        const char* what;
        // The cut lengths add up the parts before them: 13 bytes of header, 8 for the two counts,
        // 2 for the name "a" and its length, 4 for the page index. Another 6 hold one coordinate
        // and half of the next, so a 4-byte read fails.
        std::vector<std::uint8_t> bytes;
        std::string error;
    } cases[] = {
        {"tools pack version",
         Formats::WriteVersionedFile({"GFTPF", 101, Formats::WritePagePackBody({1, std::nullopt, {entry}})}),
         "Incorrect \"" + std::string(kPackPath) + "\" format version (101), current is 100"},
        {"page index at the page count", pack(2, {entry, {"b", 2, 0, 0, 1, 1}}), format},
        {"page index far out", pack(1, {{"b", 0xFFFFFFFF, 0, 0, 1, 1}}), format},
        {"NaN coordinate", pack(1, {entry, {"b", 0, nan, 0, 1, 1}}), format},
        {"infinite coordinate", pack(1, {{"b", 0, 0, 0, 1, -infinity}}), format},
        {"page count above the limit", pack(TexturePack::kMaxPages + 1, {}), format},
        {"page count near 2^32", pack(0xFFFFFFFF, {}), format},
        {"picture count near 2^32", pack(1, {entry}, 0xFFFFFFFF),
         "Failed to read 1 bytes from \"" + file + "\" file"},
        {"cut in a coordinate", cut(pack(1, {entry}), 13 + 8 + 2 + 4 + 6),
         "Failed to read 4 bytes from \"" + file + "\" file"},
        {"name longer than the file", cut(pack(1, {{std::string(255, 'n'), 0, 0, 0, 1, 1}}), 13 + 8 + 100),
         "Failed to read 255 bytes from \"" + file + "\" file"},
        {"no picture count", cut(pack(1, {}), 13 + 4), "Failed to read 4 bytes from \"" + file + "\" file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy, because the case is const and the total size is rewritten in place. The size has
        // to match the shortened file, or a format error would come before the expected read
        // error.
        std::vector<std::uint8_t> bytes = c.bytes;
        Formats::FinishTotalSize(bytes);
        WritePack(bytes);
        EXPECT_EQ(FatalOf([] { TexturePack pack("house"); }), c.error);
        // A constructor that throws gets no destructor call, so page materials made before the
        // failure have to be released on the way out.
        EXPECT_EQ(Materials().users.size(), baseline);
    }
    // The last case left its file behind; without it the failure comes at opening and not at
    // reading.
    std::filesystem::remove(engine.base.Path() / "data" / "house" / "texture_pack.tpf");
    EXPECT_EQ(FatalOf([] { TexturePack pack("house"); }), "Failed to open \"" + file + "\" file");
}

} // namespace
