/// @file
/// Building, moving, fading and colouring one background layer.
#include "tools/GUIBackgroundLayer.h"

#include "core/Random.h"
#include "core/TimerManager.h"
#include "gui/GUIManager.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/ShaderUser.h"
#include "render/SpriteGroup.h"
#include "tools/DataKeeper.h"

#include <algorithm>
#include <cmath>

namespace GUITools
{

namespace
{

using Nerovane::AnimationControl;
using Nerovane::GUIManager;
using Nerovane::Model;

// The fade position is clamped to 0..1 and would reach its end anyway; the tolerance only absorbs
// rounding just before it.
constexpr float kFadeEpsilon = 0.0001f;
/// The blending a material with an opacity picture gets: source alpha over its inverse.
constexpr std::uint32_t kMaterialBlending = 0x1;
constexpr std::uint32_t kSourceBlend = 4;
constexpr std::uint32_t kDestinationBlend = 5;

// A negative speed leaves the animation's speed alone, while looping is overwritten in every case.
void SetSpeedAndLoop(AnimationControl& animation, float speed, bool loop)
{
    if (speed >= 0.0f)
        animation.speed = speed;
    animation.repeat = loop;
}

/// From a random point or from the start, and playing.
void StartAnimation(AnimationControl* animation, bool randomStart)
{
    if (animation == nullptr)
        return;
    if (randomStart)
        animation->RandomizeStart();
    else
        animation->position = 0.0f;
    animation->Restart();
}

} // namespace

bool IsUsableFadeSpeed(float speed)
{
    // Infinity needs its own test: multiplied by a fade time of 0 it gives NaN, which passes
    // through the clamp. A NaN speed fails as well.
    return std::isfinite(speed) && speed > 0.0f;
}

float FrameDelta()
{
    const Nerovane::TimerManager* timers = Nerovane::TimerManager::Get();
    // Without a timer manager, fades stand still instead of failing.
    return timers != nullptr ? timers->frameTime : 0.0f;
}

bool FadeReached(float value, float target)
{
    return std::fabs(value - target) < kFadeEpsilon;
}

GUIBackgroundLayer::GUIBackgroundLayer(const GUIBackgroundLayerSettings& settings, GameTools::DataKeeper& dataKeeper,
                                       std::int32_t order, Nerovane::GUIWindow* parent)
    : name(settings.name), keeper(dataKeeper), randomStartFrame(settings.randomStartFrame),
      ownRandom(Nerovane::RandomSeedFor(name))
{
    // The window comes first because the later steps read its quad, depth and visibility.
    CreateWindow(settings, parent);
    if (!settings.particles.empty())
        CreateParticleSystem(settings.particles);
    // Set before GetZ is read below, so that the sprites take their depth from the window in its
    // final place in the stack.
    window->SetLayer(order);
    if (particleSystem != nullptr)
    {
        Model& sprites = *particleSystem->spriteGroup->model;
        sprites.flags |= Nerovane::ModelFixedDepth;
        sprites.depth = window->GetZ();
        // The particles show with the layer: a layer is built hidden, and visible sprites would be drawn (and
        // simulated) at full colour before the layer is ever shown.
        SetSpritesVisible(window->IsVisible());
    }
    if (!settings.shader.empty())
    {
        const Nerovane::ShaderUser& material = *keeper.GetShaderUser(settings.shader);
        // A particle layer's window has no model, so the shader goes to the sprites; a layer with
        // neither sprites nor quad ignores it.
        if (particleSystem != nullptr)
            particleSystem->spriteGroup->model->SetShader(material);
        else if (window->GetQuad() != nullptr)
            window->GetQuad()->SetMaterial(material);
    }
    // Comes after the shader is put on, so that the blending lands on the material that will be
    // drawn.
    BlendMaterial();
    if (!settings.animator.empty())
        CreateAnimator(settings);
    // Only stored here. It reaches the window and the sprites with the first ApplyColour, which
    // SetVisible and Reset both call.
    colour = settings.colour;
}

// Ownership of the made window passes to the layer, whose destructor deletes it. The random seed
// stays 0 until StartParts derives it from the name.
GUIBackgroundLayer::GUIBackgroundLayer(const std::string& layerName, Nerovane::GUIWindow* madeWindow,
                                       GameTools::DataKeeper& dataKeeper, std::int32_t order,
                                       Nerovane::GUIWindow* parent, const std::array<float, 4>& layerColour)
    : name(layerName), keeper(dataKeeper), window(madeWindow), randomStartFrame(false), colour(layerColour)
{
    window->SetVisible(false);
    window->SetParent(parent);
    window->SetLayer(order);
    BlendMaterial();
}

GUIBackgroundLayer::~GUIBackgroundLayer()
{
    if (particleSystem != nullptr)
    {
        // The service is allowed to be gone already; the particle system belongs to the layer and
        // is deleted either way.
        if (Nerovane::ParticleSystemManager* systems = Nerovane::ParticleSystemManager::Get())
            systems->RemoveParticleSystem(particleSystem);
        delete particleSystem;
    }
    GUIManager::Get()->GetWindows().Remove(window);
    delete window;
}

void GUIBackgroundLayer::CreateWindow(const GUIBackgroundLayerSettings& settings, Nerovane::GUIWindow* parent)
{
    GUIManager& gui = *GUIManager::Get();
    std::unique_ptr<Nerovane::GUIModel> source;
    // Particles win over a model when both are set. The wrapper only serves as the source for
    // CreateWindow and is released when this method ends.
    if (settings.particles.empty() && !settings.model.empty())
        source = gui.WrapModel(*keeper.GetModel(settings.model));
    window = gui.CreateWindow(Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {1.0f, 1.0f}, source.get(), nullptr,
                              parent);
    if (window->GetQuad() == nullptr)
        return;
    if (AnimationControl* animation = window->GetQuad()->GetAnimation())
        SetSpeedAndLoop(*animation, settings.animationSpeed, settings.animationLoop);
}

void GUIBackgroundLayer::BlendMaterial()
{
    // Nothing to blend is a normal case: a layer without a model or particles has no material.
    Nerovane::ShaderUser* material = Material();
    if (material == nullptr)
        return;
    material->flags |= kMaterialBlending;
    material->sourceBlend = kSourceBlend;
    material->destinationBlend = kDestinationBlend;
    for (const std::unique_ptr<AnimationControl>& stage : material->animations)
        stage->Restart();
}

void GUIBackgroundLayer::CreateParticleSystem(const std::string& particles)
{
    particleSystem =
        Nerovane::ParticleSystemManager::Get()->CreateParticleSystem(*keeper.GetParticleSystem(particles));
    Nerovane::SpriteGroup& sprites = *particleSystem->spriteGroup;
    // Hidden until the constructor matches the sprites to the window, which happens after the
    // depth is set.
    SetSpritesVisible(false);
    Nerovane::Camera* camera = GUIManager::Get()->GetCamera();
    sprites.camera = camera;
    // The group and its model each hold a camera, and both must be the GUI camera for the
    // particles to line up with the windows.
    sprites.model->camera = camera;
    particleSystem->UseOwnRandom(Nerovane::RandomSeedFor(name));
    // The timeline wraps at the system's duration, so the service never drops it as finished.
    particleSystem->playing = true;
    particleSystem->looping = true;
}

void GUIBackgroundLayer::CreateAnimator(const GUIBackgroundLayerSettings& settings)
{
    // Never registered with the model service (never drawn), but visible: the model refreshes its box only then.
    animator = std::make_unique<Model>(*keeper.GetModel(settings.animator), nullptr, 0u);
    animator->flags |= Nerovane::ModelVisible;
    AnimationControl& animation = *animator->animation;
    SetSpeedAndLoop(animation, settings.animationSpeed, settings.animationLoop);
    // Restarted first, so that without a random start the animation begins here and the method can
    // return.
    animation.Restart();
    if (!randomStartFrame)
        return;
    // While this object lives, random draws come from the layer's own sequence, leaving the
    // program's shared one untouched.
    const Nerovane::RandomStreamScope draws(&ownRandom);
    animation.RandomizeStart();
}

Nerovane::ShaderUser* GUIBackgroundLayer::Material() const
{
    if (particleSystem != nullptr)
        return particleSystem->spriteGroup->model->shaderUser;
    return window->GetQuad() != nullptr ? window->GetQuad()->GetMaterial() : nullptr;
}

// The order matters: the animator moves the window, the emitter follows the window's new position,
// and the fade sets the alpha that the colour then uses. A hidden layer does none of this, so its
// fade does not advance either.
void GUIBackgroundLayer::Update()
{
    if (!window->IsVisible())
        return;
    if (animator)
    {
        animator->Update(false);
        window->position[0] = animator->box.center.x;
        window->position[1] = animator->box.center.y;
    }
    if (particleSystem != nullptr)
        PlaceEmitter();
    if (fading)
        AdvanceFade();
    ApplyColour(1.0f);
}

void GUIBackgroundLayer::PlaceEmitter()
{
    const float x = window->position[0];
    const float y = window->position[1];
    // Emitters other than boxes are moved by their position alone; a box emitter is moved through
    // its corners below.
    if (particleSystem->emitterType != Nerovane::EmitterBox)
    {
        particleSystem->position = {x, y, 0.0f};
        return;
    }
    Nerovane::BoundingBox& box = particleSystem->box;
    // The half sizes are kept, so the box moves without changing its size in x and y. With the
    // window at (100, 50) and half sizes 20 and 10, the corners become (80, 40) and (120, 60).
    const float halfX = box.halfSize.x;
    const float halfY = box.halfSize.y;
    box.localMin = {x - halfX, y - halfY, 0.0f};
    box.localMax = {x + halfX, y + halfY, 0.0f};
    box.Transform(false);
}

void GUIBackgroundLayer::AdvanceFade()
{
    fadeTime += FrameDelta();
    const float t = std::clamp(fadeTime * fadeSpeed, 0.0f, 1.0f);
    // At speed 0.5, after 1 of fade time, t is 0.5, halfway in either direction; the fade ends
    // when the fade time reaches about 2.
    alpha = showing ? t : 1.0f - t;
    if (showing && FadeReached(alpha, 1.0f))
    {
        fading = false;
        return;
    }
    if (!showing && FadeReached(alpha, 0.0f))
    {
        fading = false;
        // Hiding waits for the end of the fade. The alpha stays near 0 afterwards, until
        // SetVisible or Reset sets it again.
        HideParts();
    }
}

void GUIBackgroundLayer::ApplyColour(float factor)
{
    if (!active)
        return;
    // A layer colour alpha of 0.8, a layer alpha of 0.5 and a factor of 0.5 give 0.2. Only the
    // product is written, so repeated calls do not add up.
    const float shownAlpha = colour[3] * alpha * factor;
    window->SetColor({colour[0], colour[1], colour[2], shownAlpha});
    if (particleSystem != nullptr)
        particleSystem->spriteGroup->colour = {colour[0], colour[1], colour[2], shownAlpha};
}

void GUIBackgroundLayer::SetVisible(bool show, bool fade, float speed)
{
    if (!active)
        return;
    // Decided before the state is stored, because the branches below choose the starting alpha and
    // the hiding by it.
    if (fade && !IsUsableFadeSpeed(speed))
        fade = false;
    showing = show;
    fading = fade;
    fadeSpeed = speed;
    fadeTime = 0.0f;
    if (show)
    {
        window->SetVisible(true);
        // The sprites have their own visible flag and do not follow the window, so both must be
        // switched together.
        SetSpritesVisible(true);
        // Set before the ApplyColour at the end, so a fade-in starts transparent instead of
        // flashing at full colour for a frame.
        alpha = fade ? 0.0f : 1.0f;
        StartParts();
    }
    else
    {
        if (!fade)
            HideParts();
        // A fade-out starts from full alpha and AdvanceFade lowers it; after an immediate hide the
        // layer is left at full alpha.
        alpha = 1.0f;
    }
    ApplyColour(1.0f);
}

void GUIBackgroundLayer::StartParts()
{
    // Drawn again from the layer's seed at each showing: what the layer shows never depends on what the rest
    // of the program drew before, nor on how often it was shown.
    ownRandom = Nerovane::RandomSeedFor(name);
    // Given the fresh seed before the animations draw from it, so the particles do not depend on
    // how many draws the start frames take.
    if (particleSystem != nullptr)
        particleSystem->UseOwnRandom(ownRandom);
    // Covers both starts below. The quad's animation draws before the animator's, and swapping
    // them would change the frames each one starts from.
    const Nerovane::RandomStreamScope draws(&ownRandom);
    if (window->GetQuad() != nullptr)
        StartAnimation(window->GetQuad()->GetAnimation(), randomStartFrame);
    if (animator)
        StartAnimation(animator->animation.get(), randomStartFrame);
}

// Unlike SetVisible(false), this also returns the fade speed to its default, so nothing of an
// interrupted fade is left for the next showing.
void GUIBackgroundLayer::Reset()
{
    if (!active)
        return;
    fadeSpeed = 1.0f;
    showing = false;
    fading = false;
    fadeTime = 0.0f;
    HideParts();
    alpha = 1.0f;
    ApplyColour(1.0f);
}

void GUIBackgroundLayer::HideParts()
{
    window->SetVisible(false);
    SetSpritesVisible(false);
}

void GUIBackgroundLayer::SetSpritesVisible(bool visible)
{
    // Layers without particles pass through here too, which lets callers skip the test.
    if (particleSystem == nullptr)
        return;
    std::uint32_t& flags = particleSystem->spriteGroup->model->flags;
    // Only the visible bit changes; others, such as the fixed depth set by the constructor, must
    // survive.
    flags = visible ? (flags | Nerovane::ModelVisible) : (flags & ~Nerovane::ModelVisible);
}

} // namespace GUITools
