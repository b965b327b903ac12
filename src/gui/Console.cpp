/// @file
/// Construction, the per-frame echo, slide, text and keys of the console.
#include "gui/Console.h"

#include "core/Config.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Nerovane
{

namespace
{

// Runs a drop-down console that echoes the log, takes typed commands and slides in from the top of
// the GUI. Each Update first collects log lines, then handles the toggle key and moves the window;
// unless it is closed, it goes on to queue the visible text and handle one key. Output is kept as
// coloured segments, where a segment without a line end shares its row with the next one. Commands
// go to the configuration, which also holds pointers to the console's own settings, so these can
// change between frames and are checked again at use.
constexpr ColourRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ColourRGBA kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr ColourRGBA kGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr ColourRGBA kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr ColourRGBA kBlue{0.0f, 0.0f, 1.0f, 1.0f};
/// Fatal lines are followed by the program's end; magenta tells them from plain errors.
constexpr ColourRGBA kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

constexpr std::int32_t kWindowFlags = kWindowLayerFront | kWindowVertexColours;
constexpr std::int32_t kEditBoxCharacters = 255;

constexpr std::uint16_t kKeyEnter = 13;
constexpr std::uint16_t kKeyEscape = 27;
constexpr std::uint16_t kKeyTab = 9;
constexpr std::uint16_t kKeyUp = 38;
constexpr std::uint16_t kKeyDown = 40;
constexpr std::uint16_t kKeyPageUp = 33;
constexpr std::uint16_t kKeyPageDown = 34;

constexpr const char* kAlphaName = "ui_console_alpha";
constexpr const char* kSizeName = "ui_console_size";
constexpr const char* kSpeedName = "ui_console_speed";
constexpr const char* kKeyName = "ui_console_key";
constexpr const char* kSayName = "say";

ColourRGBA LevelColour(int level)
{
    switch (level)
    {
    case LevelMessage:
        return kWhite;
    case LevelSuccess:
        return kGreen;
    case LevelWarning:
        return kGrey;
    case LevelError:
        return kRed;
    default:
        return kMagenta;
    }
}

// Shortens the first name by each of the others in turn; the list must not be empty. For "\size"
// and "\speed" the result is "\s".
std::wstring CommonPrefix(const std::vector<std::wstring>& names)
{
    std::wstring prefix = names.front();
    for (const std::wstring& name : names)
    {
        const auto [end, unused] = std::mismatch(prefix.begin(), prefix.end(), name.begin(), name.end());
        prefix.erase(end, prefix.end());
    }
    return prefix;
}

// Removal from the store decides ownership: an object the store no longer holds is left alone, so
// it is not deleted twice.
template <typename T> void DeleteFromStore(ObjectManager<T>& store, T* object)
{
    if (object != nullptr && store.Remove(object))
        delete object;
}

} // namespace

Console::Console(const ConsoleServices& consoleServices, const ShaderDescriptor& backgroundDescriptor,
                 const std::string& title, std::int32_t consoleFontId, const std::string& consoleKey,
                 float alphaValue, float sizeValue, float speedValue)
    : key(consoleKey), alpha(alphaValue), size(sizeValue), speed(speedValue), services(consoleServices),
      background(backgroundDescriptor), fontId(consoleFontId), alphaArgument(alphaValue), sizeArgument(sizeValue),
      speedArgument(speedValue)
{
    // Registration comes before the checks because the configuration is given the members'
    // addresses, and a value set through them has to be checked as well.
    RegisterVariables(alphaValue, sizeValue, speedValue);
    // The negated form also catches NaN, for which both comparisons are false.
    if (!(alpha > 0.0f && alpha <= 1.0f))
        alpha = alphaArgument;
    if (!(size > 0.0f && size <= GUIHeight()))
        size = sizeArgument;
    // A speed of 0 would leave the console stuck half-way for good.
    if (!(speed > 0.0f))
        speed = speedArgument;

    font = fontId == -1 ? nullptr : services.gui.GetFontManager().GetLoadedFont(fontId);
    const float lineHeight = font == nullptr ? 0.0f : font->GetLineHeight();
    margin = 0.2f * lineHeight;
    lineSpacing = 1.2f * lineHeight;

    const float width = GUIWidth();
    const float height = GUIHeight();
    window = services.gui.CreateWindow(kWindowFlags, {0.0f, height}, {width, height}, nullptr, &background, nullptr);

    const float promptWidth = Width(prompt);
    GUIEditBoxLayout layout;
    layout.fontId = fontId;
    layout.textColour = kBlue;
    layout.maximumCharacters = kEditBoxCharacters;
    layout.maximumTextWidth = std::numeric_limits<float>::max();
    layout.visibleWidth = width - promptWidth;
    layout.caretCharacter = L'_';
    // The box sits on the prompt's row, just right of it. With a line height of 20, the margin is
    // 4 and the spacing 24, so both are at 28, the height QueueText uses.
    editBox = services.gui.CreateEditBox(kWindowShown, {promptWidth, lineSpacing + margin},
                                         {width - promptWidth, lineSpacing}, nullptr, nullptr, layout, window);

    titleLine = FitToWidth(L' ', ToWide(title));
    markerLine = FitToWidth(L'^', L"");
}

Console::~Console()
{
    // The edit box was created as a child of the window, so it goes before its parent.
    DeleteFromStore(services.gui.GetEditBoxes(), editBox);
    DeleteFromStore(services.gui.GetWindows(), window);
    // The values outlive the console in the configuration and are still saved.
    for (const char* name : {kAlphaName, kSizeName, kSpeedName, kKeyName, kSayName})
        services.config.UnregisterVariable(name);
}

void Console::RegisterVariables(float alphaValue, float sizeValue, float speedValue)
{
    Config& config = services.config;
    config.RegisterVariable(FloatToString(alphaValue, 4), kAlphaName, ConsoleVariableType::Float, true, &alpha);
    config.RegisterVariable(FloatToString(sizeValue, 4), kSizeName, ConsoleVariableType::Float, true, &size);
    config.RegisterVariable(FloatToString(speedValue, 4), kSpeedName, ConsoleVariableType::Float, true, &speed);
    config.RegisterVariable(key, kKeyName, ConsoleVariableType::String, true, &key);
    config.RegisterVariable("", kSayName, ConsoleVariableType::String, false, &sayText);
}

// Puts fill characters in front of the tail until one more would exceed the GUI width, which
// right-aligns the title and makes the marker a full row. The length limit ends the loop when
// nothing has a width, as without a font.
std::wstring Console::FitToWidth(wchar_t fill, const std::wstring& tail) const
{
    std::wstring line = tail;
    for (std::size_t added = 0; added < kMaximumLine && line.size() < kMaximumLine; ++added)
    {
        line.insert(line.begin(), fill);
        if (Width(line) > GUIWidth())
        {
            line.erase(line.begin());
            break;
        }
    }
    return line;
}

float Console::Width(const std::wstring& text) const
{
    return font == nullptr ? 0.0f : font->MeasureText(text, 0.0f).first;
}

float Console::GUIWidth() const
{
    return services.gui.GetWidth();
}

float Console::GUIHeight() const
{
    return services.gui.GetHeight();
}

// The size variable can change while the console runs. With a GUI height of 600, a size of 900
// becomes 600, while 0, a negative value or NaN falls back to the constructor's size, itself held
// within the height.
float Console::EffectiveSize() const
{
    const float height = GUIHeight();
    if (size > 0.0f && size <= height)
        return size;
    return std::clamp(size > 0.0f ? size : sizeArgument, 0.0f, height);
}

float Console::EffectiveSpeed() const
{
    return speed > 0.0f ? speed : speedArgument;
}

// NaN needs its own test because clamp would return it unchanged.
float Console::EffectiveAlpha() const
{
    return std::isnan(alpha) ? alphaArgument : std::clamp(alpha, 0.0f, 1.0f);
}

// Cuts the text into segments at line ends and wherever a piece grows wider than the GUI. Text
// without a final line end leaves its row open, and the next call continues on it.
void Console::AddLine(const std::wstring& text, const ColourRGBA& colour)
{
    const float lineWidth = GUIWidth();
    std::wstring piece;
    const auto count = static_cast<std::ptrdiff_t>(text.size());
    for (std::ptrdiff_t i = 0; i < count; ++i)
    {
        piece.push_back(text[static_cast<std::size_t>(i)]);
        // A piece keeps at least one character, so a glyph wider than the line still moves on.
        if (piece.back() != L'\n' && piece.size() > 1 && Width(piece) > lineWidth)
        {
            // The character that did not fit gives way to a line end and is read again for the
            // next piece. If only two letters fit, "abc" becomes "ab" with a line end, then "c".
            piece.back() = L'\n';
            --i;
        }
        if (piece.back() != L'\n' && i + 1 < count)
            continue;
        const bool endsLine = piece.back() == L'\n';
        const float width = Width(piece);
        segments.push_back(OutputSegment{colour, std::move(piece), endsLine, width});
        // The text was moved into the segment, so the piece is cleared to start the next one from
        // a known empty state.
        piece.clear();
    }
}

// Opening during a close is allowed: the slide turns round from the window's present position, and
// any text left in the box is dropped.
void Console::Open()
{
    if (state != kConsoleClosing && state != kConsoleClosed)
        return;
    state = kConsoleOpening;
    window->SetVisible(true);
    editBox->SetText(L"");
}

void Console::Update()
{
    // The log is echoed even while the console is closed, so earlier messages are there when it
    // opens. Sliding comes before drawing, so text is queued for the window's new position.
    EchoLog();
    Toggle();
    Slide();
    if (state == kConsoleClosed)
        return;
    window->SetColor(ColourRGBA{1.0f, 1.0f, 1.0f, EffectiveAlpha()});
    QueueText();
    const KeyEvent& event = services.keyEvent;
    // Character events are left out because their codes overlap the key codes: "(" is 40, the same
    // as the Down key.
    if (services.controls.inputBlocked || !event.hasEvent || event.isCharacter)
        return;
    HandleKey(event.code);
}

void Console::EchoLog()
{
    if (services.log == nullptr)
        return;
    // Whatever the log holds is added on each call, so an entry still there in the next frame
    // would appear again.
    for (const auto& entry : services.log->messages)
        AddLine(ToWide(entry->text), LevelColour(entry->level));
}

void Console::Toggle()
{
    if (!enabled || !services.controls.IsKeyPressed(key))
        return;
    if (state == kConsoleClosing || state == kConsoleClosed)
    {
        Open();
        return;
    }
    Close();
}

void Console::Close()
{
    if (state != kConsoleOpening && state != kConsoleOpen)
        return;
    state = kConsoleClosing;
    // Typing stops as soon as closing begins, whereas opening activates the box only once the
    // slide has ended.
    editBox->active = false;
}

void Console::Slide()
{
    const float height = GUIHeight();
    const float step = services.timers.frameTime * EffectiveSpeed();
    float& y = window->position[1];
    switch (state)
    {
    case kConsoleClosing:
        window->position[0] = 0.0f;
        y += step;
        // The closed position is y equal to the GUI height, with the window wholly above the top
        // edge. It is hidden, and the scroll reset, only once it has passed that point.
        if (y <= height)
            return;
        y = height;
        state = kConsoleClosed;
        window->SetVisible(false);
        scroll = 0;
        return;
    case kConsoleOpening:
        window->position[0] = 0.0f;
        y -= step;
        // With a height of 600 and a size of 200 the slide ends once y falls below 400, and y is
        // then set to exactly 400.
        if (height - y <= EffectiveSize())
            return;
        y = height - EffectiveSize();
        state = kConsoleOpen;
        editBox->active = true;
        return;
    case kConsoleOpen:
        window->position[0] = 0.0f;
        // The position is worked out anew in each frame, so a changed size variable or GUI height
        // takes effect while the console is open.
        y = height - EffectiveSize();
        return;
    default:
        return;
    }
}

// Walks from the newest segment to the oldest, counting only those that end a row. The first
// `scroll` row ends are passed over; each further one raises y, which the caller then uses as the
// starting height for drawing downwards.
std::size_t Console::FirstVisibleSegment(float& y)
{
    const float top = GUIHeight() - EffectiveSize();
    std::uint32_t skipped = 0;
    for (std::size_t i = segments.size(); i-- > 0;)
    {
        if (!segments[i].endsLine)
            continue;
        if (skipped < scroll)
        {
            ++skipped;
            continue;
        }
        if (y > top)
            return i;
        y += lineSpacing;
    }
    // Reaching the oldest segment cuts the scroll to the rows that exist: with 4 ended rows and a
    // scroll of 9, it becomes 4.
    scroll = skipped;
    return 0;
}

void Console::QueueText()
{
    // Without a font nothing is drawn; the output is still kept.
    if (font == nullptr)
        return;
    float y = margin;
    if (!titleLine.empty())
        window->AddText({0.0f, y}, kWhite, 0, fontId, titleLine);
    y += lineSpacing;
    window->AddText({0.0f, y}, kWhite, 0, fontId, prompt);
    y += lineSpacing;
    if (scroll > 0)
    {
        window->AddText({0.0f, y}, kWhite, 0, fontId, markerLine);
        y += lineSpacing;
    }
    const std::size_t first = FirstVisibleSegment(y);
    // The marker's row, above title and prompt. While scrolled, drawing stops before output
    // reaches it: with spacing 24 and margin 4 the marker is at 52, so a row at 76 is drawn and
    // one at 52 is not. The half row leaves room for rounding.
    const float markerPlace = 2.0f * lineSpacing + margin;
    float x = 0.0f;
    for (std::size_t i = first; i < segments.size(); ++i)
    {
        const OutputSegment& segment = segments[i];
        window->AddText({x, y}, segment.colour, 0, fontId, segment.text);
        if (!segment.endsLine)
        {
            x += segment.width;
            continue;
        }
        x = 0.0f;
        y -= lineSpacing;
        if (scroll > 0 && y - 0.5f * lineSpacing < markerPlace)
            return;
    }
}

void Console::HandleKey(std::uint16_t code)
{
    switch (code)
    {
    case kKeyEnter:
        Execute();
        return;
    case kKeyEscape:
        editBox->SetText(L"");
        return;
    case kKeyTab:
        Complete();
        return;
    case kKeyUp:
        RecallOlder();
        return;
    case kKeyDown:
        RecallNewer();
        return;
    case kKeyPageUp:
        // No upper limit is needed here, as FirstVisibleSegment cuts the value when the text is
        // next queued.
        ++scroll;
        return;
    case kKeyPageDown:
        // The counter is unsigned, so going below 0 would wrap to a huge scroll.
        if (scroll > 0)
            --scroll;
        return;
    default:
        return;
    }
}

void Console::Execute()
{
    std::wstring text = editBox->GetText();
    if (text.empty() || text == L"\\")
        return;
    editBox->SetText(L"");
    std::string name;
    const ConsoleResult result = services.config.ExecuteLine(ToNarrow(text), &name);
    if (result == ConsoleResult::Empty)
        return;
    // Commands are stored with a leading backslash whether or not it was typed, so recalled lines
    // have one form.
    if (text.front() != L'\\')
        text.insert(text.begin(), L'\\');
    history.push_back(text);
    // One past the newest entry, so the first press of Up recalls the command just run.
    historyIndex = static_cast<std::uint32_t>(history.size());
    AddLine(prompt + text + L"\n", kBlue);
    const std::wstring wideName = ToWide(name);
    switch (result)
    {
    case ConsoleResult::Ok:
        if (name != kSayName)
            return;
        // The first two pieces have no line end, so speaker, text and closing quote share one row
        // in their own colours.
        AddLine(speakerName + L": \"", kWhite);
        AddLine(ToWide(services.config.GetValueString(kSayName)), kGreen);
        AddLine(L"\"\n", kWhite);
        return;
    case ConsoleResult::NoValue:
        // Naming a variable without a value shows its current and default values; `say` alone
        // prints nothing beyond the echoed command.
        if (name == kSayName)
            return;
        AddLine(L"\"" + wideName + L"\" is \"" + ToWide(services.config.GetValueString(name)) + L"\", default is \"" +
                    ToWide(services.config.GetDefaultValue(name)) + L"\"\n",
                kWhite);
        return;
    case ConsoleResult::Unknown:
        AddLine(L"Unknown command \"" + wideName + L"\"\n", kWhite);
        return;
    default:
        return;
    }
}

void Console::RecallOlder()
{
    if (historyIndex == 0)
        return;
    --historyIndex;
    editBox->SetText(history[historyIndex]);
}

void Console::RecallNewer()
{
    if (historyIndex >= history.size())
        return;
    // Stepping past the newest entry empties the box: with two entries, index 1 goes to 2, which
    // equals the history's size.
    ++historyIndex;
    editBox->SetText(historyIndex == history.size() ? std::wstring() : history[historyIndex]);
}

void Console::Complete()
{
    std::wstring text = editBox->GetText();
    if (text.empty())
        return;
    // Only the typed text is lower-cased, so a variable matches when its registered name begins
    // with that lower-case text.
    ToLowerInPlaceW(text);
    if (text.front() != L'\\')
        text.insert(text.begin(), L'\\');
    std::vector<std::string> names;
    services.config.ListVariables(names);
    std::vector<std::wstring> matches;
    for (const std::string& name : names)
    {
        std::wstring candidate = L"\\" + ToWide(name);
        if (candidate.starts_with(text))
            matches.push_back(std::move(candidate));
    }
    if (matches.size() == 1)
        text = matches.front() + L" ";
    else if (matches.size() > 1)
    {
        AddLine(text + L"\n", kBlue);
        for (const std::wstring& match : matches)
            AddLine(L"    " + match + L"\n", kWhite);
        // Each match begins with the typed text, so the shared prefix is never shorter than it.
        // Without a match, the box just gets the lower-cased text with its backslash.
        text = CommonPrefix(matches);
    }
    editBox->SetText(text);
}

} // namespace Nerovane
