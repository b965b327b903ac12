/// @file
/// XML parse throughput on the window-description documents of the shared
/// benchmark workloads ("large", about 1 MB, and "small", about 20 KB), beside
/// a plain scan of the same bytes for "<" as the ceiling, in the same run.
///
/// XML_large, XML_small: what a start-up read costs once the file's bytes are
///   in memory: the bytes read as the engine's text files read them (a
///   document without a byte-order mark is text of the current code page,
///   lines joined with CR LF) and scanned into a fresh tree. The small document is parsed 100 times in a row per
///   iteration, each into a fresh tree; the trees are freed untimed.
/// XML_*_scan: the scanner alone on the already decoded wide text.
/// XML_*_ceiling: counting "<" in the document's bytes.
/// Entities such as "&amp;" are kept as typed (the reader's subset has none),
///   which spares the parser work the workloads' definition counts.
/// Memory: "default heap" runs with glibc's default heap, which returns large
///   freed blocks (the 4-byte-per-character wide text, big vectors) to the
///   system, so each parse faults them in again; the "_kept_heap" runs first
///   set the trim and mmap thresholds so freed memory stays in the process.
#include "Crc32.h"

#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "core/XMLParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

class Generator
{
public:
    explicit Generator(std::uint32_t seed) : state(seed) {}

    std::string Document(std::size_t minimumBytes)
    {
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- GUI layout: window descriptions -->\n"
              "<gui version=\"1.0\" skin=\"default\">\n";
        for (std::uint32_t w = 0; out.size() < minimumBytes; ++w)
            Window(w);
        out += "</gui>\n";
        return out;
    }

private:
    static constexpr const char* kWords[24] = {
        "Play",   "Options", "Quit",  "Save",  "Load",  "Back",   "Next",   "Coffee",
        "Tea",    "Cake",    "Order", "Customer", "Score", "Level", "Sound", "Music",
        "Volume", "&amp;",   "Ready?", "&quot;Hot&quot;", "Menu", "Shop", "Upgrade", "Tip"};
    static constexpr const char* kStyles[4] = {"dialog", "panel", "popup", "fullscreen"};
    static constexpr const char* kFonts[3] = {"Arial", "Verdana", "Comic"};
    static constexpr const char* kTypes[6] = {"button", "label", "image", "slider", "checkbox", "panel"};
    static constexpr const char* kAnchors[4] = {"left|top", "right|top", "left|bottom", "center"};

    std::uint32_t Below(std::uint32_t n)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }

    void Text(std::uint32_t words)
    {
        for (std::uint32_t i = 0; i < words; ++i)
        {
            if (i > 0)
                out += ' ';
            out += kWords[Below(24)];
        }
    }

    static std::string N(std::uint32_t value) { return std::to_string(value); }

    void Window(std::uint32_t w)
    {
        out += "  <!-- window " + N(w) + " -->\n";
        const std::uint32_t name = Below(24), x = Below(800), y = Below(600);
        const std::uint32_t width = 200 + Below(600), height = 150 + Below(450);
        const std::uint32_t style = Below(4), modal = Below(2), bg = Below(32);
        out += "  <window id=\"win" + N(w) + "\" name=\"" + kWords[name] + N(w) + "\" x=\"" + N(x) + "\" y=\"" + N(y) +
               "\" width=\"" + N(width) + "\" height=\"" + N(height) + "\" style=\"" + kStyles[style] +
               "\" modal=\"" + (modal ? "true" : "false") + "\" background=\"images/bg" + N(bg) + ".png\">\n";
        const std::uint32_t font = Below(3), size = 10 + Below(12), colour = Below(16777216), words = 2 + Below(4);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", colour);
        out += std::string("    <title font=\"") + kFonts[font] + "\" size=\"" + N(size) + "\" color=\"#" + hex + "\">";
        Text(words);
        out += "</title>\n";
        const std::uint32_t count = 3 + Below(6);
        for (std::uint32_t k = 0; k < count; ++k)
            Widget(2, "win" + N(w) + "." + N(k));
        out += "  </window>\n";
    }

    void Widget(std::uint32_t depth, const std::string& id)
    {
        const std::string indent(2 * depth, ' ');
        const std::uint32_t type = Below(6), x = Below(640), y = Below(480), w = 16 + Below(300), h = 16 + Below(120);
        const std::uint32_t anchor = Below(4), enabled = Below(4);
        out += indent + "<widget type=\"" + kTypes[type] + "\" id=\"" + id + "\" x=\"" + N(x) + "\" y=\"" + N(y) +
               "\" width=\"" + N(w) + "\" height=\"" + N(h) + "\" anchor=\"" + kAnchors[anchor] + "\" enabled=\"" +
               (enabled != 0 ? "true" : "false") + "\"";
        const std::string inner(2 * (depth + 1), ' ');
        if (type == 5 && depth < 5)
        {
            out += ">\n";
            if (Below(4) == 0)
            {
                out += inner + "<!-- ";
                Text(3);
                out += " -->\n";
            }
            const std::uint32_t count = 2 + Below(4);
            for (std::uint32_t k = 0; k < count; ++k)
                Widget(depth + 1, id + "." + N(k));
            out += indent + "</widget>\n";
        }
        else if (type == 0 || type == 1 || type == 4)
        {
            out += ">\n";
            const std::uint32_t font = Below(3), size = 8 + Below(16), words = 1 + Below(6);
            out += inner + "<text font=\"" + kFonts[font] + "\" size=\"" + N(size) + "\">";
            Text(words);
            out += "</text>\n";
            if (type == 0)
            {
                const std::uint32_t image = Below(16), u0 = Below(192), v0 = Below(192);
                out += inner + "<image src=\"images/button" + N(image) + ".png\" u0=\"" + N(u0) + "\" v0=\"" + N(v0) +
                       "\" u1=\"" + N(u0 + 64) + "\" v1=\"" + N(v0 + 64) + "\"/>\n";
            }
            out += indent + "</widget>\n";
        }
        else if (type == 2 || type == 5)
        {
            out += " src=\"images/picture" + N(Below(64)) + ".png\"/>\n";
        }
        else
        {
            const std::uint32_t max = 1 + Below(1000), value = Below(max + 1);
            out += " min=\"0\" max=\"" + N(max) + "\" value=\"" + N(value) + "\"/>\n";
        }
    }

    std::uint32_t state;
    std::string out;
};

