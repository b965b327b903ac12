/*
 * Checks how material files become shader descriptors and how descriptors then name and share
 * their textures. Most file tests turn a record into bytes with the material writer, put them in a
 * temporary game folder and let the ShaderDescriptor constructor read them through the published
 * file manager. Two tests lay the bytes out by hand and compare them with both the writer and the
 * reader, so a mistake the two have in common would still show. The rest build descriptors in code
 * to test the stage limit, the search for existing files, frame numbering and hashes, and the last
 * runs the command-line tool.
 */
#include "ImageFixtures.h"

#include "render/ShaderDescriptor.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/StringUtils.h"
#include "formats/MaterialWriter.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <set>

using namespace Nerovane;
using ::Formats::MaterialRecord;
using ::Formats::MaterialStageRecord;

namespace
{

// The string is built from a range, so zero bytes inside the file do not cut it short.
std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// A game folder with its data folder, a file manager over it and a log.
class MaterialFiles : public ::testing::Test
{
protected:
    // The members are complete by the time the body runs, so the manager is published ready for
    // use.
    MaterialFiles() { FileManager::Publish(&files); }

    // Engine names use backslashes, while the folder on disk is addressed with forward slashes:
    // "models\cup.nvs" is written to data/models/cup.nvs. Writing the same name again replaces the
    // file, which the loops below rely on.
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::string native = "data/" + name;
        std::replace(native.begin(), native.end(), '\\', '/');
        temp.Write(native, AsText(bytes));
    }

    // The order matters: files takes its root from temp.DrivePath(), so temp has to be constructed
    // before it.
    TestSupport::TempFolder temp;
    RenderTest::CapturedLog log;
    FileManager files{"data", 0, temp.DrivePath(), false};
};

// Fields not passed here keep the record's defaults, and tests change them afterwards where they
// matter.
MaterialStageRecord Stage(std::uint32_t mode, const std::string& colour, const std::string& opacity)
{
    MaterialStageRecord stage;
    stage.mode = mode;
    stage.colourFile = colour;
    stage.opacityFile = opacity;
    return stage;
}

// The expected names are passed separately because the descriptor stores them lowered and with a
// folder, so they differ from the written ones.
void ExpectStage(const ShaderStage& actual, const MaterialStageRecord& written, const std::string& colour,
                 const std::string& opacity)
{
    EXPECT_EQ(actual.flags, written.flags);
    EXPECT_EQ(actual.mode, written.mode);
    // A one-picture stage, mode 0, has no frame count or speed in its file, so the descriptor must
    // hold zeros even if the record had other values.
    EXPECT_EQ(actual.frameCount, written.mode != 0 ? written.frameCount : 0u);
    EXPECT_EQ(actual.speed, written.mode != 0 ? written.speed : 0.0f);
    // The atlas size is stored for mode 1 alone; all other modes must read as a 1x1 atlas.
    EXPECT_EQ(actual.columns, written.mode == 1 ? written.columns : 1u);
    EXPECT_EQ(actual.rows, written.mode == 1 ? written.rows : 1u);
    EXPECT_EQ(actual.colourFile, colour);
    EXPECT_EQ(actual.opacityFile, opacity);
    EXPECT_EQ(actual.addressU, written.addressU);
    EXPECT_EQ(actual.addressV, written.addressV);
    EXPECT_EQ(actual.scaleU, written.scaleU);
    EXPECT_EQ(actual.scaleV, written.scaleV);
    EXPECT_EQ(actual.offsetU, written.offsetU);
    EXPECT_EQ(actual.offsetV, written.offsetV);
    EXPECT_EQ(actual.currentFrame, 0u);
}

template <typename T> void PutAt(std::vector<std::uint8_t>& bytes, std::size_t offset, T value)
{
    // The buffer grows as needed and never shrinks, and any gap is filled with zeros. Writing four
    // bytes at offset 9 into a four-byte buffer makes it 13 long, with bytes 4 to 8 still zero.
    if (bytes.size() < offset + sizeof(T))
        bytes.resize(offset + sizeof(T));
    const auto bits = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value); // little-endian host
    std::memcpy(bytes.data() + offset, bits.data(), sizeof(T));
}

// A text is one length byte followed by its characters with no terminator, so it can hold at most
// 255. It goes at the end of the buffer, so everything before it must already be in place.
void PutText(std::vector<std::uint8_t>& bytes, const std::string& text)
{
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

} // namespace

