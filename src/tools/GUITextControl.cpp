/// @file
/// Text labels: key expressions, mark-up, line building, shrinking to fit,
/// printing and the runs queued each frame.
#include "tools/GUITextControl.h"

#include "core/StringUtils.h"
#include "gui/GUIFont.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "gui/GUITextMeasure.h"
#include "render/AnimationControl.h"
#include "render/ShaderUser.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

namespace GUITools
{

namespace
{

// Turns a key expression or a plain string into laid-out lines and queues them on an engine window
// as coloured runs each frame. Setters store a value and mark the text dirty; BuildText then
// substitutes variables, strips the mark-up into one rule pointer per character, and lays the
// lines out, shrinking the size if asked. Update rebuilds when dirty, lets Print decide which
// lines and how many characters show, and passes each line to QueueLine. Lines hold bare pointers
// to rules owned by a separate list, so each set of lines must be moved or dropped together with
// its rules.
constexpr float kPrintEpsilon = 0.0001f;

/// Measures with the loaded font at `size`: the font's advance and origin use its own size field.
class FontSizeScope
{
public:
    // Remembers the font's own size so the destructor can put it back; a null font makes the whole
    // scope do nothing. The font object comes from the font manager and is used elsewhere too, so
    // a changed size must not outlast one measurement.
    FontSizeScope(Nerovane::GUIFont* font, float size) : font(font), ownSize(font != nullptr ? font->size : 0.0f)
    {
        if (font != nullptr)
            font->size = size;
    }
    ~FontSizeScope()
    {
        if (font != nullptr)
            font->size = ownSize;
    }
    // A copy would restore the size a second time, possibly in the middle of another scope.
    FontSizeScope(const FontSizeScope&) = delete;
    FontSizeScope& operator=(const FontSizeScope&) = delete;

private:
    Nerovane::GUIFont* font;
    float ownSize;
};

float Width(Nerovane::GUIFont* font, const std::wstring& text, float angle, float size)
{
    if (font == nullptr || text.empty())
        return 0.0f;
    const FontSizeScope scope(font, size);
    return font->MeasureText(text, angle).first;
}

bool IsQuote(char character)
{
    // Either mark will do at either end, so Resolve does not require the opening and closing
    // quotes to match.
    return character == '"' || character == '\'';
}

// The index must lie inside the text; callers check for an empty text first.
void UpperAt(std::wstring& text, std::size_t index)
{
    std::wstring one(1, text[index]);
    Nerovane::ToUpperInPlace(one);
    text[index] = one[0];
}

// The modifier arrives in lower case with its brackets. "[fu]" raises only the first character and
// leaves the rest as it is, while "[wu]" lowers everything first: "hELLO wORLD" becomes "Hello
// World". An unknown modifier changes nothing.
void ApplyModifier(std::wstring& text, const std::string& modifier)
{
    if (text.empty())
        return;
    if (modifier == "[fu]")
        return UpperAt(text, 0);
    if (modifier == "[u]")
        return Nerovane::ToUpperInPlace(text);
    if (modifier == "[l]")
        return Nerovane::ToLowerInPlaceW(text);
    if (modifier != "[wu]")
        return;
    Nerovane::ToLowerInPlaceW(text);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i == 0 || text[i - 1] == L' ')
            UpperAt(text, i);
}

/// Up to `count` numbers from the text; a missing or malformed one, or one not finite, keeps its default.
void ReadNumbers(const std::wstring& text, float* out, int count)
{
    const wchar_t* cursor = text.c_str();
    for (int i = 0; i < count; ++i)
    {
        wchar_t* end = nullptr;
        // wcstof skips leading white space but no other separator, so "1 0.5" yields two numbers
        // while "1,0.5" yields one and stops at the comma.
        const float number = std::wcstof(cursor, &end);
        if (end == cursor)
            return;
        if (std::isfinite(number))
            out[i] = number;
        cursor = end;
    }
}

/// The text of the item `name` ("color(" and the like) in the header up to its ')' or the header's end.
bool FindItem(const std::wstring& header, const wchar_t* name, std::wstring& content)
{
    const std::size_t start = header.find(name);
    if (start == std::wstring::npos)
        return false;
    const std::size_t from = start + std::wcslen(name);
    const std::size_t close = header.find(L')', from);
    content = header.substr(from, close == std::wstring::npos ? std::wstring::npos : close - from);
    return true;
}

void TrimLine(GUITextControl::Line& line)
{
    std::size_t first = 0;
    while (first < line.text.size() && std::iswspace(line.text[first]))
        ++first;
    std::size_t last = line.text.size();
    while (last > first && std::iswspace(line.text[last - 1]))
        --last;
    line.text = line.text.substr(first, last - first);
    // The rules are cut to the same range as the text, since QueueLine looks both up by the same
    // index. A line of nothing but white space ends up empty in both.
    line.rules = std::vector<const TextRule*>(line.rules.begin() + static_cast<std::ptrdiff_t>(first),
                                              line.rules.begin() + static_cast<std::ptrdiff_t>(last));
}

/// The line being laid out, with its running width and the blank it may be cut at.
class OpenLine
{
public:
    OpenLine(const Nerovane::GUIFont& font, float angle, float size) : measure(font, angle, size, size) {}

