/// @file
/// A headless engine on an 800 x 600 full screen with a fake clock of 40 ms
/// frames, a resource keeper and a GUI tool manager over a temporary data
/// folder. A test writes window descriptions, pictures and key-framed models
/// (all declared under "ui/" in one resource list), starts, builds screens
/// and plays frames.
#pragma once

#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "render/ModelManager.h"
#include "support/CapturedLog.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"
#include "tools/DataKeeper.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

/// A quad over (0, 0) to (1, 1) whose right edge moves from x = 0.25 on the first of `frames` key frames
/// to x = 1 on the last.
inline Bytes GrowingPanelModel(std::uint32_t frames)
{
    return KeyFramedRectangle(frames, [frames](std::uint32_t frame) {
        const float share = frames > 1 ? static_cast<float>(frame) / static_cast<float>(frames - 1) : 1.0f;
        return Corners{0.0f, 0.0f, 0.25f + 0.75f * share, 1.0f};
    });
}

class DescribedWindows : public ::testing::Test
{
protected:
    static constexpr float kFrameSeconds = 0.04f;

    DescribedWindows() : DescribedWindows(Config()) {}
    /// Another clock for the screens whose timings are told at another frame rate.
    explicit DescribedWindows(const Platform::HeadlessConfig& config) : session(config)
    {
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 1\r\n");
    }

    static Platform::HeadlessConfig Config()
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {800, 600, 32, 60};
        config.frameStepNanoseconds = 40'000'000;
        return config;
    }

    void Describe(const std::string& file, const std::string& xml) const
    {
        temp.Write("data/ui/windows/" + file, xml);
    }
    /// The material "ui/<name>": a picture of colours after `seed`, blended by the vertices' alpha, its edges
    /// clamped or (with `tiled`) repeated.
    void Picture(const std::string& name, std::uint32_t seed, bool tiled = false)
    {
        WriteBytes(temp.Path() / "data", "ui/textures/" + name + ".png", PicturePng(8, seed));
        resources += "<shader name=\"" + name + "\" diffuse_file_name=\"textures\\" + name +
                     ".png\" opacity_file_name=\"32bit\" clamp=\"" + (tiled ? "0" : "1") + "\"/>";
    }
    /// The model "ui/<name>" from `bytes`, with a material of its own picture.
    void Model(const std::string& name, const Bytes& bytes)
    {
        WriteQuadModel(temp.Path() / "data", "ui/models/" + name, 1);
        WriteBytes(temp.Path() / "data", "ui/models/" + name + ".nvm", bytes);
        DeclareModel(name);
    }
    /// The model "ui/<name>": a 2 x 2 square whose centre moves in a straight line from (0, 0) to `to` over
    /// five key frames, 10 a second.
    void Path(const std::string& name, std::array<float, 2> to)
    {
        std::vector<std::array<float, 2>> path;
        for (int i = 0; i < 5; ++i)
            path.push_back({to[0] * static_cast<float>(i) / 4.0f, to[1] * static_cast<float>(i) / 4.0f});
        WritePathModel(temp.Path() / "data", "ui/models/" + name, path, 10.0f);
        DeclareModel(name);
    }
    void DeclareModel(const std::string& name)
    {
        resources += "<model name=\"" + name + "\" file_name=\"models\\" + name + ".nvm\"/>";
    }

    /// The engine, the keeper with every declared resource and the tool manager of `language`.
    void Start(const std::string& language = "en")
    {
        temp.Write("data/ui/resources.xml", "<ui>" + resources + "</ui>");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        engine = std::make_unique<Nerovane::Engine>(parameters);
        Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
        keeper = MakeKeeper(language);
        keeper->LoadResourceFile("data\\ui\\resources.xml", true);
        tools = std::make_unique<GUITools::GUIToolManager>(language);
    }

    /// The resource keeper `Start` makes once the engine runs; a game's tests give their own.
    virtual std::unique_ptr<GameTools::DataKeeper> MakeKeeper(const std::string& language) const
    {
        return std::make_unique<GameTools::DataKeeper>(language);
    }

    std::unique_ptr<GUITools::GUIWindowBase> Build(const std::string& name) const
    {
        return std::make_unique<GUITools::GUIWindowBase>(keeper.get(), tools.get(), nullptr, name);
    }

    /// One frame as the game's loop runs it: the waiting messages, the engine's update, the screen's, then
    /// drawing.
    void Frame(GUITools::GUIWindowBase& window)
    {
        session.RunMessages();
        engine->Update();
        window.Update();
        engine->EndFrame();
    }
    void Frames(GUITools::GUIWindowBase& window, int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(window);
    }

    static std::int32_t WindowCount() { return Nerovane::GUIManager::Get()->GetWindows().GetCount(); }
    static std::int32_t ModelCount() { return Nerovane::ModelManager::Get()->models.GetCount(); }

    Testing::HeadlessSession session;
    TempFolder temp;
    std::string resources;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUITools::GUIToolManager> tools;
};

} // namespace TestSupport
