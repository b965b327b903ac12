/// @file
/// Window hierarchy, depth, visibility, hover, colour and queued text.
#include "gui/GUIWindow.h"

#include "core/MessageManager.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "render/RenderSystem_D3D7.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

// The visible flag is left out: UpdateVisibility switches the quad on.
constexpr std::uint32_t kQuadFlags = kModelStaticMesh | kModelGUIQuad | kModelSecondGroup | kModelFixedDepthKey;

} // namespace

GUIWindow::GUIWindow(GUIModelFactory& models, GUIWindow* parentWindow, GUIFontManager* fonts,
                     std::int32_t windowFlags, std::pair<float, float> windowPosition,
                     std::pair<float, float> windowSize, const GUIModel* sourceModel, const ShaderDescriptor* material)
    : fontManager(fonts), flags(windowFlags)
{
    // The quad comes first, because visibility and depth are passed on to it. SetParent follows
    // SetZ, since for a child it replaces the layer's depth with one taken from the parent.
    CreateQuad(models, sourceModel, material);
    if ((flags & kWindowShown) != 0)
        UpdateVisibility();
    SetZ(LayerZ());
    SetParent(parentWindow);
    position[0] = windowPosition.first;
    position[1] = windowPosition.second;
    size[0] = windowSize.first;
    size[1] = windowSize.second;
}

GUIWindow::~GUIWindow()
{
    if (parent != nullptr)
        std::erase(parent->children, this);
    // Children are not owned, so they live on as windows without a parent. Their link is cleared
    // directly, as SetParent would erase from the list being walked. A shown child of a hidden
    // window becomes visible here.
    for (GUIWindow* child : children)
    {
        child->parent = nullptr;
        if ((child->flags & kWindowLayerBits) == 0)
            child->SetZ(kDefaultZ);
        child->UpdateVisibility();
    }
    // The manager's modal list holds plain pointers, so the window must leave it before it is
    // gone.
    if (GUIManager* const manager = GUIManager::Get())
        std::erase(manager->modal, this);
}

