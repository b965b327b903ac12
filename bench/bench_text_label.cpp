// Described text labels over a headless engine (800 x 600 full screen) and a
// generated font of printable ASCII whose glyphs are 0.30 to 0.74 of the size
// wide (a blank 0.3), size 20:
//   text_build_2000:   GUITextControl::BuildText of a 2,000-character text of words in a 400 x 300 label with
//                      wrap and auto font size from 40 (it shrinks to fit, a layout per size step);
//   text_measure_2000: one GUIFont::MeasureText of the same text at the font's size, the floor under a layout;
//   labels_frame_100:  the engine's frame around the update of a shown screen of 100 one-line labels;
//   bare_engine_frame: Engine::Update + EndFrame of the same engine with the screen hidden.
// Pinned to one core; the figures of one group run in one process, back to back.
// Reproduce: build/bin/bench-text-label --benchmark_repetitions=3
#include "HeadlessDataFolder.h"
#include "Pinning.h"

#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "support/FontFixtures.h"
#include "tools/GUIFontTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kTextLength = 2000;
constexpr int kLabels = 100;

/// Words of 1 to 9 letters after a fixed sequence, blank-separated, `length` characters in all.
std::wstring Words(std::size_t length)
{
    std::wstring text;
    std::uint32_t state = 12345u;
    while (text.size() < length)
    {
        state = state * 1664525u + 1013904223u;
        const std::size_t letters = 1 + (state >> 24) % 9;
        for (std::size_t i = 0; i < letters && text.size() < length; ++i)
            text.push_back(static_cast<wchar_t>(L'a' + (state >> (i * 3)) % 26));
        if (text.size() < length)
            text.push_back(L' ');
    }
    return text;
}

std::string Labels()
{
    std::string body;
    for (int i = 0; i < kLabels; ++i)
        body += "<text_label name=\"label_" + std::to_string(i) + "\" font=\"bench\" position=\"" +
                std::to_string(i % 10 * 80) + " " + std::to_string(i / 10 * 60) +
                "\" size=\"76 28\" alignment_h=\"center\" text=\"'label " + std::to_string(i) + "'\"/>";
    return body;
}

/// A headless engine over a temporary folder with the font, its table and the two screens, and a tool manager.
class Workload : public HeadlessDataFolder
{
public:
    Workload() : HeadlessDataFolder("text")
    {
        TestSupport::WriteProportionalFont(folder / "data", "bench");
        Formats::FontTableEntry entry = TestSupport::FontEntry("bench", 20.0f, "bench", ".fnt", ".png");
        entry.properties = Formats::FontPropertiesRecord{0.3f, {}, {}};
        WriteFile("data/ui/fonts/fonts_basic.xml", Formats::WriteFontTable({entry}));
        WriteFile("data/ui/texts/texts.xml", "<texts/>");
        WriteFile("data/ui/texts/default_texts.xml", "<texts/>");
        WriteFile("data/ui/resources.xml", "<ui/>");
        WriteFile("data/ui/windows/block.xml",
                  "<window name=\"block\" size=\"800 600\"><text_label name=\"text\" font=\"bench\" "
                  "size=\"400 300\" multiline=\"1\" auto_font_size=\"1\" font_size=\"40\"/></window>");
        WriteFile("data/ui/windows/labels.xml", "<window name=\"labels\" size=\"800 600\">" + Labels() + "</window>");
        Start();
        tools = std::make_unique<GUITools::GUIToolManager>("en");
    }
    ~Workload() { tools.reset(); }
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    std::unique_ptr<GUITools::GUIWindowBase> Build(const std::string& name) const
    {
        return std::make_unique<GUITools::GUIWindowBase>(keeper.get(), tools.get(), nullptr, name);
    }

    std::unique_ptr<GUITools::GUIToolManager> tools;
};

void TextBuild(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    const auto screen = workload.Build("block");
    GUITools::GUITextControl& label = *screen->GetTextControl("block/text");
    label.SetString(Words(kTextLength));
    for (auto _ : state)
    {
        label.BuildText();
        benchmark::DoNotOptimize(label.GetLines().size());
    }
    state.counters["size"] = label.GetEffectiveFontSize();
    state.counters["lines"] = static_cast<double>(label.GetLines().size());
    state.counters["builds"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TextBuild)->Name("text_build_2000")->Unit(benchmark::kMicrosecond);

void TextMeasure(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    const Nerovane::GUIFont* font =
        Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFont(workload.tools->GetFontTool()->FindFont("bench"));
    const std::wstring text = Words(kTextLength);
    for (auto _ : state)
        benchmark::DoNotOptimize(font->MeasureText(text, 0.0f));
}
BENCHMARK(TextMeasure)->Name("text_measure_2000")->Unit(benchmark::kMicrosecond);

/// The screen of labels shown (or shown and hidden again); each iteration is one frame around its update.
template <bool shown>
void LabelsFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload workload;
    const auto screen = workload.Build("labels");
    for (const bool show : {true, false})
    {
        if (!show && shown)
            break;
        screen->Show(show);
        for (int i = 0; i < 10; ++i)
            workload.Frame(screen.get());
    }
    for (auto _ : state)
        workload.Frame(screen.get());
}
BENCHMARK(LabelsFrame<true>)->Name("labels_frame_100")->Unit(benchmark::kMicrosecond);
BENCHMARK(LabelsFrame<false>)->Name("bare_engine_frame")->Unit(benchmark::kMicrosecond);

} // namespace
