// Fuzz target: DDS files, with blocks kept for a device that takes DXT and
// decoded for one that does not, every level of the chain.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/DdsWriter.h"
#include "render/FileDDS.h"
#include "render/Image.h"
#include "render/ImageStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const std::uint32_t formats : {0x7C8u, 0x8u})
    {
        try
        {
            Nerovane::FileDDS dds(std::make_unique<Nerovane::MemoryImageStream>(data, size), "fuzz.dds", formats);
            for (std::uint32_t level = 0; level < dds.MipCount(); ++level)
            {
                Nerovane::Image image;
                dds.ReadLevel(image, level);
            }
        }
        catch (const Nerovane::FileError&)
        {
            // A head that cannot be read: the texture falls back to the checkerboard.
        }
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    std::vector<std::uint8_t> pixels(4 * 3 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 29);
    const Formats::PictureView picture{4, 3, 4, pixels.data()};
    std::vector<FuzzInput> seeds{Formats::WriteDds({4, 3}, {Formats::DdsPixelLevel(picture)})};
    const std::uint32_t blockBytes[] = {8, 16, 16, 16, 16};
    const char* names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
    for (int i = 0; i < 5; ++i)
    {
        std::vector<std::vector<std::uint8_t>> levels;
        for (const std::uint32_t blocks : {4u, 1u, 1u, 1u})
        {
            std::vector<std::uint8_t> level(blocks * blockBytes[i]);
            for (std::size_t k = 0; k < level.size(); ++k)
                level[k] = static_cast<std::uint8_t>(k * 53 + i);
            levels.push_back(level);
        }
        seeds.push_back(Formats::WriteDds({8, 8, names[i], 4}, levels));
    }
    return seeds;
}