struct Document
{
    std::string bytes;
    std::wstring wide;
    bool valid = false;
};

const Document& GetDocument(bool large)
{
    static const auto make = [](std::uint32_t seed, std::size_t minimum, std::uint32_t crc) {
        Document document;
        document.bytes = Generator(seed).Document(minimum);
        document.valid = BenchSupport::Crc32(document.bytes.data(), document.bytes.size()) == crc;
        // The documents are ASCII: each byte is one unit.
        document.wide.assign(document.bytes.begin(), document.bytes.end());
        return document;
    };
    static const Document largeDocument = make(1, 1000000, 0x4e37dd57u);
    static const Document smallDocument = make(2, 20000, 0xf1862842u);
    return large ? largeDocument : smallDocument;
}

void KeepFreedMemory()
{
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
}

// MB/s with MB = 10^6 bytes, as the workloads define it.
void ReportRate(benchmark::State& state, double bytesPerIteration)
{
    state.counters["MB/s"] = benchmark::Counter(bytesPerIteration * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// Parses `batch` documents in a row, each into a fresh tree, from the bytes
// (decoding included) or from the decoded text; frees the trees untimed.
void Parse(benchmark::State& state, bool large, bool fromBytes, int batch)
{
    const Document& document = GetDocument(large);
    if (!document.valid)
    {
        state.SkipWithError("generated document does not match its CRC-32");
        return;
    }
    GameTools::XMLParser parser;
    std::vector<GameTools::XMLNode*> roots(static_cast<std::size_t>(batch), nullptr);
    for (auto _ : state)
    {
        for (GameTools::XMLNode*& root : roots)
        {
            if (fromBytes)
            {
                Nerovane::FileTextual text(
                    std::make_unique<Nerovane::FileBinary>(
                        "document.xml", false, 0, static_cast<std::int32_t>(document.bytes.size()),
                        reinterpret_cast<const std::uint8_t*>(document.bytes.data())),
                    Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
                parser.Parse(root, text);
            }
            else
                parser.ParseText(root, document.wide);
            benchmark::DoNotOptimize(root);
        }
        state.PauseTiming();
        for (GameTools::XMLNode*& root : roots)
        {
            delete root;
            root = nullptr;
        }
        state.ResumeTiming();
    }
    ReportRate(state, static_cast<double>(batch) * static_cast<double>(document.bytes.size()));
}

void Ceiling(benchmark::State& state, bool large)
{
    const std::string& bytes = GetDocument(large).bytes;
    for (auto _ : state)
    {
        std::size_t count = 0;
        for (const char c : bytes)
            count += c == '<';
        benchmark::DoNotOptimize(count);
    }
    ReportRate(state, static_cast<double>(bytes.size()));
}

constexpr int kSmallBatch = 100;

void XML_large(benchmark::State& state) { Parse(state, true, true, 1); }
void XML_small(benchmark::State& state) { Parse(state, false, true, kSmallBatch); }
void XML_large_scan(benchmark::State& state) { Parse(state, true, false, 1); }
void XML_small_scan(benchmark::State& state) { Parse(state, false, false, kSmallBatch); }
void XML_large_ceiling(benchmark::State& state) { Ceiling(state, true); }
void XML_small_ceiling(benchmark::State& state) { Ceiling(state, false); }
void XML_large_kept_heap(benchmark::State& state)
{
    KeepFreedMemory();
    Parse(state, true, true, 1);
}
void XML_small_kept_heap(benchmark::State& state)
{
    KeepFreedMemory();
    Parse(state, false, true, kSmallBatch);
}

} // namespace

// Default-heap runs first: the kept-heap runs change the process's heap for good.
BENCHMARK(XML_large_ceiling)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large_scan)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_ceiling)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_scan)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large_kept_heap)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_kept_heap)->Repetitions(5)->ReportAggregatesOnly(true);
