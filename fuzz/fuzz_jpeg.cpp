// Fuzz target: JPEG pictures through the engine's libjpeg data source.
#include "ImageFuzz.h"

#include "formats/JpegWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPicture(data, size, "fuzz.jpg");
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const auto rgb = SeedPixels(24, 17, 3);
    const auto grey = SeedPixels(9, 8, 1);
    using Formats::WriteJpeg;
    return {WriteJpeg({24, 17, 3, rgb.data()}, 80), WriteJpeg({9, 8, 1, grey.data()}, 50)};
}
