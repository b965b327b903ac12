/*
 * Checks the content builder from both ends: the data it has built is read back through the
 * engine's own classes, and the program is run on small manifests to see what it makes or refuses.
 * The DataFolder tests read the tree already built in the binary folder, so the build must have
 * run before them. ListManifest supplies what each recipe promises, and ExpectReadsBack picks the
 * reader by file extension and compares. The ContentBuilder tests write manifests into a temporary
 * folder, run the builder on them and look at its exit status, its printed text and the files on
 * disk.
 */
#include "ContentData.h"

#include "audio/SoundBuffer.h"
#include "audio/SoundFileReader.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "gui/GUIFont.h"
#include "gui/GUIMemoryModel.h"
#include "platform/PathTranslation.h"
#include "render/AnimationControl.h"
#include "render/FileDDS.h"
#include "render/GeometryBuffers.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ShaderDescriptor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace ContentTest;
using Bytes = std::vector<std::uint8_t>;

namespace
{

const std::string kManifest = std::string(NEROVANE_SOURCE_DIR) + "/content/manifest.xml";
const std::string kDataFolder = std::string(NEROVANE_BINARY_DIR) + "/data";

std::string EngineName(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return "data\\" + path;
}

// A path without a dot comes back whole, since npos + 1 is 0; it then matches no known extension
// and is reported by ExpectReadsBack. The comparison there is case-sensitive.
std::string Extension(const std::string& path)
{
    return path.substr(path.rfind('.') + 1);
}

// Reads a little-endian number. Bytes beyond the end count as zero, so a cut-off file gives a
// wrong value and a failed expectation rather than a read outside the buffer.
std::uint32_t U32At(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && offset + i < bytes.size(); ++i)
        value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

void ExpectPicture(const ListedFile& file, const Bytes& bytes)
{
    Nerovane::Image image;
    Nerovane::BufferImageStream stream(bytes);
    ASSERT_TRUE(image.LoadFromStream(stream, file.path, true));
    // A width of 0 in the listing means that the recipe states no size, so decoding is then the
    // whole check.
    if (file.width != 0)
    {
        EXPECT_EQ(image.width, file.width);
        EXPECT_EQ(image.height, file.height);
    }
}

void ExpectDds(const ListedFile& file, const Bytes& bytes)
{
    Nerovane::FileDDS dds(std::make_unique<Nerovane::BufferImageStream>(bytes), file.path, 0);
    EXPECT_EQ(dds.Width(), file.width);
    EXPECT_EQ(dds.Height(), file.height);
    // Each mip level is decoded, not just the largest, so a file whose header promises more levels
    // than its data holds is caught.
    for (std::uint32_t level = 0; level < dds.MipCount(); ++level)
    {
        Nerovane::Image image;
        EXPECT_TRUE(dds.ReadLevel(image, level)) << level;
    }
}

/// Sounds through the engine's readers: every promised byte is delivered; the music is long enough to stream.
void ExpectSound(const ListedFile& file)
{
    // The sound reader takes the name relative to the data folder, so the slashes are turned but
    // the "data\" of EngineName is left off.
    std::string name = file.path;
    std::replace(name.begin(), name.end(), '/', '\\');
    const std::unique_ptr<Nerovane::SoundFileReader> reader = Nerovane::CreateSoundFileReader(name);
    EXPECT_TRUE(reader->GetBitsPerSample() == 8 || reader->GetBitsPerSample() == 16);
    EXPECT_TRUE(reader->GetChannels() == 1 || reader->GetChannels() == 2);
    reader->Open();
    std::vector<std::uint8_t> buffer(0x10000);
    std::uint64_t total = 0;
    // The reader itself says when it is done, and may deliver less than a full buffer before that.
    // The limit is checked inside the loop so that a reader running past its stated size stops the
    // check at once.
    for (bool end = false; !end;)
    {
        std::uint32_t got = 0;
        reader->Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), got, end);
        total += got;
        ASSERT_LE(total, reader->GetDataSize());
    }
    EXPECT_EQ(total, reader->GetDataSize());
    // Both sides are truth values: a file under music/ must be larger than the sound ring, and a
    // file anywhere else must fit into it. A long effect fails here just as a short piece of music
    // does.
    EXPECT_EQ(reader->GetDataSize() > Nerovane::kSoundRingSize, file.path.find("music/") != std::string::npos);
}