TEST_F(MaterialFiles, WrittenFilesReadBackFieldByField)
{
    MaterialRecord atlas;
    atlas.flags = 7;
    // Each colour gets its distinct value in a different component, so swapped colours or
    // components would be noticed.
    atlas.colours[0][0] = 0.25f;
    atlas.colours[1][1] = 0.5f;
    atlas.colours[2][2] = 0.75f;
    atlas.colours[3][3] = 0.125f;
    atlas.valueA = 11;
    atlas.valueB = 13;
    atlas.sourceBlend = 4;
    atlas.destinationBlend = 5;
    atlas.stages.push_back(Stage(0, "Cup.PNG", ""));
    atlas.stages.push_back(Stage(1, "Fire.png", "fx\\Fire_A.bmp"));
    // This replaces the whole stage added just above. The values run flags, mode, frame count,
    // speed, columns, rows, both names, then addressing, scale and offset for U and V.
    atlas.stages[1] = {2, 1, 8, 12.5f, 4, 2, "Fire.png", "fx\\Fire_A.bmp", 1, 0, 2.0f, 3.0f, 0.25f, 0.5f};
    atlas.stages[0].addressU = 1;
    atlas.stages[0].offsetV = -0.5f;

    MaterialRecord numbered;
    // One name has a leading backslash and a folder, the other two are bare, so both ways of
    // resolving a name are covered.
    numbered.stages = {Stage(2, "\\fx\\spark00.png", ""), Stage(4, "glow00.tga", "glow_m00.tga")};
    numbered.stages[0].frameCount = 12;
    numbered.stages[0].speed = 24.0f;
    numbered.stages[1].frameCount = 10;
    MaterialRecord opacityOnly;
    // In mode 3 the opacity file is the numbered one, while the colour file is a single picture.
    opacityOnly.stages = {Stage(3, "smoke.jpg", "smoke_0.bmp")};
    opacityOnly.stages[0].frameCount = 3;

    struct Case
    {
        MaterialRecord record;
        std::vector<std::string> names; // colour, opacity per stage as the descriptor stores them
    };
    // A bare name gets the folder of the material file, so "Cup.PNG" becomes "models\cup.png". A
    // name that already has a folder, such as "fx\Fire_A.bmp", is merely lowered.
    const Case cases[] = {
        {MaterialRecord{}, {}},
        {atlas, {"models\\cup.png", "", "models\\fire.png", "fx\\fire_a.bmp"}},
        {numbered, {"\\fx\\spark00.png", "", "models\\glow00.tga", "models\\glow_m00.tga"}},
        {opacityOnly, {"models\\smoke.jpg", "models\\smoke_0.bmp"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names.empty() ? "no stages" : c.names[0]);
        Put("models\\cup.nvs", ::Formats::WriteMaterial(c.record));
        const ShaderDescriptor descriptor("models\\cup.nvs");
        EXPECT_EQ(descriptor.flags, c.record.flags);
        for (int i = 0; i < 4; ++i)
        {
            const Vector4& colour = descriptor.colours[i];
            EXPECT_EQ(colour.x, c.record.colours[i][0]);
            EXPECT_EQ(colour.y, c.record.colours[i][1]);
            EXPECT_EQ(colour.z, c.record.colours[i][2]);
            EXPECT_EQ(colour.w, c.record.colours[i][3]);
        }
        EXPECT_EQ(descriptor.materialValueA, c.record.valueA);
        EXPECT_EQ(descriptor.materialValueB, c.record.valueB);
        EXPECT_EQ(descriptor.sourceBlend, c.record.sourceBlend);
        EXPECT_EQ(descriptor.destinationBlend, c.record.destinationBlend);
        ASSERT_EQ(descriptor.stageCount, c.record.stages.size());
        // The names are stored in pairs, so stage i finds its colour at 2 * i and its opacity
        // right after it.
        for (std::size_t i = 0; i < c.record.stages.size(); ++i)
            ExpectStage(descriptor.stages[i], c.record.stages[i], c.names[2 * i], c.names[2 * i + 1]);

        // The copy starts with the same hash and computes it afresh, so equality shows that
        // reading a file leaves the hash in step with the stages.
        ShaderDescriptor recomputed(descriptor);
        recomputed.UpdateHash();
        EXPECT_EQ(descriptor.hash, recomputed.hash);
    }
}

TEST_F(MaterialFiles, BytesLaidOutByOffset)
{
    // An atlas stage (every optional field) followed by a one-picture stage (none of them).
    std::vector<std::uint8_t> bytes;
    // The first field is the length of the whole file, this field included.
    PutAt<std::uint32_t>(bytes, 0, 192);
    // The version goes in before the magic text: it stretches the buffer to 13 bytes, which gives
    // the copy into bytes 4 to 8 its room.
    PutAt<std::uint32_t>(bytes, 9, 211);
    std::memcpy(bytes.data() + 4, "NVSRF", 5);
    PutAt<std::uint32_t>(bytes, 13, 1);
    // Sixteen floats fill bytes 17 to 80. Their values differ, so each can be traced to its place.
    for (int i = 0; i < 16; ++i)
        PutAt<float>(bytes, 17 + 4 * static_cast<std::size_t>(i), static_cast<float>(i) / 16.0f);
    PutAt<std::uint32_t>(bytes, 81, 21);
    PutAt<std::uint32_t>(bytes, 85, 22);
    PutAt<std::uint32_t>(bytes, 89, 2);
    PutAt<std::uint32_t>(bytes, 93, 6);
    PutAt<std::uint32_t>(bytes, 97, 2);
    PutAt<std::uint32_t>(bytes, 101, 2); // stage flags
    PutAt<std::uint32_t>(bytes, 105, 1); // mode
    PutAt<std::uint32_t>(bytes, 109, 6); // frame count
    PutAt<float>(bytes, 113, 2.5f);      // speed
    PutAt<std::uint32_t>(bytes, 117, 3); // columns
    PutAt<std::uint32_t>(bytes, 121, 2); // rows
    PutText(bytes, "a.png");             // 125
    // An empty name still takes its length byte, so the next field starts at 132 and not at 131.
    PutText(bytes, "");                  // 131
    PutAt<std::uint32_t>(bytes, 132, 1); // address U
    PutAt<std::uint32_t>(bytes, 136, 0); // address V
    PutAt<float>(bytes, 140, 0.5f);
    PutAt<float>(bytes, 144, 0.25f);
    PutAt<float>(bytes, 148, 0.125f);
    PutAt<float>(bytes, 152, 1.5f);
    PutAt<std::uint32_t>(bytes, 156, 4); // second stage: flags
    PutAt<std::uint32_t>(bytes, 160, 0); // mode 0: the colour file follows at once
    PutText(bytes, "b");                 // 164
    PutText(bytes, "c");                 // 166
    PutAt<std::uint32_t>(bytes, 168, 0);
    PutAt<std::uint32_t>(bytes, 172, 1);
    PutAt<float>(bytes, 176, 1.0f);
    PutAt<float>(bytes, 180, 2.0f);
    PutAt<float>(bytes, 184, 0.0f);
    PutAt<float>(bytes, 188, -1.0f);
    // The sum confirms the hand-counted offsets: texts are appended while numbers go to fixed
    // places, so a wrong count would leave a gap or an overlap.
    ASSERT_EQ(bytes.size(), 192u);

    MaterialRecord record;
    record.flags = 1;
    for (int i = 0; i < 16; ++i)
        record.colours[i / 4][i % 4] = static_cast<float>(i) / 16.0f;
    record.valueA = 21;
    record.valueB = 22;
    record.sourceBlend = 2;
    record.destinationBlend = 6;
    record.stages = {{2, 1, 6, 2.5f, 3, 2, "a.png", "", 1, 0, 0.5f, 0.25f, 0.125f, 1.5f},
                     {4, 0, 0, 0.0f, 1, 1, "b", "c", 0, 1, 1.0f, 2.0f, 0.0f, -1.0f}};
    // The writer is held against the hand-made bytes before the reader sees them, so each is
    // tested independently of the other.
    EXPECT_EQ(::Formats::WriteMaterial(record), bytes);

    Put("m.nvs", bytes);
    const ShaderDescriptor descriptor("m.nvs");
    ASSERT_EQ(descriptor.stageCount, 2u);
    // Colour 2, component y is float number 2 * 4 + 1 = 9 in the file, hence 9/16.
    EXPECT_EQ(descriptor.colours[2].y, 9.0f / 16.0f);
    EXPECT_EQ(descriptor.destinationBlend, 6u);
    const ShaderStage& atlasStage = descriptor.stages[0];
    EXPECT_EQ(atlasStage.frameCount, 6u);
    EXPECT_EQ(atlasStage.speed, 2.5f);
    EXPECT_EQ(atlasStage.columns, 3u);
    EXPECT_EQ(atlasStage.rows, 2u);
    EXPECT_EQ(atlasStage.colourFile, "a.png");
    EXPECT_EQ(atlasStage.offsetV, 1.5f);
    const ShaderStage& plain = descriptor.stages[1];
    EXPECT_EQ(plain.flags, 4u);
    // The file has no frame count for this stage, so the zero comes from the descriptor and not
    // from the bytes.
    EXPECT_EQ(plain.frameCount, 0u);
    EXPECT_EQ(plain.colourFile, "b");
    EXPECT_EQ(plain.opacityFile, "c");
    EXPECT_EQ(plain.addressV, 1u);
    EXPECT_EQ(plain.offsetV, -1.0f);
}

TEST_F(MaterialFiles, NumberedStagesLaidOutByOffset)
{
    // Modes 2 to 4 store a frame count and a speed but no atlas size: the colour file follows the speed.
    for (const std::uint32_t mode : {2u, 3u, 4u})
    {
        SCOPED_TRACE(mode);
        std::vector<std::uint8_t> bytes;
        PutAt<std::uint32_t>(bytes, 0, 157);
        PutAt<std::uint32_t>(bytes, 9, 211);
        std::memcpy(bytes.data() + 4, "NVSRF", 5);
        PutAt<std::uint32_t>(bytes, 13, 0);
        for (int i = 0; i < 16; ++i)
            PutAt<float>(bytes, 17 + 4 * static_cast<std::size_t>(i), 1.0f);
        PutAt<std::uint32_t>(bytes, 81, 0);
        PutAt<std::uint32_t>(bytes, 85, 0);
        PutAt<std::uint32_t>(bytes, 89, 0);
        PutAt<std::uint32_t>(bytes, 93, 0);
        PutAt<std::uint32_t>(bytes, 97, 1);
        PutAt<std::uint32_t>(bytes, 101, 2); // stage flags
        PutAt<std::uint32_t>(bytes, 105, mode);
        PutAt<std::uint32_t>(bytes, 109, 12); // frame count
        PutAt<float>(bytes, 113, 8.0f);       // speed
        // Seven characters and a length byte take eight bytes, which puts the second name at 125
        // and the addressing at 133.
        PutText(bytes, "f00.png");            // 117
        PutText(bytes, "m00.bmp");            // 125
        PutAt<std::uint32_t>(bytes, 133, 1);  // address U
        PutAt<std::uint32_t>(bytes, 137, 1);  // address V
        PutAt<float>(bytes, 141, 2.0f);
        PutAt<float>(bytes, 145, 4.0f);
        PutAt<float>(bytes, 149, 0.5f);
        PutAt<float>(bytes, 153, -0.5f);
        ASSERT_EQ(bytes.size(), 157u);

        MaterialRecord record;
        // The bytes hold 1.0 for all sixteen floats. Setting these three is enough, because the
        // comparison below shows that the record's other components already default to 1.0.
        record.colours[3][0] = record.colours[3][1] = record.colours[3][2] = 1.0f;
        record.stages = {{2, mode, 12, 8.0f, 1, 1, "f00.png", "m00.bmp", 1, 1, 2.0f, 4.0f, 0.5f, -0.5f}};
        EXPECT_EQ(::Formats::WriteMaterial(record), bytes);

        Put("n.nvs", bytes);
        const ShaderDescriptor descriptor("n.nvs");
        ASSERT_EQ(descriptor.stageCount, 1u);
        const ShaderStage& stage = descriptor.stages[0];
        EXPECT_EQ(stage.flags, 2u);
        EXPECT_EQ(stage.mode, mode);
        EXPECT_EQ(stage.frameCount, 12u);
        EXPECT_EQ(stage.speed, 8.0f);
        // No atlas size is stored in these modes, so both values fall back to 1.
        EXPECT_EQ(stage.columns, 1u);
        EXPECT_EQ(stage.rows, 1u);
        EXPECT_EQ(stage.colourFile, "f00.png");
        EXPECT_EQ(stage.opacityFile, "m00.bmp");
        EXPECT_EQ(stage.addressU, 1u);
        EXPECT_EQ(stage.scaleV, 4.0f);
        EXPECT_EQ(stage.offsetU, 0.5f);
        EXPECT_EQ(stage.offsetV, -0.5f);
    }
}

TEST_F(MaterialFiles, BadFilesRaiseTheLoggedError)
{
    MaterialRecord good;
    // The first stage has all the optional fields, which the two cut-off cases below depend on for
    // their offsets.
    good.stages = {Stage(1, "a.png", ""), Stage(0, "b.png", "b_mask.png")};
    const std::vector<std::uint8_t> valid = ::Formats::WriteMaterial(good);
    const std::string format = "Incorrect \"bad.nvs\" file format";

    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message; // empty: the file layer's read message
    };
    std::vector<Case> cases;
    // Each case damages its own copy, so the edits do not add up and the valid bytes stay usable
    // for the next one.
    auto edited = [&valid](auto edit)
    {
        std::vector<std::uint8_t> bytes = valid;
        edit(bytes);
        return bytes;
    };
    // The magic occupies bytes 4 to 8, so byte 6 is its middle letter.
    cases.push_back({"wrong magic", edited([](auto& b) { b[6] = 'X'; }), format});
    // One byte is added but the length field is left alone, so the two disagree by one.
    cases.push_back({"size field differs", edited([](auto& b) { b.push_back(0); }), format});
    cases.push_back({"old version", edited([](auto& b) { PutAt<std::uint32_t>(b, 9, 210); }),
                     "Incorrect \"bad.nvs\" format version, current is 211"});
    // The writer accepts three stages although a descriptor holds at most two, so the limit has to
    // be enforced on reading.
    MaterialRecord three = good;
    three.stages.push_back(Stage(0, "c.png", ""));
    cases.push_back({"three stages", ::Formats::WriteMaterial(three), format});
    MaterialRecord absurd;
    absurd.stages = {Stage(2, "f000.png", "")};
    // One frame above the limit. Each frame of a numbered stage yields a pair of file names, so an
    // unchecked count from a damaged file could demand a huge list.
    absurd.stages[0].frameCount = ShaderDescriptor::kMaxNumberedFrames + 1;
    cases.push_back({"absurd numbered frames", ::Formats::WriteMaterial(absurd), format});
    cases.push_back({"stage count beyond the file",
                     edited(
                         [](auto& b)
                         {
                             // The stages begin at 101, and flags, mode, frame count, speed and
                             // atlas size take 24 bytes, so the file ends at 125, just where the
                             // first name should start. The length field is corrected as well;
                             // otherwise the earlier size check would reject the file first.
                             b.resize(101 + 8 + 8 + 8);
                             PutAt<std::uint32_t>(b, 0, static_cast<std::uint32_t>(b.size()));
                         }),
                     ""});
    cases.push_back({"name longer than the file",
                     edited(
                         [](auto& b)
                         {
                             // Here the name's length byte is present and claims 200 characters,
                             // but nothing follows it.
                             b.resize(101 + 24 + 1);
                             b.back() = 200;
                             PutAt<std::uint32_t>(b, 0, static_cast<std::uint32_t>(b.size()));
                         }),
                     ""});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Put("bad.nvs", c.bytes);
        // The handler for FatalError stands first so that a fatal error cannot pass for an
        // ordinary one: a damaged material has to stay recoverable for the game.
        try
        {
            const ShaderDescriptor descriptor("bad.nvs");
            ADD_FAILURE() << "read a bad file";
        }
        catch (const FatalError&)
        {
            ADD_FAILURE() << "bad data is not fatal";
        }
        catch (const Error& error)
        {
            // An empty expected message leaves the wording to the file layer; the error must still
            // name the file and appear in the log.
            if (!c.message.empty())
            {
                EXPECT_EQ(error.message, c.message);
            }
            EXPECT_NE(error.message.find("bad.nvs"), std::string::npos);
            EXPECT_TRUE(log.Contains(error.message));
        }
    }

    // A name with no file behind it raises the same kind of error as damaged contents.
    EXPECT_THROW(ShaderDescriptor("missing.nvs"), Error);
    EXPECT_TRUE(log.Contains("Failed to open"));
}