    void Push(wchar_t character, const TextRule* rule)
    {
        if (character == L' ')
            lastBlank = line.text.size();
        if (firstWord == std::wstring::npos && character != L' ' && character != L'\t')
            firstWord = line.text.size();
        line.text.push_back(character);
        line.rules.push_back(rule);
        measure.Add(character);
    }
    std::size_t Length() const { return line.text.size(); }
    float Width() const { return measure.GetSize().first; }
    /// The last blank with something before it: a word that starts the line is never cut.
    std::size_t Cut() const
    {
        // For "  ab cd" the first word starts at 2 and the last blank is at 5, so the cut is 5.
        // For "  ab" the last blank is at 1, before the word, and there is no cut.
        return firstWord != std::wstring::npos && lastBlank != std::wstring::npos && firstWord < lastBlank
                   ? lastBlank
                   : std::wstring::npos;
    }
    /// The whole line; the open line starts empty.
    GUITextControl::Line Take()
    {
        GUITextControl::Line taken = std::move(line);
        Restart({});
        return taken;
    }
    /// The characters before `cut`; the open line keeps the rest, measured anew.
    GUITextControl::Line TakeUpTo(std::size_t cut)
    {
        const auto split = static_cast<std::ptrdiff_t>(cut);
        GUITextControl::Line taken{line.text.substr(0, cut),
                                   std::vector<const TextRule*>(line.rules.begin(), line.rules.begin() + split)};
        line.text.erase(0, cut);
        line.rules.erase(line.rules.begin(), line.rules.begin() + split);
        // The remainder still begins with the blank that was cut at; TrimLine removes it if the
        // line later ends by wrapping or at the end of the text.
        Restart(std::move(line));
        return taken;
    }

private:
    void Restart(GUITextControl::Line rest)
    {
        // The argument was taken by value, so clearing the member cannot lose the remainder.
        // Pushing it back character by character rebuilds the width and both indexes relative to
        // the new start.
        line = {};
        lastBlank = std::wstring::npos;
        firstWord = std::wstring::npos;
        measure.Clear();
        for (std::size_t i = 0; i < rest.text.size(); ++i)
            Push(rest.text[i], rest.rules[i]);
    }

    GUITextControl::Line line;
    std::size_t lastBlank = std::wstring::npos;
    std::size_t firstWord = std::wstring::npos;
    Nerovane::GUITextMeasure measure;
};

} // namespace