void GUIWindow::CreateQuad(GUIModelFactory& models, const GUIModel* sourceModel, const ShaderDescriptor* material)
{
    const bool vertexColours = (flags & kWindowVertexColours) != 0;
    if (sourceModel != nullptr)
    {
        quad = models.CreateInstance(*sourceModel, vertexColours, material);
        // An instance arrives with flags of its source; these are taken off and the GUI quad's
        // group and fixed depth key put on.
        const std::uint32_t cleared = kModelVisible | kModelDepthTest | kModelLighting | kModelFirstGroup;
        quad->SetFlags((quad->GetFlags() & ~cleared) | kModelSecondGroup | kModelFixedDepthKey);
        return;
    }
    // With neither source nor material the window has no quad, but it still takes input, draws
    // text and holds children.
    if (material == nullptr)
        return;
    quad = models.CreateQuadModel(kQuadFlags | (vertexColours ? kModelVertexColours : 0u), 4, 4, material, "");
    const std::span<std::uint32_t> indices = quad->Indices();
    for (std::uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    // The corners span 0 to 1, so scaling by the window's size in UpdateVisual gives its extent.
    // Texture coordinates equal the positions.
    const float corners[4][2] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    const std::span<GUIVertex> vertices = quad->LockVertices();
    for (std::size_t i = 0; i < 4 && i < vertices.size(); ++i)
    {
        vertices[i].x = vertices[i].u = corners[i][0];
        vertices[i].y = vertices[i].v = corners[i][1];
        vertices[i].z = 0.0f;
    }
    quad->UnlockVertices();
    quad->SetIndexCount(4);
    quad->ComputeBounds();
}

float GUIWindow::LayerZ() const
{
    // With several layer bits set, the one tested first wins. A lower z is further to the front.
    if ((flags & kWindowLayerBack) != 0)
        return -10.0f;
    if ((flags & kWindowLayerMiddle) != 0)
        return -20.0f;
    if ((flags & kWindowLayerFront) != 0)
        return -30.0f;
    return kDefaultZ;
}

void GUIWindow::SetZ(float value)
{
    z = value;
    if (quad)
        quad->SetDepthKey(z);
}

void GUIWindow::SetVisible(bool show)
{
    if (show)
    {
        if ((flags & kWindowShown) == 0)
        {
            flags |= kWindowShown;
            UpdateVisibility();
        }
        // Runs even if the window was already shown, so a window without a parent returns to its
        // layer's depth at each call. A child keeps the depth derived from its parent.
        if (parent == nullptr)
            SetZ(LayerZ());
        return;
    }
    if ((flags & kWindowShown) == 0)
        return;
    flags &= ~kWindowShown;
    UpdateVisibility();
}

bool GUIWindow::IsAncestorOrSelf(const GUIWindow* window) const
{
    for (const GUIWindow* step = window; step != nullptr; step = step->parent)
        if (step == this)
            return true;
    return false;
}

void GUIWindow::SetParent(GUIWindow* newParent)
{
    // A loop of parents would make the walks up the parent links and the recursion through
    // children endless. Null passes this test and detaches the window.
    if (IsAncestorOrSelf(newParent))
    {
        if (MessageManager* const log = MessageManager::Get())
            log->LogError("A GUI window cannot become its own ancestor");
        return;
    }
    if (parent != nullptr)
        std::erase(parent->children, this);
    parent = newParent;
    if (parent != nullptr)
    {
        parent->children.push_back(this);
        // A child's depth comes from its parent, so the layer bits are dropped for good; if
        // detached later, it gets the default depth.
        if ((flags & kWindowLayerBits) != 0)
        {
            flags &= ~kWindowLayerBits;
            SetZ(kDefaultZ);
        }
        SetLayer(order);
    }
    else if ((flags & kWindowLayerBits) == 0)
        SetZ(kDefaultZ);
    UpdateVisibility();
}

void GUIWindow::SetLayer(std::int32_t newOrder)
{
    order = newOrder;
    // Order 2 means two steps in front of the parent. The own z is set before the children are
    // visited, because each of them computes its depth from it.
    if (parent != nullptr)
        SetZ(parent->z - static_cast<float>(order) * kOrderStep);
    for (GUIWindow* child : children)
        child->SetLayer(child->order);
}

void GUIWindow::UpdateVisibility()
{
    const bool wasVisible = visible;
    // The children read this value through their parent pointer, so it must be up to date before
    // the loop below reaches them.
    visible = (flags & kWindowShown) != 0 && (parent == nullptr || parent->visible);
    if (visible && !wasVisible)
        hover = false;
    if (quad)
        quad->SetVisible(visible);
    for (GUIWindow* child : children)
        child->UpdateVisibility();
}

std::pair<float, float> GUIWindow::GetAbsolutePosition() const
{
    float x = 0.0f;
    float y = 0.0f;
    // The sum starts at the parent and leaves out the window's own position. For a window at (5,
    // 5) in one at (10, 0) in a root at (100, 50) it is (110, 50); GetScreenPosition adds the rest
    // and gives (115, 55).
    for (const GUIWindow* step = parent; step != nullptr; step = step->parent)
    {
        x += step->position[0];
        y += step->position[1];
    }
    return {x, y};
}

std::pair<float, float> GUIWindow::GetScreenPosition() const
{
    const auto [x, y] = GetAbsolutePosition();
    return {position[0] + x, position[1] + y};
}

bool GUIWindow::HandleInput(std::pair<float, float> point, bool, bool)
{
    // Hover is cleared first, so a hidden window does not keep it. The return value tells only
    // whether the window is visible; whether the pointer hit it is in hover.
    hover = false;
    if (!visible)
        return false;
    const auto [sx, sy] = GetScreenPosition();
    float lowX = sx;
    float lowY = sy;
    float highX = sx + size[0];
    float highY = sy + size[1];
    if (hitRectOn)
    {
        // The hit rectangle moves with the window but has its own size, so changing the window's
        // size does not affect it.
        lowX = sx + hitOffset[0];
        lowY = sy + hitOffset[1];
        highX = lowX + hitSize[0];
        highY = lowY + hitSize[1];
    }
    // The comparisons are strict: a point on the edge misses, and a window of size 0 is never hit.
    hover = lowX < point.first && point.first < highX && lowY < point.second && point.second < highY;
    return true;
}

bool GUIWindow::UpdateVisual()
{
    if (!visible)
    {
        // Texts queued while hidden are dropped, or they would pile up and appear once the window
        // is shown.
        queuedTextCount = 0;
        return false;
    }
    if (quadFollowsWindow && quad)
    {
        const auto [sx, sy] = GetScreenPosition();
        Matrix4 placement = Matrix4::Identity();
        placement.At(0, 0) = size[0];
        placement.At(1, 1) = size[1];
        placement.At(0, 3) = sx;
        placement.At(1, 3) = sy;
        Matrix4 world;
        quad->SetWorld(Matrix4::Multiply(placement, quad->GetBase(), world));
    }
    DrawQueuedTexts();
    queuedTextCount = 0;
    return true;
}

void GUIWindow::DrawQueuedTexts()
{
    if (fontManager == nullptr)
        return;
    for (std::int32_t i = 0; i < queuedTextCount; ++i)
    {
        const GUITextItem& item = *textPool[static_cast<std::size_t>(i)];
        GUIFont* const loaded = fontManager->GetLoadedFont(item.fontId);
        if (loaded == nullptr)
            continue;
        // The size belongs to the shared font, so an override is put in before the origin is
        // computed and taken out after drawing; other texts would otherwise inherit it. A negative
        // override keeps the font's own size.
        const float ownSize = loaded->size;
        if (item.sizeOverride >= 0.0f)
            loaded->size = item.sizeOverride;
        GUIFont* const font = fontManager->GetFont(item.fontId, *this);
        const std::pair<float, float> origin =
            fontManager->GetTextOrigin(item.alignment, item.fontId, item.offset, item.angle, item.text, *this);
        font->DrawText(origin, item.angle, item.colour, item.text);
        loaded->size = ownSize;
    }
}

void GUIWindow::AddText(std::pair<float, float> offset, const ColourRGBA& colour, std::int32_t alignment,
                        std::int32_t fontId, const std::wstring& text, float angle, float sizeOverride)
{
    if (text.empty())
        return;
    // The pool keeps its items when the count returns to 0. After a frame with three texts, the
    // next frame reuses those three items and only a fourth text adds one.
    const auto index = static_cast<std::size_t>(queuedTextCount);
    if (index == textPool.size())
        textPool.push_back(std::make_unique<GUITextItem>());
    *textPool[index] = GUITextItem{alignment, fontId, angle, sizeOverride, offset, colour, text};
    ++queuedTextCount;
}

void GUIWindow::SetColor(const ColourRGBA& newColour)
{
    if (!quad || !quad->HasVertexColours())
        return;
    colour = newColour;
    const std::uint32_t packed = PackColour(colour);
    for (GUIVertex& vertex : quad->LockVertices())
        vertex.colour = packed;
    quad->UnlockVertices();
}

void GUIWindow::SetAlpha(float alpha)
{
    if (!quad || !quad->HasVertexColours())
        return;
    colour.a = alpha;
    // Only the top byte of each vertex is replaced, so the red, green and blue already there stay
    // as they are.
    const std::uint32_t alphaBits = PackColour(ColourRGBA{0.0f, 0.0f, 0.0f, alpha}) & 0xFF000000u;
    for (GUIVertex& vertex : quad->LockVertices())
        vertex.colour = (vertex.colour & 0x00FFFFFFu) | alphaBits;
    quad->UnlockVertices();
}

ColourRGBA GUIWindow::GetColor() const
{
    if (!quad || !quad->HasVertexColours())
        return ColourRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    return colour;
}

float GUIWindow::GetAlpha() const
{
    return GetColor().a;
}

void GUIWindow::FitHitAreaToModel(const GUIModel* model)
{
    // Null selects the window's own quad. Bounds from (-4, 2) to (60, 34) give the offset (-4, 2)
    // and the size 64 by 32.
    const GUIModel* const source = model != nullptr ? model : quad.get();
    if (source == nullptr)
        return;
    const GUIBounds bounds = source->GetBounds();
    hitRectOn = true;
    hitOffset[0] = bounds.minX;
    hitOffset[1] = bounds.minY;
    hitSize[0] = bounds.maxX - bounds.minX;
    hitSize[1] = bounds.maxY - bounds.minY;
}

} // namespace Nerovane
