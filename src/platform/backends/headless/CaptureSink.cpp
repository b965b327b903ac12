/// @file
/// The in-memory capture and its WAV writer.
#include "platform/backends/headless/CaptureSink.h"

#include <fstream>

namespace Platform
{

namespace
{

// Collects samples in memory and writes them out as a WAV file. Write appends to one growing
// vector, and WriteWav builds the header and the data as byte strings, low byte first whatever the
// host's byte order.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

} // namespace

bool CaptureSink::Open(std::uint32_t rate_)
{
    // Earlier samples stay; WriteWav labels them all with the latest rate.
    rate = rate_;
    return true;
}

void CaptureSink::Write(std::span<const std::int16_t> frames)
{
    samples.insert(samples.end(), frames.begin(), frames.end());
}

bool CaptureSink::WriteWav(const std::string& path) const
{
    const std::uint64_t dataBytes = std::uint64_t{samples.size()} * 2u;
    // The RIFF size field has 32 bits and counts 36 header bytes besides the data.
    if (dataBytes > 0xFFFFFFFFu - 36u)
        return false;
    std::string header;
    header += "RIFF";
    PutLittleEndian(header, static_cast<std::uint32_t>(36u + dataBytes), 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);
    PutLittleEndian(header, 2, 2);
    PutLittleEndian(header, rate, 4);
    // Bytes per second: two channels of two bytes make 4 per frame.
    PutLittleEndian(header, rate * 4u, 4);
    PutLittleEndian(header, 4, 2);
    PutLittleEndian(header, 16, 2);
    header += "data";
    PutLittleEndian(header, static_cast<std::uint32_t>(dataBytes), 4);

    std::string data;
    data.reserve(static_cast<std::size_t>(dataBytes));
    for (const std::int16_t sample : samples)
        PutLittleEndian(data, static_cast<std::uint16_t>(sample), 2);

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing first lets good() also report a failure to write buffered bytes.
    file.flush();
    return file.good();
}

} // namespace Platform
