/// @file
/// Sparkles that follow an animation inside a window: animated models of the
/// keeper ("<model>" and "<model>_0" to "_9", those that exist) copied and
/// looped, each driving one particle system ("ui/" + effect name) from its
/// moving position. The models are never drawn: they only move the emitters.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class DataKeeper;
}

namespace Nerovane
{
class GUIWindow;
class Model;
class ParticleSystem;
} // namespace Nerovane

namespace Pastrino
{

class GUIParticlesEffect
{
public:
    /// Numbered models "<model>_<digit>" looked for after the model itself.
    static constexpr int kNumberedModels = 10;

    /// `position` in GUI units; the sprites drawn at the depth key of `parent` plus `depthOffset`. Each model
    /// plays looped at `animationSpeed` after a random pause between its animation's bounds.
    GUIParticlesEffect(std::array<float, 2> position, const GameTools::DataKeeper& keeper,
                       const std::string& modelName, const std::string& effectName, float animationSpeed,
                       const Nerovane::GUIWindow& parent, float depthOffset);
    /// The models, then each system the particle-system service still holds.
    virtual ~GUIParticlesEffect();
    GUIParticlesEffect(const GUIParticlesEffect&) = delete;
    GUIParticlesEffect& operator=(const GUIParticlesEffect&) = delete;

    /// Once per frame: each model moves its system's emitter; a model whose animation stopped stops its
    /// system's emission, and the sparks already out live on.
    void Update();
    /// Every animation from its start after a new random pause; every system from time 0, visible and
    /// emitting.
    void Restart();

    /// Whether the list holds a string of the same length and bytes.
    static bool HasString(const std::vector<std::string>& list, const std::string& text);

    const std::vector<std::unique_ptr<Nerovane::Model>>& GetModels() const { return models; }
    const std::vector<Nerovane::ParticleSystem*>& GetParticleSystems() const { return particleSystems; }

    std::array<float, 2> position{0.0f, 0.0f};

private:
    std::vector<std::unique_ptr<Nerovane::Model>> models;
    /// One per model, same order; registered with the particle-system service.
    std::vector<Nerovane::ParticleSystem*> particleSystems;
};

} // namespace Pastrino
