/// @file
/// A layered background described in one XML file: a stack of layers (models
/// or particle systems of the resource keeper) under one content window,
/// built in two groups (basic layers at once, additional layers when the
/// owner's deferred resources are ready) and faded in and out as a whole.
/// The game's menus, café, house and ending derive from it; the house
/// replaces the layer factory.
///
/// Description: the document element may carry "resources_prefix"; each child
/// is one layer, its order its 1-based position: "model" or "particles" with
/// "name", "shader", "animator_model" (prefixed), "animation_speed" (-1),
/// "random_start_frame" (1), "animation_loop" (1), "color" ("1 1 1 1") and
/// "additional" (0). Other elements, and elements without "name", make no layer.
#pragma once

#include "tools/GUIBackgroundLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
}

namespace GUITools
{

class GUIBackgroundBase
{
public:
    /// Creates the root, content and front windows under `parent` and reads the description at `path`
    /// (relative to the program folder). A description that cannot be read is logged; the background then
    /// makes no layers. No layer is made yet.
    GUIBackgroundBase(const std::string& path, GameTools::DataKeeper& keeper, Nerovane::GUIWindow* parent);
    /// Deletes the layers and the three windows (out of the GUI manager first) and the description.
    virtual ~GUIBackgroundBase();
    GUIBackgroundBase(const GUIBackgroundBase&) = delete;
    GUIBackgroundBase& operator=(const GUIBackgroundBase&) = delete;

    virtual void LoadBasicLayers();
    virtual void LoadAdditionalLayers();
    /// Once per frame while the background is in use.
    virtual void Update();
    /// Shows or hides the background, at once or fading at `speed` (alpha change per second). A speed that
    /// is not a positive finite number could never finish a fade: the change is then immediate.
    virtual void SetVisible(bool show, bool fade, float speed);
    /// The content window's visibility.
    virtual bool IsVisible() const;

    const std::vector<std::unique_ptr<GUIBackgroundLayer>>& GetLayers() const { return layers; }
    Nerovane::GUIWindow* GetRootWindow() const { return rootWindow; }
    Nerovane::GUIWindow* GetContentWindow() const { return contentWindow; }
    Nerovane::GUIWindow* GetFrontWindow() const { return frontWindow; }
    const std::string& GetResourcesPrefix() const { return resourcesPrefix; }
    bool IsFading() const { return fading; }

protected:
    /// Makes the layers of one group, in description order.
    virtual void CreateLayers(bool basic);
    /// The node's "additional" value as an integer is not 0.
    virtual bool IsAdditionalLayer(const GameTools::XMLNode& node) const;
    /// One layer from a description element, or none; `order` is its 1-based position.
    virtual std::unique_ptr<GUIBackgroundLayer> CreateLayer(const GameTools::XMLNode& node, std::int32_t order);

    GameTools::DataKeeper& keeper;
    Nerovane::GUIWindow* contentWindow = nullptr;

private:
    void ApplyBackgroundAlpha(float alpha);
    void ResetLayers();

    std::unique_ptr<GameTools::XMLNode> description;
    std::string resourcesPrefix;
    Nerovane::GUIWindow* rootWindow = nullptr;
    Nerovane::GUIWindow* frontWindow = nullptr;
    std::vector<std::unique_ptr<GUIBackgroundLayer>> layers;
    bool showing = false;
    bool fading = false;
    float fadeSpeed = 1.0f;
    float fadeTime = 0.0f;
};

} // namespace GUITools
