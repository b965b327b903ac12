/// @file
/// Picture decoding on the "Images" workload of the shared benchmark
/// workloads: the 1024 x 1024 picture encoded as JPEG (quality 90, 4:2:0) and
/// as PNG (level 6, filtered, 8 KiB IDAT chunks), decoded from memory to
/// 8-bit RGB. Each file is decoded through the engine's reader (its data
/// source, rows turned bottom-up) and by the bare library on the same bytes.
///
/// Images_*_Engine  : Image::LoadFromStream over an engine file holding the
///                    bytes in memory (as a pack entry is), read in place.
/// Images_*_Library : libjpeg with jpeg_mem_src / libpng with a memory read
///                    callback, the library's defaults, rows top-down.
/// Images_TextureRebuild/N: what a texture does when its surface comes back:
///                    decode the JPEG, resize to the device maximum N (1024:
///                    no resize), build the mip chain, free the pictures.
/// The process pins itself to the core it starts on.
#include "WorkloadNoise.h"

#include "core/FileBinary.h"
#include "formats/JpegWriter.h"
#include "formats/PngWriter.h"
#include "platform/PathTranslation.h"
#include "render/Image.h"
#include "render/ImageFile.h"
#include "render/ImageStream.h"
#include "render/Texture2D.h"
#include "render/TextureFactory.h"
#include "render/TextureImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The product is 1,048,576 and still fits 32 bits, so one picture counts as 1.048576 megapixels,
// the amount of work behind each iteration's rate.
constexpr std::uint32_t kSide = 1024;
constexpr double kMegapixels = kSide * kSide / 1e6;

// The workload's picture, row 0 at the top (as the files store it).
Bytes MakePicture()
{
    Bytes rgb;
    // Reserving the full 3,145,728 bytes up front keeps the push_back calls below from
    // reallocating.
    rgb.reserve(kSide * kSide * 3);
    for (std::uint32_t y = 0; y < kSide; ++y)
    {
        for (std::uint32_t x = 0; x < kSide; ++x)
        {
            // The weights 4, 2 and 1 add up to 7, so dividing by 7 gives a weighted mean that
            // stays within the range of the three noise values.
            const std::uint32_t base = (4 * BenchSupport::Noise(1, 128, x, y) + 2 * BenchSupport::Noise(2, 32, x, y) +
                                         BenchSupport::Noise(3, 8, x, y)) / 7;
            // The mask keeps the grain between 0 and 31, and the same value serves all three
            // channels of the pixel.
            const std::uint32_t grain = BenchSupport::Hash(4, x, y) & 31;
            // Red gains a ramp from 0 at x = 0 to 80 at x = 1023. The clamp is needed before
            // narrowing: a base of 255 with full ramp and grain gives 159 + 80 + 31 = 270, which
            // would wrap to 14 in a byte.
            rgb.push_back(
                static_cast<std::uint8_t>(std::min(255u, (base * 5) / 8 + (x * 80) / 1023 + grain)));
            rgb.push_back(
                static_cast<std::uint8_t>(std::min(255u, (base * 5) / 8 + (y * 80) / 1023 + grain)));
            // Blue fades from 80 in the top left corner to 0 in the bottom right, with the grain
            // inverted. x + y is at most 2046, so the unsigned subtraction cannot wrap.
            rgb.push_back(static_cast<std::uint8_t>(
                std::min(255u, (base * 5) / 8 + ((2046 - x - y) * 40) / 1023 + (31 - grain))));
        }
    }
    return rgb;
}

