/// @file
/// The one object that owns every engine service: creates them in a fixed
/// order, brackets each frame with Update and EndFrame, and destroys them in
/// reverse order.
#pragma once

#include "core/EngineParameters.h"

#include <functional>
#include <memory>
#include <string>

namespace Nerovane
{

class CameraManager;
class Config;
class Controls;
class ControlsWindow;
class FileManager;
class GUIManager;
class GUIModelFactory;
class LightManager;
class MainRenderWindow;
class MessageManager;
class ModelManager;
class ParticleSystemManager;
class RenderSystem;
class ShaderManager;
class SoundManager;
class SoundSystem;
class SpriteGroupManager;
class TimerManager;
class Window;

class Engine
{
public:
    /// Creates every service; a failure part-way destroys what was created, in reverse order, and rethrows.
    explicit Engine(const EngineParameters& parameters);
    /// Saves the configuration when asked to, deletes the published console (the game creates it with
    /// `new`), then every service in reverse order.
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Per-frame work before the game's own frame logic.
    void Update();
    /// Per-frame work after the game's logic: refresh pass, presentation, end of input and configuration
    /// frame.
    void EndFrame();
    /// The same as typing "exit" in the console: the main loop ends after this frame.
    void RequestExit();
    /// "Title major.minor", the minor part written with two digits.
    std::string GetTitle() const;
    /// Called in EndFrame after the frame is drawn and before it is presented (the host's captures).
    void SetBeforePresent(std::function<void()> hook) { beforePresent = std::move(hook); }

    const EngineParameters& Parameters() const { return *parameters; }

    /// Off: `EndFrame` updates every model as for a drawn frame but draws and presents nothing, so a long
    /// scripted run pays for pictures only on the frames it keeps; a fake clock is then the caller's to move.
    bool drawing = true;

private:
    void CreateServices();
    /// Without a usable sound device the engine runs on silently.
    void CreateSound();
    void DestroyServices();
    void Refresh();

    std::unique_ptr<EngineParameters> parameters;
    bool comInitialized = false;
    std::function<void()> beforePresent;

    std::unique_ptr<MessageManager> messageManager;
    std::unique_ptr<FileManager> fileManager;
    std::unique_ptr<TimerManager> timerManager;
    std::unique_ptr<Config> config;
    std::unique_ptr<Window> window;
    std::unique_ptr<MainRenderWindow> renderWindow;
    std::unique_ptr<RenderSystem> renderSystem;
    std::unique_ptr<CameraManager> cameraManager;
    std::unique_ptr<LightManager> lightManager;
    std::unique_ptr<ShaderManager> shaderManager;
    std::unique_ptr<ModelManager> modelManager;
    std::unique_ptr<SpriteGroupManager> spriteGroupManager;
    std::unique_ptr<ParticleSystemManager> particleSystemManager;
    std::unique_ptr<ControlsWindow> controlsWindow;
    std::unique_ptr<Controls> controls;
    std::unique_ptr<SoundSystem> soundSystem;
    std::unique_ptr<SoundManager> soundManager;
    std::unique_ptr<GUIModelFactory> guiModels;
    std::unique_ptr<GUIManager> guiManager;
};

} // namespace Nerovane
