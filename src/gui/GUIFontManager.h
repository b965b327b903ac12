/// @file
/// The loaded bitmap fonts by id, one drawing copy of a font for every depth
/// at which text is drawn in a frame, the start point of aligned text inside
/// a window, and the end of the frame's text batches.
#pragma once

#include "gui/GUIFont.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{

class GUIWindow;

class GUIFontManager
{
public:
    explicit GUIFontManager(GUIModelFactory& models);
    virtual ~GUIFontManager();
    GUIFontManager(const GUIFontManager&) = delete;
    GUIFontManager& operator=(const GUIFontManager&) = delete;

    /// Loads the font under the id; an id already loaded keeps its font, which is returned.
    GUIFont* LoadFont(std::int32_t id, const ShaderDescriptor* material, const std::string& fileName);
    /// Deletes the font of the id and its depth copies; an id not loaded does nothing.
    void UnloadFont(std::int32_t id);
    /// The loaded font, or null.
    GUIFont* GetLoadedFont(std::int32_t id) const;
    /// The drawing copy of the font for the window's depth (made on first use in a frame), or null.
    GUIFont* GetFont(std::int32_t id, const GUIWindow& window);
    /// Where a text starts inside the window for the alignment flags (GUITextAlignment).
    std::pair<float, float> GetTextOrigin(std::int32_t flags, std::int32_t id, std::pair<float, float> offset,
                                          float angle, const std::wstring& text, const GUIWindow& window) const;
    /// Drops the copies no text used this frame and closes every batch.
    void FinishFrame();

    const std::map<std::int32_t, std::unique_ptr<GUIFont>>& GetLoadedFonts() const { return loadedFonts; }
    const std::vector<std::unique_ptr<GUIFont>>& GetDepthCopies() const { return depthCopies; }

private:
    GUIModelFactory& models;
    std::map<std::int32_t, std::unique_ptr<GUIFont>> loadedFonts;
    std::vector<std::unique_ptr<GUIFont>> depthCopies;
};

} // namespace Nerovane
