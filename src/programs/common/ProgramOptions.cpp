/// @file
/// Command-line parsing shared by the programs: one table gives every
/// option's name, value, meaning and effect, so the usage text lists exactly
/// what is parsed.
#include "ProgramOptions.h"

#include "platform/PathTranslation.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Programs
{

namespace
{

// Strict whole-text parse: from_chars skips no leading blanks and takes no "+", and the end check
// refuses trailing text, so "12x" stops at the "x" and fails. Empty text and numbers beyond long
// long come back as an error code. "-5" does parse and is refused by the sign check alone, after
// `value` was written, so callers should use `value` only on true.
bool ParseCount(const std::string& text, long long& value)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && value >= 0;
}

/// Names of calls, each of letters, digits and "_", separated by single commas.
bool IsCallList(const std::string& text)
{
    // True while the name before the next comma has at least one character; each comma resets it.
    // In "A,,B" the second comma finds it false and the list is refused, as is a list that starts
    // with a comma.
    bool nameStarted = false;
    for (const char c : text)
    {
        if (c == ',')
        {
            if (!nameStarted)
                return false;
            nameStarted = false;
            continue;
        }
        // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
        nameStarted = true;
    }
    // Still false for empty text and after a trailing comma, so "" and "A," are both refused.
    return nameStarted;
}

/// A path typed by the user: "\" is a separator as "/" is; relative stays relative to the current folder.
std::string TypedPath(const std::string& text)
{
    return Platform::ToNativePath(text);
}

/// Milliseconds, fractions allowed, as nanoseconds; a step of nothing or of more than a minute is refused.
bool ParseFrameStep(const std::string& text, std::optional<std::uint64_t>& nanoseconds)
{
    double milliseconds = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, milliseconds);
    // The range test is written as a negated "inside" so that NaN, which from_chars accepts as
    // text, fails it too; the upper bound refuses infinity.
    if (result.ec != std::errc() || result.ptr != end || !(milliseconds > 0.0 && milliseconds <= 60'000.0))
        return false;
    // One millisecond is 1e6 ns, so "16.667" becomes 16667000. Rounding can still give 0 for a
    // tiny positive step such as 0.0000001, hence the second check on the result.
    nanoseconds = static_cast<std::uint64_t>(std::llround(milliseconds * 1e6));
    return *nanoseconds > 0;
}

using Apply = bool (*)(ProgramOptions& options, const std::string& value, std::string& error);

// One row of the option table. `apply` is a plain function pointer, so the lambdas in the table
// cannot capture and reach the record through their `options` parameter; ExtraOption uses
// std::function because a program's own options do capture.
struct OptionSpec
{
    const char* name;
    /// What the value is, for the usage text; null for an option without a value.
    const char* value;
    const char* meaning;
    Apply apply;
};

// Row order is the order of the usage text. An option given twice runs its `apply` twice: plain
// fields keep the last value, while --exec, --screenshot and --registry append. A row whose
// `value` is null must not expect text, since the parser passes it an empty string.
const OptionSpec kOptions[] = {
    {"--base", "DIR", "the folder that holds \"data\" (default: the program's folder, else its parent)",
     [](ProgramOptions& options, const std::string& value, std::string&) {
         options.baseFolder = TypedPath(value);
         return true;
     }},
    {"--frames", "N", "run N frames, then exit (0: start and stop; default: until \"exit\")",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         long long frames = 0;
         if (!ParseCount(value, frames))
         {
             error = "--frames takes a whole number of frames, not \"" + value + "\"";
             return false;
         }
         // Stored in an optional, so an explicit 0 stays distinct from no --frames.
         options.frames = frames;
         return true;
     }},
    {"--backend", "NAME",
     "headless or sdl (also NEROVANE_BACKEND; default: sdl with a display, else headless)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         // Exact, case-sensitive match. Empty text is refused as well, which leaves an empty
         // `backend` to mean that the option was not given.
         if (value != "headless" && value != "sdl")
         {
             error = "--backend takes headless or sdl, not \"" + value + "\"";
             return false;
         }
         options.backend = value;
         return true;
     }},
    {"--frame-step", "MS",
     "advance the clock by MS milliseconds per frame and by each sleep, in a window too (default: headless "
     "16.667, in a window the real clock)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         if (ParseFrameStep(value, options.frameStepNanoseconds))
             return true;
         error = "--frame-step takes a number of milliseconds above 0, not \"" + value + "\"";
         return false;
     }},
    {"--headless", nullptr, "run on the headless backend (without --frames: 180 frames)",
     [](ProgramOptions& options, const std::string&, std::string&) {
         options.headless = true;
         return true;
     }},
    {"--desktop", "WxHxBITS", "the headless desktop, e.g. 1920x1080x32 (implies --headless)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         // The parse result goes straight into the record; an empty optional there means the text
         // was refused, and the run ends with the error below.
         options.desktop = Platform::ParseDisplayMode(value);
         if (!options.desktop)
         {
             error = "--desktop takes WIDTHxHEIGHTxBITS, not \"" + value + "\"";
             return false;
         }
         options.headless = true;
         return true;
     }},
    {"--exec", "LINE", "execute a console line after start-up (repeatable; \"exit\" ends the run)",
     [](ProgramOptions& options, const std::string& value, std::string&) {
         options.execLines.push_back(value);
         return true;
     }},
    {"--input", "FILE", "play scripted input from FILE (below); a window then ignores the user's input",
     [](ProgramOptions& options, const std::string& value, std::string&) {
         options.input = TypedPath(value);
         return true;
     }},
    {"--screenshot", "FRAME:FILE.png", "write the picture of frame FRAME (from 0) as PNG (repeatable)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         // Splitting at the first colon lets the file name hold further ones: "5:C:\shots\a.png"
         // gives frame 5 and "C:\shots\a.png". An empty file name is refused by the size check, an
         // empty frame by ParseCount.
         const std::size_t colon = value.find(':');
         ScreenshotRequest request;
         if (colon == std::string::npos || colon + 1 == value.size() ||
             !ParseCount(value.substr(0, colon), request.frame))
         {
             error = "--screenshot takes FRAME:FILE.png, not \"" + value + "\"";
             return false;
         }
         request.file = TypedPath(value.substr(colon + 1));
         options.screenshots.push_back(request);
         return true;
     }},
    {"--audio-out", "FILE.wav", "write the mixed sound of the run as WAV",
     [](ProgramOptions& options, const std::string& value, std::string&) {
         options.audioOut = TypedPath(value);
         return true;
     }},
    {"--registry", "ROOT\\KEY\\NAME=TEXT",
     "a registry text value the run starts with, e.g. HKCU\\SOFTWARE\\Vantor Games\\Pastrino\\Language=ru "
     "(repeatable)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         const auto assignment = Platform::ParseRegistryAssignment(value);
         if (!assignment)
         {
             error = "--registry takes ROOT\\KEY\\NAME=TEXT with ROOT one of HKLM, HKCU, HKCR, HKU, HKCC, not \"" +
                     value + "\"";
             return false;
         }
         options.registry.push_back(*assignment);
         return true;
     }},
    {"--fail", "CALLS", "make these stand-in calls fail, comma-separated (e.g. CreateWindowExA,DirectSoundCreate)",
     [](ProgramOptions& options, const std::string& value, std::string& error) {
         // Checks the shape of the list, not whether a call of that name exists.
         if (!IsCallList(value))
         {
             error = "--fail takes call names separated by commas, not \"" + value + "\"";
             return false;
         }
         options.failures = value;
         return true;
     }},
    {"--help", nullptr, "show this text",
     [](ProgramOptions& options, const std::string&, std::string&) {
         // Sets a flag and lets parsing go on, so a faulty argument after --help still ends in an
         // error; the program has to test the flag itself.
         options.help = true;
         return true;
     }},
};

