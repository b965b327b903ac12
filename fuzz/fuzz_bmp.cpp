// Fuzz target: BMP pictures.
#include "ImageFuzz.h"

#include "formats/BmpWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPicture(data, size, "fuzz.bmp");
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // Width, height and channels here must match the numbers given to WriteBmp below, since the
    // raw pointer carries no length: 5 x 3 x 3 is 45 bytes.
    const auto rgb = SeedPixels(5, 3, 3);
    const auto rgba = SeedPixels(4, 2, 4);
    const auto grey = SeedPixels(6, 4, 1);
    const auto square = SeedPixels(16, 16, 4);
    using Formats::WriteBmp;
    // At 8 bits, a row of six grey pixels takes 6 bytes and BMP pads it to 8.
    return {WriteBmp({5, 3, 3, rgb.data()}), WriteBmp({4, 2, 4, rgba.data()}, {32, true}),
            WriteBmp({6, 4, 1, grey.data()}, {8, false}),
            WriteBmp({16, 16, 4, square.data()}, {.bitCount = 32, .infoHeaderSize = 124, .bitFields = true}),
            WriteBmp({4, 2, 4, rgba.data()}, {.bitCount = 32, .bitFields = true, .gap = 3}),
            WriteBmp({6, 4, 1, grey.data()}, {.bitCount = 8, .infoHeaderSize = 108, .gap = 2})};
}
