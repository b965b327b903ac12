/// @file
/// Material descriptors: constructors, the material file reader, stage file
/// names with the search for existing files, sharing and hashing.
#include "render/ShaderDescriptor.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/VersionedFileHeader.h"

#include <cstdio>
#include <memory>

namespace Nerovane
{

namespace
{

/// Material files are read into memory up to this size.
constexpr std::uint32_t kMemoryThreshold = 0x800000;

// The range test relies on the numbered modes having the consecutive values 2 to 4. Modes 0 and 1,
// and larger values read from a file, count as not numbered.
bool IsNumbered(std::uint32_t mode)
{
    return mode >= ShaderAnimationNumberedColour && mode <= ShaderAnimationNumberedBoth;
}

/// The opacity file of the code constructors: none for "32bit" (the colour file's own alpha), else the
/// option.
std::string OpacityFromOption(const std::string& option)
{
    return option == "32bit" ? std::string() : option;
}

/// Frame `index` of a numbered name: the digits before the extension replaced by the index, as wide as the
/// last frame's number. A name too short to hold the digits stays as it is.
std::string NumberedName(const std::string& name, std::uint32_t index, std::uint32_t frames)
{
    // With "fire00.jpg" and 12 frames, last is "11" and suffix is 3 + 1 + 2 = 6, so "fire" is kept
    // and frame 7 becomes "fire07.jpg".
    const std::string extension = GetFileExtension(name);
    const std::string last = UIntToString(frames - 1, 0);
    const std::size_t suffix = extension.size() + 1 + last.size();
    // Without this test the unsigned subtraction below would wrap for a short name.
    if (name.size() < suffix)
        return name;
    return name.substr(0, name.size() - suffix) + UIntToString(index, static_cast<unsigned>(last.size())) +
           "." + extension;
}

// Works on its own copy of the name, so FindFile can try one extension after another from the same
// original.
std::string WithExtension(std::string name, const char* extension)
{
    ChangeFileExtension(extension, name);
    return name;
}

using Exists = std::function<bool(const std::string&)>;

/// The first of the listed candidates that exists, else the name as given.
std::string FindFile(const std::string& name, std::initializer_list<const char*> extensions,
                     const Exists& exists)
{
    for (const char* extension : extensions)
    {
        // An empty entry in the list stands for the unchanged name, which gives the file as
        // written its own place in the middle of the search order.
        const std::string candidate = *extension != '\0' ? WithExtension(name, extension) : name;
        if (exists(candidate))
            return candidate;
    }
    // The name is not cleared when nothing matches, so Shader still asks the texture cache for it.
    return name;
}

/// Colour: a DDS file wins and carries its own alpha, then JPEG 2000, JPEG, the name itself, BMP, PNG.
void ResolveFrame(std::string& colour, std::string& opacity, const Exists& exists)
{
    if (!colour.empty())
    {
        // With both wall.dds and wall.jpg present, "wall.jpg" becomes "wall.dds" and the opacity
        // name is emptied, even if an opacity file was named and exists.
        const std::string dds = WithExtension(colour, "dds");
        if (exists(dds))
        {
            colour = dds;
            opacity.clear();
            return;
        }
        // The order matters more than the extension given: "a.bmp" turns into "a.jpg" when both
        // exist, since jpg is tried before the name itself.
        colour = FindFile(colour, {"jp2", "jpg", "", "bmp", "png"}, exists);
        // PNG carries its own alpha.
        if (HasFileExtension("png", colour))
            opacity.clear();
    }
    // Reached with an empty colour name too, so an opacity name is resolved on its own; after a
    // PNG colour it is already empty and stays so.
    if (!opacity.empty())
        opacity = FindFile(opacity, {"jp2", "jpg", "", "bmp"}, exists);
}

// An empty name must stay empty, because ResolveFrame and Shader take that to mean there is no
// file.
std::string DataName(const std::string& name)
{
    return name.empty() ? name : ToLower(AddDataFolder(name));
}

// Separate statements fix the read order as x, y, z, w; four reads passed as the arguments of one
// function call would have no fixed order.
Vector4 ReadColour(FileBinary& file)
{
    Vector4 colour;
    colour.x = ReadValue<float>(file);
    colour.y = ReadValue<float>(file);
    colour.z = ReadValue<float>(file);
    colour.w = ReadValue<float>(file);
    return colour;
}

/// A bare texture name is taken to sit beside its material file.
void PlaceBeside(std::string& name, const std::string& directory)
{
    // Names with a directory of their own or a leading backslash are left alone. With directory
    // "stone", "wall.jpg" becomes "stone\wall.jpg".
    if (name.empty() || directory.empty() || !GetFileDirectory(name).empty() || name[0] == '\\')
        return;
    name = directory + "\\" + name;
}

} // namespace

// An atlas counts as one because its frames share a picture. The result is at least 1, so a valid
// stage always yields a name pair and the frames - 1 in NumberedName cannot wrap below zero.
std::uint32_t ShaderStage::TextureFrames() const
{
    return IsNumbered(mode) && frameCount > 1 ? frameCount : 1;
}

// Turns the FileError from ReadFile into an Error with the same text, the type that
// ShaderManager::LoadShaderUser catches to fall back to a default descriptor.
ShaderDescriptor::ShaderDescriptor(const std::string& path)
{
    try
    {
        ReadFile(path);
    }
    catch (const FileError& error)
    {
        if (MessageManager* log = MessageManager::Get())
            log->LogError(error.message);
        throw Error(error.message);
    }
}

ShaderDescriptor::ShaderDescriptor(const std::string& colourFile, const std::string& option)
{
    const bool blended = !option.empty();
    flags = blended ? 1 : 0;
    sourceBlend = blended ? 4 : 0;
    destinationBlend = blended ? 5 : 0;
    // The 0 or 1 in flags also serves as the stage flags, since ShaderStageBlended is 1 as well.
    // An empty colour name adds no stage, which the animated constructor relies on when it
    // delegates here.
    if (!colourFile.empty())
        AddStage(ShaderAnimationNone, colourFile, flags, 1, 1, 1, 0.0f, OpacityFromOption(option), 0);
}

ShaderDescriptor::ShaderDescriptor(const std::string& option, std::uint32_t mode, std::uint32_t columns,
                                   std::uint32_t rows, std::uint32_t frameCount, float speed,
                                   const std::string& colourFile, bool clamp)
    : ShaderDescriptor(std::string(), option)
{
    // The delegated constructor has set the blend fields and added no stage, so this one gets
    // index 0. Lower-casing the option first makes "32BIT" count as "32bit".
    AddStage(mode, colourFile, ShaderStageBlended, columns, rows, frameCount, speed,
             OpacityFromOption(ToLower(option)), clamp ? 0 : 1);
}

std::uint32_t ShaderDescriptor::AddStage(std::uint32_t mode, const std::string& colourFile,
                                         std::uint32_t stageFlags, std::uint32_t columns, std::uint32_t rows,
                                         std::uint32_t frameCount, float speed,
                                         const std::string& opacityFile, std::uint32_t addressMode)
{
    static const std::string kOverflow = "Shader Stages: buffer is overflowed";
    // Checked before anything is written, so a full descriptor keeps its stages, count and hash
    // when this throws.
    if (stageCount >= kMaxStages)
    {
        if (MessageManager* log = MessageManager::Get())
            log->LogFatalError(kOverflow);
        throw FatalError(kOverflow);
    }
    ShaderStage& stage = stages[stageCount];
    // The slot goes back to its defaults first, so the fields without a parameter start at scale
    // 1, offset 0 and current frame 0.
    stage = ShaderStage{};
    stage.flags = stageFlags;
    stage.mode = mode;
    stage.columns = columns;
    stage.rows = rows;
    // A still stage stores 0 whatever was passed, such as the 1 from the single-texture
    // constructor.
    stage.frameCount = mode != ShaderAnimationNone ? frameCount : 0;
    stage.speed = speed;
    stage.colourFile = ToLower(colourFile);
    stage.opacityFile = ToLower(opacityFile);
    stage.addressU = addressMode;
    stage.addressV = addressMode;
    ++stageCount;
    // Must follow the increment, because UpdateHash sums only the stages below stageCount.
    UpdateHash();
    return stageCount - 1;
}

void ShaderDescriptor::ReadFile(const std::string& path)
{
    FileManager* files = FileManager::Get();
    if (files == nullptr)
        throw FileError(OpenErrorMessage(path));
    const std::unique_ptr<FileBinary> file = files->OpenFile(AddDataFolder(path), false, kMemoryThreshold);
    ReadVersionedFileHeader(*file, "NVSRF", kFileVersion, path);

    // Each read moves the file forward, so the order of these statements is the file layout:
    // flags, four colours, two material values, two blend factors, stage count. Moving or dropping
    // one would shift every field after it.
    flags = ReadValue<std::uint32_t>(*file);
    for (Vector4& colour : colours)
        colour = ReadColour(*file);
    materialValueA = ReadValue<std::uint32_t>(*file);
    materialValueB = ReadValue<std::uint32_t>(*file);
    sourceBlend = ReadValue<std::uint32_t>(*file);
    destinationBlend = ReadValue<std::uint32_t>(*file);
    const std::uint32_t count = ReadValue<std::uint32_t>(*file);
    // More stages than a descriptor holds is bad data like any other, not a reason to end the program.
    if (count > kMaxStages)
        throw FileError(HeaderFormatMessage(path));

    // Taken from the path as passed in, without the data folder, because GetStageFileNames adds
    // that folder later through DataName.
    const std::string directory = GetFileDirectory(path);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t stageFlags = ReadValue<std::uint32_t>(*file);
        const std::uint32_t mode = ReadValue<std::uint32_t>(*file);
        std::uint32_t frameCount = 0;
        float speed = 0.0f;
        std::uint32_t columns = 1;
        std::uint32_t rows = 1;
        // Frame count and speed are present in the file only for animated stages, and columns and
        // rows only for an atlas. Reading them for other modes would consume the bytes of the
        // fields that follow.
        if (mode != ShaderAnimationNone)
        {
            frameCount = ReadValue<std::uint32_t>(*file);
            speed = ReadValue<float>(*file);
        }
        if (mode == ShaderAnimationAtlas)
        {
            columns = ReadValue<std::uint32_t>(*file);
            rows = ReadValue<std::uint32_t>(*file);
        }
        // Every numbered frame is a texture of its own.
        if (IsNumbered(mode) && frameCount > kMaxNumberedFrames)
            throw FileError(HeaderFormatMessage(path));
        std::string colourFile;
        std::string opacityFile;
        file->ReadString(colourFile);
        file->ReadString(opacityFile);
        // AddStage resets the whole slot, so the address modes and the transform can be filled in
        // only afterwards; the address mode of 0 passed here is overwritten by the next two reads.
        const std::uint32_t index =
            AddStage(mode, colourFile, stageFlags, columns, rows, frameCount, speed, opacityFile, 0);
        ShaderStage& stage = stages[index];
        stage.addressU = ReadValue<std::uint32_t>(*file);
        stage.addressV = ReadValue<std::uint32_t>(*file);
        stage.scaleU = ReadValue<float>(*file);
        stage.scaleV = ReadValue<float>(*file);
        stage.offsetU = ReadValue<float>(*file);
        stage.offsetV = ReadValue<float>(*file);
        PlaceBeside(stage.colourFile, directory);
        PlaceBeside(stage.opacityFile, directory);
    }
    // AddStage hashed the names before PlaceBeside added directories to them. The hash has to
    // match the final names, since IsShareableWith compares it and ShaderManager uses it as its
    // key.
    UpdateHash();
}

