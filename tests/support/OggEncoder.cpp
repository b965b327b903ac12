/*
 * Encodes 16-bit samples in memory into a complete Ogg Vorbis stream, and makes tones to feed it.
 * Samples go to the encoder block by block; after each block the finished packets are drained into
 * the Ogg stream and its full pages copied to the result. The three header packets have to come
 * first, and an empty write at the end makes the encoder give up what it still holds.
 */
#include "support/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace TestSupport
{

namespace
{

// The page points into memory owned by the stream and reused by later calls, so its bytes are
// copied at once.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

/// Moves every finished packet of the encoder into the stream and every full page into `out`.
void Drain(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
           std::vector<std::uint8_t>& out)
{
    // One block can yield several packets or none, hence the nested loops that run until each
    // stage is empty.
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
        {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0)
                Append(out, page);
        }
    }
}

} // namespace

std::vector<std::uint8_t> EncodeOgg(const std::vector<std::int16_t>& samples, std::uint32_t channels,
                                    std::uint32_t sampleRate, const OggEncoding& encoding)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate),
                               encoding.quality) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, encoding.serial);

    std::vector<std::uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing closes the header pages even when they aren't full, so that audio begins on a fresh
    // page as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // A trailing incomplete frame is dropped: 5 stereo samples give 2 frames. `channels` has to be
    // above zero.
    const std::size_t frames = samples.size() / channels;
    for (std::size_t start = 0; start < frames; start += encoding.blockFrames)
    {
        // The last block takes the rest: 10000 frames go in as 4096, 4096 and 1808.
        const std::size_t count = std::min(encoding.blockFrames, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i)
            for (std::uint32_t c = 0; c < channels; ++c)
                buffer[c][i] = static_cast<float>(samples[(start + i) * channels + c]) / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        Drain(dsp, block, stream, out);
    }
    // Zero frames mark the end of the stream; the drain after it fetches the last packets.
    vorbis_analysis_wrote(&dsp, 0);
    Drain(dsp, block, stream, out);
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // Block and encoder state go before the info they were set up from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<std::int16_t> ToneSamples(std::uint32_t frames, std::uint32_t channels, std::uint32_t sampleRate)
{
    std::vector<std::int16_t> samples(std::size_t{frames} * channels);
    const double rate = sampleRate;
    for (std::uint32_t i = 0; i < frames; ++i)
        for (std::uint32_t c = 0; c < channels; ++c)
        {
            // Channel 0 sounds at 440 Hz and channel 1 at 550 Hz, both with 1234 Hz added. The
            // amplitudes sum to 0.6 at most, so the conversion can't overflow.
            const double t = i / rate;
            const double value = 0.4 * std::sin(2.0 * std::numbers::pi * (440.0 + 110.0 * c) * t) +
                                 0.2 * std::sin(2.0 * std::numbers::pi * 1234.0 * t);
            samples[std::size_t{i} * channels + c] = static_cast<std::int16_t>(value * 32767.0);
        }
    return samples;
}

} // namespace TestSupport
