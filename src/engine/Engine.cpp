/// @file
/// Engine construction order, the frame and destruction.
#include "engine/Engine.h"

#include "core/Config.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/TimerManager.h"
#include "input/Controls_DI7.h"
#include "input/KeyNames.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Ole32.h"

#include <cstdio>

namespace Nerovane
{

Engine::Engine(const EngineParameters& given) : parameters(std::make_unique<EngineParameters>(given))
{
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
        DestroyServices();
        throw;
    }
}

Engine::~Engine()
{
    if (parameters->saveConfigOnExit && config)
        config->Save();
    DestroyServices();
}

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
    config->Load();

    // Until the main window exists the input service reads a detached one.
    controlsWindow = std::make_unique<DetachedControlsWindow>();
    controls = std::make_unique<Controls_DI7>(*controlsWindow);
    Controls::Publish(controls.get());

    SetRandomSeed(GetTickCount() + 1u);
}

void Engine::DestroyServices()
{
    controls.reset();
    controlsWindow.reset();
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
    controls->Update();
    if (messageManager)
        messageManager->ClearMessages();
}

void Engine::Refresh() {}

void Engine::EndFrame()
{
    Refresh();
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

std::string Engine::GetTitle() const
{
    const std::int32_t version = parameters->version;
    char minor[16];
    std::snprintf(minor, sizeof minor, "%02d", version % 100);
    return parameters->title + " " + std::to_string(version / 100) + "." + minor;
}

} // namespace Nerovane
