// Described windows over a headless engine (800 x 600 full screen, fake clock)
// and a generated folder of 40 window descriptions on 4 templates, 20 to 40
// controls each, with a faders table and a resource keeper of one key-framed
// model and one material:
//   descriptions_read:        the GUI tool manager reading the folder (every description parsed and attached);
//   descriptions_xml_only:    the same files parsed by XMLParser alone, the floor under the read;
//   screens_build:            every one of the 40 screens built from the read descriptions, and deleted;
//   screen_update_300:        GUIWindowBase::Update of one shown 300-control screen (placement, fades);
//   frame_with_screen_300:    the engine's frame around that update (the screen's quads drawn);
//   bare_engine_frame:        Engine::Update + EndFrame of the same engine with the screen hidden.
// Pinned to one core; the figures of one group run in one process, back to back.
// Reproduce: build/bin/bench-window-descriptions --benchmark_repetitions=3
#include "HeadlessDataFolder.h"
#include "Pinning.h"

#include "core/FileManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "support/ResourceFixtures.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kDescriptions = 40;
constexpr int kTemplates = 4;
constexpr int kBigScreenControls = 300;

/// One control element: a third plain panels, a third faded, a third with the key-framed body.
std::string Control(const std::string& name, int index)
{
    const std::string place = " position=\"" + std::to_string(index % 20 * 38) + " " +
                              std::to_string(index / 20 % 15 * 38) + "\" size=\"36 36\" height=\"" +
                              std::to_string(1 + index % 3) + "\"";
    static const char* const kinds[] = {" shader=\"tile\"", " shader=\"tile\" fader=\"fade\"", " model=\"panel\""};
    return "<window name=\"" + name + "\"" + place + kinds[index % 3] + "/>";
}

/// A template: a frame with a title panel and six panels the descriptions inherit.
std::string Template(int index)
{
    std::string panels;
    for (int i = 0; i < 6; ++i)
        panels += Control("panel_" + std::to_string(i), i);
    return "<window name=\"template_" + std::to_string(index) + "\" size=\"800 600\" fader=\"fade\">"
           "<window name=\"window\" position=\"100 100\" size=\"600 400\" shader=\"tile\">" + panels +
           "</window><window name=\"title\" position=\"300 520\" size=\"200 40\" shader=\"tile\"/></window>";
}

/// A description of `controls` controls in all: its own panels inside the template's "window" (the first
/// overriding a template panel), after the template's top, "window", "title" and other five panels.
std::string Description(int index, int controls)
{
    const int own = controls - 8;
    std::string panels;
    for (int i = 0; i < own; ++i)
        panels += Control(i == 0 ? "panel_0" : "own_" + std::to_string(i), i);
    return "<window name=\"window_" + std::to_string(index) + "\" template=\"template_" +
           std::to_string(index % kTemplates) + "\"><window name=\"window\">" + panels + "</window></window>";
}

/// A headless engine over a temporary folder of generated descriptions, with the keeper of their resources.
class Workload : public HeadlessDataFolder
{
public:
    Workload() : HeadlessDataFolder("windows")
    {
        const std::filesystem::path data = folder / "data";
        TestSupport::WriteQuadModel(data, "ui/models/panel", 5);
        TestSupport::WriteBytes(data, "ui/tile.png", TestSupport::PicturePng(8, 3));
        Write("data/ui/resources.xml", "<ui><model name=\"panel\" file_name=\"models\\panel.nvm\"/><shader "
                                       "name=\"tile\" diffuse_file_name=\"tile.png\" opacity_file_name=\"32bit\"/></ui>");
        // The text and font tables exist, as in a game's folder (empty: their tools are measured elsewhere).
        Write("data/ui/fonts/fonts_basic.xml", "<fonts/>");
        Write("data/ui/texts/texts.xml", "<texts/>");
        Write("data/ui/texts/default_texts.xml", "<texts/>");
        Write("data/ui/windows/faders.xml", "<faders><fader name=\"fade\" show_speed=\"4\" hide_speed=\"4\"/></faders>");
        for (int i = 0; i < kTemplates; ++i)
            Write("data/ui/windows/template_" + std::to_string(i) + ".xml", Template(i));
        for (int i = 0; i < kDescriptions; ++i)
            Write("data/ui/windows/window_" + std::to_string(i) + ".xml", Description(i, 20 + i % 21));
        Write("data/ui/windows/big_screen.xml", Description(1000, kBigScreenControls));
        Start();
    }

    void Write(const std::string& relative, const std::string& text)
    {
        WriteFile(relative, text);
        if (relative.starts_with("data/ui/windows/"))
            files.push_back("data\\ui\\windows\\" + relative.substr(16));
    }

    std::vector<std::string> files;
};

void DescriptionsRead(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    for (auto _ : state)
    {
        const GUITools::GUIToolManager tools("en");
        benchmark::DoNotOptimize(tools.GetDescriptions().size());
    }
}
BENCHMARK(DescriptionsRead)->Name("descriptions_read")->Unit(benchmark::kMillisecond);

void DescriptionsXmlOnly(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    for (auto _ : state)
        for (const std::string& file : workload.files)
        {
            GameTools::XMLNode* root = nullptr;
            GameTools::XMLParser().ParseFile(file, root);
            const std::unique_ptr<GameTools::XMLNode> owned(root);
            benchmark::DoNotOptimize(root);
        }
}
BENCHMARK(DescriptionsXmlOnly)->Name("descriptions_xml_only")->Unit(benchmark::kMillisecond);

void ScreensBuild(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    GUITools::GUIToolManager tools("en");
    std::size_t controls = 0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<GUITools::GUIWindowBase>> screens;
        for (int i = 0; i < kDescriptions; ++i)
            screens.push_back(std::make_unique<GUITools::GUIWindowBase>(workload.keeper.get(), &tools, nullptr,
                                                                        "window_" + std::to_string(i)));
        controls = 0;
        for (const auto& screen : screens)
            controls += screen->GetControls().size();
    }
    state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(ScreensBuild)->Name("screens_build")->Unit(benchmark::kMillisecond);

/// The big screen built and shown until its transitions are over (or shown and hidden again); each iteration
/// is one screen update, or one frame around it.
template <bool shown, bool wholeFrame>
void BigScreen(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    GUITools::GUIToolManager tools("en");
    GUITools::GUIWindowBase screen(workload.keeper.get(), &tools, nullptr, "window_1000");
    for (const bool show : {true, false})
    {
        if (!show && shown)
            break;
        screen.Show(show);
        for (int i = 0; i < 60; ++i)
            workload.Frame(&screen);
    }
    for (auto _ : state)
    {
        if (wholeFrame)
            workload.Frame(&screen);
        else
            screen.Update();
    }
    state.counters["controls"] = static_cast<double>(screen.GetControls().size());
}
BENCHMARK(BigScreen<true, false>)->Name("screen_update_300")->Unit(benchmark::kMicrosecond);
BENCHMARK(BigScreen<true, true>)->Name("frame_with_screen_300")->Unit(benchmark::kMicrosecond);
BENCHMARK(BigScreen<false, true>)->Name("bare_engine_frame")->Unit(benchmark::kMicrosecond);

} // namespace
