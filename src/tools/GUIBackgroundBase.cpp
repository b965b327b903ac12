/// @file
/// Reading a background description, making its layer groups and fading the
/// whole stack.
#include "tools/GUIBackgroundBase.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "gui/GUIManager.h"

#include <algorithm>
#include <cmath>

namespace GUITools
{

namespace
{

using GameTools::XMLNode;
using GameTools::XMLSilent;
using GameTools::XMLValue;
using Nerovane::GUIManager;

/// Windows after the layers: the front window's order is the number of elements plus this.
constexpr std::int32_t kFrontOrderAfterLayers = 3;

// The manager's window list must drop the pointer before the window is freed, or it would keep a
// dangling entry.
void DeleteWindow(Nerovane::GUIWindow* window)
{
    GUIManager::Get()->GetWindows().Remove(window);
    delete window;
}

/// The attribute's text, prefixed, when the node has it; else empty.
std::string PrefixedName(const XMLNode& node, const char* attribute, const std::string& prefix)
{
    const XMLValue* value = node.GetAttribute(attribute, XMLSilent);
    return value != nullptr ? prefix + value->GetString() : std::string();
}

// Attributes the node lacks leave the defaults of the settings struct in place.
GUIBackgroundLayerSettings ReadSettings(const XMLNode& node, const std::string& prefix, const std::string& name)
{
    GUIBackgroundLayerSettings settings;
    settings.name = name;
    settings.shader = PrefixedName(node, "shader", prefix);
    settings.animator = PrefixedName(node, "animator_model", prefix);
    if (const XMLValue* speed = node.GetAttribute("animation_speed", XMLSilent))
    {
        // A speed that is not finite would send the animations' positions out of every range.
        const float value = speed->GetFloat();
        // The negative replacement means that the models keep their own speeds.
        settings.animationSpeed = std::isfinite(value) ? value : -1.0f;
    }
    if (const XMLValue* random = node.GetAttribute("random_start_frame", XMLSilent))
        settings.randomStartFrame = random->GetBool();
    if (const XMLValue* loop = node.GetAttribute("animation_loop", XMLSilent))
        settings.animationLoop = loop->GetBool();
    if (const XMLValue* colour = node.GetAttribute("color", XMLSilent))
        colour->GetFloats(settings.colour.data(), static_cast<int>(settings.colour.size()));
    return settings;
}

} // namespace

GUIBackgroundBase::GUIBackgroundBase(const std::string& path, GameTools::DataKeeper& dataKeeper,
                                     Nerovane::GUIWindow* parent)
    : keeper(dataKeeper)
{
    GUIManager& gui = *GUIManager::Get();
    rootWindow = gui.CreateWindow(parent, Nerovane::kWindowShown);
    // Made without the shown flag, unlike its two neighbours: this window carries the visibility
    // of the whole background, and SetVisible turns it on.
    contentWindow = gui.CreateWindow(rootWindow, 0);
    frontWindow = gui.CreateWindow(rootWindow, Nerovane::kWindowShown);
    XMLNode* root = nullptr;
    try
    {
        GameTools::XMLParser().ParseFile(path, root);
    }
    catch (const Nerovane::FileError& error)
    {
        if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
            log->LogError(error.message);
    }
    // Takes ownership of whatever the parser left in root. It stays empty after a failed read that
    // produced no node, and CreateLayers then does nothing.
    description.reset(root);
    if (!description)
        return;
    if (const XMLValue* prefix = description->GetAttribute("resources_prefix", XMLSilent))
        resourcesPrefix = prefix->GetString() + "/";
    // Every child is counted, even one that makes no layer or belongs to the additional group.
    // With 5 children the layers use orders up to 5 and the front window gets 8, so layers loaded
    // later need no reordering.
    frontWindow->SetLayer(static_cast<std::int32_t>(description->GetAllChildren().size()) + kFrontOrderAfterLayers);
}

GUIBackgroundBase::~GUIBackgroundBase()
{
    // The layers go first because their windows hang under the content window; the root goes last
    // because the other two hang under it.
    layers.clear();
    DeleteWindow(frontWindow);
    DeleteWindow(contentWindow);
    DeleteWindow(rootWindow);
}

void GUIBackgroundBase::LoadBasicLayers()
{
    CreateLayers(true);
}

void GUIBackgroundBase::LoadAdditionalLayers()
{
    CreateLayers(false);
}

void GUIBackgroundBase::CreateLayers(bool basic)
{
    if (!description)
        return;
    std::int32_t order = 0;
    for (const std::unique_ptr<XMLNode>& node : description->GetAllChildren())
    {
        // Counted before any skip, so both groups share one numbering. For basic, additional,
        // basic the first call gives orders 1 and 3 and the second fills in 2.
        ++order;
        // Equality means the wrong group: an additional node while loading basic layers, or a
        // basic node while loading additional ones.
        if (IsAdditionalLayer(*node) == basic)
            continue;
        std::unique_ptr<GUIBackgroundLayer> layer = CreateLayer(*node, order);
        if (!layer)
            continue;
        // A layer that joins a background already on screen fades in by itself at speed 1;
        // otherwise it stays hidden until SetVisible reaches it.
        if (IsVisible())
            layer->SetVisible(true, true, 1.0f);
        layers.push_back(std::move(layer));
    }
}

bool GUIBackgroundBase::IsAdditionalLayer(const XMLNode& node) const
{
    const XMLValue* additional = node.GetAttribute("additional", XMLSilent);
    return additional != nullptr && additional->GetInt() != 0;
}

std::unique_ptr<GUIBackgroundLayer> GUIBackgroundBase::CreateLayer(const XMLNode& node, std::int32_t order)
{
    const XMLValue* nameValue = node.GetAttribute("name", XMLSilent);
    if (nameValue == nullptr)
        return nullptr;
    const std::string& name = nameValue->GetString();
    GUIBackgroundLayerSettings settings = ReadSettings(node, resourcesPrefix, name);
    // An empty model name stays empty instead of becoming the bare prefix, because the layer takes
    // an empty name as a window without a model.
    if (node.GetName() == "model")
        settings.model = name.empty() ? std::string() : resourcesPrefix + name;
    else if (node.GetName() == "particles")
        settings.particles = resourcesPrefix + name;
    else
        return nullptr;
    return std::make_unique<GUIBackgroundLayer>(settings, keeper, order, contentWindow);
}

void GUIBackgroundBase::Update()
{
    // Fades advance only here and only while the content window is visible, so a fade-out has to
    // keep that window visible until it ends.
    if (!IsVisible())
        return;
    // Each layer's update ends by writing its colour with factor 1. The background's alpha must be
    // applied after this loop, or the fade would be overwritten every frame.
    for (const std::unique_ptr<GUIBackgroundLayer>& layer : layers)
        layer->Update();
    if (!fading)
        return;
    fadeTime += FrameDelta();
    // At speed 2, after 0.25 of fade time, t is 0.5. The clamp keeps a long frame from
    // overshooting.
    const float t = std::clamp(fadeTime * fadeSpeed, 0.0f, 1.0f);
    if (FadeReached(t, 1.0f))
    {
        fading = false;
        if (!showing)
        {
            contentWindow->SetVisible(false);
            ResetLayers();
        }
    }
    // Also runs on the last frame. After a fade-out it leaves the layers' colours near zero alpha,
    // and the next showing writes them anew.
    ApplyBackgroundAlpha(showing ? t : 1.0f - t);
}

void GUIBackgroundBase::SetVisible(bool show, bool fade, float speed)
{
    // Turned into an immediate change before any state is stored, so Update never runs a fade that
    // cannot end.
    if (fade && !IsUsableFadeSpeed(speed))
        fade = false;
    fadeSpeed = speed;
    fadeTime = 0.0f;
    showing = show;
    fading = fade;
    if (show)
    {
        contentWindow->SetVisible(true);
        // The layers are shown at full alpha of their own; the fade of the whole stack comes only
        // from the factor that ApplyBackgroundAlpha passes.
        for (const std::unique_ptr<GUIBackgroundLayer>& layer : layers)
            layer->SetVisible(true, false, 1.0f);
        // The fade-in starts from nothing, not from one frame at full colour.
        if (fade)
            ApplyBackgroundAlpha(0.0f);
        return;
    }
    // Everything stays visible for now; Update hides the content window and resets the layers once
    // the fade is over.
    if (fade)
        return;
    contentWindow->SetVisible(false);
    ResetLayers();
}

bool GUIBackgroundBase::IsVisible() const
{
    // Remains true throughout a fade-out, so this tells what is on screen, not which state was
    // last asked for.
    return contentWindow->IsVisible();
}

// The factor multiplies each layer's own alpha and is not stored, so a layer fading by itself
// keeps its progress.
void GUIBackgroundBase::ApplyBackgroundAlpha(float alpha)
{
    for (const std::unique_ptr<GUIBackgroundLayer>& layer : layers)
        layer->ApplyColour(alpha);
}

void GUIBackgroundBase::ResetLayers()
{
    for (const std::unique_ptr<GUIBackgroundLayer>& layer : layers)
        layer->Reset();
}

} // namespace GUITools
