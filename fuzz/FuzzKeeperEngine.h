// The engine and resource keeper that the targets building screens or
// backgrounds share across inputs: started once, headless, over a game
// folder whose files were written before.
#pragma once

#include "FuzzGameFolder.h"

#include "engine/Engine.h"
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "tools/DataKeeper.h"

#include <memory>
#include <string>

/// Starts the headless session, an engine of 320 x 240 over the folder and a keeper of the list `resources`
/// ("data\..."), into `engine` and `keeper`.
inline void StartFuzzEngine(const FuzzGameFolder& folder, const std::string& resources,
                            std::unique_ptr<Nerovane::Engine>& engine, std::unique_ptr<GameTools::DataKeeper>& keeper)
{
    Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>(Platform::HeadlessConfig{}));
    Nerovane::EngineParameters parameters;
    parameters.baseFolder = folder.BaseFolder();
    parameters.configFolder = folder.BaseFolder();
    parameters.videoMode = "320x240x32";
    engine = std::make_unique<Nerovane::Engine>(parameters);
    keeper = std::make_unique<GameTools::DataKeeper>("en");
    keeper->LoadResourceFile(resources, true);
}