/// The chunk layout the engine's reader does not check: the RIFF size and no odd-sized chunk.
void ExpectWavChunks(const Bytes& bytes)
{
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
    std::size_t at = 12;
    // Steps from chunk to chunk, 8 bytes of header plus the stated size. With a 16-byte format
    // chunk and 400 bytes of data the offsets are 12, 36 and 444. Ending exactly on the file size
    // shows that the chunks fill the file without a gap or a tail. No padding byte is stepped
    // over, because an odd size is already a failure.
    for (; at + 8 <= bytes.size(); at += 8 + U32At(bytes, at + 4))
        EXPECT_EQ(U32At(bytes, at + 4) % 2, 0u) << "chunk at " << at;
    EXPECT_EQ(at, bytes.size());
}

/// The engine's file service over the build tree's data folder and its packs, with a log.
class DataFolder : public ::testing::Test
{
protected:
    DataFolder()
    {
        // Engine code finds these services through their published pointers, so both must be in
        // place before a test opens a file or loads a model. The members are complete by the time
        // this body runs, although they are declared further down.
        Nerovane::MessageManager::Publish(&log);
        Nerovane::FileManager::Publish(&files);
    }

    // Opens the file by its engine name, so the bytes may come from the data folder or from a
    // pack; the caller sees no difference.
    Bytes Read(const std::string& path)
    {
        const std::unique_ptr<Nerovane::FileBinary> file = files.OpenFile(EngineName(path), false);
        Bytes bytes(static_cast<std::size_t>(file->GetSize()));
        file->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
        return bytes;
    }

    // The bytes are read first for every kind, even where the engine class opens the file again by
    // name, so an unreadable file fails early. An extension without a branch is a failure, so a
    // new kind of content needs its own read-back here.
    void ExpectReadsBack(const ListedFile& file)
    {
        const Bytes bytes = Read(file.path);
        const std::string extension = Extension(file.path);
        if (extension == "png" || extension == "jpg" || extension == "tga" || extension == "bmp")
            ExpectPicture(file, bytes);
        else if (extension == "dds")
            ExpectDds(file, bytes);
        else if (extension == "srf")
        {
            const Nerovane::ShaderDescriptor material(EngineName(file.path).substr(5));
            // A material can be read and still point at pictures that were never made, so the file
            // names of each stage are looked up as well. An empty name is allowed.
            for (std::uint32_t stage = 0; stage < material.stageCount; ++stage)
            {
                std::vector<std::string> names;
                material.GetStageFileNames(stage, names);
                for (const std::string& name : names)
                    EXPECT_TRUE(name.empty() || files.FileExists(name)) << name;
            }
        }
        else if (extension == "nvmlf")
            ExpectModel(file);
        else if (extension == "nvpsf")
            EXPECT_EQ(Nerovane::ParticleSystem(EngineName(file.path).substr(5), false).particleCount,
                      file.particles);
        else if (extension == "nvfnt")
            ExpectFont(file);
        else if (extension == "wav" || extension == "ogg")
        {
            ExpectSound(file);
            if (extension == "wav")
                ExpectWavChunks(bytes);
        }
        else if (extension == "xml" &&
                 (file.kind == "document" || file.kind == "food-places" || file.kind == "text-table"))
        {
            // The parser hands the tree back through root, and the unique_ptr below takes it over
            // so that it is deleted after the check. A root still null means that nothing was
            // parsed.
            GameTools::XMLNode* root = nullptr;
            GameTools::XMLParser().ParseFile(EngineName(file.path), root);
            EXPECT_NE(std::unique_ptr<GameTools::XMLNode>(root), nullptr);
        }
        else if (extension == "xml")
            // Read through the font tool by ContentFontTables.
            EXPECT_TRUE(file.path.starts_with("ui/fonts/fonts_")) << file.path;
        else
            ADD_FAILURE() << "no read-back for " << file.path;
    }

