// Fuzz target: TGA pictures.
#include "ImageFuzz.h"

#include "formats/TgaWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPicture(data, size, "fuzz.tga");
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    auto rgb = SeedPixels(9, 3, 3);
    // Fifteen bytes are five equal pixels of three bytes, all in the first row of nine, so the
    // run-length seed has a run to encode beside its differing pixels.
    for (std::size_t i = 0; i < 15; ++i)
        rgb[i] = 7;
    const auto rgba = SeedPixels(4, 2, 4);
    const auto grey = SeedPixels(6, 4, 1);
    using Formats::WriteTga;
    return {WriteTga({9, 3, 3, rgb.data()}),
            WriteTga({9, 3, 3, rgb.data()}, {.runLength = true, .idLength = 3}),
            WriteTga({4, 2, 4, rgba.data()}, {.topOrigin = true, .sixteenBit = true}),
            WriteTga({6, 4, 1, grey.data()}, {.runLength = true})};
}
