/*
 * Runs the image tool on a TGA, a DDS and a truncated PNG. Each PNG it writes is loaded back
 * through Image::LoadFromFile and compared byte for byte, so the tool's decoding and its PNG
 * output are checked together. The exit status is 0 for success, 1 for an input that can't be read
 * and 2 for a missing argument.
 */
#include "ImageFixtures.h"

#include "formats/DdsWriter.h"
#include "formats/TgaWriter.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace Nerovane;
using namespace RenderTest;

using TestSupport::RunTool;

TEST(ImageTool, DecodesWithTheEngineReadersAndWritesPng)
{
    TestSupport::TempFolder folder;
    const std::string root = folder.Path().string();
    const Picture picture = MakePicture(5, 3, 4);
    const std::vector<std::uint8_t> tga =
        Formats::WriteTga(picture.View(), {.runLength = true, .topOrigin = true});
    folder.Write("In.TGA", std::string(tga.begin(), tga.end()));
    // One DXT1 block of opaque red, decoded by the tool (no device takes blocks).
    const std::vector<std::uint8_t> dds =
        Formats::WriteDds({4, 4, "DXT1", 1}, {{0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0}});
    folder.Write("in.dds", std::string(dds.begin(), dds.end()));
    folder.Write("cut.png", "\x89PNG\r\n");

    EXPECT_EQ(RunTool("image " + root + "/In.TGA " + root + "/tga.png"),
              std::make_pair(0, root + "/In.TGA: 5x3, 32 bits per pixel\n"));
    Image decoded;
    ASSERT_TRUE(decoded.LoadFromFile(folder.DrivePath() + "\\tga.png", true));
    EXPECT_EQ(Bytes(decoded), picture.pixels);

    EXPECT_EQ(RunTool("image " + root + "/in.dds " + root + "/dds.png").first, 0);
    ASSERT_TRUE(decoded.LoadFromFile(folder.DrivePath() + "\\dds.png", true));
    // Both endpoint colours of the block are 0xF800, full red in 5-6-5 bits stored low byte first,
    // and the zero index bits pick the first one for each of the 4 x 4 pixels.
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 16; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    EXPECT_EQ(Bytes(decoded), red);

    const auto [status, output] = RunTool("image " + root + "/cut.png " + root + "/out.png");
    EXPECT_EQ(status, 1);
    // The message names the file by its drive path, although the tool was given the path under
    // root.
    EXPECT_NE(output.find("Incorrect \"" + folder.DrivePath() + "\\cut.png\" file format"), std::string::npos)
        << output;
    EXPECT_EQ(RunTool("image only-one-argument").first, 2);
}
