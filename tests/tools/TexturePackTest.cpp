/*
 * Checks loading of texture packs, which map texture names to lists of rectangles over one
 * material. Packs are written with the format writers into a temporary data folder and read back
 * through the published file and shader managers. Besides the contents, the tests follow the
 * shader manager's list of users: a living pack accounts for one entry, and a destroyed or failed
 * pack must leave none. Damaged files are checked by their exact error text where the damage is
 * known, and by the kind of message where a file is cut at every length.
 */
#include "tools/TexturePack.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "formats/ByteWriter.h"
#include "formats/MaterialWriter.h"
#include "formats/TexturePackWriter.h"
#include "formats/VersionedFileWriter.h"
#include "render/Shader.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/TextureDeviceDouble.h"
#include "render/TextureImage.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Formats::TexturePackTextureRecord;
using GameTools::TexturePack;
using GameTools::TextureRectangle;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Built from the whole range, so zero bytes inside the binary data survive the change to a string.
std::string Text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Chosen for the edges of the format: names that differ only in case, an empty name, a texture
// without rectangles, a negative index, the largest 32-bit index and a negative zero. All of them
// must load as they are.
const std::vector<TexturePackTextureRecord> kTextures = {
    {"ui/button", {{3, {{0.25f, 0.5f}, {0.75f, 1.0f}, {-2.0f, 4.5f}}}, {-7, {{1e-3f, 2e6f}, {0, 0}, {1, 1}}}}},
    {"Ui/Button", {{0, {{0, 0}, {1, 1}, {0, 0}}}}},
    {"empty", {}},
    {"", {{2147483647, {{-0.0f, 3}, {5, 6}, {7, 8}}}}},
};

// Handlers are tried in order, so FileError is matched first and gets a prefix. No expected
// message carries that prefix, so a failure that arrives as a FileError does not pass for a plain
// Error. Other exception types are not caught here.
std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Nerovane::FileError& error)
    {
        return "FileError " + error.message;
    }
    catch (const Nerovane::Error& error)
    {
        return error.message;
    }
    return "no error";
}

class TexturePackTest : public ::testing::Test
{
protected:
    TexturePackTest()
    {
        Nerovane::FileManager::Publish(&files);
        Nerovane::ShaderManager::Publish(&materials);
        temp.Write("data/packs/ui.srf", Text(Formats::WriteMaterial({})));
    }

    void WritePack(const std::string& bytes) const { temp.Write("data/packs/ui.tpf", bytes); }

    // The order matters: the file manager's initializer reads the folder's path, and the shader
    // manager is built on the device, so both must be declared after what they use.
    TestSupport::CapturedLog log;
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    RenderTest::DeviceDouble device;
    Nerovane::ShaderManager materials{device};
};

// Floats are compared by their bits, because -0.0 equals 0.0 under == and a lost sign would go
// unnoticed. The size check ends the helper early, before an index could run past the shorter
// list.
void ExpectSame(const std::vector<TextureRectangle>& read,
                const std::vector<Formats::TexturePackRectangleRecord>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].index, written[i].index);
        for (int p = 0; p < 3; ++p)
            for (int v = 0; v < 2; ++v)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(read[i].pairs[p][v]),
                          std::bit_cast<std::uint32_t>(written[i].pairs[p][v]));
    }
}

TEST_F(TexturePackTest, ReadsEveryTextureAndRectangleOverItsMaterial)
{
    WritePack(Text(Formats::WriteTexturePack(kTextures)));
    {
        const TexturePack pack("packs\\ui.tpf", false);
        EXPECT_EQ(pack.GetName(), "packs\\ui.tpf");
        ASSERT_NE(pack.GetMaterial(), nullptr);
        EXPECT_EQ(materials.users.size(), 1u);
        EXPECT_EQ(pack.GetTextures().size(), kTextures.size());
        for (const auto& texture : kTextures)
        {
            SCOPED_TRACE(texture.name);
            ASSERT_NE(pack.Find(texture.name), nullptr);
            ExpectSame(*pack.Find(texture.name), texture.rectangles);
        }
        // Lookup is case-sensitive: two other spellings of this name are in the pack, and neither
        // may answer.
        EXPECT_EQ(pack.Find("UI/BUTTON"), nullptr);
        // Checked before the material file is removed, since the second load is expected to write
        // to the log.
        EXPECT_FALSE(log.Contains("Error"));
    }
    // The inner block has ended, so the pack's destructor must have given up its use of the
    // material.
    EXPECT_TRUE(materials.users.empty());

    // Without its material file the pack loads over the default material.
    std::filesystem::remove(temp.Path() / "data" / "packs" / "ui.srf");
    const TexturePack pack("packs\\ui.tpf", true);
    EXPECT_NE(pack.GetMaterial(), nullptr);
    EXPECT_EQ(pack.GetTextures().size(), kTextures.size());
    EXPECT_TRUE(log.Contains("packs\\ui.srf"));
}

