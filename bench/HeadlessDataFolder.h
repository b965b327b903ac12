// A headless engine (800 x 600 full screen, a GUI of the same size) over a
// temporary folder of generated data, with the resource keeper of its
// "data\ui\resources.xml": the ground of the described windows' benchmarks.
// The folder is removed at the end.
#pragma once

#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"
#include "tools/DataKeeper.h"
#include "tools/GUIWindowBase.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class HeadlessDataFolder
{
public:
    /// The folder "nerovane-bench-<name>-<pid>" in the system's temporary folder; `name` is lower-case, like
    /// the listing's paths: a folder of mixed case costs the path layer a search of every folder above the
    /// file at each open, which would swamp the figures.
    explicit HeadlessDataFolder(const std::string& name)
        : session(Config()),
          folder(std::filesystem::temp_directory_path() / ("nerovane-bench-" + name + "-" + std::to_string(getpid())))
    {
    }
    ~HeadlessDataFolder()
    {
        keeper.reset();
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    HeadlessDataFolder(const HeadlessDataFolder&) = delete;
    HeadlessDataFolder& operator=(const HeadlessDataFolder&) = delete;

    /// `relative` ("/" separated) below the folder, its folders made.
    void WriteFile(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = folder / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    /// Once the data is written: the configuration, the engine and the keeper.
    void Start()
    {
        WriteFile("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 1\r\n");
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(folder.string());
        parameters.configFolder = parameters.baseFolder;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
        keeper = std::make_unique<GameTools::DataKeeper>("en");
        keeper->LoadResourceFile("data\\ui\\resources.xml", true);
    }

    /// One frame as the game runs it, around the update of `screen` (if any).
    void Frame(GUITools::GUIWindowBase* screen)
    {
        session.RunMessages();
        engine->Update();
        if (screen != nullptr)
            screen->Update();
        engine->EndFrame();
    }

    Testing::HeadlessSession session;
    const std::filesystem::path folder;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;

private:
    static Platform::HeadlessConfig Config()
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {800, 600, 32, 60};
        return config;
    }
};