TEST(ShaderDescriptor, CodeConstructorsAndStageLimit)
{
    // A colour file with an empty opacity name gives one opaque stage, with its name lowered.
    const ShaderDescriptor plain("UI\\Console.JPG", "");
    EXPECT_EQ(plain.flags, 0u);
    EXPECT_EQ(plain.sourceBlend, 0u);
    ASSERT_EQ(plain.stageCount, 1u);
    EXPECT_EQ(plain.stages[0].colourFile, "ui\\console.jpg");
    EXPECT_EQ(plain.stages[0].opacityFile, "");
    EXPECT_EQ(plain.stages[0].frameCount, 0u);
    EXPECT_EQ(plain.stages[0].addressU, 0u);

    // "32bit" in place of an opacity file means that the picture carries its own alpha. It turns
    // into flags and alpha blending, source 4 and destination 5, and is not kept as a file name.
    const ShaderDescriptor ownAlpha("a.png", "32bit");
    EXPECT_EQ(ownAlpha.flags, 1u);
    EXPECT_EQ(ownAlpha.sourceBlend, 4u);
    EXPECT_EQ(ownAlpha.destinationBlend, 5u);
    EXPECT_EQ(ownAlpha.stages[0].flags, 1u);
    EXPECT_EQ(ownAlpha.stages[0].opacityFile, "");

    const ShaderDescriptor masked("a.jpg", "A_Mask.JPG");
    EXPECT_EQ(masked.stages[0].opacityFile, "a_mask.jpg");
    // Without a colour file no stage is added, even when the alpha marker is given.
    EXPECT_EQ(ShaderDescriptor("", "32bit").stageCount, 0u);

    // This constructor takes the opacity first, then mode, columns, rows, frame count and speed.
    // The marker is recognised in capitals too.
    const ShaderDescriptor atlas("32BIT", 1, 4, 2, 8, 10.0f, "fire.png", false);
    ASSERT_EQ(atlas.stageCount, 1u);
    const ShaderStage& stage = atlas.stages[0];
    EXPECT_EQ(stage.flags, 1u);
    EXPECT_EQ(stage.opacityFile, "");
    EXPECT_EQ(stage.columns, 4u);
    EXPECT_EQ(stage.rows, 2u);
    EXPECT_EQ(stage.frameCount, 8u);
    EXPECT_EQ(stage.speed, 10.0f);
    EXPECT_EQ(stage.addressU, 1u);
    EXPECT_EQ(stage.addressV, 1u);
    // The last argument decides the addressing: true gives 0 where the false above gave 1.
    EXPECT_EQ(ShaderDescriptor("", 0, 1, 1, 5, 0.0f, "x.png", true).stages[0].addressV, 0u);

    // AddStage returns the index of the new stage. With both places taken, a further call throws
    // before changing anything, so the count stays at 2 and the hash covers just the first two
    // names.
    ShaderDescriptor two;
    EXPECT_EQ(two.AddStage(0, "a", 0, 1, 1, 0, 0.0f, "", 0), 0u);
    EXPECT_EQ(two.AddStage(0, "b", 0, 1, 1, 0, 0.0f, "", 0), 1u);
    try
    {
        two.AddStage(0, "c", 0, 1, 1, 0, 0.0f, "", 0);
        ADD_FAILURE() << "a third stage was added";
    }
    catch (const FatalError& error)
    {
        EXPECT_EQ(error.message, "Shader Stages: buffer is overflowed");
    }
    EXPECT_EQ(two.stageCount, 2u);
    // The hash adds up the characters of the names: 97 + 98 = 195.
    EXPECT_EQ(two.hash, static_cast<std::uint32_t>('a' + 'b'));
}