TEST_F(TexturePackTest, AFailingPackLeavesNeitherTexturesNorItsMaterial)
{
    const std::string header = "data\\packs\\ui.tpf";
    // Builds a pack with a valid header around a body written by hand: 32-bit values first, then
    // raw bytes. For example, {1} with "\5ab" announces one texture whose name has 5 bytes but
    // supplies 2.
    const auto body = [](std::initializer_list<std::uint32_t> values, const std::string& tail = "")
    {
        Bytes out;
        for (const std::uint32_t value : values)
            Formats::PutU32(out, value);
        for (const char c : tail)
            Formats::PutU8(out, static_cast<std::uint8_t>(c));
        return Text(Formats::WriteVersionedFile({"GFTPF", 101, out}));
    };
    // The texts are compared whole, including spaces and spelling. The huge counts fail at the
    // first item that is not there: after one complete texture the next name's length byte is
    // missing, and a rectangle asks for 28 bytes, an index and six floats. A name ends at its
    // first zero byte, so "a\0b" collides with "a". Explicit lengths keep the zeros in the
    // literals.
    const struct
    {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"no textures", Text(Formats::WriteTexturePack({})), "TexturePack (\"packs\\ui.tpf\"): No textures in pack"},
        {"duplicate", Text(Formats::WriteTexturePack({{"a", {{1}}}, {"b", {}}, {"a", {}}})),
         "TexturePack (\"packs\\ui.tpf \"): Texture \"a\" is dublicated"},
        {"duplicate before a zero byte", Text(Formats::WriteTexturePack({{"a", {}}, {std::string("a\0b", 3), {}}})),
         "TexturePack (\"packs\\ui.tpf \"): Texture \"a\" is dublicated"},
        {"version", Text(Formats::WriteVersionedFile({"GFTPF", 100, Formats::WriteTexturePackBody(kTextures)})),
         "Incorrect \"" + header + "\" format version (100), current is 101"},
        {"magic", Text(Formats::WriteVersionedFile({"GFTPX", 101, Formats::WriteTexturePackBody(kTextures)})),
         "Incorrect + \"" + header + "\" file format"},
        {"texture count near 2^32", body({0xFFFFFFFF}, std::string("\1x\0\0\0\0", 6)),
         "Failed to read 1 bytes from \"" + temp.DrivePath() + "\\" + header + "\" file"},
        {"rectangle count near 2^32", body({1}, std::string("\1x\xFF\xFF\xFF\xFF", 6)),
         "Failed to read 28 bytes from \"" + temp.DrivePath() + "\\" + header + "\" file"},
        {"name without bytes left", body({1}, "\5ab"),
         "Failed to read 5 bytes from \"" + temp.DrivePath() + "\\" + header + "\" file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        WritePack(c.bytes);
        EXPECT_EQ(ErrorOf([] { TexturePack("packs\\ui.tpf", false); }), c.error);
        // A constructor that throws gets no destructor call, so an empty list means the
        // constructor itself left no use of the material behind.
        EXPECT_TRUE(materials.users.empty());
    }
    std::filesystem::remove(temp.Path() / "data" / "packs" / "ui.tpf");
    EXPECT_EQ(ErrorOf([] { TexturePack("packs\\ui.tpf", false); }),
              "Failed to open \"" + temp.DrivePath() + "\\" + header + "\" file");
    EXPECT_TRUE(materials.users.empty());
}

TEST_F(TexturePackTest, EveryTruncationFailsCleanly)
{
    const Bytes body = Formats::WriteTexturePackBody(kTextures);
    const Bytes whole = Formats::WriteTexturePack(kTextures);
    // Stops one byte short of the whole file, so every length tried is a real truncation.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        // Cut as a whole file (its size field then lies), and cut with an honest size field.
        WritePack(Text(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))));
        // The cut may fall in the header or in the body, so the message differs and only the
        // presence of an error is checked.
        EXPECT_NE(ErrorOf([] { TexturePack("packs\\ui.tpf", false); }), "no error");
        EXPECT_TRUE(materials.users.empty());
        // The body is shorter than the whole file, and from this length on there is nothing left
        // to cut from it.
        if (length >= body.size())
            continue;
        WritePack(Text(Formats::WriteVersionedFile({"GFTPF", 101, Bytes(body.begin(), body.begin() + length)})));
        const std::string error = ErrorOf([] { TexturePack("packs\\ui.tpf", false); });
        // With a valid header and a matching size, the failure has to come from the body, so a
        // complaint about format or version would not pass.
        EXPECT_TRUE(error.starts_with("Failed to read ") || error.ends_with("No textures in pack")) << error;
        EXPECT_TRUE(materials.users.empty());
    }
}

TEST_F(TexturePackTest, TheDefaultPackFollowsTheMipMappingMode)
{
    for (const std::uint32_t mode : {Nerovane::MipMappingAsRequested, Nerovane::MipMappingAlways})
    {
        SCOPED_TRACE(mode);
        // Set before the pack is built, because the constructor creates the material and its
        // texture then takes up the mode.
        materials.mipMappingMode = mode;
        {
            const TexturePack pack(Nerovane::ShaderDescriptor("m.tga", ""));
            EXPECT_EQ(pack.GetName(), "default");
            ASSERT_NE(pack.GetMaterial(), nullptr);
            EXPECT_EQ(pack.GetMaterial()->shader->GetTexture(0, 0)->image->mipMapping, mode == 1);
            ASSERT_EQ(pack.GetTextures().size(), 1u);
            // The default pack has a single texture with one rectangle of index 0, whose first two
            // pairs run from (0, 0) to (1, 1).
            ExpectSame(*pack.Find("default"), {{0, {{0, 0}, {1, 1}, {0, 0}}}});
            EXPECT_EQ(materials.users.size(), 1u);
        }
        EXPECT_TRUE(materials.users.empty());
    }
}

} // namespace
