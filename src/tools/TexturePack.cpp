/// @file
/// Reading texture packs and making the default one.
#include "tools/TexturePack.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FilePaths.h"
#include "render/ShaderManager.h"
#include "tools/VersionedFile.h"

namespace GameTools
{

namespace
{

// Pairs a material instance with a table of named rectangle lists. Loading takes the material
// first and the table second, so a failed read has to give the material back; the default pack
// fills its table directly and reads no pack file. The material manager must exist when a pack is
// constructed, while removal tolerates its absence.
Nerovane::ShaderManager& Materials(const std::string& pack)
{
    Nerovane::ShaderManager* manager = Nerovane::ShaderManager::Get();
    if (manager == nullptr)
        throw Nerovane::Error("TexturePack (\"" + pack + "\"): No material manager");
    return *manager;
}

TextureRectangle ReadRectangle(Nerovane::FileBinary& file)
{
    // The record is decoded field by field from its 28 bytes: the index from bytes 0 to 3, then
    // six floats from byte 4 on, pair by pair.
    std::uint8_t bytes[sizeof(TextureRectangle)];
    file.Read(sizeof bytes, bytes);
    TextureRectangle rectangle;
    rectangle.index = Nerovane::DecodeValue<std::int32_t>(bytes);
    const std::uint8_t* next = bytes + 4;
    for (auto& pair : rectangle.pairs)
        for (float& value : pair)
        {
            value = Nerovane::DecodeValue<float>(next);
            next += 4;
        }
    return rectangle;
}

} // namespace

TexturePack::TexturePack(const std::string& path, bool temporaryTextures) : name(path)
{
    std::string materialPath = path;
    // Only the copy changes its extension; the pack's name and the table path keep the original
    // one.
    Nerovane::ChangeFileExtension("srf", materialPath);
    material = Materials(name).LoadShaderUser(materialPath, temporaryTextures);
    // A constructor that throws never reaches its destructor, so both handlers must remove the
    // material themselves.
    try
    {
        textures = ReadTable(path);
    }
    catch (const Nerovane::FileError& error)
    {
        RemoveMaterial();
        // Callers see a reader failure as the general error type with the same text; other
        // exceptions pass through unchanged.
        throw Nerovane::Error(error.message);
    }
    catch (...)
    {
        RemoveMaterial();
        throw;
    }
}

TexturePack::TexturePack(const Nerovane::ShaderDescriptor& description) : name("default")
{
    Nerovane::ShaderManager& materials = Materials(name);
    material = materials.CreateShaderUser(description, materials.mipMappingMode == Nerovane::MipMappingAlways);
    textures["default"].push_back({0, {{0, 0}, {1, 1}, {0, 0}}});
}

TexturePack::~TexturePack()
{
    RemoveMaterial();
}

void TexturePack::RemoveMaterial()
{
    // Removing an instance twice, or one the manager no longer holds, is fatal.
    Nerovane::ShaderManager* manager = Nerovane::ShaderManager::Get();
    if (manager != nullptr && material != nullptr)
        manager->RemoveShaderUser(material);
    // Clearing the pointer makes a second call harmless.
    material = nullptr;
}

TextureTable TexturePack::ReadTable(const std::string& path)
{
    // A throw anywhere below destroys this object, which abandons the open file.
    VersionedFile file(kMagic, kVersion);
    file.Open(VersionedFile::Reading, "data\\" + path);
    Nerovane::FileBinary& in = *file.GetFile();
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    if (count == 0)
        throw Nerovane::FileError("TexturePack (\"" + path + "\"): No textures in pack");
    TextureTable table;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string texture;
        in.ReadString(texture);
        // An existing name is left untouched and reported through the flag, so a repeated texture
        // is detected before its rectangles are read.
        const auto [entry, added] = table.try_emplace(texture);
        if (!added)
            throw Nerovane::FileError("TexturePack (\"" + path + " \"): Texture \"" + texture + "\" is dublicated");
        // Zero is accepted here, unlike the texture count: such a texture is found by name but has
        // an empty list.
        const auto rectangles = Nerovane::ReadValue<std::uint32_t>(in);
        for (std::uint32_t r = 0; r < rectangles; ++r)
            entry->second.push_back(ReadRectangle(in));
    }
    file.Close();
    return table;
}

const std::vector<TextureRectangle>* TexturePack::Find(const std::string& texture) const
{
    const auto found = textures.find(texture);
    // Points into the pack's own table, so it must not outlive the pack.
    return found == textures.end() ? nullptr : &found->second;
}

} // namespace GameTools