std::uint32_t Crc(const Bytes& bytes)
{
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

bool EngineDecode(const Bytes& file, const char* name, Nerovane::Image& image)
{
    // The size is narrowed to a signed 32-bit count, so the bytes must stay below 2 GiB. They must
    // also outlive the stream, which is destroyed on return, while the decoded pixels stay in the
    // caller's image.
    auto binary = std::make_unique<Nerovane::FileBinary>(name, false, 0,
                                                         static_cast<std::int32_t>(file.size()), file.data());
    const std::unique_ptr<Nerovane::ImageStream> stream = Nerovane::MakeFileImageStream(std::move(binary));
    return image.LoadFromStream(*stream, name, true);
}

// The engine's decoded pixels turned top-down, as the workload's CRC-32s are taken.
std::uint32_t EngineDecodeCrc(const Bytes& file, const char* name)
{
    Nerovane::Image image;
    // A failed decode yields 0, which equals none of the expected values and so shows up as a
    // mismatch in the label.
    if (!EngineDecode(file, name, image))
        return 0;
    Bytes topDown;
    // The test comes before the decrement, so the unsigned counter visits height - 1 down to 0 and
    // a height of 0 copies nothing. Only width * 3 bytes of each row enter the checksum.
    for (std::uint32_t row = image.height; row-- > 0;)
        topDown.insert(topDown.end(), image.Row(row), image.Row(row) + std::size_t(image.width) * 3);
    return Crc(topDown);
}

struct Workload
{
    Bytes jpeg;
    Bytes png;
    std::string checks;
    // Covers the generated picture alone; a differing encoded file or decode result is told only
    // through the checks text.
    bool valid = false;
};

const Workload& GetWorkload()
{
    // Runs once, on the first call, and the benchmarks reach it before their timed loops, so
    // neither generation nor encoding is measured. The pinning done here stays in force for what
    // runs afterwards.
    static const Workload workload = []
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);

        Workload w;
        Bytes picture = MakePicture();
        // The writers take rows bottom-up: flip the top-down picture.
        Bytes bottomUp(picture.size());
        // Source row 0 lands in row 1023 of the target, and source row 1023 in row 0.
        for (std::uint32_t row = 0; row < kSide; ++row)
            std::copy_n(picture.begin() + std::ptrdiff_t(row) * kSide * 3, kSide * 3,
                        bottomUp.begin() + std::ptrdiff_t(kSide - 1 - row) * kSide * 3);
        // The view only points at the flipped rows, so that buffer has to live until both writers
        // are done.
        const Formats::PictureView view{kSide, kSide, 3, bottomUp.data()};
        w.jpeg = Formats::WriteJpeg(view, 90);
        w.png = Formats::WritePng(view);
        const std::uint32_t crcs[] = {Crc(picture), Crc(w.jpeg), Crc(w.png), EngineDecodeCrc(w.jpeg, "b.jpg"),
                                      EngineDecodeCrc(w.png, "b.png")};
        // The order follows the list above. The first and last values are equal because PNG is
        // lossless; the decoded JPEG has its own value because it is lossy.
        const std::uint32_t expected[] = {0x4d9ea4a1u, 0x7a687ce4u, 0x34197b0au, 0x4a822de0u, 0x4d9ea4a1u};
        w.checks = std::equal(std::begin(crcs), std::end(crcs), std::begin(expected))
                       ? "reference CRC-32s match"
                       : "CRC-32 differs:";
        // Only the mismatch text ends in a colon, so the last character tells which case was
        // chosen. All five values are then appended, matching ones included.
        if (w.checks.back() == ':')
        {
            for (const std::uint32_t crc : crcs)
            {
                // A space, eight hexadecimal digits and the terminator take 10 bytes.
                char text[12];
                std::snprintf(text, sizeof text, " %08x", crc);
                w.checks += text;
            }
        }
        // Only the source picture decides whether the benchmarks run. Encoders may produce other
        // bytes for the same picture, and then the figures are still reported, with the label
        // naming the difference.
        w.valid = crcs[0] == expected[0];
        return w;
    }();
    return workload;
}

// Callers return at once on false, before their timed loop, as the run has already been marked as
// skipped.
bool Prepare(benchmark::State& state)
{
    const Workload& workload = GetWorkload();
    state.SetLabel(workload.checks);
    if (!workload.valid)
        state.SkipWithError("generated picture does not match its CRC-32");
    return workload.valid;
}

