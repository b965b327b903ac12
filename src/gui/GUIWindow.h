/// @file
/// The base of every GUI object: a rectangle in GUI units placed relative to
/// an optional parent, with an optional textured quad, a depth that orders
/// it against other windows, a hover state set from the mouse each frame
/// (owners poll it; nothing is called back) and a per-frame queue of text
/// lines drawn with the bitmap fonts.
#pragma once

#include "gui/GUIModel.h"
#include "render/RenderSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{

class GUIFontManager;

enum GUIWindowFlags : std::int32_t
{
    kWindowShown = 0x1,
    kWindowVertexColours = 0x2,
    kWindowLayerBack = 0x4,
    kWindowLayerMiddle = 0x8,
    kWindowLayerFront = 0x10,
    kWindowLayerBits = kWindowLayerBack | kWindowLayerMiddle | kWindowLayerFront,
};

/// One queued line of text.
struct GUITextItem
{
    std::int32_t alignment = 0;
    std::int32_t fontId = 0;
    float angle = 0.0f;
    /// Negative: the font's own size.
    float sizeOverride = -1.0f;
    std::pair<float, float> offset{0.0f, 0.0f};
    ColourRGBA colour;
    std::wstring text;
};

class GUIWindow
{
public:
    /// Depth of a top-level window without layer bits, and of windows detached from a parent.
    static constexpr float kDefaultZ = -15.0f;
    static constexpr float kOrderStep = 0.01f;

    /// With a source model the quad is an instance of it (the material, when given, replaces the model's);
    /// with only a material it is a unit square; with neither there is no quad.
    GUIWindow(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager, std::int32_t flags,
              std::pair<float, float> position, std::pair<float, float> size, const GUIModel* sourceModel,
              const ShaderDescriptor* material);
    /// Leaves the parent and the modal list and detaches the children (which are not deleted).
    virtual ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    /// The hover test; false when not visible.
    virtual bool HandleInput(std::pair<float, float> point, bool down, bool pressed);
    /// Places the quad and draws the queued texts; false when not visible (the queue is dropped).
    virtual bool UpdateVisual();
    /// z from the parent and the order, for this window and all its descendants.
    virtual void SetLayer(std::int32_t order);
    /// Colour and alpha act only on a quad with vertex colours; the window keeps them as set and packs them
    /// into the vertices, so fades that read back and add a little each frame do not lose it to rounding.
    virtual void SetColor(const ColourRGBA& colour);
    virtual void SetAlpha(float alpha);
    /// Visible = shown and the parent visible; recomputed for all descendants.
    virtual void UpdateVisibility();

    void SetVisible(bool show);
    /// Refuses (and logs) the window itself or one of its descendants: a window is never its own ancestor.
    void SetParent(GUIWindow* newParent);
    std::pair<float, float> GetScreenPosition() const;
    std::pair<float, float> GetAbsolutePosition() const;
    /// Opaque white without vertex colours.
    ColourRGBA GetColor() const;
    float GetAlpha() const;
    /// Hit rectangle from the model's current box (the window's own quad when none is given).
    void FitHitAreaToModel(const GUIModel* model);
    /// Queues a line for this frame's visual pass; an empty text queues nothing.
    void AddText(std::pair<float, float> offset, const ColourRGBA& colour, std::int32_t alignment,
                 std::int32_t fontId, const std::wstring& text, float angle = 0.0f, float sizeOverride = -1.0f);

    std::int32_t GetFlags() const { return flags; }
    bool IsVisible() const { return visible; }
    float GetZ() const { return z; }
    std::int32_t GetOrder() const { return order; }
    GUIWindow* GetParent() const { return parent; }
    const std::vector<GUIWindow*>& GetChildren() const { return children; }
    GUIModel* GetQuad() const { return quad.get(); }
    std::int32_t GetQueuedTextCount() const { return queuedTextCount; }
    /// This frame's queued line `index`, below `GetQueuedTextCount()`.
    const GUITextItem& GetQueuedText(std::int32_t index) const { return *textPool[static_cast<std::size_t>(index)]; }
    std::size_t GetTextPoolSize() const { return textPool.size(); }

    float position[2] = {0.0f, 0.0f};
    float size[2] = {0.0f, 0.0f};
    bool hitRectOn = false;
    float hitOffset[2] = {0.0f, 0.0f};
    float hitSize[2] = {0.0f, 0.0f};
    bool textRectOn = false;
    float textOffset[2] = {0.0f, 0.0f};
    float textSize[2] = {0.0f, 0.0f};
    bool hover = false;
    bool quadFollowsWindow = true;

protected:
    void SetZ(float value);
    /// The z of the window's layer class as a top-level window.
    float LayerZ() const;

    GUIFontManager* fontManager = nullptr;

private:
    void CreateQuad(GUIModelFactory& models, const GUIModel* sourceModel, const ShaderDescriptor* material);
    bool IsAncestorOrSelf(const GUIWindow* window) const;
    void DrawQueuedTexts();

    std::int32_t flags = 0;
    bool visible = false;
    GUIWindow* parent = nullptr;
    std::vector<GUIWindow*> children;
    std::int32_t order = 1;
    float z = kDefaultZ;
    std::unique_ptr<GUIModel> quad;
    ColourRGBA colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t queuedTextCount = 0;
    std::vector<std::unique_ptr<GUITextItem>> textPool;
};

} // namespace Nerovane