GUITextControl::GUITextControl(GameTools::DataKeeper* keeper, GUIFontTool* fonts, GUITextTool* texts,
                               const ControlAttributes& attributes, Nerovane::GUIWindow* parent)
    : GUIControl(attributes.path, keeper), fontManager(&Nerovane::GUIManager::Get()->GetFontManager()),
      fontTool(fonts), textTool(texts)
{
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    window = Nerovane::GUIManager::Get()->CreateWindow(Nerovane::kWindowVertexColours, {position[0], position[1]},
                                                       {size[0], size[1]}, source.get(),
                                                       Material(attributes.shader), parent);
    ScaleTexCoords(*window, attributes.uv);
    AttachWindow(attributes, window);
}

GUITextControl::~GUITextControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    // The window is deleted only if the manager still held it, which prevents a second delete.
    if (gui != nullptr && gui->GetWindows().Remove(window))
        delete window;
}

// Joins the segments between '+' signs: a quoted one is literal, any other is looked up in the
// text tool. For example, "[u]title+': '+name" gives the text of "title" in capitals, a colon and
// blank, then the text of "name". Without a text tool the looked-up parts are empty.
std::wstring GUITextControl::Resolve(const std::string& expression) const
{
    std::wstring result;
    std::size_t start = 0;
    while (start <= expression.size())
    {
        // The split comes before the quotes are looked at, so a '+' ends a segment even between
        // quotes.
        std::size_t plus = expression.find('+', start);
        if (plus == std::string::npos)
            plus = expression.size();
        std::string segment = expression.substr(start, plus - start);
        start = plus + 1;
        if (segment.empty())
            continue;
        std::string modifier;
        const std::size_t open = segment.find('[');
        const std::size_t close = open == std::string::npos ? open : segment.find(']', open);
        // An opening bracket without a closing one is no modifier and stays part of the segment.
        if (close != std::string::npos)
        {
            modifier = Nerovane::ToLower(segment.substr(open, close - open + 1));
            segment.erase(open, close - open + 1);
        }
        std::wstring part;
        // The length test keeps a lone quote from serving as both the opening and the closing one.
        if (segment.size() >= 2 && IsQuote(segment.front()) && IsQuote(segment.back()))
            part = Nerovane::ToWide(segment.substr(1, segment.size() - 2));
        else if (textTool != nullptr)
            part = textTool->GetText(segment);
        ApplyModifier(part, modifier);
        result += part;
    }
    return result;
}

void GUITextControl::SetText(const std::string& expression)
{
    // Must run before the key is replaced. A finished text set again by the same expression stays
    // finished; a different one clears the flag, which makes BuildText keep the old lines so they
    // can be taken back first.
    if (printingMode)
        printingDone = printingDone && expression == key;
    key = expression;
    text = Resolve(expression);
    MarkDirty();
}

void GUITextControl::SetString(const std::wstring& value)
{
    if (printingMode)
        printingDone = printingDone && value == text;
    text = value;
    // The value goes into the text directly and is not resolved, so a '+' or bracket in it is
    // kept. The quoted key is never empty, which Update requires before it draws.
    key = "'" + Nerovane::ToNarrow(value) + "'";
    MarkDirty();
}

void GUITextControl::SetVariable(const std::wstring& name, const std::wstring& value)
{
    MarkDirty();
    for (std::size_t i = 0; i < variableNames.size(); ++i)
        if (variableNames[i] == name)
        {
            variableValues[i] = value;
            return;
        }
    // Names and values are parallel lists and must grow together. Their order is the order of
    // substitution, so a value may contain the "%name%" of a variable added later.
    variableNames.push_back(name);
    variableValues.push_back(value);
}

void GUITextControl::SetFont(const std::string& name)
{
    fontName = name;
    fontIndex = fontTool != nullptr ? fontTool->FindFont(name) : -1;
    // The pointer is used for measuring and the index for queuing runs, so both are set together.
    font = fontManager->GetLoadedFont(fontIndex);
    MarkDirty();
}

void GUITextControl::SetFontSize(float value)
{
    fontSize = value;
    MarkDirty();
    // Builds at once instead of waiting for a visible Update, so the lines and effective size are
    // current on return if a font is set.
    BuildText();
}

