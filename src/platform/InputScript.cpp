/// @file
/// Reading scripted input.
#include "platform/InputScript.h"

#include "platform/KeyTable.h"
#include "platform/crt/Multibyte.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Platform
{

namespace
{

// A script is typed by hand or written by a test; anything larger is not one.
constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Splits a line on runs of blanks. The words are views into the caller's text, so they are usable
// only while that text lives. "\r" counts as a blank, so files with Windows line ends parse alike:
// "12 tap  A\r" gives "12", "tap" and "A".
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size())
    {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r')
            ++at;
        // Blanks at the end of the line leave `at` equal to `start`; without this test they would
        // add an empty word.
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so the pointer test is what
    // refuses "12x". The error code covers empty text and values out of the type's range. A
    // leading "+" is refused too.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::uint8_t> ParseButton(std::string_view name)
{
    constexpr std::string_view kButtons[] = {"left", "right", "middle", "x1", "x2"};
    // The index is the result, so the order of kButtons fixes the numbers: "left" is 0, "x2" is 4.
    for (std::uint8_t i = 0; i < std::size(kButtons); ++i)
        if (name == kButtons[i])
            return i;
    return std::nullopt;
}

std::optional<std::uint8_t> ParseCharacter(std::string_view text)
{
    // A blank separates words and can never be one, so the space character needs a name.
    if (text == "space")
        return std::uint8_t{' '};
    const std::string ansi = Crt::Utf8ToAnsi(text);
    // The length is tested after conversion: one character may take several bytes in UTF-8 and
    // still pass, while a word that converts to no byte or to several is refused.
    if (ansi.size() != 1)
        return std::nullopt;
    return static_cast<std::uint8_t>(ansi[0]);
}

using Events = std::vector<InputEvent>;

std::optional<Events> SimpleEvent(std::string_view what)
{
    using K = InputEvent::Kind;
    if (what == "minimize")
        return Events{InputEvent::Simple(K::Minimize)};
    if (what == "restore")
        return Events{InputEvent::Simple(K::Restore)};
    if (what == "maximize")
        return Events{InputEvent::Simple(K::Maximize)};
    if (what == "close")
        return Events{InputEvent::Simple(K::Close)};
    return std::nullopt;
}

std::optional<Events> KeyEvents(std::string_view what, std::string_view name)
{
    const KeyInfo* key = FindKey(name);
    if (key == nullptr)
        return std::nullopt;
    const InputEvent down = InputEvent::Key(true, key->virtualKey, key->scanCode);
    const InputEvent up = InputEvent::Key(false, key->virtualKey, key->scanCode);
    if (what == "down")
        return Events{down};
    if (what == "up")
        return Events{up};
    // Only "tap" gets here, since LineEvents admits no other word. The press must come before the
    // release, as both end up in the same frame.
    return Events{down, up};
}

/// The events of one line's words after the frame number.
std::optional<Events> LineEvents(const std::vector<std::string_view>& words)
{
    const std::string_view what = words[1];
    // Cannot wrap below zero: ParseInputScript turns away lines of fewer than two words before
    // calling.
    const std::size_t arguments = words.size() - 2;
    if (arguments == 0)
        return SimpleEvent(what);
    if ((what == "down" || what == "up" || what == "tap") && arguments == 1)
        return KeyEvents(what, words[2]);
    if (what == "char" && arguments == 1)
    {
        const auto character = ParseCharacter(words[2]);
        return character ? std::optional(Events{InputEvent::Typed(*character)}) : std::nullopt;
    }
    if (what == "move" && arguments == 2)
    {
        const auto x = ParseNumber<std::int32_t>(words[2]);
        const auto y = ParseNumber<std::int32_t>(words[3]);
        return x && y ? std::optional(Events{InputEvent::MouseTo(*x, *y)}) : std::nullopt;
    }
    if (what == "button" && arguments == 2 && (words[2] == "down" || words[2] == "up"))
    {
        const auto button = ParseButton(words[3]);
        return button ? std::optional(Events{InputEvent::Button(words[2] == "down", *button)}) : std::nullopt;
    }
    if (what == "wheel" && arguments == 1)
    {
        const auto delta = ParseNumber<std::int32_t>(words[2]);
        return delta ? std::optional(Events{InputEvent::Wheel(*delta)}) : std::nullopt;
    }
    if (what == "focus" && arguments == 1 && (words[2] == "lost" || words[2] == "gained"))
        return Events{InputEvent::Simple(words[2] == "lost" ? InputEvent::Kind::FocusLost
                                                             : InputEvent::Kind::FocusGained)};
    // A known word with the wrong number of arguments also ends here, so "move 5" is reported as
    // an unknown event.
    return std::nullopt;
}

std::string LineError(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

} // namespace

// Takes one line at a time: strips the comment, splits it with Words, reads the frame and lets
// LineEvents turn the rest into one or two events. The first bad line ends the parse and drops
// what was gathered. Frame numbers are not checked for order, and empty text gives an empty
// script, not a failure.
std::optional<std::vector<ScriptedEvent>> ParseInputScript(std::string_view text, std::string& error)
{
    std::vector<ScriptedEvent> script;
    std::size_t number = 0;
    while (!text.empty())
    {
        // Counted before blank and comment lines are skipped, so that messages match the line
        // numbers of the file.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line end. Without the npos case, `end + 1` would wrap to 0 and
        // the loop would read the same line forever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // With no "#", find returns npos and the whole line stays. The cut applies inside words as
        // well, so "char #" loses its argument.
        line = line.substr(0, line.find('#'));
        const auto words = Words(line);
        if (words.empty())
            continue;
        const auto frame = ParseNumber<std::uint64_t>(words[0]);
        if (!frame || words.size() < 2)
        {
            error = LineError(number, "expected a frame number and an event");
            return std::nullopt;
        }
        const auto events = LineEvents(words);
        if (!events)
        {
            error = LineError(number, "unknown event \"" + std::string(line) + "\"");
            return std::nullopt;
        }
        for (const InputEvent& event : *events)
            script.push_back(ScriptedEvent{*frame, event});
    }
    return script;
}

std::optional<std::vector<ScriptedEvent>> LoadInputScript(const std::string& path, std::string& error)
{
    // The error-code overload keeps is_directory from throwing; when the check itself fails, the
    // open below decides.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
    {
        error = "\"" + path + "\" is a folder, not an input script";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open \"" + path + "\"";
        return std::nullopt;
    }
    std::string text;
    // One byte more than allowed, to tell a full file from an oversized one: 16777216 bytes pass,
    // 16777217 do not. A shorter file ends the read early, and gcount gives its true length.
    text.resize(kMaxScriptBytes + 1);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxScriptBytes)
    {
        error = "\"" + path + "\" is larger than an input script may be";
        return std::nullopt;
    }
    auto script = ParseInputScript(text, error);
    if (!script)
        error = path + ": " + error;
    return script;
}
} // namespace Platform