void ShaderDescriptor::GetStageFileNames(std::uint32_t stage, std::vector<std::string>& names) const
{
    const FileManager* files = FileManager::Get();
    // Without a file manager every candidate counts as absent, so the names keep the extensions
    // they were given.
    GetStageFileNames(stage, names,
                      [files](const std::string& name)
                      { return files != nullptr && files->FileExists(name); });
}

void ShaderDescriptor::GetStageFileNames(std::uint32_t stageIndex, std::vector<std::string>& names,
                                         const Exists& exists) const
{
    // Cleared before the range test, so an index past the last stage gives an empty list and not
    // the names of an earlier call; Shader reuses one vector for its stages.
    names.clear();
    if (stageIndex >= stageCount)
        return;
    const ShaderStage& stage = stages[stageIndex];
    const std::uint32_t frames = stage.TextureFrames();
    // Sized before the no-textures test, so such a stage still reports an empty pair per frame and
    // Shader gives it null slots.
    names.assign(2 * static_cast<std::size_t>(frames), std::string());
    if ((stage.flags & ShaderStageNoTextures) != 0)
        return;
    // A name that is not numbered is repeated for every frame: in mode 3 each frame pairs the same
    // colour file with its own opacity file.
    const bool numberColour =
        stage.mode == ShaderAnimationNumberedColour || stage.mode == ShaderAnimationNumberedBoth;
    const bool numberOpacity =
        stage.mode == ShaderAnimationNumberedOpacity || stage.mode == ShaderAnimationNumberedBoth;
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        std::string colour = numberColour ? NumberedName(stage.colourFile, i, frames) : stage.colourFile;
        std::string opacity = numberOpacity ? NumberedName(stage.opacityFile, i, frames) : stage.opacityFile;
        colour = DataName(colour);
        opacity = DataName(opacity);
        // Comes after the numbering, which needs the digits in front of the original extension.
        // Each frame is resolved by itself, so frame 0 may be a DDS file and frame 1 a JPEG.
        ResolveFrame(colour, opacity, exists);
        names[2 * static_cast<std::size_t>(i)] = colour;
        names[2 * static_cast<std::size_t>(i) + 1] = opacity;
    }
}

