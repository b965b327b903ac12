/// @file
/// Resource files for tests and benchmarks, made by the project's own writers
/// at run time: key-framed quad models with their material and picture,
/// particle systems, pictures and texture packs, written below a data folder.
#pragma once

#include "formats/ParticleSystemWriter.h"

#include <array>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{

using Bytes = std::vector<std::uint8_t>;

/// Writes `bytes` to `folder` / `relative` ("/" separated), creating folders on the way.
void WriteBytes(const std::filesystem::path& folder, const std::string& relative, const Bytes& bytes);

/// A small opaque PNG picture whose colours follow `seed`.
Bytes PicturePng(std::uint32_t side, std::uint32_t seed);
/// Left, bottom, right and top of a rectangle.
using Corners = std::array<float, 4>;
/// A flat quad key-framed over `frames` frames (vertex animation, one box a frame), each frame the rectangle
/// `corners` gives for it.
Bytes KeyFramedRectangle(std::uint32_t frames, const std::function<Corners(std::uint32_t)>& corners,
                         float framesPerSecond = 10.0f);
/// A flat quad whose corners move over `frames` key frames (vertex animation).
Bytes KeyFramedQuad(std::uint32_t frames);

/// Below `data` (the folder that plays "data"): "<name>.nvm" (a key-framed quad), "<name>.srf" and the
/// pictures it names beside it: stage 0 "<name>.png"; with `numberedFrames` > 0 a second stage of numbered
/// pictures "<name>_<i>.png" (i from 0).
void WriteQuadModel(const std::filesystem::path& data, const std::string& name, std::uint32_t frames,
                    std::uint32_t numberedFrames = 0);
/// Below `data`: "<name>.nps" (a particle system) and "<name>.srf" with "<name>.png".
void WriteParticles(const std::filesystem::path& data, const std::string& name);
/// The same with the system `record` describes.
void WriteParticles(const std::filesystem::path& data, const std::string& name,
                    const Formats::ParticleSystemRecord& record);
/// Below `data`: "<name>.nvm" with its material and a 256 x 256 picture, a still quad from (0, 0) to
/// (`width`, `height`): a full-screen picture in GUI units.
void WriteScreenQuad(const std::filesystem::path& data, const std::string& name, float width, float height);
/// Below `data`: "<name>.nvm" with its material, a small key-framed square whose frame i is centred on
/// `path[i]`, at `framesPerSecond`: an animator path.
void WritePathModel(const std::filesystem::path& data, const std::string& name,
                    const std::vector<std::array<float, 2>>& path, float framesPerSecond);
/// Below `data`: "<name>.tpf" (a texture pack of one texture "frame") and "<name>.srf" with "<name>.png".
void WriteTexturePackFiles(const std::filesystem::path& data, const std::string& name);

} // namespace TestSupport
