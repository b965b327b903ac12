/*
 * Builds a RIFF/WAVE file in memory from a record of format fields, sample bytes and extra chunks.
 * WriteWav collects the chunks in their own buffer first, because the RIFF header before them
 * needs their total size. The format fields are written as given and are not checked against the
 * sample data. PcmWav16 fills such a record from 16-bit samples, ready to be adjusted or passed to
 * WriteWav.
 */
#include "formats/WavWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

namespace
{

void PutChunk(std::vector<std::uint8_t>& out, const std::string& id, const std::vector<std::uint8_t>& body)
{
    // An id always takes four bytes: a shorter one is padded with spaces and a longer one is cut.
    for (std::size_t i = 0; i < 4; ++i)
        PutU8(out, i < id.size() ? static_cast<std::uint8_t>(id[i]) : ' ');
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<std::uint8_t> FormatBody(const WavRecord& record)
{
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 22050 Hz the byte rate below is
    // 88200.
    const std::uint32_t blockAlign = record.channels * record.bitsPerSample / 8;
    std::vector<std::uint8_t> body;
    PutU16(body, record.formatTag);
    PutU16(body, record.channels);
    PutU32(body, record.sampleRate);
    PutU32(body, record.sampleRate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, record.bitsPerSample);
    return body;
}

} // namespace

std::vector<std::uint8_t> WriteWav(const WavRecord& record)
{
    std::vector<std::uint8_t> chunks;
    for (const WavChunk& chunk : record.extraChunks)
        PutChunk(chunks, chunk.id, chunk.body);
    if (record.dataFirst)
        PutChunk(chunks, "data", record.data);
    PutChunk(chunks, "fmt ", FormatBody(record));
    if (!record.dataFirst)
        PutChunk(chunks, "data", record.data);
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own eight bytes of id and size; the 4 stands for "WAVE".
    PutU32(out, static_cast<std::uint32_t>(4 + chunks.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

WavRecord PcmWav16(const std::vector<std::int16_t>& samples, std::uint32_t channels, std::uint32_t sampleRate)
{
    WavRecord record;
    record.channels = channels;
    record.sampleRate = sampleRate;
    record.bitsPerSample = 16;
    record.data.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples)
        PutU16(record.data, static_cast<std::uint16_t>(sample));
    return record;
}

} // namespace Formats