void GUITextControl::SetAngle(float value)
{
    // The angle takes part in measuring, so a new one can change where lines wrap and whether they
    // fit.
    angle = value;
    MarkDirty();
}

void GUITextControl::SetMultiline(bool value)
{
    multiline = value;
    MarkDirty();
    BuildText();
}

void GUITextControl::SetLineSpace(float value)
{
    lineSpace = value;
    MarkDirty();
}

void GUITextControl::SetPrintingMode(bool value)
{
    printingMode = value;
    MarkDirty();
}

void GUITextControl::SetPrintingSpeed(float value)
{
    printingSpeed = value;
    MarkDirty();
}

void GUITextControl::SetMaxPrintingTime(float value)
{
    maxPrintingTime = value;
    MarkDirty();
}

void GUITextControl::SetAutoFontSize(bool value)
{
    autoFontSize = value;
    MarkDirty();
    BuildText();
}

void GUITextControl::BuildText()
{
    // The dirty flag is left set, so the build happens once a font has been found.
    if (font == nullptr)
        return;
    dirty = false;
    if (printingMode && !printingDone && !lines.empty())
    {
        // The old lines move aside together with the rules they point to; moving the list does not
        // move the rules themselves, so the pointers stay valid. Print removes these lines before
        // it starts on the new ones.
        previousLines = std::move(lines);
        previousRules = std::move(rules);
    }
    lines.clear();
    rules.clear();

    std::wstring plain = text;
    // Variables go in before the mark-up is read, so a value can supply a rule or a part of its
    // header.
    for (std::size_t i = 0; i < variableNames.size(); ++i)
        Nerovane::ReplaceAllW(plain, L"%" + variableNames[i] + L"%", variableValues[i]);

    // Mark-up. A rule takes its header and run from after its "{rule"; without both '}' the rest stays plain.
    std::vector<const TextRule*> styles(plain.size(), nullptr);
    // The form is "{rule items}{run}". In "{rule size(2)}{Hi}!" the header ends at 13 and the run
    // at 17; what remains is "Hi!" with the rule on the first two characters. Each round removes
    // one "{rule", so searching from the start again comes to an end.
    for (std::size_t open = plain.find(L"{rule"); open != std::wstring::npos; open = plain.find(L"{rule"))
    {
        const std::size_t headerEnd = plain.find(L'}', open);
        const std::size_t runEnd = headerEnd == std::wstring::npos ? headerEnd : plain.find(L'}', headerEnd + 1);
        if (runEnd == std::wstring::npos)
            break;
        auto rule = std::make_unique<TextRule>();
        const std::wstring header = plain.substr(open, headerEnd - open);
        std::wstring item;
        // The values are written as four floats from r onwards; with fewer numbers the remaining
        // components keep their defaults.
        if ((rule->hasColour = FindItem(header, L"color(", item)))
            ReadNumbers(item, &rule->colour.r, 4);
        if ((rule->hasFont = FindItem(header, L"font(", item)) && fontTool != nullptr)
            rule->fontId = fontTool->FindFont(Nerovane::ToNarrow(item));
        if ((rule->hasSize = FindItem(header, L"size(", item)))
            ReadNumbers(item, &rule->sizeFactor, 1);
        if ((rule->hasOffset = FindItem(header, L"offset(", item)))
            ReadNumbers(item, rule->offset.data(), 2);
        // The later brace goes first so that the positions of the header stay valid. Every erase
        // is repeated on the styles, which must keep one entry per character.
        plain.erase(runEnd, 1);
        styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(runEnd));
        // The header goes together with its '}' and the brace that opens the run. The limit
        // matters when the run is empty at the end of the text and there is no further character
        // to remove.
        const std::size_t headerLength = std::min(headerEnd + 2, plain.size()) - open;
        plain.erase(open, headerLength);
        styles.erase(styles.begin() + static_cast<std::ptrdiff_t>(open),
                     styles.begin() + static_cast<std::ptrdiff_t>(open + headerLength));
        const std::size_t runLength = runEnd > headerEnd + 1 ? runEnd - headerEnd - 2 : 0;
        // The rule object stays where it is when its owner moves into the list, so this pointer
        // remains good.
        std::fill_n(styles.begin() + static_cast<std::ptrdiff_t>(open), runLength, rule.get());
        rules.push_back(std::move(rule));
    }

    // A negative size asks for the font's own; zero is taken as given.
    effectiveSize = fontSize < 0.0f ? font->size : fontSize;
    LayOut(plain, styles, effectiveSize);
    if (!autoFontSize || lines.empty() || !std::isfinite(effectiveSize) || !(effectiveSize > kMinAutoFontSize) ||
        Fits(effectiveSize))
        return;
    // No size above the control's height fits a line: jump down the sequence of steps of 1 to the first size
    // not above it, which a line space that is not negative cannot make fit either.
    const double bound = std::max(static_cast<double>(size[1]), static_cast<double>(kMinAutoFontSize));
    // A negative line space can make several lines shorter than their sizes add up to, so the
    // shortcut is not valid then.
    if (lineSpace >= 0.0f && effectiveSize > bound)
    {
        const double fraction = std::fmod(static_cast<double>(effectiveSize), 1.0);
        // With a size of 40.5 and a bound of 20 the fraction is 0.5 and the result 19.5. Keeping
        // the fraction lands on the same size that single steps would reach, without laying out
        // the ones between.
        double jumped = std::floor(bound - fraction) + fraction;
        if (jumped > bound)
            jumped -= 1.0;
        // The loop subtracts 1 before its first layout, so one is added here to make it begin
        // exactly at the jumped size.
        effectiveSize = static_cast<float>(jumped) + 1.0f;
    }
    // Every step lays out again because a smaller size changes the wrapping. If nothing fits
    // before the minimum or the step limit is reached, the last layout is kept as it is.
    for (int step = 0; step < kMaxAutoFontSteps && effectiveSize > kMinAutoFontSize; ++step)
    {
        effectiveSize -= 1.0f;
        LayOut(plain, styles, effectiveSize);
        if (lines.empty() || Fits(effectiveSize))
            return;
    }
}

