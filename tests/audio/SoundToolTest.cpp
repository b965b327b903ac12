#include "AudioFixtures.h"

#include "formats/WavWriter.h"
#include "support/OggEncoder.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

using namespace AudioTest;

namespace
{

int RunTool(const std::string& arguments)
{
    return TestSupport::RunTool(arguments).first;
}

TEST(SoundTool, WritesWhatTheReadersDecodeAsSixteenBitWav)
{
    TestSupport::TempFolder temp;
    Formats::WavRecord eight;
    eight.bitsPerSample = 8;
    eight.channels = 2;
    eight.sampleRate = 8000;
    eight.data = {0x00, 0x80, 0xFF, 0x81};
    const Bytes in = Formats::WriteWav(eight);
    temp.Write("in.wav", std::string(in.begin(), in.end()));
    ASSERT_EQ(
        RunTool("sound " + (temp.Path() / "in.wav").string() + " " + (temp.Path() / "out.wav").string()), 0);
    const Bytes expected = Formats::WriteWav(Formats::PcmWav16({-32768, 0, 32512, 256}, 2, 8000));
    const std::string out = temp.Read("out.wav");
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);

    const Bytes ogg = TestSupport::EncodeOgg(TestSupport::ToneSamples(1000, 1, 11025), 1, 11025);
    temp.Write("in.ogg", std::string(ogg.begin(), ogg.end()));
    ASSERT_EQ(
        RunTool("sound " + (temp.Path() / "in.ogg").string() + " " + (temp.Path() / "ogg.wav").string()), 0);
    EXPECT_EQ(temp.Read("ogg.wav").size(), 44u + 2000u);

    temp.Write("bad.wav", "RIFF");
    EXPECT_EQ(RunTool("sound " + (temp.Path() / "bad.wav").string() + " " + (temp.Path() / "x.wav").string()),
              1);
}

} // namespace
