/*
 * Runs the sound tool as a program and compares the WAV files it writes, byte for byte, with files
 * built in the test. The expected samples come from a hand-made table for 8-bit WAV and from
 * libvorbisfile for Ogg, since a lossy format cannot be compared with the tone that was encoded.
 */
#include "AudioFixtures.h"

#include "formats/WavWriter.h"
#include "support/OggEncoder.h"
#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

using namespace AudioTest;

namespace
{

int RunTool(const std::string& arguments)
{
    return TestSupport::RunTool(arguments).first;
}

/// What libvorbisfile itself decodes from an Ogg file: 16-bit little-endian samples, interleaved.
std::vector<std::int16_t> LibraryOggSamples(const std::string& path)
{
    OggVorbis_File file;
    // A file that cannot be opened gives no samples, which the caller's check of the sample count
    // turns into a failure.
    if (ov_fopen(path.c_str(), &file) != 0)
        return {};
    std::vector<std::int16_t> samples;
    char buffer[4096];
    int section = 0;
    long got = 0;
    // A call may return less than the buffer holds, so reading goes on until 0 at the end of the
    // stream or a negative error code.
    while ((got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section)) > 0)
        for (long at = 0; at + 1 < got; at += 2)
            samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(buffer[at]) |
                                                        static_cast<std::uint8_t>(buffer[at + 1]) << 8));
    ov_clear(&file);
    return samples;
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
    // An unsigned 8-bit sample b becomes (b - 128) * 256: 0x00 gives -32768, 0x80 gives 0, 0xFF
    // gives 127 * 256 = 32512 and 0x81 gives 256.
    const Bytes expected = Formats::WriteWav(Formats::PcmWav16({-32768, 0, 32512, 256}, 2, 8000));
    const std::string out = temp.Read("out.wav");
    EXPECT_EQ(Bytes(out.begin(), out.end()), expected);

    const Bytes ogg = TestSupport::EncodeOgg(TestSupport::ToneSamples(1000, 1, 11025), 1, 11025);
    temp.Write("in.ogg", std::string(ogg.begin(), ogg.end()));
    ASSERT_EQ(
        RunTool("sound " + (temp.Path() / "in.ogg").string() + " " + (temp.Path() / "ogg.wav").string()), 0);
    const std::vector<std::int16_t> decoded = LibraryOggSamples((temp.Path() / "in.ogg").string());
    ASSERT_EQ(decoded.size(), 1000u);
    const Bytes expectedOgg = Formats::WriteWav(Formats::PcmWav16(decoded, 1, 11025));
    const std::string oggWav = temp.Read("ogg.wav");
    EXPECT_EQ(Bytes(oggWav.begin(), oggWav.end()), expectedOgg) << "the decoded samples, mono at 11025 Hz";

    // Four bytes of a header are no readable sound, and the tool must say so with exit status 1.
    temp.Write("bad.wav", "RIFF");
    EXPECT_EQ(RunTool("sound " + (temp.Path() / "bad.wav").string() + " " + (temp.Path() / "x.wav").string()),
              1);
}

} // namespace
