/// @file
/// The described text label: a localised text chosen by a key expression,
/// with substitutions ("%NAME%"), "{rule" runs that change colour, font,
/// size and offset, lines on '\n' and '|', word wrap, shrinking to fit and a
/// typewriter mode that erases the previous text before printing the next.
/// Each frame it queues one text item per run on its engine window.
#pragma once

#include "gui/GUIWindow.h"
#include "tools/GUIControl.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
class GUIFont;
class GUIFontManager;
} // namespace Nerovane

namespace GUITools
{

class GUIFontTool;
class GUITextTool;

/// One "{rule" run's changes; absent ones keep the label's.
struct TextRule
{
    bool hasColour = false;
    Nerovane::ColourRGBA colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool hasFont = false;
    /// -1 when the font table lacks the name.
    std::int32_t fontId = -1;
    bool hasSize = false;
    /// A factor on the effective size.
    float sizeFactor = 1.0f;
    bool hasOffset = false;
    std::array<float, 2> offset{0.0f, 0.0f};
    /// Where the run was last drawn, in GUI units on the screen: the start of its base line and the far
    /// corner of its box (the end of the line at the size's height), both turned by the angle. Written while
    /// drawing, through the lines' read-only view of their rules.
    mutable std::array<std::array<float, 2>, 2> drawnCorners{};
};

class GUITextControl : public GUIControl
{
public:
    /// Below this an automatic size stops shrinking.
    static constexpr float kMinAutoFontSize = 8.0f;
    /// Steps of the automatic size after its jump: a negative line space can make any size fit badly.
    static constexpr int kMaxAutoFontSteps = 1024;

    /// One laid-out line and the rule of each of its characters (null = plain).
    struct Line
    {
        std::wstring text;
        std::vector<const TextRule*> rules;
    };

    GUITextControl(GameTools::DataKeeper* dataKeeper, GUIFontTool* fontTool, GUITextTool* textTool,
                   const ControlAttributes& attributes, Nerovane::GUIWindow* parent);
    /// Takes the engine window out of the GUI manager's window store and deletes it.
    ~GUITextControl() override;

    void Update() override;

    /// Resolves a key expression: '+' joins segments, each a text key or a quoted literal, each with an
    /// optional modifier "[fu]", "[wu]", "[u]" or "[l]".
    void SetText(const std::string& expression);
    /// The text as given; the key becomes the text between single quotes.
    void SetString(const std::wstring& value);
    /// "%name%" in the text shows `value`.
    void SetVariable(const std::wstring& name, const std::wstring& value);
    void SetFont(const std::string& name);
    /// Negative: the font's own size. Rebuilds at once.
    void SetFontSize(float size);
    void SetColor(const Nerovane::ColourRGBA& value) { colour = value; }
    void SetAlignmentH(const std::string& value) { alignmentH = value; }
    void SetAlignmentV(const std::string& value) { alignmentV = value; }
    void SetAngle(float value);
    /// Rebuilds at once.
    void SetMultiline(bool value);
    void SetLineSpace(float value);
    void SetPrintingMode(bool value);
    void SetPrintingSpeed(float value);
    void SetMaxPrintingTime(float value);
    /// Rebuilds at once.
    void SetAutoFontSize(bool value);
    /// Substitutions, mark-up, lines, wrap and the effective size; nothing without a font.
    void BuildText();

    const std::string& GetKey() const { return key; }
    const std::wstring& GetText() const { return text; }
    const std::string& GetFontName() const { return fontName; }
    /// As set, before the engine clamps it for drawing.
    const Nerovane::ColourRGBA& GetColor() const { return colour; }
    std::int32_t GetFontIndex() const { return fontIndex; }
    const std::vector<Line>& GetLines() const { return lines; }
    float GetEffectiveFontSize() const { return effectiveSize; }
    std::size_t GetCharacterCount() const { return characterCount; }
    float GetPrinted() const { return printed; }
    bool IsPrintingDone() const { return printingDone; }
    /// The "{rule" runs of the text as last built, in text order; a window may change their colour and offset.
    std::size_t GetRuleCount() const { return rules.size(); }
    TextRule& GetRule(std::size_t index) const { return *rules.at(index); }
    /// The text items queued by the last update, in queue order.
    const std::vector<Nerovane::GUITextItem>& GetRuns() const { return runs; }

private:
    void MarkDirty() { dirty = true; }
    std::wstring Resolve(const std::string& expression) const;
    void LayOut(const std::wstring& plain, const std::vector<const TextRule*>& styles, float size);
    bool Fits(float size) const;
    /// The number of characters to draw this frame; switches to the previous lines while they are erased.
    std::size_t Print(const std::vector<Line>*& shown);
    void ResetPrinting();
    std::int32_t AlignmentFlags(std::size_t lineCount) const;
    void QueueLine(const Line& line, std::size_t count, float lineOffset, std::int32_t flags);

    Nerovane::GUIFontManager* fontManager = nullptr;
    GUIFontTool* fontTool = nullptr;
    GUITextTool* textTool = nullptr;
    Nerovane::GUIWindow* window = nullptr;
    std::string alignmentH = "left";
    std::string alignmentV = "bottom";
    std::string fontName;
    std::int32_t fontIndex = -1;
    Nerovane::GUIFont* font = nullptr;
    std::string key;
    std::wstring text;
    Nerovane::ColourRGBA colour{1.0f, 1.0f, 1.0f, 1.0f};
    float angle = 0.0f;
    float fontSize = -1.0f;
    bool multiline = false;
    float lineSpace = 0.0f;
    bool printingMode = false;
    float printingSpeed = 1.0f;
    float maxPrintingTime = 100000.0f;
    bool autoFontSize = false;
    std::vector<Line> lines;
    std::vector<std::unique_ptr<TextRule>> rules;
    float printed = 0.0f;
    bool printingDone = true;
    std::vector<Line> previousLines;
    std::vector<std::unique_ptr<TextRule>> previousRules;
    std::vector<std::wstring> variableNames;
    std::vector<std::wstring> variableValues;
    float effectiveSize = -1.0f;
    std::size_t characterCount = 0;
    bool dirty = false;
    std::vector<Nerovane::GUITextItem> runs;
};

} // namespace GUITools