TEST(ShaderDescriptor, StageFileNamesSearchExistingFiles)
{
    struct Case
    {
        const char* name;
        std::string colour;
        std::string opacity;
        std::set<std::string> existing;
        std::string expectedColour;
        std::string expectedOpacity;
    };
    // The cases pin the search order: dds before the rest, jp2 before jpg, the given extension
    // before bmp, and bmp before png. A dds or png found in place of another format brings its own
    // alpha, so the opacity name is emptied.
    const Case cases[] = {
        {"dds wins and brings alpha", "a.png", "m.bmp", {"data\\a.dds", "data\\a.png"}, "data\\a.dds", ""},
        {"jpeg stands in for png", "a.png", "", {"data\\a.jpg"}, "data\\a.jpg", ""},
        {"jp2 before jpg", "a.bmp", "", {"data\\a.jpg", "data\\a.jp2"}, "data\\a.jp2", ""},
        {"as given before bmp", "a.tga", "", {"data\\a.tga", "data\\a.bmp"}, "data\\a.tga", ""},
        {"bmp before png", "a.tga", "", {"data\\a.bmp", "data\\a.png"}, "data\\a.bmp", ""},
        {"png found drops opacity", "a.tga", "m.bmp", {"data\\a.png", "data\\m.bmp"}, "data\\a.png", ""},
        {"nothing found keeps names", "a.tga", "M.TGA", {}, "data\\a.tga", "data\\m.tga"},
        {"opacity search", "a.tga", "m.tga", {"data\\m.bmp", "data\\m.jpg"}, "data\\a.tga", "data\\m.jpg"},
        {"opacity never takes dds", "a.tga", "m.tga", {"data\\m.dds"}, "data\\a.tga", "data\\m.tga"},
        {"absolute names keep their drive", "Z:\\x\\a.tga", "", {"z:\\x\\a.jpg"}, "z:\\x\\a.jpg", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Adding the stage in code leaves out any material folder, so the "data\" prefix in the
        // results comes from the name search. A name with a drive letter does not get it.
        ShaderDescriptor descriptor;
        descriptor.AddStage(0, c.colour, 0, 1, 1, 0, 0.0f, c.opacity, 0);
        std::vector<std::string> names;
        // The test supplies the existence check itself, so no files are needed and each case
        // decides exactly what the search can find.
        descriptor.GetStageFileNames(0, names,
                                     [&c](const std::string& name) { return c.existing.count(name) > 0; });
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], c.expectedColour);
        EXPECT_EQ(names[1], c.expectedOpacity);
    }
}

