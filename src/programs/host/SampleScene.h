/// @file
/// The host's sample scene: what a game on the engine would make, built only
/// through the engine's services and factories. A lit, key-framed crate and a
/// skinned lamp, a wall whose material animates, sparks, a ring of glowing
/// sprites, a GUI window with a button, a check box, an edit box, a slider and
/// text, the drawn cursor, GUI sounds and streamed music.
#pragma once

#include "render/ShaderDescriptor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{
class GUIButton;
class GUICheckBox;
class GUIEditBox;
class GUISlider;
class GUIWindow;
class Light;
class Model;
class ParticleSystem;
class Sound;
class SpriteGroup;
} // namespace Nerovane

namespace Host
{

class SampleScene
{
public:
    /// GUI space of the scene, as the game sets it.
    static constexpr float kGuiWidth = 800.0f;
    static constexpr float kGuiHeight = 600.0f;
    /// The font the host's console writes with.
    static constexpr std::int32_t kConsoleFontId = 2;

    /// Needs a running Engine; loads everything from the data folder.
    SampleScene();
    ~SampleScene();
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    /// The game's part of a frame, between Engine::Update and Engine::EndFrame: reads what the controls
    /// report this frame and moves the scene.
    void Update();

private:
    void MakeWorld();
    void MakeGui();
    void MakeSounds();
    void ShowStatus();
    /// The edit box takes no keys while the console is opening or open.
    void RestWhileTheConsoleIsUsed();

    std::unique_ptr<Nerovane::Model> crateTemplate;
    std::unique_ptr<Nerovane::Model> lampTemplate;
    std::unique_ptr<Nerovane::Model> wallTemplate;
    std::unique_ptr<Nerovane::ParticleSystem> sparksTemplate;
    Nerovane::ParticleSystem* sparks = nullptr;
    Nerovane::SpriteGroup* glows = nullptr;
    Nerovane::Light* lampLight = nullptr;
    Nerovane::Sound* music = nullptr;

    const Nerovane::ShaderDescriptor panelMaterial;
    const Nerovane::ShaderDescriptor buttonMaterial;
    const Nerovane::ShaderDescriptor checkBoxMaterial;
    const Nerovane::ShaderDescriptor thumbMaterial;
    const Nerovane::ShaderDescriptor trackMaterial;
    const Nerovane::ShaderDescriptor cursorMaterial;
    const Nerovane::ShaderDescriptor fontMaterial;
    const Nerovane::ShaderDescriptor consoleFontMaterial;
    const Nerovane::ShaderDescriptor glowMaterial;
    const Nerovane::ShaderDescriptor wallMaterial;

    Nerovane::GUIWindow* panel = nullptr;
    Nerovane::GUIButton* button = nullptr;
    Nerovane::GUICheckBox* checkBox = nullptr;
    Nerovane::GUIEditBox* editBox = nullptr;
    /// The edit box's text as the last frame with the console closed left it.
    std::wstring textBeforeConsole;
    Nerovane::GUISlider* slider = nullptr;

    int clicks = 0;
    float time = 0.0f;
};

} // namespace Host
