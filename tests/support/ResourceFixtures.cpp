/// @file
/// Resource files made by the format writers for tests and benchmarks.
#include "support/ResourceFixtures.h"

#include "formats/MaterialWriter.h"
#include "formats/ModelWriter.h"
#include "formats/ParticleSystemWriter.h"
#include "formats/PngWriter.h"
#include "formats/TexturePackWriter.h"

#include <fstream>

namespace TestSupport
{

namespace
{

// The part after the last "/", or the whole name when it has none. A material names its pictures
// without a folder: for "ui/panel" the stage says "panel.png", while the file is written as
// "ui/panel.png" below the data folder.
std::string FileName(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

/// "<name>.srf" with one stage of "<name>.png", plus the numbered stage when asked for.
void WriteMaterialFiles(const std::filesystem::path& data, const std::string& name, std::uint32_t numberedFrames)
{
    Formats::MaterialRecord material;
    Formats::MaterialStageRecord stage;
    stage.colourFile = FileName(name) + ".png";
    material.stages.push_back(stage);
    // Seed 1 belongs to this picture; the numbered ones start at seed 2, so a test can tell the
    // first stage from the second by colour.
    WriteBytes(data, name + ".png", PicturePng(8, 1));
    if (numberedFrames > 0)
    {
        Formats::MaterialStageRecord numbered;
        numbered.mode = 2;
        numbered.frameCount = numberedFrames;
        numbered.speed = 10.0f;
        // The reader numbers the digits before the extension, as wide as the last frame's number.
        numbered.colourFile = FileName(name) + "_" + std::string(std::to_string(numberedFrames - 1).size(), '0') +
                              ".png";
        material.stages.push_back(numbered);
        for (std::uint32_t i = 0; i < numberedFrames; ++i)
        {
            std::string digits = std::to_string(i);
            // Pads with zeros to the width of the last number. With 12 frames the last is "11", so
            // frame 3 becomes "03"; with 10 frames the last is "9" and nothing is padded.
            digits.insert(0, std::to_string(numberedFrames - 1).size() - digits.size(), '0');
            WriteBytes(data, name + "_" + digits + ".png", PicturePng(8, i + 2));
        }
    }
    WriteBytes(data, name + ".srf", Formats::WriteMaterial(material));
}

} // namespace

void WriteBytes(const std::filesystem::path& folder, const std::string& relative, const Bytes& bytes)
{
    const std::filesystem::path file = folder / relative;
    std::filesystem::create_directories(file.parent_path());
    // An existing file is replaced whole. The temporary stream closes at the end of the statement,
    // so the bytes can be read back as soon as this returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes PicturePng(std::uint32_t side, std::uint32_t seed)
{
    std::vector<std::uint8_t> pixels;
    // Red rises with x, green with y, and blue depends on the seed alone. The cast to a byte
    // wraps: x = 7 with seed 4 gives 112 + 160 = 272, stored as 16. In pictures wider than 16
    // pixels the pattern therefore repeats every 16 pixels.
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
            for (const std::uint32_t channel : {x * 16 + seed * 40, y * 16, seed * 90})
                pixels.push_back(static_cast<std::uint8_t>(channel));
    return Formats::WritePng(Formats::PictureView{side, side, 3, pixels.data()});
}

Bytes KeyFramedRectangle(std::uint32_t frames, const std::function<Corners(std::uint32_t)>& corners,
                         float framesPerSecond)
{
    Formats::ModelRecord model;
    model.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
    model.frameCount = frames;
    model.framesPerSecond = framesPerSecond;
    // Two triangles sharing the diagonal from corner 2 to corner 0. They index the four corners of
    // a single frame, and every frame uses them again.
    model.indices = {0, 1, 2, 2, 3, 0};
    // Counts the vertices of one frame, not of the whole list: 3 frames store 12 vertices and 3
    // boxes while this stays 4.
    model.vertexCount = 4;
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        // The corners must be added in this order, bottom left, bottom right, top right, top left,
        // because the indices above rely on it.
        const auto [left, bottom, right, top] = corners(frame);
        model.vertices.insert(model.vertices.end(), {{0, 0, {0, 0, 1}, {left, bottom, 0}},
                                                     {1, 0, {0, 0, 1}, {right, bottom, 0}},
                                                     {1, 1, {0, 0, 1}, {right, top, 0}},
                                                     {0, 1, {0, 0, 1}, {left, top, 0}}});
        model.boxes.push_back({{left, bottom, 0}, {right, top, 0}});
    }
    return Formats::WriteModel(model);
}

Bytes KeyFramedQuad(std::uint32_t frames)
{
    return KeyFramedRectangle(frames, [](std::uint32_t frame) {
        // Half the width, growing with the frame: 0.5 at frame 0 and 0.8 at frame 3. The height
        // stays 1, so a test can tell the frame from the width alone.
        const float w = 0.5f + 0.1f * static_cast<float>(frame);
        return Corners{-w, -0.5f, w, 0.5f};
    });
}

void WriteQuadModel(const std::filesystem::path& data, const std::string& name, std::uint32_t frames,
                    std::uint32_t numberedFrames)
{
    WriteMaterialFiles(data, name, numberedFrames);
    WriteBytes(data, name + ".nvm", KeyFramedQuad(frames));
}

void WriteParticles(const std::filesystem::path& data, const std::string& name)
{
    WriteMaterialFiles(data, name, 0);
    Formats::ParticleSystemRecord system;
    // The other fields keep the record's defaults; a test that needs particular ones uses the
    // overload taking a record.
    system.particleCount = 16;
    WriteBytes(data, name + ".nps", Formats::WriteParticleSystem(system));
}

void WriteParticles(const std::filesystem::path& data, const std::string& name,
                    const Formats::ParticleSystemRecord& record)
{
    WriteMaterialFiles(data, name, 0);
    WriteBytes(data, name + ".nps", Formats::WriteParticleSystem(record));
}

void WriteScreenQuad(const std::filesystem::path& data, const std::string& name, float width, float height)
{
    Formats::ModelRecord model;
    model.flags = Formats::ModelStatic | Formats::ModelTriangleList;
    model.indices = {0, 1, 2, 2, 3, 0};
    model.vertexCount = 4;
    model.vertices = {{0, 0, {0, 0, 1}, {0, 0, 0}},
                      {1, 0, {0, 0, 1}, {width, 0, 0}},
                      {1, 1, {0, 0, 1}, {width, height, 0}},
                      {0, 1, {0, 0, 1}, {0, height, 0}}};
    model.boxes = {{{0, 0, 0}, {width, height, 0}}};
    WriteMaterialFiles(data, name, 0);
    // Must follow `WriteMaterialFiles`, which has just written an 8 x 8 picture under this name;
    // this one replaces it.
    WriteBytes(data, name + ".png", PicturePng(256, 3));
    WriteBytes(data, name + ".nvm", Formats::WriteModel(model));
}

void WritePathModel(const std::filesystem::path& data, const std::string& name,
                    const std::vector<std::array<float, 2>>& path, float framesPerSecond)
{
    // Holds `path` by reference, which is enough because `KeyFramedRectangle` calls it only before
    // returning. The frame count passed below is the path's length, so the index stays in range;
    // an empty path gives a model without frames. A point (5, 3) gives the square from (4, 2) to
    // (6, 4).
    const auto square = [&path](std::uint32_t frame) {
        const auto [x, y] = path[frame];
        return Corners{x - 1, y - 1, x + 1, y + 1};
    };
    WriteMaterialFiles(data, name, 0);
    WriteBytes(data, name + ".nvm",
               KeyFramedRectangle(static_cast<std::uint32_t>(path.size()), square, framesPerSecond));
}

void WriteTexturePackFiles(const std::filesystem::path& data, const std::string& name)
{
    // The pack and its material share one base name: "ui/panel" gives "ui/panel.tpf",
    // "ui/panel.srf" and "ui/panel.png".
    WriteMaterialFiles(data, name, 0);
    WriteBytes(data, name + ".tpf", Formats::WriteTexturePack({{"frame", {{0, {{0, 0}, {1, 1}, {0, 0}}}}}}));
}

} // namespace TestSupport
