/// @file
/// The drop-down console: a GUI window that slides down from the top of the
/// screen on its key, echoes every log line in a colour per level, and runs
/// typed lines through the configuration, with a history, Tab completion,
/// scrolling back, and "say".
#pragma once

#include "core/GlobalPointerHolder.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Nerovane
{

class Config;
class Controls;
class GUIEditBox;
class GUIFont;
class GUIManager;
class GUIWindow;
class MessageManager;
class TimerManager;
struct KeyEvent;

enum ConsoleState : std::int32_t
{
    kConsoleOpening = 0,
    kConsoleOpen = 1,
    kConsoleClosing = 2,
    kConsoleClosed = 3,
};

/// A run of printed text in one colour; a printed line is one or more segments, the last ending the line.
struct OutputSegment
{
    ColourRGBA colour;
    std::wstring text;
    bool endsLine = false;
    float width = 0.0f;
};

/// The services the console works with; the log may be absent.
struct ConsoleServices
{
    GUIManager& gui;
    Config& config;
    const Controls& controls;
    const KeyEvent& keyEvent;
    const TimerManager& timers;
    MessageManager* log = nullptr;
};

class Console : public GlobalPointerHolder<Console>
{
public:
    static constexpr std::size_t kMaximumLine = 255;

    /// `fontId` -1 (or an id with no loaded font) makes a console that keeps its output but draws nothing.
    Console(const ConsoleServices& services, const ShaderDescriptor& background, const std::string& title,
            std::int32_t fontId, const std::string& key, float alpha, float size, float speed);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    /// Once per frame, after the GUI's input pass and before the log's list is emptied.
    void Update();
    /// Starts opening when closing or closed.
    void Open();
    /// Starts closing when opening or open; typed keys no longer reach the edit line.
    void Close();
    /// Prints text, wrapped by character at the GUI width; text without a final line break leaves the line open.
    void AddLine(const std::wstring& text, const ColourRGBA& colour);

    ConsoleState GetState() const { return state; }
    std::uint32_t GetScroll() const { return scroll; }
    const std::vector<OutputSegment>& GetSegments() const { return segments; }
    const std::vector<std::wstring>& GetHistory() const { return history; }
    std::uint32_t GetHistoryIndex() const { return historyIndex; }
    const std::wstring& GetTitleLine() const { return titleLine; }
    const std::wstring& GetMarkerLine() const { return markerLine; }
    GUIWindow* GetWindow() const { return window; }
    GUIEditBox* GetEditBox() const { return editBox; }
    float GetLineSpacing() const { return lineSpacing; }
    float GetMargin() const { return margin; }

    std::string key;
    float alpha = 0.0f;
    float size = 0.0f;
    float speed = 0.0f;
    std::string sayText;
    /// While false the key does not toggle the console.
    bool enabled = true;

private:
    void RegisterVariables(float alphaArgument, float sizeArgument, float speedArgument);
    void EchoLog();
    void Toggle();
    void Slide();
    void QueueText();
    /// The segment drawing starts at; reduces `scroll` to the lines that exist. `y` moves up past skipped lines.
    std::size_t FirstVisibleSegment(float& y);
    void HandleKey(std::uint16_t code);
    void Execute();
    void RecallOlder();
    void RecallNewer();
    void Complete();
    std::wstring FitToWidth(wchar_t fill, const std::wstring& tail) const;
    float Width(const std::wstring& text) const;
    float GUIWidth() const;
    float GUIHeight() const;
    float EffectiveSize() const;
    float EffectiveSpeed() const;
    float EffectiveAlpha() const;

    ConsoleServices services;
    ConsoleState state = kConsoleClosed;
    std::wstring prompt = L"]";
    std::wstring markerLine;
    std::wstring titleLine;
    /// The background's descriptor; the window's quad holds the material instance made from it.
    ShaderDescriptor background;
    std::int32_t fontId = -1;
    GUIFont* font = nullptr;
    GUIWindow* window = nullptr;
    GUIEditBox* editBox = nullptr;
    std::uint32_t scroll = 0;
    std::vector<OutputSegment> segments;
    std::uint32_t historyIndex = 0;
    std::vector<std::wstring> history;
    float margin = 0.0f;
    float lineSpacing = 0.0f;
    std::wstring speakerName = L"Tamsel";
    /// The constructor's arguments: what out-of-range values fall back to.
    float alphaArgument = 0.0f;
    float sizeArgument = 0.0f;
    float speedArgument = 0.0f;
};

} // namespace Nerovane
