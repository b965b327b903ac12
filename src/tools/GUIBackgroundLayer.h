/// @file
/// One layer of a layered background: a GUI window showing a model of the
/// resource keeper (or nothing), or a particle system drawn with the GUI
/// camera, optionally carried along the box centre of an animator model,
/// tinted with a colour and faded in or out on its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{
class GUIWindow;
class Model;
class ParticleSystem;
class ShaderUser;
} // namespace Nerovane

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{

/// What a layer shows and how, with the resource names already prefixed.
struct GUIBackgroundLayerSettings
{
    std::string name;
    /// A model layer's model; empty: a window without a model.
    std::string model;
    /// A particle layer's particle system (a layer with one is a particle layer).
    std::string particles;
    /// A material instance put on the particle system or the model; empty: none.
    std::string shader;
    /// A model whose animated box centre moves the layer; empty: none.
    std::string animator;
    bool randomStartFrame = true;
    /// Negative keeps the models' own speeds.
    float animationSpeed = -1.0f;
    bool animationLoop = true;
    /// Red, green, blue, alpha.
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class GUIBackgroundLayer
{
public:
    /// Builds the layer's window (hidden) under `parent` with the layer order, its particle system and its
    /// animator; resources come from the keeper by name, answered by its fallbacks when missing.
    GUIBackgroundLayer(const GUIBackgroundLayerSettings& settings, GameTools::DataKeeper& keeper,
                       std::int32_t order, Nerovane::GUIWindow* parent);
    /// A layer of a window made elsewhere (a picture of a page pack), taken over hidden under `parent` with the
    /// layer order; its material blends as every layer's does. No particles, no animator, no random start.
    GUIBackgroundLayer(const std::string& name, Nerovane::GUIWindow* madeWindow, GameTools::DataKeeper& keeper,
                       std::int32_t order, Nerovane::GUIWindow* parent, const std::array<float, 4>& colour);
    /// Removes the window from the GUI manager and the particle system from its service before deleting them.
    virtual ~GUIBackgroundLayer();
    GUIBackgroundLayer(const GUIBackgroundLayer&) = delete;
    GUIBackgroundLayer& operator=(const GUIBackgroundLayer&) = delete;

    /// Once per frame while the window is visible: the animator's move, the emitter, the fade and the colour.
    void Update();
    /// Shows or hides the layer, at once or fading at `speed` (alpha change per second). A speed that is not
    /// a positive finite number could never finish a fade: the change is then immediate.
    void SetVisible(bool show, bool fade, float speed);
    /// The window's and the particles' colour: the layer colour with its alpha x the layer alpha x `factor`.
    void ApplyColour(float factor);
    /// Hidden at once with full alpha, no fade pending: the end of a background's fade-out.
    void Reset();

    const std::string& GetName() const { return name; }
    Nerovane::GUIWindow* GetWindow() const { return window; }
    Nerovane::ParticleSystem* GetParticleSystem() const { return particleSystem; }
    Nerovane::Model* GetAnimator() const { return animator.get(); }
    const std::array<float, 4>& GetColour() const { return colour; }
    float GetAlpha() const { return alpha; }
    bool IsShowing() const { return showing; }
    bool IsFading() const { return fading; }

    /// An inactive layer ignores visibility and colour calls.
    bool active = true;

private:
    void CreateWindow(const GUIBackgroundLayerSettings& settings, Nerovane::GUIWindow* parent);
    void CreateParticleSystem(const std::string& particles);
    void CreateAnimator(const GUIBackgroundLayerSettings& settings);
    /// Source alpha over its inverse, as a material with an opacity picture gets, and its stages restarted.
    void BlendMaterial();
    /// The material instance drawn: the particle system's, else the window model's, else none.
    Nerovane::ShaderUser* Material() const;
    void PlaceEmitter();
    void AdvanceFade();
    /// The animations from their (random) start and the particles' draws from the layer's seed.
    void StartParts();
    void HideParts();
    void SetSpritesVisible(bool visible);

    std::string name;
    GameTools::DataKeeper& keeper;
    Nerovane::GUIWindow* window = nullptr;
    Nerovane::ParticleSystem* particleSystem = nullptr;
    std::unique_ptr<Nerovane::Model> animator;
    bool randomStartFrame = true;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool showing = false;
    bool fading = false;
    float fadeSpeed = 1.0f;
    float fadeTime = 0.0f;
    float alpha = 0.0f;
    /// The layer's own random sequence: its start frames and particles look the same whatever else was drawn.
    std::uint32_t ownRandom = 0;
};

/// A fade speed that ends a fade: positive and finite.
bool IsUsableFadeSpeed(float speed);
/// Frame delta of the frame clock; 0 without one.
float FrameDelta();
/// The fade's end test: within 0.0001.
bool FadeReached(float value, float target);

} // namespace GUITools
