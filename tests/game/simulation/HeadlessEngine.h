/// @file
/// The engine running headless over a temporary base folder, 800 x 600 windowed with a GUI of the same
/// size, so that GUI units are pixels: the game's simulation classes run in it as in the game.
#pragma once

#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "render/RenderSystem.h"
#include "support/FrameImage.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SimulationTest
{

class HeadlessEngine
{
public:
    /// `config` sets the fake clock's frame step and scripted input.
    explicit HeadlessEngine(Platform::HeadlessConfig config = {}) : session(std::move(config))
    {
        Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
    }

    /// Windows show over grey, apart from the black of an empty picture.
    void ClearToGrey() const { Nerovane::RenderSystem::Get()->clearColour = {0.5f, 0.5f, 0.5f, 1.0f}; }

    /// Writes a file below the base folder ("data/house/texture_pack.tpf").
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        base.Write(relative, std::string(bytes.begin(), bytes.end()));
    }

    /// Runs one frame and answers its picture, every pixel, rows top first.
    TestSupport::RgbImage Frame()
    {
        engine.Update();
        engine.EndFrame();
        return TestSupport::LastFrameImage(session, 1);
    }

    Testing::HeadlessSession session;
    TestSupport::TempFolder base;

private:
    /// Writes the configuration the engine reads at start.
    static Nerovane::EngineParameters Parameters(const TestSupport::TempFolder& folder)
    {
        folder.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = folder.DrivePath();
        parameters.baseFolder = folder.DrivePath();
        return parameters;
    }

public:
    Nerovane::Engine engine{Parameters(base)};
};

} // namespace SimulationTest
