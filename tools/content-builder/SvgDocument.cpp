/// @file
/// Picking elements out of an SVG drawing: libxml2 holds the document, and
/// every measurement or rendering sees a copy in which the chosen elements are
/// hidden through their style (which outranks presentation attributes).
#include "SvgDocument.h"

#include "CairoSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace Content
{

namespace
{

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// A null pointer becomes an empty string, so a missing attribute reads like an empty one. The text
// is copied and the caller still owns the original.
std::string Text(const xmlChar* text)
{
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Commas and white space both separate, so "0,0 100,50" gives four numbers. Values are appended,
// and those before a bad word remain in the vector when it returns false.
bool ReadNumbers(std::string text, std::vector<double>& values)
{
    for (char& c : text)
        if (c == ',')
            c = ' ';
    std::istringstream words(text);
    for (std::string word; words >> word;)
    {
        double value = 0.0;
        if (!ParseNumber(word, value))
            return false;
        values.push_back(value);
    }
    return true;
}

// Visits the descendants in document order, a parent before its children, but not `node` itself.
// The visitor may change attributes but must not unlink or free the element, whose children and
// next sibling are read afterwards.
template <typename Visit> void Walk(xmlNode* node, const Visit& visit)
{
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
        {
            visit(child);
            Walk(child, visit);
        }
}

/// Ids and data- attributes of a copied element name things of the drawing it was copied from.
void DropForeignMarks(xmlNode* node)
{
    const auto drop = [](xmlNode* element)
    {
        for (xmlAttr* attribute = element->properties; attribute != nullptr;)
        {
            // Fetched first, because xmlRemoveProp frees the attribute.
            xmlAttr* next = attribute->next;
            const std::string name = Text(attribute->name);
            if (name == "id" || name.starts_with("data-"))
                xmlRemoveProp(attribute);
            attribute = next;
        }
    };
    // Walk leaves out its starting node, so that one is handled separately.
    drop(node);
    Walk(node, drop);
}

bool Listed(const std::vector<xmlNode*>& nodes, const xmlNode* node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

/// A copy of the element and its descendants into `into`, the `hidden` ones left out.
xmlNode* CopyWithout(xmlNode* node, xmlDoc* into, const std::vector<xmlNode*>& hidden)
{
    // Mode 2 copies attributes and namespaces but no children; the loop adds those one by one so
    // that hidden ones can be skipped. The starting element is copied even if it is listed as
    // hidden.
    xmlNode* copy = xmlDocCopyNode(node, into, 2);
    for (xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        // Mode 1 copies the whole node, here text, comments and the like.
        if (child->type != XML_ELEMENT_NODE)
            xmlAddChild(copy, xmlDocCopyNode(child, into, 1));
        else if (!Listed(hidden, child))
            xmlAddChild(copy, CopyWithout(child, into, hidden));
    }
    return copy;
}

} // namespace

/// The document as librsvg sees it with some elements hidden (and, for measuring inside hidden layers, the
/// ancestors of one element shown); the document itself is restored at once.
class SvgDocument::Variant
{
public:
    // The styles are changed in the real document, which is serialised for librsvg and then put
    // back. Ids must be assigned before this, or the serialised copy lacks them.
    Variant(SvgDocument& svg, const std::vector<Node>& hidden, Node revealed) : svg(svg)
    {
        for (Node node : hidden)
            AppendStyle(node, "display:none");
        // Runs after the hiding, because the later of two display declarations in a style wins: an
        // element both hidden and revealed ends up shown. A null `revealed` skips the loop.
        for (Node node = revealed; node != nullptr && node->type == XML_ELEMENT_NODE; node = node->parent)
            AppendStyle(node, "display:inline");
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemory(svg.document, &bytes, &size);
        // Restoring comes before the parse that may throw, so a failure leaves no altered styles
        // behind.
        Restore();
        GError* error = nullptr;
        handle.reset(rsvg_handle_new_from_data(bytes, static_cast<gsize>(size), &error));
        xmlFree(bytes);
        if (handle == nullptr)
            throw RecipeError("cannot read the drawing \"" + svg.fileName + "\": " + TakeMessage(error));
    }

    RsvgHandle* Handle() const { return handle.get(); }

    /// The view box in librsvg's terms: user units map one to one onto the viewport.
    RsvgRectangle Viewport() const { return {0.0, 0.0, svg.viewBox.width, svg.viewBox.height}; }

private:
    struct Saved
    {
        Node node;
        // Tells a missing style from an empty one, so that Restore can remove the attribute
        // instead of leaving it blank.
        bool had;
        std::string style;
    };

    void AppendStyle(Node node, const char* declaration)
    {
        xmlChar* old = xmlGetProp(node, Xml("style"));
        const std::string style = Text(old);
        saved.push_back({node, old != nullptr, style});
        xmlFree(old);
        // An element without a style gets ";display:none"; CSS allows the empty declaration in
        // front.
        xmlSetProp(node, Xml("style"), Xml((style + ";" + declaration).c_str()));
    }

    void Restore()
    {
        // Backwards, because an element can be saved twice, once hidden and once revealed. Its
        // second entry holds the already changed style, so the first entry must be applied last.
        for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry)
            if (entry->had)
                xmlSetProp(entry->node, Xml("style"), Xml(entry->style.c_str()));
            else
                xmlUnsetProp(entry->node, Xml("style"));
    }

    SvgDocument& svg;
    std::vector<Saved> saved;
    RsvgHandlePointer handle;
};

SvgDocument::SvgDocument(const std::filesystem::path& file) : fileName(file.filename().string())
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        throw RecipeError("cannot read the drawing \"" + fileName + "\": out of memory");
    // The options forbid network access and keep libxml2 from printing its own messages; the error
    // is read from the context below instead.
    document = xmlCtxtReadFile(context, file.c_str(), nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    std::string message;
    if (document == nullptr)
    {
        // The error belongs to the context, so its text is copied before the context is freed.
        const xmlError* error = xmlCtxtGetLastError(context);
        message = error != nullptr && error->message != nullptr
                      ? "line " + std::to_string(error->line) + ": " + error->message
                      : std::string("not readable");
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
    }
    xmlFreeParserCtxt(context);
    if (document == nullptr)
        throw RecipeError("cannot read the drawing \"" + fileName + "\": " + message);
    const xmlNode* root = xmlDocGetRootElement(document);
    std::vector<double> box;
    // The order of the tests matters: box[2] and box[3] are read only once four numbers are known
    // to be there.
    if (root == nullptr || ElementName(const_cast<Node>(root)) != "svg" ||
        !ReadNumbers(Attribute(const_cast<Node>(root), "viewBox"), box) || box.size() != 4 || box[2] <= 0.0 ||
        box[3] <= 0.0)
    {
        // A constructor that throws does not run the destructor, so the document has to be freed
        // here.
        xmlFreeDoc(document);
        throw RecipeError("the drawing \"" + fileName + "\" is no <svg> with a viewBox of four numbers");
    }
    viewBox = {box[0], box[1], box[2], box[3]};
}

SvgDocument::~SvgDocument()
{
    xmlFreeDoc(document);
}

// Builds a <g> with the transform inside `group`, then bare copies of the element's ancestors,
// then the element itself. The ancestors keep the styles and transforms the element inherits. The
// element may come from another document.
void SvgDocument::AppendCopy(Node group, Node element, const std::vector<Node>& hidden, const std::string& transform)
{
    const Node top = xmlNewChild(group, group->ns, Xml("g"), nullptr);
    xmlSetProp(top, Xml("transform"), Xml(transform.c_str()));
    Node at = top;
    const Node root = xmlDocGetRootElement(element->doc);
    std::vector<Node> ancestors;
    // The root <svg> is left out, so its own attributes are not carried over.
    for (Node node = element->parent; node != nullptr && node != root && node->type == XML_ELEMENT_NODE;
         node = node->parent)
        ancestors.push_back(node);
    // The list runs from the innermost ancestor outwards, so it is read backwards to nest the
    // outermost first.
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
        at = xmlAddChild(at, xmlDocCopyNode(*ancestor, document, 2));
    xmlAddChild(at, CopyWithout(element, document, hidden));
    // Done last, so that it reaches the copied ancestors as well as the element.
    DropForeignMarks(top);
}

std::vector<SvgDocument::Node> SvgDocument::ElementsWith(const char* attribute) const
{
    std::vector<Node> found;
    Walk(xmlDocGetRootElement(document),
         [&](Node node)
         {
             if (Has(node, attribute))
                 found.push_back(node);
         });
    return found;
}

std::vector<SvgDocument::Node> SvgDocument::OutermostWith(Node under, const char* attribute) const
{
    std::vector<Node> found;
    // An attribute on `under` itself does not count, since AncestorWith stops before it; a match
    // nested in another match is skipped.
    Walk(under,
         [&](Node node)
         {
             if (Has(node, attribute) && AncestorWith(node, attribute, under) == nullptr)
                 found.push_back(node);
         });
    return found;
}

// True for an empty attribute too, which Attribute cannot tell from a missing one.
bool SvgDocument::Has(Node node, const char* attribute)
{
    return xmlHasProp(node, Xml(attribute)) != nullptr;
}

std::string SvgDocument::Attribute(Node node, const char* attribute)
{
    // xmlGetProp returns an allocated copy that the caller must free.
    xmlChar* value = xmlGetProp(node, Xml(attribute));
    std::string text = Text(value);
    xmlFree(value);
    return text;
}

std::string SvgDocument::ElementName(Node node)
{
    return Text(node->name);
}

long SvgDocument::Line(Node node)
{
    return xmlGetLineNo(node);
}

std::string SvgDocument::Describe(Node node, const char* attribute)
{
    return "<" + ElementName(node) + " " + attribute + "=\"" + Attribute(node, attribute) + "\"> at line " +
           std::to_string(Line(node));
}

// Accepts exactly two numbers separated by white space; "3,4" is a single word and fails. x may
// already be written when y proves unreadable.
bool SvgDocument::ReadPoint(const std::string& text, double& x, double& y)
{
    std::istringstream words(text);
    std::string first;
    std::string second;
    std::string extra;
    return static_cast<bool>(words >> first >> second) && !(words >> extra) && ParseNumber(first, x) &&
           ParseNumber(second, y);
}

bool SvgDocument::Contains(Node ancestor, Node node)
{
    // Starts at the parent, so a node does not contain itself.
    for (Node parent = node->parent; parent != nullptr; parent = parent->parent)
        if (parent == ancestor)
            return true;
    return false;
}

// The search excludes both `node` and `top`; with a null `top` it goes up to the root element.
SvgDocument::Node SvgDocument::AncestorWith(Node node, const char* attribute, Node top)
{
    for (Node parent = node->parent; parent != nullptr && parent != top && parent->type == XML_ELEMENT_NODE;
         parent = parent->parent)
        if (Has(parent, attribute))
            return parent;
    return nullptr;
}

// librsvg picks a layer by "#id", so an element without an id is given one that stays in the
// document. Names already in use are skipped.
std::string SvgDocument::IdOf(Node node)
{
    const std::string id = Attribute(node, "id");
    if (!id.empty())
        return id;
    std::set<std::string> taken;
    Walk(xmlDocGetRootElement(document), [&](Node each) { taken.insert(Attribute(each, "id")); });
    std::string fresh;
    do
        fresh = "nerovane-content-" + std::to_string(nextId++);
    while (taken.contains(fresh));
    xmlSetProp(node, Xml("id"), Xml(fresh.c_str()));
    return fresh;
}

SvgBox SvgDocument::Measure(Node node, const std::vector<Node>& hidden, bool ink, bool reveal)
{
    // Taken before the variant is built, so that a new id is part of the copy librsvg reads.
    const std::string id = "#" + IdOf(node);
    const Variant variant(*this, hidden, reveal ? node : nullptr);
    const RsvgRectangle viewport = variant.Viewport();
    RsvgRectangle inkRect{};
    RsvgRectangle logicalRect{};
    GError* error = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(variant.Handle(), id.c_str(), &viewport, &inkRect, &logicalRect,
                                            &error))
        throw RecipeError("cannot measure " + Describe(node, "id") + " of \"" + fileName +
                          "\": " + TakeMessage(error));
    const RsvgRectangle& rect = ink ? inkRect : logicalRect;
    // librsvg measures from the view box's corner; adding that corner returns to the drawing's
    // coordinates. With a view box starting at x = 10, a measured x of 5 becomes 15.
    return {rect.x + viewBox.x, rect.y + viewBox.y, rect.width, rect.height};
}

void SvgDocument::Render(Node node, const std::vector<Node>& hidden, const SvgPlacement& placement,
                         Canvas& canvas)
{
    const std::string id = "#" + IdOf(node);
    const Variant variant(*this, hidden, nullptr);
    const SvgBox& cell = placement.cell;
    const SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                            static_cast<int>(std::lround(cell.width)),
                                                            static_cast<int>(std::lround(cell.height))));
    const ContextPointer context(cairo_create(surface.get()));
    // Cairo applies the later call to the drawing first: the box's corner is moved to the origin,
    // then the units are scaled to pixels. A box 20 units wide in a cell 40 wide scales by 2, so a
    // point 5 units inside its left edge lands on pixel 10.
    cairo_scale(context.get(), cell.width / placement.box.width, cell.height / placement.box.height);
    cairo_translate(context.get(), viewBox.x - placement.box.x, viewBox.y - placement.box.y);
    const RsvgRectangle viewport = variant.Viewport();
    GError* error = nullptr;
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !rsvg_handle_render_layer(variant.Handle(), context.get(), id.c_str(), &viewport, &error))
        throw RecipeError("cannot draw " + Describe(node, "id") + " of \"" + fileName +
                          "\": " + TakeMessage(error));
    // The surface holds just the cell, so the cell's corner is applied here, rounded to whole
    // pixels.
    CopySurface(surface.get(), canvas, static_cast<std::uint32_t>(std::lround(cell.x)),
                static_cast<std::uint32_t>(std::lround(cell.y)));
}

void SvgDocument::Draw(Node node, const std::vector<Node>& hidden, const std::vector<cairo_t*>& contexts)
{
    const std::string id = "#" + IdOf(node);
    // One variant serves all the contexts, so the drawing is serialised and parsed once.
    const Variant variant(*this, hidden, nullptr);
    const RsvgRectangle viewport = variant.Viewport();
    for (cairo_t* context : contexts)
    {
        // librsvg puts the view box's corner at the viewport's origin; the context's transform starts at the
        // drawing's own origin.
        cairo_save(context);
        cairo_translate(context, viewBox.x, viewBox.y);
        GError* error = nullptr;
        const bool drawn = rsvg_handle_render_layer(variant.Handle(), context, id.c_str(), &viewport, &error);
        // Restored before the result is tested, so the caller gets its transform back even when
        // drawing fails.
        cairo_restore(context);
        if (!drawn)
            throw RecipeError("cannot draw " + Describe(node, "id") + " of \"" + fileName +
                              "\": " + TakeMessage(error));
    }
}

} // namespace Content
