/// @file
/// The XML tree: elements (XMLNode) with their attributes (XMLAttribute) and
/// texts (XMLValue), graded reports of missing items, and path queries such as
/// "window/button[name='ok']".
#pragma once

#include "core/XMLArena.h"
#include "core/XMLArenaAllocator.h"
#include "core/XMLValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GameTools
{

template <typename Unit> class XMLScanner;

struct XMLAttribute
{
    std::string name;
    XMLValue value;

    // A parsed tree's attributes live in its arena; any of them is deleted as usual.
    static void* operator new(std::size_t size) { return XMLArena::AllocateAlone(size); }
    static void* operator new(std::size_t size, XMLArena& arena) { return arena.Allocate(size); }
    static void operator delete(void* object) { XMLArena::Free(object); }
    static void operator delete(void* object, XMLArena&) { XMLArena::Free(object); }
};

/// Severity of a missing attribute or child: how the node reports it.
enum XMLSeverity : int
{
    XMLSilent = 0,
    XMLWarning = 1,
    XMLError = 2,
    XMLFatal = 3,
};

class XMLNode
{
public:
    using Attributes = std::vector<std::unique_ptr<XMLAttribute>, XMLArenaAllocator<std::unique_ptr<XMLAttribute>>>;
    using Children = std::vector<std::unique_ptr<XMLNode>, XMLArenaAllocator<std::unique_ptr<XMLNode>>>;

    XMLNode();
    /// Appended to `parent`'s children when a parent is given.
    XMLNode(std::string name, XMLNode* parent);
    /// As above, with a narrow text.
    XMLNode(std::string name, std::string text, XMLNode* parent);
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;
    /// Detaches the node from its parent and deletes everything below it,
    /// without recursion, so any nesting depth is safe.
    virtual ~XMLNode();

    // A parsed tree's nodes live in its arena (XMLArena.h); any node, parsed
    // or made with plain `new`, is deleted, detached and moved as usual.
    static void* operator new(std::size_t size) { return XMLArena::AllocateAlone(size); }
    static void* operator new(std::size_t size, XMLArena& arena) { return arena.Allocate(size); }
    static void operator delete(void* object) { XMLArena::Free(object); }
    static void operator delete(void* object, XMLArena&) { XMLArena::Free(object); }

    const std::string& GetName() const { return name; }
    XMLValue& GetValue() { return value; }
    const XMLValue& GetValue() const { return value; }
    XMLNode* GetParent() const { return parent; }
    const Attributes& GetAttributes() const
    {
        MakePendingAttributes();
        return attributes;
    }
    const Children& GetAllChildren() const { return children; }

    /// Replaces an existing attribute's value, or appends a new attribute.
    void SetAttribute(const std::string& attributeName, std::wstring text);
    /// The named attribute's value, or null after reporting at `severity`.
    XMLValue* GetAttribute(const std::string& attributeName, int severity) const;
    /// The first child of that name in document order, or null after reporting at `severity`.
    XMLNode* GetChild(const std::string& childName, int severity) const;
    /// `out` receives every child of that name, in document order.
    void GetChildren(const std::string& childName, std::vector<XMLNode*>& out) const;
    /// Makes `child` the last child of this node: a child of another node is
    /// moved here, a parentless one is taken over (this node deletes it).
    /// Refuses (null) a null child and this node or one of its ancestors,
    /// which would make the tree a cycle.
    XMLNode* AddChild(XMLNode* child);
    /// A new nameless child with empty narrow text, appended last.
    XMLNode* CreateChild();

    /// Appends every node `path` selects below `node` (depth-first, document order).
    static void SelectNodes(const XMLNode* node, std::string_view path, std::vector<XMLNode*>& out);
    static XMLNode* SelectNode(std::string_view path, const XMLNode* node);
    /// Appends the named attribute's value of every selected node that has it.
    static void SelectAttributes(std::string_view path, const std::string& attributeName,
                                 std::vector<XMLValue*>& out, const XMLNode* node);
    static XMLValue* SelectAttribute(std::string_view path, const std::string& attributeName,
                                     const XMLNode* node);

    /// "/window/button": the names from the root down, nameless nodes skipped.
    std::string GetPath() const;

private:
    struct Indexes;

    /// A parsed node, whose lists take their storage from `arena` (which the node is placed in).
    XMLNode(XMLArena& arena, std::string_view nodeName);

    // The parser appends attributes it has already checked for duplicates.
    template <typename Unit>
    friend class XMLScanner;

    /// Appends a new attribute, placed in `arena`, without looking for an
    /// existing one (the parser checks first) and returns its value to fill.
    XMLValue& AppendAttribute(std::string attributeName, XMLArena& arena);
    XMLAttribute* FindAttribute(std::string_view attributeName) const;
    // An attribute the parser found but has not made yet: its name and its
    // value (ASCII, kept as it is) in the document's bytes, which the node's
    // arena keeps. Most attributes of a large document are never asked for.
    struct PendingAttribute
    {
        // Offsets from the kept text's first byte (XMLArena::GetDocument).
        std::uint32_t name;
        std::uint32_t value;
        std::uint32_t nameLength;
        std::uint32_t valueLength;
    };
    /// Makes the pending attributes, in order, before any use of the list.
    void MakePendingAttributes() const
    {
        if (pendingAttributeCount != 0)
            MakeEachPendingAttribute();
    }
    void MakeEachPendingAttribute() const;
    void Append(std::unique_ptr<XMLNode> child);
    /// As Append, for a child the parser has just made: inline while the list has room.
    void AppendParsed(std::unique_ptr<XMLNode> child)
    {
        if (children.size() == children.capacity() || indexes != nullptr)
        {
            Append(std::move(child));
            return;
        }
        children.emplace_back(std::move(child))->parent = this;
    }
    /// Takes the node out of its parent's list and index; ownership goes to the caller.
    std::unique_ptr<XMLNode> Detach();
    /// The children of that name, from the index (built on first use for larger families).
    void CollectChildren(std::string_view childName, std::vector<XMLNode*>& out) const;
    Indexes& GetIndexes() const;
    void Report(const std::string& message, int severity) const;

    std::string name;
    XMLValue value;
    mutable Attributes attributes;
    Children children;
    // Name indexes of the larger attribute lists and families, made when a
    // lookup first needs one; most nodes never do, and stay small without them.
    mutable std::unique_ptr<Indexes> indexes;
    XMLNode* parent = nullptr;
    // Attributes in the arena's data that come after those of the list.
    mutable const PendingAttribute* pendingAttributes = nullptr;
    mutable std::uint32_t pendingAttributeCount = 0;
};

} // namespace GameTools
