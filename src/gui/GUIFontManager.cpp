/// @file
/// Font ids, depth copies, text alignment and the end of a frame's text.
#include "gui/GUIFontManager.h"

#include "gui/GUIWindow.h"

#include <cmath>

namespace Nerovane
{

namespace
{

/// A copy's batch lies this far in front of the window it draws for: in front of the window's quad and
/// behind its first child.
constexpr float kCopyDepthOffset = 0.005f;
// Subtracting the offset and adding it back need not give the exact float again, so depths are
// compared within this margin. Windows closer together than this share one copy.
constexpr float kDepthTolerance = 0.0001f;

} // namespace

GUIFontManager::GUIFontManager(GUIModelFactory& modelFactory) : models(modelFactory) {}

GUIFontManager::~GUIFontManager()
{
    // Copies point at the loaded fonts and their glyph tables, so they are destroyed first.
    depthCopies.clear();
    loadedFonts.clear();
}

GUIFont* GUIFontManager::LoadFont(std::int32_t id, const ShaderDescriptor* material, const std::string& fileName)
{
    // The lookup creates an empty slot for a new id. For an id already loaded, the material and
    // file name are ignored. A file that cannot be read still takes up the id with a font that may
    // lack glyphs.
    std::unique_ptr<GUIFont>& font = loadedFonts[id];
    if (!font)
        font = std::make_unique<GUIFont>(models, fileName, material);
    return font.get();
}

void GUIFontManager::UnloadFont(std::int32_t id)
{
    const auto found = loadedFonts.find(id);
    if (found == loadedFonts.end())
        return;
    // The copies borrow the font's glyph table: they go first.
    const GUIFont* font = found->second.get();
    std::erase_if(depthCopies, [font](const std::unique_ptr<GUIFont>& copy) { return copy->GetSource() == font; });
    loadedFonts.erase(found);
}

GUIFont* GUIFontManager::GetLoadedFont(std::int32_t id) const
{
    const auto found = loadedFonts.find(id);
    return found == loadedFonts.end() ? nullptr : found->second.get();
}

// The returned pointer must not be kept across frames: FinishFrame deletes a copy that drew
// nothing, and UnloadFont deletes all copies of its font. Adding further copies does not move
// existing ones, as the vector holds pointers.
GUIFont* GUIFontManager::GetFont(std::int32_t id, const GUIWindow& window)
{
    GUIFont* const loaded = GetLoadedFont(id);
    if (loaded == nullptr)
        return nullptr;
    const float z = window.GetZ();
    for (const std::unique_ptr<GUIFont>& copy : depthCopies)
    {
        if (copy->GetSource() != loaded || copy->GetBatch() == nullptr)
            continue;
        if (std::fabs(copy->GetBatch()->GetDepthKey() + kCopyDepthOffset - z) < kDepthTolerance)
            return copy.get();
    }
    // A window at z 0.5 gets a copy at 0.495; the search above adds 0.005 again and finds it for
    // the next text at that depth.
    depthCopies.push_back(std::make_unique<GUIFont>(models, *loaded, z - kCopyDepthOffset));
    return depthCopies.back().get();
}

std::pair<float, float> GUIFontManager::GetTextOrigin(std::int32_t flags, std::int32_t id,
                                                      std::pair<float, float> offset, float angle,
                                                      const std::wstring& text, const GUIWindow& window) const
{
    const GUIFont* const font = GetLoadedFont(id);
    if (font == nullptr)
        return {0.0f, 0.0f};
    auto [ox, oy] = window.GetScreenPosition();
    float areaWidth = window.size[0];
    float areaHeight = window.size[1];
    // The window's text rectangle, when on, replaces the whole window as the area to align in.
    if (window.textRectOn)
    {
        ox += window.textOffset[0];
        oy += window.textOffset[1];
        areaWidth = window.textSize[0];
        areaHeight = window.textSize[1];
    }
    // Plain text needs no measuring; the code below would give the same point.
    if (std::fabs(angle) < 0.0001f && flags == 0)
        return {ox + offset.first, oy + offset.second};
    const auto [w, h] = font->MeasureText(text, angle);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    float x = ox + offset.first;
    // An alignment flag replaces the offset on its axis. With ox 100, width 200 and text width 50,
    // centre gives 175, left 100 and right 250.
    if ((flags & (kAlignCentreX | kAlignLeft | kAlignRight)) != 0)
    {
        if ((flags & kAlignCentreX) != 0)
            x = ox + (areaWidth - w) * 0.5f;
        else if ((flags & kAlignLeft) != 0)
            x = ox;
        else
            x = ox + areaWidth - w;
        // Text running leftwards starts at the right end of its box: left-aligned at 100 with
        // width 50, it starts at 150 and runs back to 100.
        if (c < 0.0f)
            x += w;
    }
    float y = oy + offset.second;
    if ((flags & (kAlignCentreY | kAlignTop | kAlignBottom)) != 0)
    {
        // y grows upwards, so top is the larger value: oy 10, height 100 and text height 20 give
        // 90, while bottom gives 10.
        if ((flags & kAlignCentreY) != 0)
            y = oy + (areaHeight - h) * 0.5f;
        else if ((flags & kAlignTop) != 0)
            y = oy + areaHeight - h;
        else
            y = oy;
        // Text running downwards starts at the upper end of its box.
        if (s < 0.0f)
            y += h;
    }
    return {x, y};
}

void GUIFontManager::FinishFrame()
{
    // This has to come before the batches are finished, since that resets every quad count and
    // would make all copies look unused. A copy kept now starts the next frame at zero and is
    // dropped then if no text uses it.
    std::erase_if(depthCopies, [](const std::unique_ptr<GUIFont>& copy) { return copy->GetQuadCount() == 0; });
    for (const auto& [id, font] : loadedFonts)
        font->FinishFrame();
    for (const std::unique_ptr<GUIFont>& copy : depthCopies)
        copy->FinishFrame();
}

} // namespace Nerovane
