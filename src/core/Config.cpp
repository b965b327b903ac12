/// @file
/// Console variables, typed lines and the configuration file.
#include "core/Config.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FileTextual.h"
#include "core/MessageManager.h"
#include "core/NumberText.h"
#include "core/StringUtils.h"
#include "platform/crt/CType.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Nerovane
{

namespace
{

constexpr std::uint32_t kFileMemoryThreshold = 1048576;
// Used when the constructor is given no video mode; it has the form that ParseVideoMode reads.
constexpr const char* kDefaultVideoMode = "800x600x32";

using Type = ConsoleVariableType;

// Folds only A to Z, independent of the locale, so that a name gives the same key on every
// machine.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The cast matters: a negative char is outside the range that isspace accepts.
bool IsSpace(char c)
{
    return Crt::isspace(static_cast<unsigned char>(c)) != 0;
}

void TrimSpace(std::string& text)
{
    TrimLeftInPlace(text);
    TrimRightInPlace(text);
}

// Only the blank character is collapsed, not tabs. It runs over the whole line, so a string value
// loses its repeated blanks too: "a   b" becomes "a b".
void CollapseBlankRuns(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out.push_back(c);
    text = std::move(out);
}

float TextToFloat(const std::string& text)
{
    const double value = TextToDouble(text.c_str());
    // Beyond float's range the conversion would be undefined; the hardware's answer is infinity.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Always six decimals, so 1 becomes "1.000000" and finer differences are lost in the text. The
// largest float needs 39 digits before the point, which fits the buffer with room to spare.
std::string FloatText(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

/// strtoul of a 32-bit unsigned long: a minus sign negates modulo 2^32, a value beyond the range saturates.
std::uint32_t ReadUnsigned(const std::string& text)
{
    const char* start = text.c_str();
    while (IsSpace(*start))
        ++start;
    const bool negative = *start == '-';
    const char* digits = negative || *start == '+' ? start + 1 : start;
    // A digit must directly follow the sign. strtoull skips blanks and accepts a sign of its own,
    // so without this test "--5" would be read as a number instead of giving 0.
    if (*digits < '0' || *digits > '9')
        return 0;
    errno = 0;
    const unsigned long long magnitude = std::strtoull(digits, nullptr, 10);
    // strtoull works in 64 bits, so values between the 32-bit and 64-bit limits have to be caught
    // here: 4294967296 gives 4294967295.
    if (errno == ERANGE || magnitude > std::numeric_limits<std::uint32_t>::max())
        return std::numeric_limits<std::uint32_t>::max();
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Unsigned subtraction wraps by definition, so "-1" gives 4294967295.
    return negative ? 0u - value : value;
}

/// Compares the bound value with the last one seen; a difference marks the variable changed for this frame.
template <typename Value, typename Differs> void Track(ConsoleVariable& variable, Value& last, Differs differs)
{
    // The bound memory is read as Value, so the caller must pick the type that matches
    // variable.type.
    const Value& now = *static_cast<const Value*>(variable.boundValue);
    if (!differs(now, last))
        return;
    variable.changed = true;
    // Updated only on a reported difference. A float that creeps by 0.00005 per call is therefore
    // still noticed once it has moved more than 0.0001 from the last reported value.
    last = now;
}

// Polls the bound memory, so a change is found whether it came from a typed line or from code that
// wrote to the variable directly. It only raises the flag; ClearChangedFlags lowers it.
void DetectChange(ConsoleVariable& variable)
{
    if (variable.unbound || !variable.trackChanges || variable.boundValue == nullptr)
        return;
    const auto unequal = [](const auto& a, const auto& b) { return a != b; };
    switch (variable.type)
    {
    case Type::Int:
        Track(variable, variable.lastInt, unequal);
        break;
    case Type::Float:
        Track(variable, variable.lastFloat, [](float a, float b) { return std::fabs(a - b) > 0.0001f; });
        break;
    case Type::Bool:
        Track(variable, variable.lastBool, unequal);
        break;
    case Type::String:
        Track(variable, variable.lastString, unequal);
        break;
    case Type::Command:
        break;
    }
}

} // namespace

// Registers the variables with their defaults but does not read the file, which is left to Load.
// Folder "cfg" and name "game" give the path "cfg\game.ini".
Config::Config(const std::string& videoMode, const std::string& configName, const std::string& configFolder,
               bool forceVideo, bool forceFull, bool fullScreen)
    : forceVideoMode(forceVideo), forceFullScreen(forceFull)
{
    const std::string baseName = configName.empty() ? "Nerovane" : configName;
    iniPath = configFolder.empty() ? baseName + ".ini" : configFolder + "\\" + baseName + ".ini";
    // Without a mode from the caller there is nothing to force, so the file's v_mode may win in
    // Load.
    if (videoMode.empty())
        forceVideoMode = false;
    RegisterOwnVariables(videoMode.empty() ? kDefaultVideoMode : videoMode, fullScreen);
}

Config::~Config() = default;

// The caller's video mode and full-screen choice become default texts, which lets Load force them
// later by a plain reset. Values are bound to the fields of settings by address. Commands have no
// storage; only their idle flag matters.
void Config::RegisterOwnVariables(const std::string& videoModeDefault, bool fullScreen)
{
    EngineSettings& s = settings;
    RegisterVariable("", "reset_config", Type::Command, false, nullptr);
    RegisterVariable(videoModeDefault, "v_mode", Type::String, true, &s.videoMode);
    RegisterVariable(fullScreen ? "1" : "0", "v_fullscreen", Type::Bool, true, &s.fullScreen);
    RegisterVariable("1", "v_vsync", Type::Bool, true, &s.vsync);
    RegisterVariable("1.0", "v_brightness", Type::Float, true, &s.brightness);
    RegisterVariable("1.0", "v_contrast", Type::Float, true, &s.contrast);
    RegisterVariable("1.0", "v_gamma", Type::Float, true, &s.gamma);
    RegisterVariable("", "v_window_change_mode", Type::Command, false, nullptr);
    RegisterVariable("1", "r_use_mip_mapping", Type::Bool, true, &s.useMipMapping);
    RegisterVariable("0", "r_show_octree_nodes", Type::Bool, true, &s.showOctreeNodes);
    RegisterVariable("0", "r_show_faces_edges", Type::Bool, true, &s.showFacesEdges);
    RegisterVariable("0", "r_show_faces_normals", Type::Bool, true, &s.showFacesNormals);
    RegisterVariable("0", "r_show_mip_maps", Type::Bool, true, &s.showMipMaps);
    RegisterVariable("1", "r_texture_anisotropy", Type::Int, true, &s.textureAnisotropy);
    RegisterVariable("0", "c_invert_mouse", Type::Bool, true, &s.invertMouse);
    RegisterVariable("", "sc_take_screenshot", Type::Command, false, nullptr);
    RegisterVariable("", "sc_take_screenshot_tga", Type::Command, false, nullptr);
    RegisterVariable("", "sc_take_screenshot_jpg", Type::Command, false, nullptr);
    RegisterVariable("0", "sc_take_screenshot_format", Type::Int, true, &s.screenshotFormat);
    RegisterVariable("", "sc_start_movie_record", Type::Command, false, nullptr);
    RegisterVariable("", "sc_stop_movie_record", Type::Command, false, nullptr);
    RegisterVariable("", "exit", Type::Command, false, nullptr);
}

// Also finds variables that were unregistered and now hold only their stored text. Callers that
// need live memory use FindBound.
ConsoleVariable* Config::Find(const std::string& name)
{
    const auto found = variables.find(LowerAscii(name));
    return found == variables.end() ? nullptr : found->second.get();
}

const ConsoleVariable* Config::Find(const std::string& name) const
{
    const auto found = variables.find(LowerAscii(name));
    return found == variables.end() ? nullptr : found->second.get();
}

ConsoleVariable* Config::FindBound(const std::string& name)
{
    ConsoleVariable* variable = Find(name);
    return variable != nullptr && !variable->unbound ? variable : nullptr;
}

const ConsoleVariable* Config::FindBound(const std::string& name) const
{
    const ConsoleVariable* variable = Find(name);
    return variable != nullptr && !variable->unbound ? variable : nullptr;
}

// A name that is still bound is left untouched, one that was unregistered is bound again, and a
// new one gets its default and then any line that was waiting for it.
void Config::RegisterVariable(const std::string& defaultText, const std::string& name, ConsoleVariableType type,
                              bool persistent, void* address, bool trackChanges)
{
    const std::string key = LowerAscii(name);
    if (ConsoleVariable* existing = Find(key))
    {
        if (!existing->unbound)
            return;
        // Only the address is taken from this call. Type, default and persistence stay as first
        // registered, so the address must point to a value of that same type.
        existing->boundValue = address;
        existing->unbound = false;
        existing->changed = existing->trackChanges;
        // Brings back the value held at unregistration, not the default. It must follow the
        // clearing of unbound, because SetValue ignores unbound variables.
        SetValue(key, existing->storedText);
        return;
    }
    auto variable = std::make_unique<ConsoleVariable>();
    variable->type = type;
    variable->persistent = persistent;
    variable->boundValue = type == Type::Command ? nullptr : address;
    variable->defaultText = defaultText;
    variable->commandIdle = type == Type::Command;
    variable->trackChanges = trackChanges;
    variable->changed = trackChanges;
    variables.emplace(key, std::move(variable));
    // Overwrites whatever the bound memory held. The variable must already be in the map, since
    // the reset looks it up by name.
    ResetToDefault(key);
    const auto pending = pendingLines.find(key);
    if (pending == pendingLines.end())
        return;
    // Copied because erasing the entry destroys the original string. Executing it now lets a
    // setting read from the file before registration replace the default.
    const std::string line = pending->second;
    pendingLines.erase(pending);
    ExecuteLine(line);
}

void Config::UnregisterVariable(const std::string& name)
{
    ConsoleVariable* variable = FindBound(name);
    if (variable == nullptr)
        return;
    // Taken while the variable is still bound, because the text is read through the address.
    // Afterwards the owner may destroy the memory, and Save can still write the value.
    variable->storedText = GetValueString(name);
    variable->unbound = true;
    variable->boundValue = nullptr;
}

// Splits a line into a name and a value and applies it. An unknown name is reported rather than
// stored, and nameOut receives the folded name, which is how ReadFile can keep the line for later.
ConsoleResult Config::ExecuteLine(const std::string& line, std::string* nameOut)
{
    if (nameOut != nullptr)
        nameOut->clear();
    std::string text = line;
    TrimSpace(text);
    TrimLeadingBackslashes(text);
    CollapseBlankRuns(text);
    if (text.empty())
        return ConsoleResult::Empty;

    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    const std::size_t nameStart = at;
    // A backslash ends the name as well, so a comment may follow it without a blank.
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '\\')
        ++at;
    const std::string name = LowerAscii(text.substr(nameStart, at - nameStart));
    if (nameOut != nullptr)
        *nameOut = name;

    ConsoleVariable* variable = FindBound(name);
    if (variable == nullptr)
        return ConsoleResult::Unknown;
    if (variable->type == Type::Command)
    {
        // Nothing runs here. The command is only marked as requested, for code that polls
        // IsCommandIdle, and the rest of the line is ignored.
        variable->commandIdle = false;
        return ConsoleResult::Ok;
    }
    const std::size_t comment = text.find("\\\\", at);
    std::string value = text.substr(at, comment == std::string::npos ? std::string::npos : comment - at);
    TrimSpace(value);
    // A name without a value leaves the variable as it was.
    if (value.empty())
        return ConsoleResult::NoValue;
    SetValue(name, value);
    return ConsoleResult::Ok;
}

// Writes through the bound address and does not raise the changed flag; the next Update finds the
// difference. Unknown and unbound names are ignored, as are commands, which have no address.
void Config::SetValue(const std::string& name, const std::string& text)
{
    ConsoleVariable* variable = FindBound(name);
    if (variable == nullptr || variable->boundValue == nullptr)
        return;
    switch (variable->type)
    {
    case Type::Int:
        *static_cast<std::int32_t*>(variable->boundValue) = TextToInt(text.c_str());
        break;
    case Type::Float:
        *static_cast<float*>(variable->boundValue) = TextToFloat(text);
        break;
    case Type::Bool:
        *static_cast<bool*>(variable->boundValue) = TextToInt(text.c_str()) != 0;
        break;
    case Type::String:
        *static_cast<std::string*>(variable->boundValue) = text;
        break;
    case Type::Command:
        break;
    }
}

// Unlike SetValue this answers for unregistered variables too, from their stored text. An unknown
// name, a command or a missing address gives an empty string.
std::string Config::GetValueString(const std::string& name) const
{
    const ConsoleVariable* variable = Find(name);
    if (variable == nullptr)
        return {};
    if (variable->unbound)
        return variable->storedText;
    if (variable->boundValue == nullptr)
        return {};
    switch (variable->type)
    {
    case Type::Int:
        return std::to_string(*static_cast<const std::int32_t*>(variable->boundValue));
    case Type::Float:
        return FloatText(*static_cast<const float*>(variable->boundValue));
    case Type::Bool:
        return *static_cast<const bool*>(variable->boundValue) ? "1" : "0";
    case Type::String:
        return *static_cast<const std::string*>(variable->boundValue);
    case Type::Command:
        break;
    }
    return {};
}

// For a command this withdraws a request that has not been handled yet. An unregistered variable
// is not touched and keeps its stored text.
void Config::ResetToDefault(const std::string& name)
{
    ConsoleVariable* variable = FindBound(name);
    if (variable == nullptr)
        return;
    SetValue(name, variable->defaultText);
    variable->commandIdle = variable->type == Type::Command;
}

std::string Config::GetDefaultValue(const std::string& name) const
{
    const ConsoleVariable* variable = Find(name);
    return variable == nullptr ? std::string() : variable->defaultText;
}

// False can also mean that the name is unknown, unbound or not a command, so callers must rule
// those cases out before they treat it as a request.
bool Config::IsCommandIdle(const std::string& name) const
{
    const ConsoleVariable* variable = FindBound(name);
    return variable != nullptr && variable->commandIdle;
}

void Config::SetCommandIdle(const std::string& name, bool idle)
{
    if (ConsoleVariable* variable = FindBound(name))
        variable->commandIdle = idle;
}

bool Config::IsChanged(const std::string& name) const
{
    const ConsoleVariable* variable = FindBound(name);
    return variable != nullptr && variable->changed;
}

void Config::ListVariables(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& [name, variable] : variables)
        if (!variable->unbound)
            out.push_back(name);
}

// Meant to run once per frame, before the code that asks IsChanged.
void Config::Update()
{
    // The second test is needed because IsCommandIdle is false for a missing variable too.
    if (!IsCommandIdle("reset_config") && FindBound("reset_config") != nullptr)
    {
        SetCommandIdle("reset_config", true);
        // Resetting also marks every bound command idle, so requests still waiting are dropped. It
        // comes before the comparison below so that tracked values altered by the reset are
        // flagged in this same call.
        ResetAll();
    }
    for (auto& entry : variables)
        DetectChange(*entry.second);
}

// Call it after the readers of IsChanged have run; until then the flags pile up over successive
// updates.
void Config::ClearChangedFlags()
{
    for (auto& entry : variables)
        entry.second->changed = false;
}

void Config::ResetAll()
{
    for (const auto& entry : variables)
        ResetToDefault(entry.first);
}

void Config::Load()
{
    // Comes first so that variables the file does not mention end at their defaults and not at
    // values from before the load.
    ResetAll();
    pendingLines.clear();
    try
    {
        ReadFile();
    }
    catch (const FileError&)
    {
        // No file yet, or one that cannot be read: every variable keeps its default.
    }
    // The default text holds the constructor's mode, so this reset overrides the file: with
    // "1024x768x32" forced, a saved "640x480x16" is discarded.
    if (forceVideoMode)
        ResetToDefault("v_mode");
    if (forceFullScreen)
        ResetToDefault("v_fullscreen");
}

void Config::ReadFile()
{
    FileManager* files = FileManager::Get();
    auto file = files != nullptr ? files->OpenFile(iniPath, false, kFileMemoryThreshold)
                                 : std::make_unique<FileBinary>(iniPath, false, kFileMemoryThreshold);
    FileTextual text(std::move(file), FileTextual::ModeRead, EncodingAnsi);
    std::string line;
    std::string name;
    while (text.ReadLine(line))
        if (ExecuteLine(line, &name) == ConsoleResult::Unknown)
            pendingLines.emplace(name, line);
}

// Writes one "name value" line per persistent variable, in the form ExecuteLine reads back, such
// as "v_gamma 1.000000". Unregistered variables are included with their stored text. A FileError
// is logged and not passed on.
void Config::Save()
{
    try
    {
        FileManager* files = FileManager::Get();
        auto file = files != nullptr ? files->OpenFile(iniPath, true, kFileMemoryThreshold)
                                     : std::make_unique<FileBinary>(iniPath, true);
        FileTextual text(std::move(file), FileTextual::ModeWrite, EncodingAnsi);
        for (const auto& [name, variable] : variables)
        {
            if (!variable->persistent || variable->type == Type::Command)
                continue;
            text.Write(name + " " + GetValueString(name));
            text.WriteLine();
        }
        // Closed inside the try, so that a FileError raised while closing is logged as well.
        text.Close();
    }
    catch (const FileError& failure)
    {
        if (MessageManager* log = MessageManager::Get())
            log->LogError(failure.message);
    }
}

// Takes all three numbers or none: with fewer than two separators the result is 640, 480 and 16.
// Null outputs are skipped.
void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bits)
{
    const std::size_t first = text.find_first_of("xX");
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find_first_of("xX", first + 1);
    std::uint32_t w = 640;
    std::uint32_t h = 480;
    std::uint32_t b = 16;
    if (second != std::string::npos)
    {
        w = ReadUnsigned(text.substr(0, first));
        // In "800x600x32" the separators are at 3 and 7, so the height starts at 4 and is 7 - 3 -
        // 1 = 3 characters long. A part without digits reads as 0.
        h = ReadUnsigned(text.substr(first + 1, second - first - 1));
        b = ReadUnsigned(text.substr(second + 1));
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (bits != nullptr)
        *bits = b;
}

} // namespace Nerovane