bool ShaderDescriptor::IsShareableWith(const ShaderDescriptor& other) const
{
    // The hash is a cheap first filter; the names are still compared below because different names
    // can have equal sums. The shift drops the blending bit, so flags 0 and 1 can share while 0
    // and 2 cannot.
    if (hash != other.hash || (flags >> 1) != (other.flags >> 1) || stageCount != other.stageCount)
        return false;
    for (std::uint32_t i = 0; i < stageCount; ++i)
    {
        const ShaderStage& a = stages[i];
        const ShaderStage& b = other.stages[i];
        // Ignores the blended and random start bits, which do not affect which files are loaded: 1
        // and 3 both shift to 0, while ShaderStageNoTextures shifts to 1.
        if ((a.flags >> 2) != (b.flags >> 2))
            return false;
        // Mode and frame count decide the file names of numbered stages. The other modes load one
        // texture, so a still stage and an atlas of the same picture can share.
        if ((IsNumbered(a.mode) || IsNumbered(b.mode)) && (a.mode != b.mode || a.frameCount != b.frameCount))
            return false;
        if (a.colourFile != b.colourFile || a.opacityFile != b.opacityFile)
            return false;
    }
    return true;
}

// Adds up the characters of all stage file names, so order does not count: "ab" and "ba" both give
// 97 + 98 = 195. Characters are taken as signed; a byte of 0xFF lowers the sum by 1, wrapping
// modulo 2^32. Call it again after changing a name directly.
void ShaderDescriptor::UpdateHash()
{
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < stageCount; ++i)
        for (const std::string* text : {&stages[i].colourFile, &stages[i].opacityFile})
            for (const char c : *text)
                sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    hash = sum;
}

