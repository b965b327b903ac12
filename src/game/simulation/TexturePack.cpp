/// @file
/// Reading the game's page packs and making windows of their pictures.
#include "game/simulation/TexturePack.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/StringUtils.h"
#include "gui/GUIManager.h"
#include "render/RenderLog.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/Texture2D.h"
#include "tools/VersionedFile.h"

#include <cmath>

namespace Pastrino
{

namespace
{

// Loads a picture atlas on construction: the page materials are made first, then the named
// rectangles are read, checked and each bound to one of those pages. A sprite request looks up a
// rectangle, works out its pixel size from the page's first texture, and has a new window drawn
// with the page material, its quad's texture coordinates moved onto the rectangle. Pictures hold
// plain pointers into the page list, so they are usable only until the pack removes its materials.
constexpr float kCornerTolerance = 0.0001f;

std::string PageFile(const std::string& folder, std::uint32_t page, const char* kind)
{
    return folder + "\\texture_pack_" + std::to_string(page) + "_" + kind + ".jpg";
}

/// A texture coordinate at the quad's 0 or 1 becomes the picture's own bound.
float Remapped(float coordinate, float low, float high)
{
    // The tolerance absorbs rounding: 0.99995 is within 0.0001 of 1 and becomes the high bound,
    // while 0.5 belongs to neither edge and passes through unchanged.
    if (std::fabs(coordinate) < kCornerTolerance)
        return low;
    if (std::fabs(coordinate - 1.0f) < kCornerTolerance)
        return high;
    return coordinate;
}

} // namespace

TexturePack::TexturePack(const std::string& folder) : name("data\\" + folder + "\\texture_pack.tpf")
{
    // A destructor does not run for an object whose constructor throws, so both handlers must
    // remove the materials made before the failure.
    try
    {
        Read(folder);
    }
    catch (const Nerovane::FileError& error)
    {
        RemovePages();
        Nerovane::RenderLog::Fatal(error.message);
    }
    catch (...)
    {
        RemovePages();
        throw;
    }
}

TexturePack::~TexturePack()
{
    RemovePages();
}

void TexturePack::Read(const std::string& folder)
{
    Nerovane::ShaderManager* materials = Nerovane::ShaderManager::Get();
    if (materials == nullptr)
        throw Nerovane::Error("Texture pack \"" + name + "\": no material manager");
    GameTools::VersionedFile file(kMagic, kVersion);
    file.Open(GameTools::VersionedFile::Reading, name);
    Nerovane::FileBinary& in = *file.GetFile();
    const auto pageCount = Nerovane::ReadValue<std::uint32_t>(in);
    if (pageCount > kMaxPages)
        throw Nerovane::FileError(GameTools::VersionedFile::FormatMessage(name));
    for (std::uint32_t i = 0; i < pageCount; ++i)
    {
        const Nerovane::ShaderDescriptor page(PageFile(folder, i, "diffuse"), PageFile(folder, i, "opacity"));
        pages.push_back(materials->CreateShaderUser(page, true));
    }
    const auto pictureCount = Nerovane::ReadValue<std::uint32_t>(in);
    for (std::uint32_t i = 0; i < pictureCount; ++i)
    {
        std::string pictureName;
        in.ReadString(pictureName);
        const auto page = Nerovane::ReadValue<std::uint32_t>(in);
        Picture picture;
        for (float* value : {&picture.umin, &picture.vmin, &picture.umax, &picture.vmax})
        {
            *value = Nerovane::ReadValue<float>(in);
            // A NaN or infinity let through here would spread into the window size and the vertex
            // coordinates.
            if (!std::isfinite(*value))
                throw Nerovane::FileError(GameTools::VersionedFile::FormatMessage(name));
        }
        // The index is used on the page list just below, so it must be less than the page count;
        // with no pages, the first picture is rejected.
        if (page >= pages.size())
            throw Nerovane::FileError(GameTools::VersionedFile::FormatMessage(name));
        picture.page = pages[page];
        pictures.try_emplace(pictureName, picture);
    }
    file.Close();
}

void TexturePack::RemovePages()
{
    Nerovane::ShaderManager* materials = Nerovane::ShaderManager::Get();
    // When the material manager is already gone, the pointers are only forgotten. Clearing the
    // list makes a second call do nothing.
    for (Nerovane::ShaderUser* page : pages)
        if (materials != nullptr)
            materials->RemoveShaderUser(page);
    pages.clear();
}

Nerovane::GUIWindow* TexturePack::CreateSpriteWindow(const std::string& pictureName,
                                                     std::pair<float, float> position,
                                                     std::pair<float, float> scale) const
{
    const auto found = pictures.find(Nerovane::ToLower(pictureName));
    // The result is dereferenced right after this check, so the code depends on Fatal not
    // returning.
    if (found == pictures.end())
        Nerovane::RenderLog::Fatal("Texture pack \"" + name + "\" is not contain \"" + pictureName +
                                   "\" texture");
    const Picture& picture = found->second;
    const Nerovane::Texture2D* texture =
        picture.page->shader != nullptr ? picture.page->shader->GetTexture(0, 0) : nullptr;
    // The rectangle's share of the page gives its pixels: umin 0.25 and umax 0.5 on a page 1024
    // wide give 256. Without a texture both sizes are 0.
    const float width = (picture.umax - picture.umin) * float(texture != nullptr ? texture->width : 0);
    const float height = (picture.vmax - picture.vmin) * float(texture != nullptr ? texture->height : 0);

    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    if (gui == nullptr)
        throw Nerovane::Error("Texture pack \"" + name + "\": no GUI manager");
    Nerovane::GUIWindow* window =
        gui->CreateWindow(Nerovane::kWindowVertexColours, position,
                          {scale.first * width, scale.second * height}, nullptr, picture.page, nullptr);
    if (Nerovane::GUIModel* quad = window->GetQuad())
    {
        // The quad starts with coordinates covering the whole page; its edges move to the
        // rectangle's bounds between the lock and the unlock.
        for (Nerovane::GUIVertex& vertex : quad->LockVertices())
        {
            vertex.u = Remapped(vertex.u, picture.umin, picture.umax);
            vertex.v = Remapped(vertex.v, picture.vmin, picture.vmax);
        }
        quad->UnlockVertices();
    }
    return window;
}

} // namespace Pastrino