TEST(ShaderDescriptor, NumberedStageFileNames)
{
    // With no file ever found, the names come back as numbered, without a change of extension.
    const auto none = [](const std::string&) { return false; };
    struct Case
    {
        const char* name;
        std::uint32_t mode;
        std::uint32_t frames;
        std::uint32_t flags;
        std::string colour;
        std::string opacity;
        std::vector<std::string> expected; // first pair, then last pair
    };
    // The number of digits follows the last frame index. Twelve frames end at 11 and replace two
    // characters; ten end at 9 and replace one, so "fire00" runs to "fire09". A frame count of 120
    // needs three characters, which "a" lacks, so that name stays as it is.
    const Case cases[] = {
        {"twelve frames", 2, 12, 0, "fire00.png", "", {"data\\fire00.png", "", "data\\fire11.png", ""}},
        {"ten frames keep one digit",
         2,
         10,
         0,
         "fire00.png",
         "",
         {"data\\fire00.png", "", "data\\fire09.png", ""}},
        {"both numbered",
         4,
         3,
         0,
         "g5.tga",
         "m7.tga",
         {"data\\g0.tga", "data\\m0.tga", "data\\g2.tga", "data\\m2.tga"}},
        {"opacity numbered",
         3,
         2,
         0,
         "g.tga",
         "m1.tga",
         {"data\\g.tga", "data\\m0.tga", "data\\g.tga", "data\\m1.tga"}},
        {"zero frames is one", 2, 0, 0, "f7.tga", "", {"data\\f0.tga", "", "data\\f0.tga", ""}},
        {"name too short to number", 2, 120, 0, "a.tga", "", {"data\\a.tga", "", "data\\a.tga", ""}},
        {"atlas has one texture", 1, 8, 0, "f00.tga", "", {"data\\f00.tga", "", "data\\f00.tga", ""}},
        {"no texture files", 2, 4, 4, "f0.tga", "", {"", "", "", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderDescriptor descriptor;
        descriptor.AddStage(c.mode, c.colour, c.flags, 1, 1, c.frames, 1.0f, c.opacity, 0);
        std::vector<std::string> names;
        descriptor.GetStageFileNames(0, names, none);
        // Modes from 2 up give a pair of names for each frame and at least one pair; modes 0 and 1
        // give a single pair whatever their frame count.
        const std::size_t frames = c.mode >= 2 ? std::max(c.frames, 1u) : 1u;
        ASSERT_EQ(names.size(), 2 * frames);
        EXPECT_EQ(names[0], c.expected[0]);
        EXPECT_EQ(names[1], c.expected[1]);
        // The last pair shows that numbering reaches the final frame, so the frames between need
        // no listing.
        EXPECT_EQ(names[names.size() - 2], c.expected[2]);
        EXPECT_EQ(names[names.size() - 1], c.expected[3]);
    }
}

TEST_F(MaterialFiles, StageFileNamesAskTheFileManager)
{
    // The contents are placeholders, since only the existence of the files is asked for.
    temp.Write("data/a.dds", "d");
    temp.Write("data/a.png", "p");
    temp.Write("data/b.jpg", "j");
    ShaderDescriptor descriptor("a.png", "");
    descriptor.AddStage(0, "B.png", 0, 1, 1, 0, 0.0f, "", 0);
    std::vector<std::string> names;
    // Without a check passed in, the descriptor asks the published file manager, which finds a.dds
    // ahead of the a.png that was named.
    descriptor.GetStageFileNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"data\\a.dds", ""}));
    // The list still holds the first stage's names; a result of exactly one pair shows that the
    // call replaces its contents.
    descriptor.GetStageFileNames(1, names);
    EXPECT_EQ(names, (std::vector<std::string>{"data\\b.jpg", ""}));
}