std::string DescribeShader(const ShaderDescriptor& descriptor)
{
    std::string text;
    char line[256];
    // Copies as many characters as snprintf reports, so every formatted line has to fit in the 256
    // characters of the buffer.
    auto add = [&text, &line](int length) { text.append(line, static_cast<std::size_t>(length)); };
    add(std::snprintf(line, sizeof line, "flags %u\nblend %u %u\n", descriptor.flags, descriptor.sourceBlend,
                      descriptor.destinationBlend));
    for (int i = 0; i < 4; ++i)
    {
        const Vector4& c = descriptor.colours[i];
        add(std::snprintf(line, sizeof line, "colour %d %g %g %g %g\n", i, c.x, c.y, c.z, c.w));
    }
    add(std::snprintf(line, sizeof line, "values %u %u\nhash %u\nstages %u\n", descriptor.materialValueA,
                      descriptor.materialValueB, descriptor.hash, descriptor.stageCount));
    // The second condition keeps the loop inside the array even if the public stageCount was set
    // above the limit.
    for (std::uint32_t i = 0; i < descriptor.stageCount && i < ShaderDescriptor::kMaxStages; ++i)
    {
        const ShaderStage& s = descriptor.stages[i];
        add(std::snprintf(line, sizeof line, "stage %u flags %u mode %u frames %u speed %g atlas %ux%u\n", i,
                          s.flags, s.mode, s.frameCount, s.speed, s.columns, s.rows));
        // File names can be of any length, so they are appended directly and do not pass through
        // the fixed buffer.
        text += "  colour \"" + s.colourFile + "\"\n  opacity \"" + s.opacityFile + "\"\n";
        add(std::snprintf(line, sizeof line, "  address %u %u scale %g %g offset %g %g\n", s.addressU,
                          s.addressV, s.scaleU, s.scaleV, s.offsetU, s.offsetV));
    }
    return text;
}

} // namespace Nerovane