    /// Through the model service, which answers a file it cannot read with a box: the recipe's shape instead.
    void ExpectModel(const ListedFile& file)
    {
        const std::unique_ptr<Nerovane::Model> model =
            models.LoadModel(EngineName(file.path).substr(5), 0, false);
        ASSERT_TRUE(model->vertexBuffer && model->indexBuffer);
        const std::uint32_t vertices = model->vertexBuffer->vertexCount;
        if (file.shape == "quad")
        {
            EXPECT_EQ(vertices, 4u);
            EXPECT_EQ(model->primitiveCount, 2u);
            return;
        }
        ASSERT_TRUE(model->animation);
        EXPECT_EQ(model->animation->frameCount, file.frames);
        // Vertex animation stores a full set of vertices for each frame, so 10 frames of 24
        // vertices make 240 entries, along with one bounding box per frame. A skeleton would mean
        // that the file was taken for the skinned kind.
        if (file.shape == "animated")
        {
            EXPECT_EQ(model->vertexFrames.size(), std::size_t{file.frames} * vertices);
            EXPECT_EQ(model->frameBoxes.size(), file.frames);
            EXPECT_FALSE(model->skeleton);
            return;
        }
        EXPECT_EQ(file.shape, "skinned");
        ASSERT_TRUE(model->skeleton);
        // The builder's skinned bar: a lower and an upper bone.
        EXPECT_EQ(model->skeleton->boneCount, 2u);
        // One key per bone and frame, so 10 frames of the two bones make 20 keys; the skin has one
        // record for each vertex.
        EXPECT_EQ(model->skeletonKeys.size(), std::size_t{file.frames} * 2);
        EXPECT_EQ(model->skinRecords.size(), vertices);
    }

    /// Through the GUI's font: every character of the recipe has a glyph, and every glyph is one line of the
    /// baked size high in the opacity picture.
    void ExpectFont(const ListedFile& file)
    {
        Nerovane::GUIMemoryModelFactory batches;
        const Nerovane::GUIFont font(batches, EngineName(file.path).substr(5), nullptr);
        std::set<wchar_t> characters;
        // The recipe lists character codes as ranges with both ends included, separated by blanks:
        // "65-67 97-97" stands for A, B, C and a. A single character is written as a range too.
        // The set drops duplicates where ranges overlap, so its size can be compared with the
        // glyph count.
        std::istringstream ranges(file.characters);
        char dash = 0;
        for (unsigned first = 0, last = 0; ranges >> first >> dash >> last;)
            for (unsigned c = first; c <= last; ++c)
                characters.insert(static_cast<wchar_t>(c));
        EXPECT_EQ(font.GetGlyphCount(), characters.size());
        Nerovane::Image opacity;
        Nerovane::BufferImageStream stream(Read(file.opacity));
        ASSERT_TRUE(opacity.LoadFromStream(stream, file.opacity, true));
        // A glyph's dv is a fraction of the picture height, so multiplying by that height gives
        // pixels. All glyphs must agree on one value, which leaves a single entry in the set. For
        // a font of size 16 that value must lie between 16 and 24.
        std::set<long> lineHeights;
        for (const wchar_t c : characters)
        {
            const Nerovane::GUIGlyph* glyph = font.GetGlyph(c);
            ASSERT_NE(glyph, nullptr) << static_cast<unsigned>(c);
            lineHeights.insert(std::lround(glyph->dv * static_cast<float>(opacity.height)));
        }
        ASSERT_EQ(lineHeights.size(), 1u);
        EXPECT_GE(*lineHeights.begin(), long{file.size});
        EXPECT_LE(*lineHeights.begin(), long{file.size} * 3 / 2);
    }

    // Gathers the text of entries at error level or above. Comparing this list with an empty one
    // makes a failing test print the messages themselves.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const auto& entry : log.messages)
            if (entry->level >= Nerovane::LevelError)
                errors.push_back(entry->text);
        return errors;
    }

    // Declared before the file and model services, so the log is made before them and outlives
    // them.
    Nerovane::MessageManager log{"", "", "Test", false, false};
    // The engine's default: no pack root, packs beside the data folder.
    Nerovane::FileManager files{"", 0, Platform::ToDrivePath(NEROVANE_BINARY_DIR), true};
    Nerovane::ModelManager models;
};

} // namespace

