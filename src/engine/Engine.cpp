/// @file
/// Engine construction order, the frame and destruction.
#include "engine/Engine.h"

#include "audio/SoundManager.h"
#include "audio/SoundSystem_DS7.h"
#include "core/Config.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "gui/GUIModelService.h"
#include "input/Controls_DI7.h"
#include "input/KeyNames.h"
#include "input/MainWindowControls.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Ole32.h"
#include "render/CameraManager.h"
#include "render/LightManager.h"
#include "render/MainRenderWindow.h"
#include "render/ModelManager.h"
#include "render/ParticleSystemManager.h"
#include "render/RenderSystem_D3D7.h"
#include "render/ShaderManager.h"
#include "render/SpriteGroupManager.h"
#include "render/TextureManager.h"

#include <cstdio>

namespace Nerovane
{

// Builds the engine's services in dependency order, runs the two halves of a frame and tears
// everything down again. CreateServices makes each service from the ones before it, and
// DestroyServices releases them in exactly the opposite order, both after a failed construction
// and from the destructor. In a frame, Update polls configuration, timers, window, input and GUI;
// the game's logic follows; EndFrame then runs Refresh, presents the picture and clears the input
// and configuration state that lasts one frame. Sound is the one part that may be absent, so its
// pointers are tested before use.
Engine::Engine(const EngineParameters& given) : parameters(std::make_unique<EngineParameters>(given))
{
    // An empty title replaces the version as well, so a version given without a title is ignored;
    // GetTitle then returns "Nerovane 0.67".
    if (parameters->title.empty())
    {
        parameters->title = "Nerovane";
        parameters->version = 67;
    }
    comInitialized = CoInitialize(nullptr) == S_OK;
    try
    {
        CreateServices();
    }
    catch (...)
    {
        // A constructor that throws never gets its destructor run, so the services made so far are
        // released here, in order, before the error goes on to the caller.
        DestroyServices();
        throw;
    }
}

Engine::~Engine()
{
    if (parameters->saveConfigOnExit && config)
        config->Save();
    // The console the game created and published goes once the configuration holding its values is saved.
    delete Console::Get();
    DestroyServices();
}

// Later services hold references to earlier ones or are built from their settings, so a new
// service belongs after all it uses, with its reset at the mirrored place in DestroyServices.
void Engine::CreateServices()
{
    const EngineParameters& p = *parameters;
    messageManager =
        std::make_unique<MessageManager>(p.logFolder, p.logName, p.title, p.logToFile, p.logReopenPerMessage);
    MessageManager::Publish(messageManager.get());

    fileManager = std::make_unique<FileManager>(p.packRoot, p.fileMemoryThreshold, p.baseFolder, p.usePacks);
    FileManager::Publish(fileManager.get());

    timerManager = std::make_unique<TimerManager>();
    TimerManager::Publish(timerManager.get());

    config = std::make_unique<Config>(p.videoMode, p.configName, p.configFolder, p.forceVideoMode,
                                      p.forceFullScreen, p.fullScreen);
    Config::Publish(config.get());
    // Loading comes before the window and renderer are made, because both are built from
    // config->settings and not straight from the parameters.
    config->Load();

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ParseVideoMode(config->settings.videoMode, &width, &height, nullptr);
    window = std::make_unique<Window>(GetTitle(), static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                      p.parentWindow, p.iconResource, config->settings.fullScreen, p.centerWindow,
                                      p.windowX, p.windowY);
    Window::Publish(window.get());

    renderWindow = std::make_unique<MainRenderWindow>(*window);
    auto renderer =
        std::make_unique<RenderSystem_D3D7>(config->settings, *renderWindow, p.stencilBuffer, p.keepRequestedMode);
    // Taken while the pointer still has its concrete type, since the member below is a plain
    // RenderSystem. Moving the unique_ptr leaves the object where it is, so the reference stays
    // valid for the ShaderManager.
    TextureFactory& textureDevice = renderer->TextureDevice();
    renderSystem = std::move(renderer);
    RenderSystem::Publish(renderSystem.get());
    cameraManager = std::make_unique<CameraManager>();
    CameraManager::Publish(cameraManager.get());
    lightManager = std::make_unique<LightManager>();
    LightManager::Publish(lightManager.get());
    shaderManager = std::make_unique<ShaderManager>(textureDevice);
    ShaderManager::Publish(shaderManager.get());
    modelManager = std::make_unique<ModelManager>();
    ModelManager::Publish(modelManager.get());

    spriteGroupManager = std::make_unique<SpriteGroupManager>();
    SpriteGroupManager::Publish(spriteGroupManager.get());
    particleSystemManager = std::make_unique<ParticleSystemManager>();
    ParticleSystemManager::Publish(particleSystemManager.get());

    controlsWindow = std::make_unique<MainWindowControls>(*window);
    controls = std::make_unique<Controls_DI7>(*controlsWindow);
    Controls::Publish(controls.get());

    CreateSound();

    guiModels = std::make_unique<GUIModelService>(*modelManager, *cameraManager);
    guiManager = std::make_unique<GUIManager>(*guiModels, *controlsWindow, *controls);
    GUIManager::Publish(guiManager.get());

    SetRandomSeed(GetTickCount() + 1u);
}

// Only Error is swallowed; any other exception still fails the whole construction. If the sound
// system throws, both pointers stay null; if only the manager throws, the sound system stays alive
// without it, which is why Refresh tests the two separately.
void Engine::CreateSound()
{
    try
    {
        soundSystem = std::make_unique<SoundSystem_DS7>(parameters->sound3D, window->handle);
        SoundSystem::Publish(soundSystem.get());
        soundManager = std::make_unique<SoundManager>();
        SoundManager::Publish(soundManager.get());
    }
    catch (const Error&)
    {
        // The sound system has logged why; sound is optional.
    }
}

// Resetting an empty pointer does nothing, so this also works when CreateServices stopped half
// way. The message manager goes last, as it was made first.
void Engine::DestroyServices()
{
    guiManager.reset();
    guiModels.reset();
    soundManager.reset();
    soundSystem.reset();
    controls.reset();
    controlsWindow.reset();
    particleSystemManager.reset();
    spriteGroupManager.reset();
    modelManager.reset();
    shaderManager.reset();
    lightManager.reset();
    cameraManager.reset();
    renderSystem.reset();
    renderWindow.reset();
    window.reset();
    config.reset();
    timerManager.reset();
    fileManager.reset();
    messageManager.reset();
    if (comInitialized)
        CoUninitialize();
    comInitialized = false;
}

void Engine::Update()
{
    config->Update();
    timerManager->Update();
    window->Update();
    controls->Update();
    guiManager->Update();
    // The console echoes the frame's log lines before the list is emptied.
    if (Console* const console = Console::Get())
        console->Update();
    if (messageManager)
        messageManager->ClearMessages();
}

// The managers update before modelManager->Render(), so models are rendered with this frame's
// cameras, particles, sprites, GUI and lights.
void Engine::Refresh()
{
    renderSystem->Refresh();
    cameraManager->Update();
    particleSystemManager->Update();
    spriteGroupManager->Update();
    guiManager->UpdateVisuals();
    lightManager->Update();
    shaderManager->UpdateUsers();
    shaderManager->textureCache->Update();
    // Copied on each pass, so a change to Engine::drawing takes effect at the next EndFrame.
    modelManager->drawing = drawing;
    modelManager->Render();
    if (soundSystem)
        soundSystem->Refresh();
    if (soundManager)
        soundManager->Update();
}

void Engine::EndFrame()
{
    Refresh();
    // The hook runs whether or not the frame is then presented, so it is also called while drawing
    // is off.
    if (beforePresent)
        beforePresent();
    if (renderSystem->ready && drawing)
        renderSystem->SwapBuffers();
    // Keys must be read before ClearPressed below. The command is only marked as pending here, not
    // carried out.
    if (controls->IsKeyPressed(std::string(kKeyPrintScreen)))
        config->SetCommandIdle("sc_take_screenshot", false);
    controls->ClearPressed();
    config->ClearChangedFlags();
    if (!config->IsCommandIdle("exit"))
        messageManager->LogMessage("\nExiting...\n");
}

void Engine::RequestExit()
{
    config->SetCommandIdle("exit", false);
}

// The version holds major times 100 plus minor: 105 gives major 1 and minor 5, written as "1.05".
std::string Engine::GetTitle() const
{
    const std::int32_t version = parameters->version;
    char minor[16];
    // The precision of two pads with a zero; without it version 105 would read "1.5", the same as
    // a minor part of 5 tenths.
    std::snprintf(minor, sizeof minor, "%.2d", version % 100);
    return parameters->title + " " + std::to_string(version / 100) + "." + minor;
}

} // namespace Nerovane
