/// @file
/// The engine's material as a plain value: blending, four colours and up to
/// two texture stages, each naming a colour file, an optional opacity file
/// and an optional frame animation (an atlas of cells, or numbered files).
/// Built in code or read from material files ("NVSRF", version 211).
#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Nerovane
{

enum ShaderAnimationMode : std::uint32_t
{
    ShaderAnimationNone = 0,
    /// One picture cut into columns x rows cells.
    ShaderAnimationAtlas = 1,
    ShaderAnimationNumberedColour = 2,
    ShaderAnimationNumberedOpacity = 3,
    ShaderAnimationNumberedBoth = 4,
};

enum ShaderStageFlags : std::uint32_t
{
    /// Set from the blending flag by the code constructors; not interpreted.
    ShaderStageBlended = 1,
    /// The frame animation starts at a random point.
    ShaderStageRandomStart = 2,
    ShaderStageNoTextures = 4,
};

struct ShaderStage
{
    std::uint32_t flags = 0;
    std::uint32_t mode = ShaderAnimationNone;
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    /// 0 for mode 0.
    std::uint32_t frameCount = 0;
    /// Frames per second of the stage's animation.
    float speed = 0.0f;
    /// Both names lower-cased when stored; the opacity file is empty when there is none.
    std::string colourFile;
    std::string opacityFile;
    /// 0 clamp, 1 wrap.
    std::uint32_t addressU = 0;
    std::uint32_t addressV = 0;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    /// Written at run time by the material instance.
    std::uint32_t currentFrame = 0;

    /// Frames with their own texture files: the frame count (at least 1) for the numbered modes, else 1.
    std::uint32_t TextureFrames() const;
};

class ShaderDescriptor
{
public:
    static constexpr std::uint32_t kMaxStages = 2;
    static constexpr std::uint32_t kFileVersion = 211;
    /// Numbered stages beyond this many frames make a material file bad.
    static constexpr std::uint32_t kMaxNumberedFrames = 10000;

    ShaderDescriptor() = default;
    /// Reads a material file (made data-relative). Logs and raises Error when it cannot be read.
    explicit ShaderDescriptor(const std::string& path);
    /// One texture; a non-empty option turns blending on and names the opacity file, except "32bit", which
    /// means the colour file's own alpha.
    ShaderDescriptor(const std::string& colourFile, const std::string& option);
    /// One texture with an explicit animation; wraps unless `clamp`.
    ShaderDescriptor(const std::string& option, std::uint32_t mode, std::uint32_t columns, std::uint32_t rows,
                     std::uint32_t frameCount, float speed, const std::string& colourFile, bool clamp);
    ShaderDescriptor(const ShaderDescriptor&) = default;
    ShaderDescriptor& operator=(const ShaderDescriptor&) = default;
    virtual ~ShaderDescriptor() = default;

    /// Returns the new stage's index; a third stage is fatal ("Shader Stages: buffer is overflowed").
    std::uint32_t AddStage(std::uint32_t mode, const std::string& colourFile, std::uint32_t stageFlags,
                           std::uint32_t columns, std::uint32_t rows, std::uint32_t frameCount, float speed,
                           const std::string& opacityFile, std::uint32_t addressMode);
    /// Per frame of the stage the pair (colour file, opacity file), data-relative, lower-cased and resolved
    /// to the files that exist (see the search order in the source): colour, opacity, colour, ...
    void GetStageFileNames(std::uint32_t stage, std::vector<std::string>& names) const;
    /// The same, testing candidates with `exists` instead of the file manager.
    void GetStageFileNames(std::uint32_t stage, std::vector<std::string>& names,
                           const std::function<bool(const std::string&)>& exists) const;
    /// Whether the two can use the same textures: equal file names and frame structure.
    bool IsShareableWith(const ShaderDescriptor& other) const;
    void UpdateHash();

    /// Bit 0: alpha blending on; the other bits take part in sharing.
    std::uint32_t flags = 0;
    Vector4 colours[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    std::uint32_t materialValueA = 0;
    std::uint32_t materialValueB = 0;
    /// The renderer's blend-factor codes, used when blending is on.
    std::uint32_t sourceBlend = 0;
    std::uint32_t destinationBlend = 0;
    std::uint32_t stageCount = 0;
    ShaderStage stages[kMaxStages];
    std::uint32_t hash = 0;

private:
    void ReadFile(const std::string& path);
};

/// The descriptor's fields as text, one per line, for tools and logs.
std::string DescribeShader(const ShaderDescriptor& descriptor);

} // namespace Nerovane