// Looks for the whole argument, so "--frames=5" is not found: a value has to be its own argument.
// "-h" is mapped to the one row that describes help, and the result points into the static table.
const OptionSpec* FindOption(const std::string& name)
{
    const std::string wanted = name == "-h" ? "--help" : name;
    for (const OptionSpec& option : kOptions)
        if (wanted == option.name)
            return &option;
    return nullptr;
}

// The result points into the caller's vector and is valid while that vector stays unchanged.
const ExtraOption* FindExtra(const std::string& name, const std::vector<ExtraOption>& extras)
{
    for (const ExtraOption& option : extras)
        if (name == option.name)
            return &option;
    return nullptr;
}

void AddUsageLine(std::string& usage, const char* name, const char* value, const char* meaning)
{
    // An option without a value shows its bare name; appending a null pointer to a string would be
    // undefined.
    const std::string form = value != nullptr ? std::string(name) + " " + value : std::string(name);
    char line[320];
    // Forms are padded to 28 characters to align the meanings; a longer form pushes its meaning to
    // the right. The whole line must fit 319 characters, as snprintf cuts the rest, newline
    // included.
    std::snprintf(line, sizeof line, "  %-28s %s\n", form.c_str(), meaning);
    usage += line;
}

} // namespace

// Returns the text without printing it, so the caller picks the stream. Shared options come first,
// then the program's own, through the same formatter.
std::string ProgramUsage(const std::string& program, const std::vector<ExtraOption>& extras)
{
    std::string usage = "usage: " + program + " [options]\n\noptions:\n";
    for (const OptionSpec& option : kOptions)
        AddUsageLine(usage, option.name, option.value, option.meaning);
    for (const ExtraOption& option : extras)
        AddUsageLine(usage, option.name, option.value, option.meaning);
    // Written by hand, unlike the option rows, so a change to the script format has to be repeated
    // here.
    usage += "\nscripted input (--input FILE): one event per line, \"FRAME EVENT\"; frames count from 0, \"#\" "
             "starts a comment\n"
             "  down KEY, up KEY, tap KEY    a key goes down, up, or both in that frame; keys by the engine's names\n"
             "                               (A, ENTER, LSHIFT, F1, ~, ] ...)\n"
             "  char C                       one typed character (char space for a blank)\n"
             "  move X Y                     the cursor to screen position X, Y\n"
             "  button down B, button up B   B is left, right, middle, x1 or x2\n"
             "  wheel D                      wheel movement, 120 per notch\n"
             "  focus lost, focus gained, minimize, restore, maximize, close\n"
             "                               what the desktop does to the window\n";
    return usage;
}

