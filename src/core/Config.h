/// @file
/// The registry of console variables: named values of five types, each bound
/// to a field of the object that owns it, set by typed lines ("name value"),
/// saved to and loaded from the configuration file (one such line per
/// persistent variable), and watched for changes once per frame. Commands
/// are variables without a value: typing their name invokes them, and their
/// owner polls and resets the invoked state.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

enum class ConsoleVariableType : std::int32_t
{
    Int = 0,
    Float = 1,
    Bool = 2,
    String = 3,
    Command = 4,
};

enum class ConsoleResult : std::int32_t
{
    /// Value set or command invoked.
    Ok = 0,
    /// A name alone: a query.
    NoValue = 3,
    /// Not registered, or unbound.
    Unknown = 4,
    /// Nothing left after trimming.
    Empty = 5,
};

struct ConsoleVariable
{
    ConsoleVariableType type = ConsoleVariableType::Int;
    bool persistent = false;
    /// The owner's field (std::int32_t, float, bool or std::string by type); null for commands.
    void* boundValue = nullptr;
    std::string defaultText;
    /// Commands: true while idle, false once invoked and not yet handled.
    bool commandIdle = false;
    bool trackChanges = false;
    std::int32_t lastInt = 0;
    float lastFloat = 0.0f;
    bool lastBool = false;
    std::string lastString;
    /// Set by change detection, cleared at the end of every frame.
    bool changed = false;
    /// The owner has gone; the value is held in `storedText`.
    bool unbound = false;
    std::string storedText;
};

/// Storage of the configuration's own variables; other services read these fields directly.
struct EngineSettings
{
    std::string videoMode;
    bool fullScreen = false;
    bool vsync = true;
    float brightness = 1.0f;
    float contrast = 1.0f;
    float gamma = 1.0f;
    bool useMipMapping = true;
    bool showOctreeNodes = false;
    bool showFacesEdges = false;
    bool showFacesNormals = false;
    bool showMipMaps = false;
    std::int32_t textureAnisotropy = 1;
    bool invertMouse = false;
    std::int32_t screenshotFormat = 0;
};

class Config : public GlobalPointerHolder<Config>
{
public:
    /// An empty `videoMode` means "800x600x32" and clears `forceVideoMode`. The file is
    /// `configFolder`\`configName`.ini ("Nerovane" when the name is empty); without a folder the name is
    /// relative to the file manager's base folder.
    Config(const std::string& videoMode, const std::string& configName, const std::string& configFolder,
           bool forceVideoMode, bool forceFullScreen, bool fullScreen);
    virtual ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    /// A new name is created with its default, then takes a line the file held for it. An unbound name is
    /// bound again to `address` and keeps its value (the other arguments are ignored then); a bound one is
    /// left alone.
    void RegisterVariable(const std::string& defaultText, const std::string& name, ConsoleVariableType type,
                          bool persistent, void* address, bool trackChanges = false);
    /// The owner is going away: the value is kept as text (and still saved) until the name is registered again.
    void UnregisterVariable(const std::string& name);
    /// Executes one typed line; `name` receives the lower-cased name.
    ConsoleResult ExecuteLine(const std::string& line, std::string* name = nullptr);

    void SetValue(const std::string& name, const std::string& text);
    std::string GetValueString(const std::string& name) const;
    void ResetToDefault(const std::string& name);
    std::string GetDefaultValue(const std::string& name) const;
    bool IsCommandIdle(const std::string& name) const;
    void SetCommandIdle(const std::string& name, bool idle);
    bool IsChanged(const std::string& name) const;
    /// The names of every bound variable, in name order; `out` is replaced.
    void ListVariables(std::vector<std::string>& out) const;

    /// First thing in every frame: "reset_config", then change detection.
    void Update();
    /// Last thing in every frame.
    void ClearChangedFlags();
    void ResetAll();
    /// Every variable to its default, then the file's lines; a missing or unreadable file is silent.
    void Load();
    /// Replaces the file safely; a failure is logged and the old file stays.
    void Save();

    const std::string& IniPath() const { return iniPath; }
    /// Lines of the file waiting for their name to be registered, by lower-cased name.
    const std::map<std::string, std::string>& PendingLines() const { return pendingLines; }

    EngineSettings settings;

private:
    ConsoleVariable* Find(const std::string& name);
    const ConsoleVariable* Find(const std::string& name) const;
    ConsoleVariable* FindBound(const std::string& name);
    const ConsoleVariable* FindBound(const std::string& name) const;
    void RegisterOwnVariables(const std::string& videoModeDefault, bool fullScreen);
    void ReadFile();

    std::string iniPath;
    std::map<std::string, std::unique_ptr<ConsoleVariable>> variables;
    std::map<std::string, std::string> pendingLines;
    bool forceVideoMode = false;
    bool forceFullScreen = false;
};

/// "WxHxB": needs two "x" (or "X") separators, else 640, 480, 16. A field that does not start with digits
/// reads as 0. Each value is stored only where its pointer is not null.
void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bits);

} // namespace Nerovane