TEST_F(DataFolder, EveryListedFileIsMadeAndReadsBackThroughTheEngine)
{
    const std::vector<ListedFile> listed = ListManifest(kManifest);
    // Guards the loop below: an empty or barely read listing would otherwise pass without checking
    // anything.
    ASSERT_GT(listed.size(), 40u);
    EXPECT_EQ(files.GetPackCount(), 1u);
    for (const ListedFile& file : listed)
    {
        SCOPED_TRACE(file.path);
        // A scene names the folder its pictures and models go into; SceneBuilderTest reads them back. The house
        // page pack and upgrades file are read by the game's own classes (BuiltCafeTablesTest, BuiltHouse).
        if (file.kind == "scene" || file.kind == "page-pack" || file.kind == "house-upgrades")
            continue;
        // A pack lies beside the data folder, not in it, so it is looked for directly on disk. Its
        // contents are tested through the listed files that go into it.
        if (file.kind == "pack")
        {
            EXPECT_TRUE(std::filesystem::exists(std::string(NEROVANE_BINARY_DIR) + "/" + file.path));
            continue;
        }
        ASSERT_TRUE(files.FileExists(EngineName(file.path)));
        // A file lies loose on disk exactly when its recipe names no pack. Together with the
        // engine lookup above, this shows that a packed file is really found in its pack and not
        // in a loose copy.
        EXPECT_EQ(std::filesystem::exists(kDataFolder + "/" + file.path), file.pack.empty());
        // An engine error is turned into a failure of this one file, so the loop goes on and the
        // remaining files are still checked.
        try
        {
            ExpectReadsBack(file);
        }
        catch (const Nerovane::Error& error)
        {
            ADD_FAILURE() << error.message;
        }
    }
    // Some services answer a bad file with a substitute and a log entry instead of an exception,
    // so an empty error list is part of the result.
    EXPECT_EQ(Errors(), std::vector<std::string>());
}

TEST_F(DataFolder, CompressedPicturesDecodeToTheirRecipeColours)
{
    // Points of the recipes, from the top-left corner; -1 leaves a channel unchecked.
    const struct
    {
        const char* file;
        std::uint32_t x;
        std::uint32_t y;
        std::array<int, 4> rgba;
    } cases[] = {
        {"textures/tiles.dds", 8, 8, {0xa8, 0x98, 0x80, 255}},    // DXT1: darker square at the top left
        {"textures/tiles.dds", 56, 8, {0xd8, 0xd0, 0xc0, 255}},   // the light ground at the top right
        {"textures/tiles.dds", 56, 56, {0xa8, 0x98, 0x80, 255}},  // darker square at the bottom right
        {"textures/glow.dds", 32, 32, {255, 0xf4, 0xc0, 250}},    // DXT5: the bright centre
        {"textures/glow.dds", 1, 1, {-1, -1, -1, 0}},             // transparent corner
        {"textures/smoke.dds", 16, 16, {0xc0, 0xc0, 0xc0, 0xa0}}, // DXT3: the puff
        {"textures/smoke.dds", 1, 30, {-1, -1, -1, 0}},
        {"textures/crate.dds", 32, 1, {0x9a, 0x6b, 0x3a, 255}}, // uncompressed: the frame
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Nerovane::FileDDS dds(std::make_unique<Nerovane::BufferImageStream>(Read(c.file)), c.file, 0);
        Nerovane::Image image;
        ASSERT_TRUE(dds.ReadLevel(image, 0));
        // The pixel address below counts four bytes to a pixel, so a different layout has to stop
        // the test here.
        ASSERT_EQ(image.BytesPerPixel(), 4u);
        // Rows are stored from the bottom up while the table counts y from the top: in a picture
        // 64 rows high, y = 8 is row 55.
        const std::uint8_t* p = image.Row(image.height - 1 - c.y) + std::size_t(c.x) * 4;
        for (int channel = 0; channel < 4; ++channel)
        {
            // Where a point is fully transparent its colour is left open and just the alpha is
            // compared.
            if (c.rgba[channel] >= 0)
            {
                // Block compression keeps its end colours in 5, 6 and 5 bits and blends between
                // them, so a decoded channel may differ a little from the recipe. The tolerance of
                // 10 is far smaller than the 48 between the red values of the light and the dark
                // tile.
                EXPECT_NEAR(p[channel], c.rgba[channel], 10) << "channel " << channel;
            }
        }
    }
}

