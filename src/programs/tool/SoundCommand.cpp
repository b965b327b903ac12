/// @file
/// nerovane-tool sound: decodes a sound file through the engine's readers and
/// writes what they deliver as 16-bit PCM WAV, for listening and comparing.
#include "ToolCommand.h"

#include "audio/SoundFileReader.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "formats/WavWriter.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{

/// Every byte the reader delivers from its first sample to its end.
std::vector<std::uint8_t> DecodeAll(Nerovane::SoundFileReader& reader)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(0x10000);
    reader.Open();
    for (bool end = false; !end;)
    {
        // Set before each call because the reader fills it; the bytes are appended before the loop
        // tests the end flag, so a last piece that arrives together with the flag is kept.
        std::uint32_t got = 0;
        reader.Read(piece.data(), static_cast<std::uint32_t>(piece.size()), got, end);
        // Only the first got bytes belong to this read. After a short read the rest of the piece
        // still holds older data.
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + got);
        // An empty read also ends the loop, so a reader that delivers nothing without raising the
        // end flag cannot keep it spinning.
        if (got == 0)
            break;
    }
    reader.Close();
    return bytes;
}

// Eight-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes
// 32512. Any other depth is read as little-endian pairs: 0x34 0x12 gives 0x1234. The pair loop
// tests i + 1 rather than subtracting from the size, which would wrap on empty input; an odd last
// byte is dropped.
std::vector<std::int16_t> ToSixteenBit(const std::vector<std::uint8_t>& bytes, std::uint32_t bits)
{
    std::vector<std::int16_t> samples;
    if (bits == 8)
        for (const std::uint8_t byte : bytes)
            samples.push_back(static_cast<std::int16_t>((byte - 128) * 256));
    else
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
    return samples;
}

int RunSound(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2)
        return Tool::ToolFailure("sound", "expects a sound file and an output WAV file");
    // A drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    const std::string here = Platform::ToDrivePath(std::filesystem::current_path().string());
    // Its address is published, so this local must outlive the reader, which is declared later in
    // the inner block and destroyed first.
    Nerovane::FileManager files("data", 0, here, false);
    Nerovane::FileManager::Publish(&files);
    try
    {
        const auto reader = Nerovane::CreateSoundFileReader(path);
        const std::vector<std::uint8_t> bytes = DecodeAll(*reader);
        // The format is asked for after DecodeAll has closed the reader, so the getters have to
        // stay valid past Close.
        const auto record = Formats::PcmWav16(ToSixteenBit(bytes, reader->GetBitsPerSample()),
                                              reader->GetChannels(), reader->GetSampleRate());
        const std::vector<std::uint8_t> wav = Formats::WriteWav(record);
        // Opened only once decoding has succeeded, so an engine error leaves an existing output
        // file untouched.
        std::ofstream out(Platform::ToNativePath(arguments[1]), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // A failed open shows here too, because writing to a failed stream keeps its error state.
        if (!out)
            return Tool::ToolFailure("sound", "cannot write \"" + arguments[1] + "\"");
        // The depth and byte count are those before conversion: 1000 bytes of 8-bit sound become
        // 2000 bytes of samples in the WAV.
        std::printf("%u channel(s), %u Hz, %u bits, %zu bytes decoded\n", reader->GetChannels(),
                    reader->GetSampleRate(), reader->GetBitsPerSample(), bytes.size());
        return 0;
    }
    catch (const Nerovane::Error& error)
    {
        return Tool::ToolFailure("sound", error.message);
    }
}

const Tool::ToolCommandRegistration registration{
    {"sound",
     "  sound <file> <out.wav>                           decodes a WAV or Ogg file as the engine does",
     &RunSound}};

} // namespace
