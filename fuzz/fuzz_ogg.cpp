// Ogg Vorbis files through vorbisfile and the engine's file callbacks: page
// and packet damage, holes, cut streams and lying granule positions.
#include "FuzzTarget.h"
#include "SoundFuzz.h"

#include "support/OggEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SoundFuzz::Run("ogg", data, size);
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using TestSupport::EncodeOgg;
    using TestSupport::ToneSamples;
    std::vector<FuzzInput> seeds;
    seeds.push_back(EncodeOgg(ToneSamples(3000, 1, 22050), 1, 22050));
    seeds.push_back(EncodeOgg(ToneSamples(5000, 2, 44100), 2, 44100));
    // Two chained streams.
    FuzzInput chained = EncodeOgg(ToneSamples(2000, 1, 11025), 1, 11025, {.serial = 1});
    const FuzzInput second = EncodeOgg(ToneSamples(2000, 2, 22050), 2, 22050, {.serial = 2});
    chained.insert(chained.end(), second.begin(), second.end());
    seeds.push_back(chained);
    return seeds;
}
