/// @file
/// The engine running headless over the content build's data, 800 x 600 windowed with a GUI of the same size
/// and 50 ms frames, with a keeper holding the build's fixture resources: the picture tests of what the
/// fixture background and the effects over it draw.
#pragma once

#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "tools/DataKeeper.h"

namespace TestSupport
{

class FixtureDataEngine
{
public:
    FixtureDataEngine()
    {
        Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
        keeper.LoadResourceFile("data\\fixture\\resources.xml", true);
    }

    Testing::HeadlessSession headless{Config()};
    const TempFolder configFolder;
    Nerovane::Engine engine{Parameters(configFolder)};
    GameTools::DataKeeper keeper{"en"};

private:
    static Platform::HeadlessConfig Config()
    {
        Platform::HeadlessConfig config;
        config.frameStepNanoseconds = 50'000'000;
        return config;
    }

    /// Writes the configuration the engine reads at start; the data comes from the build.
    static Nerovane::EngineParameters Parameters(const TempFolder& folder)
    {
        folder.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = folder.DrivePath();
        parameters.baseFolder = Platform::ToDrivePath(NEROVANE_BINARY_DIR);
        return parameters;
    }
};

} // namespace TestSupport