TEST_F(DataFolder, FontGlyphsFrameTheirInkInTheOpacityPicture)
{
    const Bytes font = Read("ui/fonts/sans_16.nvfnt");
    Nerovane::Image opacity;
    Nerovane::BufferImageStream stream(Read("ui/fonts/sans_16_a.bmp"));
    ASSERT_TRUE(opacity.LoadFromStream(stream, "sans_16_a.bmp", true));
    // The glyph count takes bytes 13 to 16, so the records start at 17. Each has 22 bytes: a
    // 16-bit character code, then five floats at offsets 2, 6, 10, 14 and 18 for left edge, bottom
    // edge, width, height and aspect ratio. The second record therefore starts at 39.
    const std::uint32_t count = U32At(font, 13);
    std::map<std::uint32_t, std::uint32_t> inkOf;
    std::uint64_t inkInside = 0;
    for (std::uint32_t g = 0; g < count; ++g)
    {
        const std::size_t at = 17 + 22 * std::size_t{g};
        // Rebuilds a float from its stored bits, since the records are packed and their floats are
        // not aligned.
        const auto f = [&](std::size_t offset) { return std::bit_cast<float>(U32At(font, at + offset)); };
        // v is the bottom edge, counted from the bottom row of the picture.
        const auto x0 = static_cast<std::uint32_t>(std::lround(f(2) * static_cast<float>(opacity.width)));
        const auto row0 = static_cast<std::uint32_t>(std::lround(f(6) * static_cast<float>(opacity.height)));
        const auto w = static_cast<std::uint32_t>(std::lround(f(10) * static_cast<float>(opacity.width)));
        const auto h = static_cast<std::uint32_t>(std::lround(f(14) * static_cast<float>(opacity.height)));
        // These limits must hold before the pixel loops below, which index the picture with the
        // frame and have no check of their own.
        ASSERT_LE(x0 + w, opacity.width);
        ASSERT_LE(row0 + h, opacity.height);
        EXPECT_NEAR(f(18), static_cast<float>(w) / static_cast<float>(h), 1e-4f);
        std::uint32_t ink = 0;
        for (std::uint32_t row = row0; row < row0 + h; ++row)
            for (std::uint32_t x = x0; x < x0 + w; ++x)
                ink += opacity.Row(row)[std::size_t(x) * opacity.BytesPerPixel()];
        // U32At reads four bytes but the code has two; the mask removes the first half of the
        // float that follows it.
        inkOf[U32At(font, at) & 0xFFFF] = ink;
        inkInside += ink;
    }
    // The blank must have a frame without ink, and a letter one with some. U+0416, a Cyrillic
    // capital, must outweigh the full stop, so an empty or tiny mark in its place is noticed.
    EXPECT_EQ(inkOf.at(' '), 0u);
    EXPECT_GT(inkOf.at('A'), 0u);
    EXPECT_GT(inkOf.at(0x0416), inkOf.at('.'));
    std::uint64_t inkTotal = 0;
    for (std::uint32_t row = 0; row < opacity.height; ++row)
        for (std::uint32_t x = 0; x < opacity.width; ++x)
            inkTotal += opacity.Row(row)[std::size_t(x) * opacity.BytesPerPixel()];
    // Equal sums mean that the frames together cover the ink of the picture. A frame that cuts off
    // part of a glyph makes the inner sum smaller, and frames that overlap on ink count it twice
    // and make it larger.
    EXPECT_EQ(inkInside, inkTotal);
}

namespace
{

// Maps each file's path, relative to the folder, to its full contents. Comparing two such maps
// finds missing and extra files as well as changed bytes; empty folders do not show.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            contents[std::filesystem::relative(entry.path(), folder).string()] =
                ReadText(entry.path().string());
    return contents;
}

} // namespace

TEST(ContentBuilder, BuildsOnOneThreadAndOnEveryCoreGiveIdenticalBytes)
{
    // The tree's own data folder and packs were built by the same builder from the same manifest on every core
    // (through its cache, which a clean tree starts empty), so one build on one thread is compared with them.
    TestSupport::TempFolder temp;
    // The output goes into a data folder inside the temporary one because the builder puts its
    // packs beside that folder. Both then stay within the temporary folder.
    ASSERT_EQ(RunBuilder(kManifest, (temp.Path() / "data").string(), "--jobs 1").first, 0);
    const auto data = FolderContents(temp.Path() / "data");
    EXPECT_GT(data.size(), 40u);
    EXPECT_TRUE(data == FolderContents(kDataFolder));
    // The packs beside the data folder.
    const auto built = FolderContents(temp.Path());
    EXPECT_TRUE(built.contains("content.pak"));
    // The data files were compared above, so what remains are the packs. The loop goes from the
    // new build to the binary folder and not back, because the binary folder also holds files that
    // are not content.
    for (const auto& [path, bytes] : built)
    {
        if (path.starts_with("data/"))
            continue;
        EXPECT_TRUE(bytes == ReadText(std::string(NEROVANE_BINARY_DIR) + "/" + path)) << path;
    }
}

