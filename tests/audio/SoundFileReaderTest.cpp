/*
 * Checks the sound file readers against files built in memory and written to a temporary game
 * folder. Well-formed WAV and Ogg files must give back exact bytes, whatever the size of the
 * pieces read and again after a rewind. Damaged, cut or unknown files must end early, play silence
 * or fail with a fixed message. ReadAll drains a reader, FailureOf turns a failed creation into
 * its message, and VorbisfileDecode supplies the reference for Ogg. Readers look files up through
 * the published file manager, so a GameData has to be alive before one is created.
 */
#include "AudioFixtures.h"

#include "audio/SoundFileReaderOGG.h"
#include "audio/SoundFileReaderWAV.h"
#include "core/Error.h"
#include "formats/WavWriter.h"
#include "support/OggEncoder.h"

#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>

#include <cstring>

using namespace Nerovane;
using namespace AudioTest;

namespace
{

/// Everything the reader delivers, in pieces of `piece` bytes; the end must come with the last piece only.
Bytes ReadAll(SoundFileReader& reader, std::uint32_t piece)
{
    Bytes all;
    Bytes buffer(piece);
    // The bound turns a reader that fails to report its end into a test failure instead of a hang.
    for (int guard = 0; guard < 100000; ++guard)
    {
        std::uint32_t got = 0;
        bool end = false;
        reader.Read(buffer.data(), piece, got, end);
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
        if (end)
            return all;
        EXPECT_EQ(got, piece) << "a short piece without the end";
    }
    ADD_FAILURE() << "no end";
    return all;
}

// Only FileError becomes text; an exception of another type passes through and fails the test by
// itself. A reader that is created after all is dropped at once.
std::string FailureOf(const std::string& name)
{
    try
    {
        CreateSoundFileReader(name);
    }
    catch (const FileError& error)
    {
        return error.message;
    }
    return "no error";
}

/// What vorbisfile gives for the bytes when it reads them from memory itself.
Bytes VorbisfileDecode(const Bytes& file)
{
    struct Memory
    {
        const Bytes* bytes;
        std::size_t position = 0;
    } memory{&file};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* destination, std::size_t size, std::size_t count,
                             void* source) -> std::size_t
    {
        auto& m = *static_cast<Memory*>(source);
        // Clamps the request to the bytes left, so a read at the end returns 0, which vorbisfile
        // takes as end of file.
        const std::size_t n = std::min(size * count, m.bytes->size() - m.position);
        std::memcpy(destination, m.bytes->data() + m.position, n);
        m.position += n;
        return n / size;
    };
    callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int
    {
        auto& m = *static_cast<Memory*>(source);
        const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m.position : m.bytes->size();
        // The sum is made in a signed type because seeks from the end or the current position can
        // carry a negative offset.
        m.position = static_cast<std::size_t>(static_cast<ogg_int64_t>(base) + offset);
        return 0;
    };
    callbacks.tell_func = [](void* source) -> long
    { return static_cast<long>(static_cast<Memory*>(source)->position); };
    // No close callback is set, so ov_clear frees only the decoder's own state and leaves the
    // memory on this stack frame alone.
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&memory, &vorbis, nullptr, 0, callbacks) < 0)
        return {};
    Bytes all;
    char buffer[4096];
    int section = 0;
    // The arguments ask for little-endian, 16-bit, signed samples. A return of 0 is the end; a
    // negative one reports a gap or damage in the stream, which is skipped while decoding goes on.
    for (long got; (got = ov_read(&vorbis, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;)
        if (got > 0)
            all.insert(all.end(), buffer, buffer + got);
    ov_clear(&vorbis);
    return all;
}

struct WavCase
{
    const char* label;
    std::uint32_t channels;
    std::uint32_t bits;
    /// An odd-sized list chunk before the format chunk (walked without a pad byte).
    bool listFirst;
    bool dataFirst;
};

class WavReaderTest : public ::testing::TestWithParam<WavCase>
{
};

TEST_P(WavReaderTest, DecodesTheExactSamples)
{
    const WavCase& c = GetParam();
    GameData game;
    Formats::WavRecord record;
    record.channels = c.channels;
    record.bitsPerSample = c.bits;
    record.sampleRate = 11025;
    // 3000 frames in each variant: 3000 bytes for Mono8, 12000 for Stereo16. Multiplying before
    // dividing by 8 keeps the integer arithmetic exact.
    record.data = PatternBytes(3000 * c.channels * c.bits / 8);
    record.dataFirst = c.dataFirst;
    if (c.listFirst)
        record.extraChunks.push_back({"LIST", PatternBytes(7, 9)});
    game.Put("sfx\\tone.wav", Formats::WriteWav(record));

    const auto reader = CreateSoundFileReader("sfx\\tone.wav");
    EXPECT_EQ(reader->GetChannels(), c.channels);
    EXPECT_EQ(reader->GetBitsPerSample(), c.bits);
    EXPECT_EQ(reader->GetSampleRate(), 11025u);
    EXPECT_EQ(reader->GetDataSize(), record.data.size());
    reader->Open();
    // Pieces of 1000 divide the data evenly, while the 777 used after the rewind leaves a short
    // last piece: 3000 bytes are three pieces of 777 and one of 669.
    EXPECT_EQ(ReadAll(*reader, 1000), record.data);
    // After the end, and after a rewind, as at first.
    std::uint32_t got = 1;
    bool end = false;
    Bytes buffer(10);
    reader->Read(buffer.data(), 10, got, end);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(end);
    reader->Rewind();
    EXPECT_EQ(ReadAll(*reader, 777), record.data);
}

// The four rows pair each sample format with a different combination of the two chunk-order flags.
INSTANTIATE_TEST_SUITE_P(Variants, WavReaderTest,
                         ::testing::Values(WavCase{"Mono8", 1, 8, false, false},
                                           WavCase{"Stereo8", 2, 8, true, false},
                                           WavCase{"Mono16", 1, 16, false, true},
                                           WavCase{"Stereo16", 2, 16, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SoundFileReader, ShortDataEndsEarly)
{
    GameData game;
    Formats::WavRecord record;
    record.data = PatternBytes(1000);
    Bytes file = Formats::WriteWav(record);
    // The data is the last thing in the file, so its size field is the four bytes just before
    // those 1000.
    PutU32At(file, file.size() - 1000 - 4, 5000); // the data chunk promises 5000 bytes
    game.Put("short.wav", file);
    const auto reader = CreateSoundFileReader("short.wav");
    // The reported size is the header's promise, not what the file holds. Callers have to rely on
    // the end flag to learn where the samples stop.
    EXPECT_EQ(reader->GetDataSize(), 5000u);
    Bytes buffer(4000);
    std::uint32_t got = 0;
    bool end = false;
    // The request for 4000 is below the promised 5000, so only the real end of the file can cut it
    // to 1000. The reader is read here straight after creation, without Open.
    reader->Read(buffer.data(), 4000, got, end);
    EXPECT_EQ(got, 1000u);
    EXPECT_TRUE(end);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 1000), record.data);

    // A data chunk header at the very end: nothing, not the header's last byte.
    Bytes empty = Formats::WriteWav(Formats::WavRecord{});
    // With no samples the file stops right after the data chunk's size field, so that field is its
    // last four bytes.
    PutU32At(empty, empty.size() - 4, 100);
    game.Put("empty.wav", empty);
    const auto emptyReader = CreateSoundFileReader("empty.wav");
    emptyReader->Open();
    emptyReader->Read(buffer.data(), 100, got, end);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(end);
}

TEST(SoundFileReader, EveryReaderAnswersAnEmptyRead)
{
    GameData game;
    game.Put("a.wav", Formats::WriteWav(Formats::PcmWav16({1, 2, 3}, 1, 22050)));
    game.Put("a.ogg", TestSupport::EncodeOgg(TestSupport::ToneSamples(2000, 1, 22050), 1, 22050));
    for (const char* name : {"a.wav", "a.ogg", ""})
    {
        const auto reader = CreateSoundFileReader(name);
        reader->Open();
        std::uint32_t got = 1;
        bool end = false;
        // A zero-byte read must report the end and must not touch the null destination.
        reader->Read(nullptr, 0, got, end);
        EXPECT_EQ(got, 0u) << name;
        EXPECT_TRUE(end) << name;
    }
}

TEST(SoundFileReader, OtherExtensionsPlaySilence)
{
    GameData game;
    // No such file is put in the folder: the extension alone decides, and the caller still gets a
    // usable reader instead of an exception.
    const auto silent = CreateSoundFileReader("music\\song.mp3");
    EXPECT_TRUE(game.log.Contains("Failed to load \"music\\song.mp3\" sound file - unknown type"));
    EXPECT_EQ(silent->GetDataSize(), 8u);
    EXPECT_EQ(silent->GetBitsPerSample(), 8u);
    EXPECT_EQ(silent->GetChannels(), 1u);
    EXPECT_EQ(silent->GetSampleRate(), 22050u);
    silent->Open();
    // 0x80 is the midpoint of unsigned 8-bit samples, hence silence. Pieces of 3 take the eight
    // bytes as 3, 3 and 2.
    EXPECT_EQ(ReadAll(*silent, 3), Bytes(8, 0x80));

    // The warning above also contains "sound file", so it has to be cleared before the next check.
    game.log.Clear();
    CreateSoundFileReader("");
    EXPECT_FALSE(game.log.Contains("sound file"));

    // Stored in lower case and asked for in upper case, so both the choice by extension and the
    // file lookup must ignore case.
    game.Put("upper.wav", Formats::WriteWav(Formats::PcmWav16({7}, 1, 8000)));
    EXPECT_EQ(CreateSoundFileReader("UPPER.WAV")->GetSampleRate(), 8000u);
}

TEST(SoundFileReader, BadWavFilesFailWithTheirReason)
{
    GameData game;
    const Bytes good = Formats::WriteWav(Formats::PcmWav16({1, 2, 3, 4}, 1, 22050));
    // Offsets in a plain file: 4 RIFF size, 12 "fmt ", 16 its size, 20 tag, 22 channels, 24 rate, 34 bits,
    // 36 "data", 40 its size.
    struct Case
    {
        const char* label;
        std::size_t offset;
        std::uint32_t value;
        std::size_t bytes; // 4: a u32; 2: a u16
        const char* reason;
    };
    // Each row spoils one field. Adding 1 to a chunk tag alters its first letter, since tags are
    // stored low byte first. With a format size of 8 the walk resumes at 28 and takes bytes 32 to
    // 35 as a chunk size: block align 2 and 16 bits read together as 0x00100002, far beyond the
    // end.
    const Case cases[] = {
        {"size zero", 4, 0, 4, "no RIFF header"},
        {"not RIFF", 0, 0x46464952 + 1, 4, "no RIFF header"},
        {"float samples", 20, 3, 2, "no format chunk"},
        {"three channels", 22, 3, 2, "no format chunk"},
        {"no channels", 22, 0, 2, "no format chunk"},
        {"no rate", 24, 0, 4, "no format chunk"},
        {"24 bits", 34, 24, 2, "no format chunk"},
        {"format longer than the file", 16, 1000, 4, "no format chunk"},
        {"format chunk size wrapping 32 bits", 16, 0xFFFFFFF8u, 4, "no format chunk"},
        {"short format chunk skipped past the end", 16, 8, 4, "no format chunk"},
        {"no data chunk", 36, 0x61746164 + 1, 4, "no data chunk"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Starts from the intact file every time, so a failure can come only from the one field
        // changed.
        Bytes file = good;
        if (c.bytes == 4)
            PutU32At(file, c.offset, c.value);
        else
        {
            // Writes just two bytes, because the neighbouring field must survive: the tag at 20 is
            // followed directly by the channel count at 22.
            file[c.offset] = static_cast<std::uint8_t>(c.value);
            file[c.offset + 1] = static_cast<std::uint8_t>(c.value >> 8);
        }
        game.Put("bad.wav", file);
        EXPECT_EQ(FailureOf("bad.wav"),
                  std::string("Failed to load \"data\\bad.wav\" sound file - ") + c.reason);
    }

    // A chunk whose size wraps the position to just before itself must not make the walk go round forever.
    Formats::WavRecord looping;
    looping.extraChunks.push_back({"JUNK", Bytes(8)});
    Bytes wrapped = Formats::WriteWav(looping);
    // The chunk's contents start at 20, and 20 + 0xFFFFFFF8 is 12 in 32 bits, the chunk's own
    // header. A walk that trusted the sum would come back here for good.
    PutU32At(wrapped, 16, 0xFFFFFFF8u);
    game.Put("wrap.wav", wrapped);
    EXPECT_EQ(FailureOf("wrap.wav"), "Failed to load \"data\\wrap.wav\" sound file - no format chunk");

    // Ten bytes hold the RIFF tag, the size and half of the next four-byte field, so that third
    // read fails.
    game.Put("tiny.wav", Bytes(good.begin(), good.begin() + 10));
    // Read and open failures name the full path on the drive, while the format failures above name
    // the path from the data folder.
    const std::string folder = game.folder.DrivePath() + "\\data\\";
    EXPECT_EQ(FailureOf("tiny.wav"), "Failed to read 4 bytes from \"" + folder + "tiny.wav\" file");
    // The format chunk's contents start at 20 and need 16 bytes, but a file of 30 has only 10
    // left.
    game.Put("cut.wav", Bytes(good.begin(), good.begin() + 30));
    EXPECT_EQ(FailureOf("cut.wav"), "Failed to read 16 bytes from \"" + folder + "cut.wav\" file");
    EXPECT_EQ(FailureOf("missing.wav"), "Failed to open \"" + folder + "missing.wav\" file");
}

TEST(SoundFileReader, OggDecodesAsVorbisfile)
{
    GameData game;
    const Bytes ogg = TestSupport::EncodeOgg(TestSupport::ToneSamples(30000, 2, 44100), 2, 44100);
    game.Put("music\\theme.ogg", ogg);
    const Bytes expected = VorbisfileDecode(ogg);
    // Fatal on purpose: the reference decoder returns nothing when it cannot open the stream, and
    // two empty results would compare equal. 30000 stereo frames of 16 bits are 120000 bytes.
    ASSERT_EQ(expected.size(), 30000u * 4);

    SoundFileReaderOGG reader("music\\theme.ogg");
    EXPECT_EQ(reader.GetChannels(), 2u);
    EXPECT_EQ(reader.GetSampleRate(), 44100u);
    EXPECT_EQ(reader.GetBitsPerSample(), 16u);
    EXPECT_EQ(reader.GetDataSize(), expected.size());
    reader.Open();
    EXPECT_EQ(ReadAll(reader, 5000), expected);
    reader.Rewind();
    // One ov_read call returns at most a packet's worth of samples, so filling a piece this large
    // takes many of them.
    EXPECT_EQ(ReadAll(reader, 65536), expected);
    // A closed decoder gives nothing until it is opened again.
    reader.Close();
    std::uint32_t got = 1;
    bool end = false;
    Bytes buffer(16);
    reader.Read(buffer.data(), 16, got, end);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(end);
    // Opening again has to start from the first sample, not from where the decoder was closed.
    reader.Open();
    EXPECT_EQ(ReadAll(reader, 4096), expected);
}

TEST(SoundFileReader, BadOggFiles)
{
    GameData game;
    const Bytes ogg = TestSupport::EncodeOgg(TestSupport::ToneSamples(40000, 1, 22050), 1, 22050);
    game.Put("noise.ogg", PatternBytes(5000));
    EXPECT_EQ(FailureOf("noise.ogg"), "Failed to load \"data\\noise.ogg\" sound file - incorrect format");
    game.Put("head.ogg", Bytes(ogg.begin(), ogg.begin() + 40));
    EXPECT_EQ(FailureOf("head.ogg"), "Failed to load \"data\\head.ogg\" sound file - incorrect format");

    // Damaged pages in the middle and a cut tail: the reader decodes what it can and ends.
    struct Case
    {
        const char* label;
        Bytes file;
    };
    Bytes damaged = ogg;
    // XOR with a nonzero value changes every one of the 200 bytes.
    for (std::size_t i = ogg.size() / 3; i < ogg.size() / 3 + 200; ++i)
        damaged[i] ^= 0x5A;
    Bytes capture = ogg; // a false capture pattern inside the data
    std::memcpy(capture.data() + ogg.size() / 2, "OggS", 4);
    const Case cases[] = {{"damaged", damaged},
                          {"capture", capture},
                          {"cut", Bytes(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() * 2 / 3))}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        game.Put("bad.ogg", c.file);
        // Both outcomes are accepted: opening may fail as an incorrect format, or decoding may run
        // to an end. What is ruled out is another error or a read that goes on forever.
        try
        {
            SoundFileReaderOGG reader("bad.ogg");
            reader.Open();
            Bytes all;
            Bytes buffer(4096);
            for (bool end = false; !end;)
            {
                std::uint32_t got = 0;
                reader.Read(buffer.data(), 4096, got, end);
                all.insert(all.end(), buffer.begin(), buffer.begin() + got);
                // The whole tone is 80000 bytes, so reaching 320000 means the reader is going
                // round, and the fatal check leaves the loop.
                ASSERT_LT(all.size(), 40000u * 2 * 4) << "reads without end";
            }
            // Damage may lose samples but must not invent many: at most 8192 bytes beyond the
            // original 80000.
            EXPECT_LE(all.size(), 40000u * 2 + 8192);
        }
        catch (const FileError& error)
        {
            EXPECT_NE(error.message.find("incorrect format"), std::string::npos);
        }
    }
}

} // namespace
