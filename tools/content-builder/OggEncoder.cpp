/// @file
/// Ogg Vorbis encoding.
#include "OggEncoder.h"

#include "Recipe.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace Content
{

namespace
{

// Encodes interleaved float samples into an Ogg Vorbis file held in memory. EncodeOgg sets up an
// Encoder, writes the three Vorbis header packets, then feeds the samples in chunks and calls
// Drain after each one. Drain carries the data from analysis block to packet to page, and Append
// copies the finished page into the output. That copy has to happen at once, because an ogg_page
// merely points into the stream's own buffers, which later calls reuse. A last write of zero
// frames ends the stream before the final drain and flush.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

/// The encoder's state, cleared in reverse order of set-up.
struct Encoder
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};

    // The set-up order is fixed: the dsp state is built from info and the block from the dsp
    // state, so info must hold its final settings first.
    Encoder(std::uint32_t channels, std::uint32_t sampleRate, float quality, int serial)
    {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate),
                                   quality) != 0)
        {
            // The destructor does not run for an object whose constructor throws, so info is
            // released by hand here. Nothing else has been set up yet.
            vorbis_info_clear(&info);
            throw RecipeError("the Vorbis encoder refuses these channels, rate or quality");
        }
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
    }
    // The dsp state keeps a pointer to info and the block one to the dsp state. A copy would point
    // into the original and free the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder()
    {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    /// Moves every finished packet into the stream and every full page into `out`.
    void Drain(std::vector<std::uint8_t>& out)
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is asked for here, since the bitrate engine takes the block on the next
            // line and hands the packets out in the inner loop.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                // A page comes out once enough data has gathered; the rest stays in the stream for
                // later packets or the closing flush.
                while (ogg_stream_pageout(&stream, &page) != 0)
                    Append(out, page);
            }
        }
    }
};

} // namespace

std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, std::uint32_t channels,
                                    std::uint32_t sampleRate, float quality, int serial)
{
    Encoder encoder(channels, sampleRate, quality, serial);
    std::vector<std::uint8_t> out;
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &headerComment);
    ogg_stream_packetin(&encoder.stream, &headerCode);
    ogg_page page;
    // Flushing forces the headers out on pages of their own, since Vorbis audio has to begin on a
    // fresh page.
    while (ogg_stream_flush(&encoder.stream, &page) != 0)
        Append(out, page);

    // A frame is one sample per channel. An incomplete last frame is dropped: 7 stereo samples
    // give 3 frames.
    const std::size_t frames = samples.size() / channels;
    constexpr std::size_t kChunk = 4096;
    for (std::size_t start = 0; start < frames; start += kChunk)
    {
        // The last chunk takes what is left: 10000 frames go in as 4096, 4096 and 1808.
        const std::size_t count = std::min(kChunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        // libvorbis wants one array per channel, so the interleaved samples are split up. In
        // stereo, start 4096, i 1 and c 1 read sample 8195.
        for (std::size_t i = 0; i < count; ++i)
            for (std::uint32_t c = 0; c < channels; ++c)
                buffer[c][i] = samples[(start + i) * channels + c];
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        encoder.Drain(out);
    }
    // Zero frames tell libvorbis that the input has ended, so it releases the blocks it still
    // holds back and marks the last packet as the end of the stream.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    encoder.Drain(out);
    while (ogg_stream_flush(&encoder.stream, &page) != 0)
        Append(out, page);
    return out;
}

} // namespace Content
