// WAV files: the header, the chunk walk (sizes of any value, chunks in any
// order) and reading the data, including data shorter than stated.
#include "FuzzTarget.h"
#include "SoundFuzz.h"

#include "formats/WavWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SoundFuzz::Run("wav", data, size);
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    for (const std::uint32_t bits : {8u, 16u})
        for (const std::uint32_t channels : {1u, 2u})
        {
            Formats::WavRecord record;
            record.bitsPerSample = bits;
            record.channels = channels;
            record.data.assign(96 * channels * bits / 8, 0x40);
            record.dataFirst = bits == 16;
            if (channels == 2)
                record.extraChunks.push_back({"LIST", FuzzInput(5, 0x20)});
            seeds.push_back(Formats::WriteWav(record));
        }
    return seeds;
}
