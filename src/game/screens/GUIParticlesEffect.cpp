/// @file
/// The GUI's animated particle effects.
#include "game/screens/GUIParticlesEffect.h"

#include "core/Random.h"
#include "game/screens/GUIEffectSystem.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/SpriteGroup.h"
#include "tools/DataKeeper.h"
#include "tools/GUIToScene.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

/// The model itself and its numbered variants, each only when the keeper has it (asked without a log line).
std::vector<std::string> ModelNames(const GameTools::DataKeeper& keeper, const std::string& modelName)
{
    std::vector<std::string> names;
    if (keeper.HasModel(modelName))
        names.push_back(modelName);
    for (int i = 0; i < GUIParticlesEffect::kNumberedModels; ++i)
    {
        const std::string name = modelName + "_" + std::to_string(i);
        if (keeper.HasModel(name))
            names.push_back(name);
    }
    return names;
}

/// From the start, looping, repeats counted from 0 and playing after a pause drawn between the bounds.
void PlayLooped(Nerovane::AnimationControl* animation)
{
    if (animation == nullptr)
        return;
    animation->position = 0.0f;
    animation->repeat = true;
    animation->Restart();
}

} // namespace

GUIParticlesEffect::GUIParticlesEffect(std::array<float, 2> origin, const GameTools::DataKeeper& keeper,
                                       const std::string& modelName, const std::string& effectName,
                                       float animationSpeed, const Nerovane::GUIWindow& parent,
                                       float depthOffset)
    : position(origin)
{
    Nerovane::Camera* camera = Nerovane::GUIManager::Get()->GetCamera();
    for (const std::string& name : ModelNames(keeper, modelName))
    {
        // Never registered with the model service, which would draw it and advance it a second time; visible,
        // since a model refreshes its box only then.
        auto& model = models.emplace_back(
            std::make_unique<Nerovane::Model>(*keeper.GetModel(name), camera, Nerovane::ModelVisible));
        if (model->animation)
            model->animation->speed = animationSpeed;
        PlayLooped(model->animation.get());

        Nerovane::ParticleSystem* system =
            CreateGUIEffectSystem(keeper, "ui/" + effectName, parent.GetZ() + depthOffset);
        // The cycle wraps: the model's animation, not the system's duration, ends the emission. Each model's
        // sparks are their own, not a copy of the others'.
        system->UseOwnRandom(Nerovane::RandomSeedFor(effectName + std::to_string(particleSystems.size())));
        particleSystems.push_back(system);
        system->looping = true;
        system->Restart();
    }
}

GUIParticlesEffect::~GUIParticlesEffect()
{
    models.clear();
    for (Nerovane::ParticleSystem* system : particleSystems)
        DeleteGUIEffectSystem(system);
}

void GUIParticlesEffect::Update()
{
    for (std::size_t i = 0; i < models.size(); ++i)
    {
        Nerovane::Model& model = *models[i];
        model.Update(false);
        Nerovane::ParticleSystem& system = *particleSystems[i];
        // The key frames move the vertices, not the matrix: the model's translation is its box's centre.
        system.position =
            GameTools::GUIToScene(position[0] + model.box.center.x, position[1] + model.box.center.y);
        if (model.animation == nullptr || !model.animation->playing)
            system.playing = false;
    }
}

void GUIParticlesEffect::Restart()
{
    for (const std::unique_ptr<Nerovane::Model>& model : models)
        PlayLooped(model->animation.get());
    for (Nerovane::ParticleSystem* system : particleSystems)
    {
        system->spriteGroup->model->flags |= Nerovane::ModelVisible;
        system->Restart();
    }
}

bool GUIParticlesEffect::HasString(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace Pastrino