TEST(ContentBuilder, ARecipeWithAMistakeStopsTheBuildAndIsNamed)
{
    // A valid recipe comes first in each manifest, so the faulty one is always recipe 2 and the
    // number in the message can be checked. It also gives the "OK.PNG" case a name to collide
    // with, since names differing in case alone count as the same file.
    const std::string good =
        "<picture out=\"ok.png\" width=\"4\" height=\"4\"><fill colour=\"#ff0000\"/></picture>\n";
    const struct
    {
        std::string recipe;
        std::string named;
        std::string reason;
    } cases[] = {
        {"<picture out=\"bad.png\" width=\"ten\" height=\"4\"/>", "<picture out=\"bad.png\">",
         "\"width\" is \"ten\""},
        {"<picture out=\"bad.png\" width=\"4\" height=\"4\"><star/></picture>", "<picture out=\"bad.png\">",
         "<star>"},
        {"<picture out=\"bad.gif\" width=\"4\" height=\"4\"/>", "<picture out=\"bad.gif\">",
         "no picture extension"},
        {"<picture out=\"../bad.png\" width=\"4\" height=\"4\"/>", "<picture out=\"../bad.png\">",
         "relative"},
        {"<picture out=\"OK.PNG\" width=\"4\" height=\"4\"/>", "<picture out=\"OK.PNG\">", "earlier recipe"},
        {"<picture out=\"bad.dds\" width=\"6\" height=\"4\" compression=\"dxt1\"/>",
         "<picture out=\"bad.dds\">", "multiples of 4"},
        {"<statue out=\"bad.bin\"/>", "<statue out=\"bad.bin\">", "unknown recipe kind"},
        {"<material out=\"bad.srf\"><stage colour=\"missing.png\"/></material>", "<material out=\"bad.srf\">",
         "missing.png"},
        {"<model out=\"bad.nvmlf\" kind=\"quad\"/>", "<model out=\"bad.nvmlf\">", "bad.srf"},
        {"<sound out=\"bad.ogg\" stream=\"true\"><note length=\"1\" pitch=\"A4\"/></sound>",
         "<sound out=\"bad.ogg\">", "streamed"},
        {"<sound out=\"bad.wav\"><note length=\"1\" pitch=\"H4\"/></sound>", "<sound out=\"bad.wav\">", "H4"},
        {"<sound out=\"bad.wav\"><note at=\"-1\" length=\"1\" pitch=\"A4\"/></sound>",
         "<sound out=\"bad.wav\">", "start of at least 0"},
        {"<sound out=\"bad.wav\"><note at=\"1e9\" length=\"1\" pitch=\"A4\"/></sound>",
         "<sound out=\"bad.wav\">", "at most 600 seconds"},
        {"<font out=\"bad.nvfnt\" colour=\"bad.bmp\" opacity=\"bad_a.bmp\" face=\"Missing.ttf\"/>",
         "<font out=\"bad.nvfnt\">", "Missing.ttf"},
        {"<pack out=\"bad.pak\"/>", "<pack out=\"bad.pak\">", "no earlier recipe"},
        {"<document out=\"bad.xml\" source=\"missing.xml\"/>", "<document out=\"bad.xml\">",
         "cannot read \"missing.xml\""},
        {"<document out=\"bad.xml\" source=\"../manifest.xml\"/>", "<document out=\"bad.xml\">",
         "not a relative path"},
        {"<document out=\"bad.xml\" source=\"broken.xml\"/>", "<document out=\"bad.xml\">",
         "broken.xml: XML format error at line 1"},
        {"<document out=\"bad.xml\" source=\"quoted.xml\"/>", "<document out=\"bad.xml\">",
         "quoted.xml: line 2: a comment holds a quote"},
    };
    TestSupport::TempFolder temp;
    // Document sources are looked up beside the manifest, so these two lie there. The file
    // missing.xml is deliberately not written.
    temp.Write("broken.xml", "<a><b></a>");
    temp.Write("quoted.xml", "<a>\n<!-- it's -->\n</a>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.recipe);
        temp.Write("manifest.xml", "<content>\n" + good + c.recipe + "\n</content>\n");
        const auto [status, output] =
            RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out" / "data").string());
        EXPECT_EQ(status, 1);
        // The message must name the recipe by its number, kind and output file, not just give the
        // reason, so that a mistake can be found in a long manifest.
        EXPECT_NE(output.find("recipe 2 " + c.named + ": "), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        // Not even the folder may exist: the valid first recipe must leave nothing behind when a
        // later one is refused.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out"));
    }
}

TEST(ContentBuilder, AQuoteInAManifestCommentIsRefusedWithItsLine)
{
    TestSupport::TempFolder temp;
    temp.Write("manifest.xml",
               "<content>\n<!-- the console's picture -->\n"
               "<picture out=\"a.png\" width=\"4\" height=\"4\"/>\n<!-- it's -->\n</content>");
    const auto [status, output] =
        RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out").string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("line 2: a comment holds a quote"), std::string::npos) << output;
}

TEST(ContentBuilder, AFileForAPackThatIsNeverBuiltStopsTheBuild)
{
    TestSupport::TempFolder temp;
    // The picture asks to go into x.pak but no pack recipe makes that pack, so the file would end
    // up nowhere; the message names both.
    temp.Write("manifest.xml",
               "<content><picture out=\"a.png\" width=\"4\" height=\"4\" into=\"x.pak\"/></content>");
    const auto [status, output] =
        RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out").string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("\"a.png\" goes into the pack \"x.pak\""), std::string::npos) << output;
}