// Needs one style per character of the text. Widths are taken with the control's font at the given
// size, so a rule's own font or size has no influence on wrapping.
void GUITextControl::LayOut(const std::wstring& plain, const std::vector<const TextRule*>& styles, float fontSizeUsed)
{
    lines.clear();
    OpenLine current(*font, angle, fontSizeUsed);
    for (std::size_t i = 0; i < plain.size(); ++i)
    {
        const wchar_t character = plain[i];
        if (character == L'\n' || character == L'|')
        {
            // A break keeps its line even when empty and does not trim it, so "a||b" gives three
            // lines.
            lines.push_back(current.Take());
            continue;
        }
        // Dropping the carriage return makes "\r\n" count as a single break.
        if (character == L'\r')
            continue;
        current.Push(character, styles[i]);
        if (!multiline || current.Length() < 2)
            continue;
        const std::size_t blank = current.Cut();
        // Wrapping happens only once the line is too wide and has a blank to cut at. If the "w" of
        // "one two" goes past the width, "one" is finished and " tw" stays open. A single long
        // word runs over the edge until a blank follows it.
        if (blank == std::wstring::npos || current.Width() <= size[0])
            continue;
        Line finished = current.TakeUpTo(blank);
        TrimLine(finished);
        lines.push_back(std::move(finished));
    }
    Line last = current.Take();
    TrimLine(last);
    // An empty remainder is dropped, so a break at the very end adds no extra line.
    if (!last.text.empty())
        lines.push_back(std::move(last));
    characterCount = 0;
    for (const Line& line : lines)
        characterCount += line.text.size();
}

bool GUITextControl::Fits(float fontSizeUsed) const
{
    float width = 0.0f;
    for (const Line& line : lines)
        width = std::max(width, Width(font, line.text, angle, fontSizeUsed));
    const float count = static_cast<float>(lines.size());
    // The line space counts only between lines: three lines of size 20 with a space of 4 need 68.
    const float height = count * fontSizeUsed + (count - 1.0f) * lineSpace;
    return width <= size[0] && height <= size[1];
}

