/// @file
/// Engine construction order, the frame and destruction.
#include "engine/Engine.h"

#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/TimerManager.h"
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

Engine::~Engine() { DestroyServices(); }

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

    SetRandomSeed(GetTickCount() + 1u);
}

void Engine::DestroyServices()
{
    timerManager.reset();
    fileManager.reset();
    messageManager.reset();
    if (comInitialized)
        CoUninitialize();
    comInitialized = false;
}

void Engine::Update()
{
    timerManager->Update();
    if (messageManager)
        messageManager->ClearMessages();
}

void Engine::Refresh() {}

void Engine::EndFrame() { Refresh(); }

void Engine::RequestExit() {}

std::string Engine::GetTitle() const
{
    const std::int32_t version = parameters->version;
    char minor[16];
    std::snprintf(minor, sizeof minor, "%.2d", version % 100);
    return parameters->title + " " + std::to_string(version / 100) + "." + minor;
}

} // namespace Nerovane
