// Fuzz target: PNG pictures through the engine's libpng read callback.
#include "ImageFuzz.h"

#include "formats/PngWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPicture(data, size, "fuzz.png");
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // Width, height and channels must match the values handed to WritePng below, which gets only a
    // bare pointer to the pixels.
    const auto rgb = SeedPixels(11, 5, 3);
    const auto rgba = SeedPixels(6, 6, 4);
    const auto grey = SeedPixels(7, 3, 1);
    // Each channel adds 60 and each pixel 0, 1 or 2, so the 36 pixels share three colours, the
    // first being 0, 60, 120, 180.
    std::vector<std::uint8_t> fewColours(6 * 6 * 4);
    for (std::size_t i = 0; i < fewColours.size(); ++i)
        fewColours[i] = static_cast<std::uint8_t>((i % 4) * 60 + (i / 4) % 3);
    using namespace Formats;
    return {WritePng({11, 5, 3, rgb.data()}), WritePng({6, 6, 4, rgba.data()}, {.interlaced = true}),
            WritePng({7, 3, 1, grey.data()}),
            WritePng({6, 6, 4, fewColours.data()}, {.colour = PngColour::Palette})};
}