void GUITextControl::ResetPrinting()
{
    previousLines.clear();
    previousRules.clear();
    printed = 0.0f;
    printingDone = false;
}

void GUITextControl::Update()
{
    GUIControl::Update();
    // Cleared before the visibility test, so a hidden label leaves no runs from an earlier frame.
    runs.clear();
    if (!window->IsVisible())
    {
        if (printingMode)
            ResetPrinting();
        return;
    }
    if (dirty)
        BuildText();
    if (fontName.empty() || key.empty() || lines.empty() || font == nullptr)
        return;
    const std::vector<Line>* shown = &lines;
    // Print may point the shown lines at the previous text, so the flags and line count below are
    // taken only after it.
    std::size_t remaining = printingMode ? Print(shown) : characterCount;
    const std::int32_t flags = AlignmentFlags(shown->size());
    const float lineHeight = effectiveSize + lineSpace;
    const float count = static_cast<float>(shown->size());
    float first = 0.0f;
    if (shown->size() > 1)
    {
        if (alignmentV.find("top") != std::string::npos)
            first = size[1] - effectiveSize;
        else if (alignmentV.find("bottom") != std::string::npos)
            first = (count - 1.0f) * lineHeight;
        else
            first = (size[1] - count * lineHeight) / 2.0f + (count - 1.0f) * lineHeight;
    }
    // The character budget runs across the lines: full lines use it up in order, and the one where
    // it ends is drawn in part.
    for (std::size_t i = 0; i < shown->size() && remaining > 0; ++i)
    {
        const Line& line = (*shown)[i];
        const std::size_t drawn = std::min(remaining, line.text.size());
        QueueLine(line, drawn, first - static_cast<float>(i) * lineHeight, flags);
        remaining -= drawn;
    }
}

// Advances or takes back the printed count by one frame and returns how many whole characters to
// draw, switching the shown lines to the previous text while that is being removed.
std::size_t GUITextControl::Print(const std::vector<Line>*& shown)
{
    const float count = static_cast<float>(characterCount);
    // The test is written as a negation so that a speed or time that is not a number also ends up
    // here.
    if (!(std::isfinite(printingSpeed) && printingSpeed > 0.0f && std::isfinite(maxPrintingTime) &&
          maxPrintingTime > 0.0f))
    {
        // No speed to print at: the text shows whole at once.
        previousLines.clear();
        previousRules.clear();
        printed = count + kPrintEpsilon;
        printingDone = true;
        return characterCount;
    }
    float speed = printingSpeed;
    // The time limit raises the speed when needed: 200 characters at 20 a second would take 10
    // seconds, so a limit of 4 gives 50 a second.
    if (count / printingSpeed > maxPrintingTime)
        speed = count / maxPrintingTime;
    const float step = Nerovane::FrameTime() * speed;
    const bool hiding = !IsShown() && !IsWaiting();
    // Printing runs backwards in two cases: old lines must go before new ones appear, or the
    // control is neither shown nor waiting and its current lines are taken back.
    if (!previousLines.empty() || hiding)
    {
        printed -= step;
        printingDone = false;
        if (!previousLines.empty())
            shown = &previousLines;
        if (printed < kPrintEpsilon)
        {
            printed = 0.0f;
            previousLines.clear();
            previousRules.clear();
            printingDone = true;
            // The previous lines are now empty, so the pointer returns to the current ones. The
            // count is zero in this frame, and printing forwards can begin in the next.
            shown = &lines;
        }
    }
    else
    {
        printed += step;
        printingDone = printed > count;
        // The small surplus keeps the conversion below from rounding down to one character too
        // few.
        if (printingDone)
            printed = count + kPrintEpsilon;
    }
    // The fraction is cut off, so 3.7 shows three characters. The lower limit is needed because a
    // negative float cannot be converted to an unsigned count.
    return static_cast<std::size_t>(std::max(printed, 0.0f));
}

