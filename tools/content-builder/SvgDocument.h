/// @file
/// One SVG drawing of the content folder, parsed once (libxml2) so that the
/// scene and page-pack recipes can pick out its marked elements, measure each
/// one and render it alone (librsvg over cairo) with chosen elements hidden.
#pragma once

#include "Canvas.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct _cairo;
struct _xmlDoc;
struct _xmlNode;

namespace Content
{

/// A rectangle in the drawing's user units (view box coordinates, y down).
struct SvgBox
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool Empty() const { return !(width > 0.0 && height > 0.0); }
};

/// Where one element is rendered: `box` of the drawing stretched over the pixel rectangle `cell`.
struct SvgPlacement
{
    SvgBox box;
    SvgBox cell;
};

class SvgDocument
{
public:
    using Node = _xmlNode*;

    /// Throws RecipeError naming the file (and the line, for malformed XML) when it cannot be read, or when
    /// the root is no <svg> with a view box.
    explicit SvgDocument(const std::filesystem::path& file);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    const std::string& FileName() const { return fileName; }
    /// Appends to `group` (an element of this drawing) a copy of `element` of another drawing as it draws there:
    /// under `transform` (an SVG transform from that drawing's user units to the group's), inside copies of its
    /// ancestors without their other children (their transforms and the paint they pass down), without the
    /// `hidden` elements, and without ids and data- attributes, which are marks of the other drawing.
    void AppendCopy(Node group, Node element, const std::vector<Node>& hidden, const std::string& transform);
    const SvgBox& ViewBox() const { return viewBox; }

    /// Every element carrying the attribute, in document order.
    std::vector<Node> ElementsWith(const char* attribute) const;
    /// Those of `under`'s descendants carrying the attribute whose nearest such ancestor below `under` is
    /// none: the outermost ones.
    std::vector<Node> OutermostWith(Node under, const char* attribute) const;
    static bool Has(Node node, const char* attribute);
    /// The attribute's text, or empty.
    static std::string Attribute(Node node, const char* attribute);
    static std::string ElementName(Node node);
    static long Line(Node node);
    /// "<g data-name=\"...\"> at line 12", for messages.
    static std::string Describe(Node node, const char* attribute);
    /// Reads "x y" (a pivot); false unless the text is exactly two numbers.
    static bool ReadPoint(const std::string& text, double& x, double& y);
    /// Whether `node` lies below `ancestor` (not itself).
    static bool Contains(Node ancestor, Node node);
    /// The nearest ancestor of `node` (not itself) carrying the attribute, stopping at `top`; null when none.
    static Node AncestorWith(Node node, const char* attribute, Node top);

    /// The element's box as drawn: with its stroke (`ink`) or without, with `hidden` elements left out. When
    /// `reveal`, the element is measured even inside hidden layers.
    SvgBox Measure(Node node, const std::vector<Node>& hidden, bool ink, bool reveal = false);
    /// Renders the element (and nothing else but its descendants) into the canvas: the placement's box of the
    /// drawing stretched over its cell, clipped to the cell; pixels outside the cell are kept.
    void Render(Node node, const std::vector<Node>& hidden, const SvgPlacement& placement, Canvas& canvas);
    /// Draws the element (and nothing else but its descendants) once into each cairo context, under that
    /// context's transform from the drawing's user units, so that one variant of the document serves many
    /// poses of the element.
    void Draw(Node node, const std::vector<Node>& hidden, const std::vector<_cairo*>& contexts);

private:
    class Variant;

    /// The id librsvg finds the element by; elements without one get a fresh one.
    std::string IdOf(Node node);

    std::string fileName;
    _xmlDoc* document = nullptr;
    SvgBox viewBox;
    int nextId = 0;
};

} // namespace Content