TEST(ShaderDescriptor, SharingAndHash)
{
    const auto make = [](std::uint32_t mode, std::uint32_t frames, std::uint32_t stageFlags,
                         const char* colour, const char* opacity)
    {
        ShaderDescriptor descriptor;
        descriptor.AddStage(mode, colour, stageFlags, 2, 2, frames, 5.0f, opacity, 1);
        return descriptor;
    };
    const ShaderDescriptor base = make(2, 4, 0, "f0.png", "m.png");

    // Everything changed here affects how a texture is drawn but not which texture is loaded, so
    // it must not prevent sharing. Stage flags 3 sets bits 0 and 1 together.
    ShaderDescriptor coloured = base;
    coloured.colours[0] = {0.5f, 0.5f, 0.5f, 0.5f};
    coloured.flags = 1;
    coloured.sourceBlend = 4;
    coloured.stages[0].addressU = 0;
    coloured.stages[0].scaleU = 3.0f;
    coloured.stages[0].flags = 3;
    ShaderDescriptor flagged = base;
    // Bit 1 of the descriptor's own flags does count, unlike bit 0, which the descriptor above
    // sets.
    flagged.flags = 2;

    struct Case
    {
        const char* name;
        ShaderDescriptor a;
        ShaderDescriptor b;
        bool shareable;
    };
    // An atlas and a plain picture both load one texture, so mode, layout and frame count do not
    // matter between them. For numbered stages the count decides how many files are loaded, so 4
    // and 5 frames must not share.
    const Case cases[] = {
        {"colours, blending, addressing, stage bits 0-1", base, coloured, true},
        {"stage flag bit 2", base, make(2, 4, 4, "f0.png", "m.png"), false},
        {"descriptor flag bit 1", base, flagged, false},
        {"numbered frame count", base, make(2, 5, 0, "f0.png", "m.png"), false},
        {"numbered mode against atlas", base, make(1, 4, 0, "f0.png", "m.png"), false},
        {"atlas against picture", make(1, 4, 0, "f.png", ""), make(0, 0, 0, "f.png", ""), true},
        {"atlas layout and speed", make(1, 4, 0, "f.png", ""), make(1, 9, 0, "f.png", ""), true},
        {"opacity file", base, make(2, 4, 0, "f0.png", "n.png"), false},
        {"same hash, other names", make(0, 0, 0, "ab", ""), make(0, 0, 0, "ba", ""), false},
        {"stage count", base, ShaderDescriptor(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both directions are tested, since the answer must not depend on which descriptor is
        // asked.
        EXPECT_EQ(c.a.IsShareableWith(c.b), c.shareable);
        EXPECT_EQ(c.b.IsShareableWith(c.a), c.shareable);
        // Shareable descriptors must have equal hashes, or a lookup by hash would miss them. The
        // reverse does not hold: "ab" and "ba" both sum to 195, so the names still have to be
        // compared.
        if (c.shareable)
        {
            EXPECT_EQ(c.a.hash, c.b.hash);
        }
    }

    // Characters count signed.
    EXPECT_EQ(make(0, 0, 0, "\xE9", "a").hash, static_cast<std::uint32_t>(-23 + 'a'));
}

TEST(MaterialTool, PrintsTheDescriptorAndItsResolvedTextures)
{
    TestSupport::TempFolder temp;
    MaterialRecord record;
    record.sourceBlend = 4;
    // The destination blend is left at its default, which the tool prints as the 0 in "blend 4 0".
    record.stages = {Stage(2, "Spark0.png", "")};
    record.stages[0].frameCount = 2;
    record.stages[0].speed = 1.5f;
    temp.Write("fx/spark.nvs", AsText(::Formats::WriteMaterial(record)));
    // Only the second frame has a file, and with another extension, so one run shows both
    // outcomes: frame 0 keeps its png name and frame 1 resolves to the jpg.
    temp.Write("fx/spark1.jpg", "a picture in name only");
    // Resolved names come out in lower case, so the expected folder is lowered as well, while the
    // stored colour name keeps the drive path as given.
    const std::string folder = Nerovane::ToLower(temp.DrivePath()) + "\\fx\\";

    const auto [status, output] = TestSupport::RunTool("material " + (temp.Path() / "fx/spark.nvs").string());
    EXPECT_EQ(status, 0);
    // Each line is searched for separately, so neither their order nor additional output from the
    // tool matters.
    for (const std::string& line : {std::string("blend 4 0\n"), std::string("stages 1\n"),
                                    std::string("stage 0 flags 0 mode 2 frames 2 speed 1.5 atlas 1x1\n"),
                                    "  colour \"" + temp.DrivePath() + "\\fx\\spark0.png\"\n",
                                    "stage 0 frame 0: \"" + folder + "spark0.png\" \"\"\n",
                                    "stage 0 frame 1: \"" + folder + "spark1.jpg\" \"\"\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "in\n" << output;

    // Five bytes are too few even for the header, where this text would follow a four-byte length,
    // so the tool has to exit with status 1.
    temp.Write("fx/bad.nvs", "NVSRF");
    EXPECT_EQ(TestSupport::RunTool("material " + (temp.Path() / "fx/bad.nvs").string()).first, 1);
}