std::int32_t GUITextControl::AlignmentFlags(std::size_t lineCount) const
{
    std::int32_t flags = Nerovane::kAlignCentreX;
    if (alignmentH.find("left") != std::string::npos)
        flags = Nerovane::kAlignLeft;
    else if (alignmentH.find("right") != std::string::npos)
        flags = Nerovane::kAlignRight;
    // Several lines get no vertical flag, because Update has already worked their vertical
    // placement into the line offsets.
    if (lineCount > 1)
        return flags;
    if (alignmentV.find("top") != std::string::npos)
        return flags | Nerovane::kAlignTop;
    if (alignmentV.find("bottom") != std::string::npos)
        return flags | Nerovane::kAlignBottom;
    return flags | Nerovane::kAlignCentreY;
}

void GUITextControl::QueueLine(const Line& line, std::size_t count, float lineOffset, std::int32_t flags)
{
    const auto [screenX, screenY] = window->GetScreenPosition();
    std::pair<float, float> origin;
    {
        const FontSizeScope scope(font, effectiveSize);
        // The origin is measured from the whole line, not just the part drawn, so a centred or
        // right-aligned line does not shift while it is being printed.
        origin = fontManager->GetTextOrigin(flags, fontIndex, {0.0f, lineOffset}, angle, line.text, *window);
    }
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    float pen = 0.0f;
    for (std::size_t start = 0; start < count;)
    {
        const TextRule* rule = line.rules[start];
        std::size_t end = start + 1;
        // Neighbouring characters join one run while they share the same rule object; two rules
        // with equal values still give separate runs. The count also ends a run, so a partly
        // printed one is shortened.
        while (end < count && line.rules[end] == rule)
            ++end;
        const std::wstring run = line.text.substr(start, end - start);
        Nerovane::ColourRGBA runColour = rule != nullptr && rule->hasColour ? rule->colour : colour;
        // The fade scales the alpha of a rule's colour as well, so marked-up parts fade with the
        // rest.
        if (!fader.name.empty())
            runColour.a *= GetFadeValue();
        const std::int32_t runFont = rule != nullptr && rule->hasFont ? rule->fontId : fontIndex;
        // The factor applies to the size after shrinking: 24 with a factor of 1.5 gives 36.
        const float runSize = rule != nullptr && rule->hasSize ? effectiveSize * rule->sizeFactor : effectiveSize;
        // The origin is in screen coordinates while the window takes text relative to itself, so
        // the window's position is subtracted. The pen advances along the rotated baseline.
        float x = origin.first - screenX + pen * cosine;
        float y = origin.second - screenY + pen * sine;
        if (rule != nullptr && rule->hasOffset)
        {
            // The offset moves this run only; the pen is not changed, so the next run continues as
            // if there were no offset.
            x += rule->offset[0];
            y += rule->offset[1];
        }
        window->AddText({x, y}, runColour, 0, runFont, run, angle, runSize);
        runs.push_back({0, runFont, angle, runSize, {x, y}, runColour, run});
        // Measured at angle 0 to get the length along the baseline, which the cosine and sine then
        // turn. The run's own font and size are used so the next run starts where this one really
        // ends.
        const float width = Width(fontManager->GetLoadedFont(runFont), run, 0.0f, runSize);
        if (rule != nullptr)
        {
            const std::array<float, 2> from{screenX + x, screenY + y};
            // The opposite corner lies one width along the baseline and one size across it. At
            // angle 0, a start of (10, 10), width 50 and size 20 give (60, 30). A rule drawn in
            // several runs, as after a wrap, keeps only the corners of the last one.
            rule->drawnCorners = {from, std::array<float, 2>{from[0] + width * cosine - runSize * sine,
                                                                         from[1] + width * sine + runSize * cosine}};
        }
        pen += width;
        start = end;
    }
}

} // namespace GUITools
