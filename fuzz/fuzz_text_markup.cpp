// Text labels: the input drives a wrapping, self-shrinking label of a screen
// over one headless engine with real fonts (one proportional, one monospace)
// and a text table. Its first two bytes choose the label's size, font size,
// line space, angle, alignment and printing; the rest is a list of
// operations split at 0 bytes, each chosen by its first byte: a string
// (code-page or UTF-16 units), a key expression, a variable "name=value", a
// rebuild, updates of the screen (each queues the label's runs), or the
// screen hidden and shown again. Drawing is the engine's and fuzzed there.
// Unbalanced or nested
// mark-up, unknown fonts and sizes of 0, negative, huge or not a number must
// end without a crash, a hang or a division by zero.
#include "FuzzKeeperEngine.h"
#include "FuzzTarget.h"

#include "core/StringUtils.h"
#include "support/FontFixtures.h"
#include "tools/GUIToolManager.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowBase.h"

#include <array>
#include <limits>
#include <memory>
#include <string>

namespace
{

constexpr std::array<const char*, 4> kLabels = {"wide", "tall", "none", "dot"};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::array<float, 8> kFontSizes = {-1.0f, 0.0f, 20.0f, 40.5f, -5.0f, 1e30f, kNaN, 1e9f};
constexpr std::array<float, 4> kLineSpaces = {0.0f, 5.0f, -3.0f, -100.0f};
constexpr std::array<float, 4> kSpeeds = {25.0f, 0.0f, -1.0f, std::numeric_limits<float>::infinity()};
constexpr std::array<const char*, 3> kAlignmentsH = {"left", "right", "center"};
constexpr std::array<const char*, 3> kAlignmentsV = {"top", "bottom", "center"};

FuzzGameFolder& Folder()
{
    static FuzzGameFolder folder("text_markup", "ui/windows/screen.xml");
    return folder;
}

void Write(const std::string& relative, const std::string& text)
{
    TestSupport::WriteBytes(Folder().DataFolder(), relative, TestSupport::Bytes(text.begin(), text.end()));
}

Formats::FontTableEntry Font(const std::string& name, bool monospace)
{
    Formats::FontTableEntry entry = TestSupport::FontEntry(name, 20.0f, "glyphs", ".fnt", ".png");
    entry.monospace = monospace;
    return entry;
}

std::string Label(const char* name, const char* size)
{
    return std::string("<text_label name=\"") + name + "\" font=\"plain\" size=\"" + size +
           "\" multiline=\"1\" auto_font_size=\"1\" text=\"hello\"/>";
}

/// What every input shares: the engine, the keeper, and the tool manager over the fonts, texts and screen.
struct Shared
{
    Shared()
    {
        TestSupport::WriteProportionalFont(Folder().DataFolder(), "glyphs");
        Write("ui/fonts/fonts_basic.xml", Formats::WriteFontTable({Font("plain", false), Font("mono", true)}));
        Write("ui/texts/texts.xml",
              "<texts><hello><en text=\"Hello %NAME%, hello\"/></hello><rule><en text=\"{rule color(1 0 0 1) "
              "font(mono) size(1.5) offset(2 3)}red run} and plain\"/></rule><long><en text=\"" +
              std::string(600, 'w') + " a b\"/></long></texts>");
        Write("ui/resources.xml", "<ui/>");
        Write("ui/windows/screen.xml", std::string("<window name=\"screen\" size=\"320 240\">") +
                                           Label("wide", "300 60") + Label("tall", "60 200") +
                                           Label("none", "0 0") + Label("dot", "1 1") + "</window>");
        StartFuzzEngine(Folder(), "data\\ui\\resources.xml", engine, keeper);
        tools = std::make_unique<GUITools::GUIToolManager>("en");
    }

    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUITools::GUIToolManager> tools;
};

/// Little-endian pairs of bytes as UTF-16 units, surrogates and 0xFFFF included.
std::wstring Units(const std::string& bytes)
{
    std::wstring text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<std::uint8_t>(bytes[i]) |
                                            static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return text;
}

/// The label's settings from the input's first two bytes.
void Configure(GUITools::GUITextControl& label, std::uint8_t first, std::uint8_t second)
{
    label.SetLineSpace(kLineSpaces[(first >> 3) & 3]);
    label.SetAngle((first & 0x20) != 0 ? 0.5f : 0.0f);
    label.SetPrintingMode((first & 0x40) != 0);
    label.SetPrintingSpeed(kSpeeds[(second >> 2) & 3]);
    label.SetMaxPrintingTime((first & 0x80) != 0 ? 0.1f : 100000.0f);
    label.SetAlignmentH(kAlignmentsH[(second >> 4) % 3]);
    label.SetAlignmentV(kAlignmentsV[(second >> 6) % 3]);
    label.SetFontSize(kFontSizes[first & 7]);
}

void Operate(GUITools::GUIWindowBase& screen, GUITools::GUITextControl& label,
             const std::string& operation)
{
    const std::string rest = operation.substr(1);
    switch (static_cast<std::uint8_t>(operation[0]) % 7)
    {
    case 0:
        return label.SetString(Nerovane::ToWide(rest));
    case 1:
        return label.SetString(Units(rest));
    case 2:
        return label.SetText(rest);
    case 3: {
        const std::size_t equals = rest.find('=');
        return label.SetVariable(Nerovane::ToWide(rest.substr(0, equals)),
                                 equals == std::string::npos ? std::wstring() : Nerovane::ToWide(rest.substr(equals + 1)));
    }
    case 4:
        return label.BuildText();
    case 5:
        for (std::size_t i = 0; i <= rest.size() % 4; ++i)
            screen.Update();
        return;
    default:
        screen.Show(false);
        screen.Update();
        screen.Show(true);
        return screen.Update();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const Shared shared;
    GUITools::GUIWindowBase screen(shared.keeper.get(), shared.tools.get(), nullptr, "screen");
    screen.Show(true);
    GUITools::GUITextControl& label =
        *screen.GetTextControl(std::string("screen/") + kLabels[data[1] & 3]);
    Configure(label, data[0], data[1]);
    const std::string operations(reinterpret_cast<const char*>(data + 2), size - 2);
    for (std::size_t start = 0; start < operations.size();)
    {
        std::size_t end = operations.find('\0', start);
        if (end == std::string::npos)
            end = operations.size();
        if (end > start)
            Operate(screen, label, operations.substr(start, end - start));
        start = end + 1;
    }
    screen.Update();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // Two setting bytes, then operations joined by 0 bytes.
    const auto input = [](std::uint8_t first, std::uint8_t second, const std::vector<std::string>& operations) {
        FuzzInput bytes{first, second};
        for (const std::string& operation : operations)
        {
            bytes.insert(bytes.end(), operation.begin(), operation.end());
            bytes.push_back(0);
        }
        return bytes;
    };
    const std::string string(1, 7);
    const std::string units(1, 1);
    const std::string key(1, 2);
    const std::string variable(1, 3);
    const std::string build(1, 4);
    const std::string updates(1, 5);
    const std::string hide(1, 6);
    return {
        input(2, 0, {key + "hello+' '+[wu]rule", variable + "NAME=Ann", updates + "xxx"}),
        input(3, 1, {string + "one two three four five six seven|eight\nnine\r ten", updates}),
        input(0x2B, 0x52,
              {string + "{rule color(0 1 0 1) size(2)}big} {rule font(nowhere) offset(nan 5)}x} {rule color(1",
               build, updates + "x"}),
        input(0x45, 0x04, {string + "printed slowly", updates + "xx", key + "[u]long", updates, hide, updates}),
        input(0x16, 0x83, {string + "{rule{rule}}}}{rule size(1e38)}a}}", key + "'a'+b[fu]+'c", updates}),
        input(0x1D, 0x02, {units + "\x01\xD8\x41\x01\xFF\xFF\x20\x30", updates}),
        input(0x07, 0x03, {string + std::string(3000, 'w'), build, string + "a b c d e f g h", updates}),
    };
}