void ReportRate(benchmark::State& state)
{
    // The rate divides by the measured time: 100 iterations in 0.5 s give 104.8576 / 0.5, about
    // 209.7 Mpix/s.
    state.counters["Mpix/s"] = benchmark::Counter(kMegapixels * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void DecodeWithEngine(benchmark::State& state, const Bytes& file, const char* name)
{
    if (!Prepare(state))
        return;
    for (auto _ : state)
    {
        // Declared inside the loop so that allocating and freeing the pixels is part of each
        // iteration, as in the library versions.
        Nerovane::Image image;
        if (!EngineDecode(file, name, image) || image.bitsPerPixel != 24)
            state.SkipWithError("the engine could not decode the file");
        benchmark::DoNotOptimize(image.pixels.get());
    }
    ReportRate(state);
}

void Images_Jpeg_Engine(benchmark::State& state)
{
    DecodeWithEngine(state, GetWorkload().jpeg, "bench.jpg");
}

void Images_Png_Engine(benchmark::State& state)
{
    DecodeWithEngine(state, GetWorkload().png, "bench.png");
}

void Images_Jpeg_Library(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const Bytes& file = GetWorkload().jpeg;
    for (auto _ : state)
    {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // The error manager has to be in place before the decompressor is created, since creation
        // can already report errors through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // The output dimensions are valid only after jpeg_start_decompress. For this picture a row
        // is 1024 * 3 = 3072 bytes.
        const std::size_t rowBytes = std::size_t(info.output_width) * info.output_components;
        // Left uninitialised, so the timing does not include clearing memory that the decoder
        // overwrites.
        auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * info.output_height);
        // The library advances output_scanline itself with each row it delivers, which both moves
        // the target row and ends the loop.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.get() + info.output_scanline * rowBytes;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.get());
    }
    ReportRate(state);
}

struct MemoryReader
{
    const Bytes* file = nullptr;
    // Stays at or below the file size, which the callback's remaining-bytes subtraction relies on.
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to the position, so a huge count cannot
    // overflow. With 10 bytes, position 8 and count 4, the remainder 2 is too small; png_error
    // does not return, so nothing is copied.
    if (reader->file->size() - reader->position < count)
        png_error(png, "Read Error");
    std::copy_n(reader->file->data() + reader->position, count, out);
    reader->position += count;
}

void Images_Png_Library(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const Bytes& file = GetWorkload().png;
    for (auto _ : state)
    {
        // libpng keeps a pointer to this reader, so it must live until the read structure is
        // destroyed. A fresh one per iteration starts again at byte 0.
        MemoryReader reader{&file, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &reader, ReadFromMemory);
        png_read_info(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * height);
        std::vector<png_bytep> rows(height);
        // The row pointers all lead into the single pixel block, row i at i * rowBytes, so
        // png_read_image fills it contiguously.
        for (png_uint_32 i = 0; i < height; ++i)
            rows[i] = pixels.get() + i * rowBytes;
        png_read_image(png, rows.data());
        // Reads on through the closing chunk, so the whole file is consumed within the timing.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.get());
    }
    ReportRate(state);
}

// Makes no textures: both overrides return null. It serves to carry the inherited maximum texture
// size to the TextureImage under test.
class BenchDevice : public Nerovane::TextureFactory
{
public:
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string&, std::unique_ptr<Nerovane::Image>,
                                                       std::unique_ptr<Nerovane::Image>, bool, bool) override
    {
        return nullptr;
    }
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string&, const std::string&,
                                                       const std::string&, bool, bool) override
    {
        return nullptr;
    }
};

void Images_TextureRebuild(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "nerovane-bench-image.jpg";
    {
        const Bytes& file = GetWorkload().jpeg;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the texture loads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    BenchDevice device;
    // Set before the first Load, so that the limit is already in effect when the picture is
    // rebuilt.
    device.maxTextureWidth = device.maxTextureHeight = static_cast<std::uint32_t>(state.range(0));
    Nerovane::TextureImage texture(device, Platform::ToDrivePath(path.string()), "", true);
    for (auto _ : state)
    {
        texture.Load();
        // The pixels must be touched before FreeImages releases them.
        benchmark::DoNotOptimize(texture.mipLevels.back()->pixels.get());
        texture.FreeImages();
    }
    std::filesystem::remove(path);
    // The rate counts the source picture's pixels, also when the limit of 512 shrinks the result
    // to a quarter of them.
    ReportRate(state);
}

} // namespace

// Engine and library are registered in pairs per format, so their figures run and print next to
// each other.
BENCHMARK(Images_Jpeg_Engine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Images_Jpeg_Library)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Images_Png_Engine)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Images_Png_Library)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Images_TextureRebuild)
    ->Arg(1024)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