// Applies options as it meets them and stops at the first error, so after false `options` still
// holds what earlier arguments set. No arguments at all is a success that leaves the defaults.
bool ParseProgramOptions(const std::vector<std::string>& arguments, const std::vector<ExtraOption>& extras,
                         ProgramOptions& options, std::string& error)
{
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const OptionSpec* option = FindOption(argument);
        // The program's own options are searched after the shared table has no match, so an extra
        // with a shared name would not be reached.
        const ExtraOption* extra = option == nullptr ? FindExtra(argument, extras) : nullptr;
        if (option == nullptr && extra == nullptr)
        {
            error = "unknown option \"" + argument + "\"";
            return false;
        }
        const char* valueName = option != nullptr ? option->value : extra->value;
        // Has to come before the value is fetched: with the option in last place, the step to the
        // next argument would read past the end.
        if (valueName != nullptr && i + 1 == arguments.size())
        {
            error = "option \"" + argument + "\" needs a value (" + valueName + ")";
            return false;
        }
        // Consumes the following argument whatever it looks like: "--exec --help" makes "--help"
        // the console line. The index moves only for options that take a value.
        const std::string value = valueName != nullptr ? arguments[++i] : std::string();
        if (option != nullptr ? !option->apply(options, value, error) : !extra->apply(value, error))
            return false;
    }
    return true;
}

} // namespace Programs
