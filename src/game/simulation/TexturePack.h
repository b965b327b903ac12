/// @file
/// The game's atlas of named pictures: the pack file "data\<folder>\texture_pack.tpf"
/// ("GFTPF", version 100) names rectangles on the folder's pages, each page a
/// colour picture "<folder>\texture_pack_<i>_diffuse.jpg" and an opacity picture
/// "<folder>\texture_pack_<i>_opacity.jpg". Body, little endian:
///   u32 page count (at most kMaxPages), u32 picture count, then per picture its
///   name (u8 length, bytes), u32 page index (below the page count) and the
///   finite f32 umin, vmin, umax, vmax.
/// Texture coordinates count v from the page's bottom row: (umin, vmin) is the
/// rectangle's lower-left corner, (umax, vmax) its upper-right one.
/// Any fault in the file is fatal: the pack is part of the game's data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{
class GUIWindow;
class ShaderUser;
} // namespace Nerovane

namespace Pastrino
{

class TexturePack
{
public:
    static constexpr const char* kMagic = "GFTPF";
    static constexpr std::int32_t kVersion = 100;
    /// Each page costs a material; a larger count is a damaged file, not a long loop.
    static constexpr std::uint32_t kMaxPages = 4096;

    struct Picture
    {
        /// The page's material instance, owned by the pack.
        Nerovane::ShaderUser* page = nullptr;
        float umin = 0.0f;
        float vmin = 0.0f;
        float umax = 0.0f;
        float vmax = 0.0f;
    };

    /// Reads the pack of `folder` (relative to the data folder) and makes a material per page, mip-mapped.
    /// A pack that cannot be read is fatal with the reader's text.
    explicit TexturePack(const std::string& folder);
    /// Removes the page materials.
    virtual ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    /// A new GUI window (the GUI manager owns it) showing the picture stored under the lower-cased `name`,
    /// sized by its pixels on the page times `scale`. A picture the pack lacks is fatal.
    Nerovane::GUIWindow* CreateSpriteWindow(const std::string& name, std::pair<float, float> position,
                                            std::pair<float, float> scale) const;

    /// The pack file's path, "data\<folder>\texture_pack.tpf".
    const std::string& GetName() const { return name; }
    const std::vector<Nerovane::ShaderUser*>& GetPages() const { return pages; }
    /// By the name as stored; of two equal names the first is kept.
    const std::map<std::string, Picture>& GetPictures() const { return pictures; }

private:
    void Read(const std::string& folder);
    void RemovePages();

    std::string name;
    std::vector<Nerovane::ShaderUser*> pages;
    std::map<std::string, Picture> pictures;
};

} // namespace Pastrino