TEST(ContentBuilder, AreaManifestsBuildInIncludeOrderAndTheirMistakesNameTheirFile)
{
    TestSupport::TempFolder temp;
    temp.Write("a/manifest.xml", "<content><picture out=\"a.png\" width=\"4\" height=\"4\"/></content>");
    temp.Write("b/manifest.xml", "<content>\n<picture out=\"b.png\" width=\"4\" height=\"4\"/>\n"
                                 "<material out=\"b.srf\"><stage colour=\"a.png\"/></material></content>");
    // The material of b uses the picture of a, so this build succeeds only because a is included
    // first. The first case below swaps the two and must fail.
    temp.Write("manifest.xml", "<content><include file=\"a/manifest.xml\"/><include file=\"b/manifest.xml\"/>"
                               "</content>");
    const std::string root = (temp.Path() / "manifest.xml").string();
    ASSERT_EQ(RunBuilder(root, (temp.Path() / "out" / "data").string()).first, 0);
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "out" / "data" / "b.srf"));

    // The texts begin with the manifest at fault: the area's own path where the mistake lies
    // inside it, the root's where the include itself is wrong. No e/manifest.xml is ever written,
    // which makes it the unreadable one.
    const struct
    {
        std::string root;
        std::string named;
    } cases[] = {
        // The material of b names a picture of an area included after it.
        {"<content><include file=\"b/manifest.xml\"/><include file=\"a/manifest.xml\"/></content>",
         (temp.Path() / "b/manifest.xml").string() +
             ": recipe 2 <material out=\"b.srf\">: \"a.png\" is not made"},
        {"<content><include file=\"e/manifest.xml\"/></content>",
         (temp.Path() / "e/manifest.xml").string() + ": cannot read the manifest"},
        {"<content><include file=\"a/manifest.xml\"/><include file=\"a/manifest.xml\"/></content>",
         root + ": \"a/manifest.xml\" is included twice"},
        {"<content><include file=\"manifest.xml\"/></content>",
         root + ": <include file=\"manifest.xml\"> names no"},
        {"<content><include file=\"../manifest.xml\"/></content>",
         "\"../manifest.xml\" is not a relative path"},
        {"<content><include/></content>", root + ": <include> needs the attribute \"file\""},
        {"<content><include file=\"c/manifest.xml\"/></content>",
         "c/manifest.xml: an area manifest includes no"},
        {"<content><include file=\"d/manifest.xml\"/></content>",
         "d/manifest.xml: XML format error at line 2"},
    };
    temp.Write("c/manifest.xml", "<content><include file=\"a/manifest.xml\"/></content>");
    temp.Write("d/manifest.xml", "<content>\n<picture></content>");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root);
        // The root is replaced for each case while the areas a and b from the good build stay in
        // place. The output goes to a new folder, because "out" already exists from that build and
        // could not show that nothing was written.
        temp.Write("manifest.xml", c.root);
        const auto [status, output] = RunBuilder(root, (temp.Path() / "bad" / "data").string());
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "bad"));
    }
}
