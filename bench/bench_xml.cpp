/// @file
/// XML parse throughput on the window-description documents of the shared
/// benchmark workloads ("large", about 1 MB, and "small", about 20 KB), beside
/// a plain scan of the same bytes for "<" as the ceiling, in the same run.
///
/// XML_large, XML_small: what a start-up read costs once the file's bytes are
///   in memory: a text file opened over the bytes (a document without a
///   byte-order mark is text of the current code page), its bytes taken in
///   one read and scanned into a fresh tree. The small document is parsed 100
///   times in a row per iteration, each into a fresh tree freed before the
///   next; only the parses are timed, as the peer times its own.
///   tree_bytes_per_byte: heap bytes one parsed tree keeps (arena blocks,
///   the document's bytes, strings, vectors) per byte of its document;
///   tree_bytes_per_byte_all_read: the same once every attribute was read.
/// XML_*_all_read: a parse followed by reading every attribute's value of
///   every node, which makes the attributes a parse leaves pending.
/// XML_*_scan: the same from wide text already decoded (`ParseText`).
/// XML_*_ceiling: counting "<" in the document's bytes.
/// Entities such as "&amp;" are kept as typed (the reader's subset has none),
///   which spares the parser work the workloads' definition counts.
/// Memory: "default heap" runs with glibc's default heap, which returns large
///   freed blocks to the system, so each parse may fault them in again; the
///   "_kept_heap" runs first set the trim and mmap thresholds so freed memory
///   stays in the process.
#include "Crc32.h"
#include "XMLWorkload.h"

#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "core/XMLArena.h"
#include "core/XMLParser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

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
        document.bytes = BenchSupport::XMLWorkload(seed).Document(minimum);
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

// Heap bytes in use, large blocks included, less the blocks the reader keeps
// for its next tree (which a tree takes as its own).
std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd - GameTools::XMLArena::GetKeptBlockBytes();
}

// Bytes a parsed tree keeps per byte of its document: the heap in use with
// the tree, less the heap in use without it.
// Reads every attribute's value of every node below `root`, without recursion.
std::size_t ReadEveryAttribute(const GameTools::XMLNode& root)
{
    std::size_t characters = 0;
    std::vector<const GameTools::XMLNode*> pending{&root};
    while (!pending.empty())
    {
        const GameTools::XMLNode* const node = pending.back();
        pending.pop_back();
        for (const auto& attribute : node->GetAttributes())
            characters += attribute->value.GetString().size();
        for (const auto& child : node->GetAllChildren())
            pending.push_back(child.get());
    }
    return characters;
}

GameTools::XMLNode* ParseBytes(const std::string& bytes)
{
    GameTools::XMLNode* root = nullptr;
    Nerovane::FileTextual text(std::make_unique<Nerovane::FileBinary>(
                                   "document.xml", false, 0, static_cast<std::int32_t>(bytes.size()),
                                   reinterpret_cast<const std::uint8_t*>(bytes.data())),
                               Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
    GameTools::XMLParser().Parse(root, text);
    return root;
}

double TreeBytesPerDocumentByte(const std::string& bytes, bool readAll)
{
    const std::size_t before = HeapInUse();
    const std::unique_ptr<GameTools::XMLNode> root(ParseBytes(bytes));
    if (readAll)
        benchmark::DoNotOptimize(ReadEveryAttribute(*root));
    const std::size_t with = HeapInUse();
    return static_cast<double>(with - before) / static_cast<double>(bytes.size());
}

// MB/s with MB = 10^6 bytes, as the workloads define it.
void ReportRate(benchmark::State& state, double bytesPerIteration)
{
    state.counters["MB/s"] = benchmark::Counter(bytesPerIteration * static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

// Parses `batch` documents in a row, each into a fresh tree, from the bytes
// (decoding included) or from the decoded text, and when asked reads every
// attribute. Only the parses (and reads) are timed: each tree is freed before
// the next parse, untimed, as the peer does.
void Parse(benchmark::State& state, bool large, bool fromBytes, int batch, bool readAll = false)
{
    const Document& document = GetDocument(large);
    if (!document.valid)
    {
        state.SkipWithError("generated document does not match its CRC-32");
        return;
    }
    GameTools::XMLParser parser;
    for (auto _ : state)
    {
        std::chrono::steady_clock::duration parsing{};
        for (int i = 0; i < batch; ++i)
        {
            GameTools::XMLNode* root = nullptr;
            const auto started = std::chrono::steady_clock::now();
            if (fromBytes)
                root = ParseBytes(document.bytes);
            else
                parser.ParseText(root, document.wide);
            if (readAll)
                benchmark::DoNotOptimize(ReadEveryAttribute(*root));
            benchmark::DoNotOptimize(root);
            parsing += std::chrono::steady_clock::now() - started;
            delete root;
        }
        state.SetIterationTime(std::chrono::duration<double>(parsing).count());
    }
    ReportRate(state, static_cast<double>(batch) * static_cast<double>(document.bytes.size()));
    if (!fromBytes)
        return;
    state.counters["tree_bytes_per_byte"] = TreeBytesPerDocumentByte(document.bytes, false);
    state.counters["tree_bytes_per_byte_all_read"] = TreeBytesPerDocumentByte(document.bytes, true);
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
void XML_large_all_read(benchmark::State& state) { Parse(state, true, true, 1, true); }
void XML_small_all_read(benchmark::State& state) { Parse(state, false, true, kSmallBatch, true); }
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
BENCHMARK(XML_large)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large_scan)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large_all_read)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_ceiling)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_scan)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_all_read)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_large_kept_heap)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(XML_small_kept_heap)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
