/// @file
/// The generated window-description documents of the XML workloads: windows
/// of nested widgets with attributes, texts and comments, the same bytes for
/// the same seed. The benchmark parses them; the reader's tests compare trees.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace BenchSupport
{

// Builds an XML document by appending to one string, with a small linear congruential generator
// choosing names, sizes, texts and nesting. Document writes the prolog and root, then Window after
// window until the size asked for is reached; Window writes a title and its top-level widgets, and
// Widget calls itself for nested panels. All of them share the generator state and the output
// string, so the bytes depend on the exact order of draws: adding, dropping or moving a Below call
// changes everything after it.
class XMLWorkload
{
public:
    explicit XMLWorkload(std::uint32_t seed) : state(seed) {}

    // The size is tested only between windows, so the result overshoots by up to a window plus the
    // closing tag; a minimum no longer than the header gives a root without windows. The text is
    // rebuilt on each call but the generator runs on, so a second call continues the sequence
    // instead of repeating the first document.
    std::string Document(std::size_t minimumBytes)
    {
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- GUI layout: window descriptions -->\n"
              "<gui version=\"1.0\" skin=\"default\">\n";
        for (std::uint32_t w = 0; out.size() < minimumBytes; ++w)
            Window(w);
        out += "</gui>\n";
        return out;
    }

private:
    // Entries go into texts and attribute values unescaped, so markup characters must already be
    // entities here. The draws use the literal 24, which must follow the table's size.
    static constexpr const char* kWords[24] = {
        "Play",   "Options", "Quit",  "Save",  "Load",  "Back",   "Next",   "Coffee",
        "Tea",    "Cake",    "Order", "Customer", "Score", "Level", "Sound", "Music",
        "Volume", "&amp;",   "Ready?", "&quot;Hot&quot;", "Menu", "Shop", "Upgrade", "Tip"};
    static constexpr const char* kStyles[4] = {"dialog", "panel", "popup", "fullscreen"};
    static constexpr const char* kFonts[3] = {"Arial", "Verdana", "Comic"};
    static constexpr const char* kTypes[6] = {"button", "label", "image", "slider", "checkbox", "panel"};
    static constexpr const char* kAnchors[4] = {"left|top", "right|top", "left|bottom", "center"};

    // Uniform enough for test data, from 0 to n - 1; n must not be 0. The multiplication wraps
    // modulo 2^32, and the shift drops the low bits, whose periods are short, leaving 24 bits.
    std::uint32_t Below(std::uint32_t n)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }

    void Text(std::uint32_t words)
    {
        for (std::uint32_t i = 0; i < words; ++i)
        {
            if (i > 0)
                out += ' ';
            out += kWords[Below(24)];
        }
    }

    static std::string N(std::uint32_t value) { return std::to_string(value); }

    void Window(std::uint32_t w)
    {
        out += "  <!-- window " + N(w) + " -->\n";
        // Values are drawn into named variables first because the operands of a chain of + have no
        // fixed evaluation order; declarators run left to right.
        const std::uint32_t name = Below(24), x = Below(800), y = Below(600);
        const std::uint32_t width = 200 + Below(600), height = 150 + Below(450);
        const std::uint32_t style = Below(4), modal = Below(2), bg = Below(32);
        out += "  <window id=\"win" + N(w) + "\" name=\"" + kWords[name] + N(w) + "\" x=\"" + N(x) + "\" y=\"" + N(y) +
               "\" width=\"" + N(width) + "\" height=\"" + N(height) + "\" style=\"" + kStyles[style] +
               "\" modal=\"" + (modal ? "true" : "false") + "\" background=\"images/bg" + N(bg) + ".png\">\n";
        // 16777216 is 2^24, so the colour is at most FFFFFF: six digits and the terminator fit in
        // hex.
        const std::uint32_t font = Below(3), size = 10 + Below(12), colour = Below(16777216), words = 2 + Below(4);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", colour);
        out += std::string("    <title font=\"") + kFonts[font] + "\" size=\"" + N(size) + "\" color=\"#" + hex + "\">";
        Text(words);
        out += "</title>\n";
        const std::uint32_t count = 3 + Below(6);
        for (std::uint32_t k = 0; k < count; ++k)
            Widget(2, "win" + N(w) + "." + N(k));
        out += "  </window>\n";
    }

    void Widget(std::uint32_t depth, const std::string& id)
    {
        const std::string indent(2 * depth, ' ');
        const std::uint32_t type = Below(6), x = Below(640), y = Below(480), w = 16 + Below(300), h = 16 + Below(120);
        const std::uint32_t anchor = Below(4), enabled = Below(4);
        out += indent + "<widget type=\"" + kTypes[type] + "\" id=\"" + id + "\" x=\"" + N(x) + "\" y=\"" + N(y) +
               "\" width=\"" + N(w) + "\" height=\"" + N(h) + "\" anchor=\"" + kAnchors[anchor] + "\" enabled=\"" +
               (enabled != 0 ? "true" : "false") + "\"";
        const std::string inner(2 * (depth + 1), ' ');
        // Windows start widgets at depth 2, so panels nest at depths 2 to 4; one at depth 5
        // becomes a childless picture element below, which bounds the recursion.
        if (type == 5 && depth < 5)
        {
            out += ">\n";
            if (Below(4) == 0)
            {
                out += inner + "<!-- ";
                Text(3);
                out += " -->\n";
            }
            const std::uint32_t count = 2 + Below(4);
            for (std::uint32_t k = 0; k < count; ++k)
                Widget(depth + 1, id + "." + N(k));
            out += indent + "</widget>\n";
        }
        else if (type == 0 || type == 1 || type == 4)
        {
            out += ">\n";
            const std::uint32_t font = Below(3), size = 8 + Below(16), words = 1 + Below(6);
            out += inner + "<text font=\"" + kFonts[font] + "\" size=\"" + N(size) + "\">";
            Text(words);
            out += "</text>\n";
            if (type == 0)
            {
                const std::uint32_t image = Below(16), u0 = Below(192), v0 = Below(192);
                out += inner + "<image src=\"images/button" + N(image) + ".png\" u0=\"" + N(u0) + "\" v0=\"" + N(v0) +
                       "\" u1=\"" + N(u0 + 64) + "\" v1=\"" + N(v0 + 64) + "\"/>\n";
            }
            out += indent + "</widget>\n";
        }
        else if (type == 2 || type == 5)
        {
            out += " src=\"images/picture" + N(Below(64)) + ".png\"/>\n";
        }
        else
        {
            // max is set before value is drawn, so value lies in 0 to max inclusive: with max 10,
            // Below(11) gives 0 to 10.
            const std::uint32_t max = 1 + Below(1000), value = Below(max + 1);
            out += " min=\"0\" max=\"" + N(max) + "\" value=\"" + N(value) + "\"/>\n";
        }
    }

    std::uint32_t state;
    std::string out;
};

} // namespace BenchSupport
