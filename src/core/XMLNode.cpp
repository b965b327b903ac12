/// @file
/// XML nodes: tree upkeep, lookups with graded reports, path queries.
#include "core/XMLNode.h"

#include "core/MessageManager.h"
#include "core/Error.h"

#include <algorithm>
#include <utility>

namespace GameTools
{

namespace
{

// Up to this many children, a straight search beats a hash lookup.
constexpr std::size_t kDirectSearchLimit = 8;
// Room made for children when the first arrives.
constexpr std::size_t kFirstFamilyRoom = 4;
// Attribute names are short and compared at their first differing byte.
constexpr std::size_t kDirectAttributeSearchLimit = 16;

// A fixed ASCII set that asks no locale; a negative `char` simply matches none of it.
bool IsPathSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One condition of a path step: the attribute `name` must exist and its text must equal `value`,
// which is stored without its quotes.
struct Filter
{
    std::string name;
    std::string value;
};

// Parses "name='value' name2="value2"" (separators "," and ";" optional).
// Returns false for a malformed filter, which selects nothing.
bool ParseFilters(std::string_view text, std::vector<Filter>& filters)
{
    enum
    {
        ExpectName,
        ExpectQuote,
        InValue,
    } state = ExpectName;
    std::string name;
    std::string filterValue;
    char quote = 0;
    for (const char c : text)
    {
        if (state == InValue)
        {
            // A value ends at the same kind of quote that opened it, so the other kind may stand
            // inside: "it's" is one value.
            if (c != quote)
            {
                filterValue.push_back(c);
                continue;
            }
            filters.push_back({std::move(name), std::move(filterValue)});
            // A moved-from string has an unspecified content, so both are cleared before the next
            // pair is gathered.
            name.clear();
            filterValue.clear();
            state = ExpectName;
            continue;
        }
        if (IsPathSpace(c))
            continue;
        if (state == ExpectQuote)
        {
            if (c != '"' && c != '\'')
                return false;
            quote = c;
            state = InValue;
            continue;
        }
        if (c == '=')
        {
            if (name.empty())
                return false;
            state = ExpectQuote;
        }
        else if (c == ',' || c == ';')
        {
            // A separator may not cut a name short: `a,b='1'` is malformed, while extra separators
            // between pairs are ignored.
            if (!name.empty())
                return false;
        }
        else
        {
            name.push_back(c);
        }
    }
    // Text that stops inside a value, after "=" or after a bare name is malformed.
    return state == ExpectName && name.empty();
}

// All filters must hold, so an empty list accepts the node. A missing attribute is a mismatch and
// is looked up silently, since most candidates may well lack it.
bool MatchesFilters(const XMLNode& node, const std::vector<Filter>& filters)
{
    for (const Filter& filter : filters)
    {
        const XMLValue* found = node.GetAttribute(filter.name, XMLSilent);
        if (found == nullptr || found->GetString() != filter.value)
            return false;
    }
    return true;
}

} // namespace

// Lookup tables for nodes with many attributes or children, made at the first lookup that needs
// them. They hold plain pointers; the node's lists own the objects.
struct XMLNode::Indexes
{
    // With `is_transparent` here and `std::equal_to<>`, `children` can be searched by a
    // string_view without building a string. The standard gives a string and a view of equal text
    // the same hash.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    // Attributes are never removed, so this always covers a prefix of the list.
    std::unordered_map<std::string_view, XMLAttribute*> attributes;
    // Children of equal name in document order.
    std::unordered_map<std::string, std::vector<XMLNode*>, NameHash, std::equal_to<>> children;
    // Set once `CollectChildren` has filed the whole list; from then on `Append` and `Detach` must
    // keep the table in step.
    bool childrenBuilt = false;
};

// A const lookup may create the tables here, so even reading one node from two threads at once is
// unsafe.
XMLNode::Indexes& XMLNode::GetIndexes() const
{
    if (indexes == nullptr)
        indexes = std::make_unique<Indexes>();
    return *indexes;
}

XMLNode::XMLNode() = default;

// The node itself must be placed in the same `arena`: the lists' storage takes no hold of its own,
// so it is the node's hold that keeps it alive.
XMLNode::XMLNode(XMLArena& arena, std::string_view nodeName)
    : name(nodeName), attributes(XMLArenaAllocator<std::unique_ptr<XMLAttribute>>(&arena)),
      children(XMLArenaAllocator<std::unique_ptr<XMLNode>>(&arena))
{
}

// With a parent, the new node belongs to that parent as soon as the constructor is done, so it
// must be made with `new`, not on the stack.
XMLNode::XMLNode(std::string nodeName, XMLNode* parentNode) : name(std::move(nodeName))
{
    if (parentNode != nullptr)
        parentNode->Append(std::unique_ptr<XMLNode>(this));
}

XMLNode::XMLNode(std::string nodeName, std::string text, XMLNode* parentNode)
    : name(std::move(nodeName)), value(std::move(text))
{
    if (parentNode != nullptr)
        parentNode->Append(std::unique_ptr<XMLNode>(this));
}

// Takes the subtree apart with a list of pending nodes instead of recursion, so a very deep tree
// cannot exhaust the stack.
XMLNode::~XMLNode()
{
    // Deleted directly while attached: the parent must forget it without deleting it again.
    if (parent != nullptr)
        static_cast<void>(Detach().release());
    Children pending = std::move(children);
    children.clear();
    indexes.reset();
    while (!pending.empty())
    {
        std::unique_ptr<XMLNode> node = std::move(pending.back());
        pending.pop_back();
        // Its old parent's list no longer holds this node; with `parent` still set, its destructor
        // would call `Detach` and search there in vain.
        node->parent = nullptr;
        // The grandchildren move to `pending` before `node` dies at the end of this pass, which
        // leaves its destructor nothing to descend into.
        for (std::unique_ptr<XMLNode>& child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
        node->indexes.reset();
        // `node` now has neither parent nor children: its own destructor does no walking.
    }
}

// Turns the parser's offsets into attribute objects at the first need. The node must live in an
// arena, since the offsets count from the start of that arena's kept document.
void XMLNode::MakeEachPendingAttribute() const
{
    XMLArena& arena = *XMLArena::Of(this);
    const char* const document = arena.GetDocument();
    // Reserved in one go: list storage outgrown in an arena is not reused until the arena goes.
    attributes.reserve(attributes.size() + pendingAttributeCount);
    // One at a time, so that a failure leaves each attribute either made or pending.
    for (; pendingAttributeCount != 0; ++pendingAttributes, --pendingAttributeCount)
    {
        const PendingAttribute& pending = *pendingAttributes;
        std::unique_ptr<XMLAttribute> attribute(new (arena) XMLAttribute);
        attribute->name.assign(document + pending.name, pending.nameLength);
        // The view points into the arena's document, which lasts at least as long as this
        // attribute's hold on the arena.
        attribute->value.SetKept(std::string_view(document + pending.value, pending.valueLength));
        attributes.push_back(std::move(attribute));
    }
}

// The search makes pending attributes first, so one from the document is overwritten rather than
// doubled. A new one goes at the end, where `FindAttribute` adds it to its index when next needed.
void XMLNode::SetAttribute(const std::string& attributeName, std::wstring text)
{
    if (XMLAttribute* existing = FindAttribute(attributeName))
    {
        existing->value.SetWide(std::move(text));
        return;
    }
    auto attribute = std::make_unique<XMLAttribute>();
    attribute->name = attributeName;
    attribute->value.SetWide(std::move(text));
    attributes.push_back(std::move(attribute));
}

// Does not look for an equal name: of two such attributes, `FindAttribute` returns the earlier.
// The reference stays good while the list grows, because the list holds pointers and the attribute
// itself does not move.
XMLValue& XMLNode::AppendAttribute(std::string attributeName, XMLArena& arena)
{
    MakePendingAttributes();
    std::unique_ptr<XMLAttribute> attribute(new (arena) XMLAttribute{std::move(attributeName), XMLValue()});
    attributes.push_back(std::move(attribute));
    return attributes.back()->value;
}

// Up to 16 attributes are compared in turn; from the 17th on, the hash index is used. Both ways
// return the first of equal names, since `emplace` leaves an existing entry alone.
XMLAttribute* XMLNode::FindAttribute(std::string_view attributeName) const
{
    MakePendingAttributes();
    if (attributes.size() <= kDirectAttributeSearchLimit)
    {
        for (const std::unique_ptr<XMLAttribute>& attribute : attributes)
        {
            if (attribute->name == attributeName)
                return attribute.get();
        }
        return nullptr;
    }
    // The keys are views of the attributes' own names, so a name must not change once it is
    // indexed.
    std::unordered_map<std::string_view, XMLAttribute*>& index = GetIndexes().attributes;
    // Picks up what was appended since the last lookup. Equal names make the index smaller than
    // the stretch already covered, so the loop may start a little early; repeating those entries
    // changes nothing.
    for (std::size_t i = index.size(); i < attributes.size(); ++i)
        index.emplace(attributes[i]->name, attributes[i].get());
    const auto found = index.find(attributeName);
    return found == index.end() ? nullptr : found->second;
}

// Null means not found, except with `XMLFatal`, where `Report` throws instead. The path is put
// together only when there is something to report.
XMLValue* XMLNode::GetAttribute(const std::string& attributeName, int severity) const
{
    if (XMLAttribute* found = FindAttribute(attributeName))
        return &found->value;
    if (severity != XMLSilent)
        Report("Failed to find \"" + attributeName + "\" attribute in \"" + GetPath() + "\" node", severity);
    return nullptr;
}

// The first match in document order; failure is handled as in `GetAttribute`.
XMLNode* XMLNode::GetChild(const std::string& childName, int severity) const
{
    std::vector<XMLNode*> found;
    CollectChildren(childName, found);
    if (!found.empty())
        return found.front();
    if (severity != XMLSilent)
        Report("Failed to find \"" + GetPath() + "/" + childName + "\" node", severity);
    return nullptr;
}

void XMLNode::GetChildren(const std::string& childName, std::vector<XMLNode*>& out) const
{
    out.clear();
    CollectChildren(childName, out);
}

// Adds to `out` without clearing it, in document order. Up to 8 children are compared directly;
// with 9 or more the table by name is built once and then reused.
void XMLNode::CollectChildren(std::string_view childName, std::vector<XMLNode*>& out) const
{
    if (children.size() <= kDirectSearchLimit)
    {
        for (const std::unique_ptr<XMLNode>& child : children)
        {
            if (child->name == childName)
                out.push_back(child.get());
        }
        return;
    }
    Indexes& index = GetIndexes();
    if (!index.childrenBuilt)
    {
        // A build broken off by an exception leaves entries behind with `childrenBuilt` still
        // false; without this they would be listed twice.
        index.children.clear();
        for (const std::unique_ptr<XMLNode>& child : children)
            index.children[child->name].push_back(child.get());
        index.childrenBuilt = true;
    }
    const auto found = index.children.find(childName);
    if (found != index.children.end())
        out.insert(out.end(), found->second.begin(), found->second.end());
}

// On success this node owns `child`, which goes last in the list. Null is returned, and ownership
// stays where it was, for a null child or one that is this node or an ancestor of it, since that
// would close the tree into a loop.
XMLNode* XMLNode::AddChild(XMLNode* child)
{
    if (child == nullptr)
        return nullptr;
    for (const XMLNode* ancestor = this; ancestor != nullptr; ancestor = ancestor->parent)
    {
        if (ancestor == child)
            return nullptr;
    }
    // A child that has a parent is taken out of its list first, so that two lists never own it; a
    // free one must have come from `new`.
    std::unique_ptr<XMLNode> owned = child->parent != nullptr ? child->Detach() : std::unique_ptr<XMLNode>(child);
    Append(std::move(owned));
    return child;
}

XMLNode* XMLNode::CreateChild()
{
    return new XMLNode(std::string(), std::string(), this);
}

void XMLNode::Append(std::unique_ptr<XMLNode> child)
{
    // Families are small but seldom single: room for a few at once spares
    // the growth of most lists.
    if (children.empty())
        children.reserve(kFirstFamilyRoom);
    // Listed before it names its parent: a child the list has no room for stays the caller's, unattached.
    XMLNode* const added = children.emplace_back(std::move(child)).get();
    added->parent = this;
    // A table not yet built needs no entry, as its build will read the whole list.
    if (indexes != nullptr && indexes->childrenBuilt)
        indexes->children[added->name].push_back(added);
}

// Requires a parent. The caller receives ownership, and dropping the result deletes the node.
std::unique_ptr<XMLNode> XMLNode::Detach()
{
    XMLNode* const former = parent;
    parent = nullptr;
    if (former->indexes != nullptr && former->indexes->childrenBuilt)
    {
        // Finds the entry by the present name, so an attached node must still bear the name it was
        // filed under.
        std::vector<XMLNode*>& named = former->indexes->children[name];
        named.erase(std::find(named.begin(), named.end(), this));
        if (named.empty())
            former->indexes->children.erase(name);
    }
    const auto at = std::find_if(former->children.begin(), former->children.end(),
                                 [this](const std::unique_ptr<XMLNode>& child) { return child.get() == this; });
    // Ownership is moved out before the erase, which would otherwise delete the node.
    std::unique_ptr<XMLNode> self = std::move(*at);
    former->children.erase(at);
    return self;
}

// Climbs to the root, putting each name in front: `b` in a nameless node in `a` gives "/a/b".
// Nameless nodes leave no trace in the path.
std::string XMLNode::GetPath() const
{
    std::string path;
    for (const XMLNode* node = this; node != nullptr; node = node->parent)
    {
        if (!node->name.empty())
            path.insert(0, "/" + node->name);
    }
    return path;
}

// Returns after a warning or an error, throws after a fatal one, and does nothing for other
// severities.
void XMLNode::Report(const std::string& message, int severity) const
{
    Nerovane::MessageManager* const log = Nerovane::MessageManager::Get();
    switch (severity)
    {
    case XMLWarning:
        if (log != nullptr)
            log->LogWarning(message);
        break;
    case XMLError:
        if (log != nullptr)
            log->LogError(message);
        break;
    case XMLFatal:
        if (log != nullptr)
            log->LogFatalError(message);
        // Without a log there is nobody to write the line, but the caller still must not go on.
        throw Nerovane::FatalError(message);
    default:
        break;
    }
}

// Follows steps such as `a/b[id='3']/c` downwards from `node`, whose own name is not tested.
// Matches are added to `out`, which is not cleared; a malformed step adds nothing, even when
// earlier steps matched. An empty path selects `node` itself.
void XMLNode::SelectNodes(const XMLNode* node, std::string_view path, std::vector<XMLNode*>& out)
{
    if (node == nullptr)
        return;
    // Step by step over the whole frontier: the same order as a depth-first
    // walk, without recursion however long the path or deep the tree.
    std::vector<const XMLNode*> frontier{node};
    std::vector<const XMLNode*> next;
    std::vector<XMLNode*> named;
    std::vector<Filter> filters;
    while (!path.empty() && !frontier.empty())
    {
        const std::size_t slash = path.find('/');
        const std::size_t open = path.find('[');
        const std::size_t close = path.find(']');
        const std::size_t closeOrEnd = close == std::string_view::npos ? path.size() : close;
        // A "/" between the brackets makes the path malformed, so a filter's value cannot contain
        // one.
        if (slash != std::string_view::npos && open != std::string_view::npos && slash > open && slash < closeOrEnd)
            return;
        if (close != std::string_view::npos && (open == std::string_view::npos || close < open))
            return;
        // The bracket may belong to a later step: in `a/b[x='1']` the first step is plain `a`, as
        // its "/" comes before the "[".
        const bool hasFilter = open != std::string_view::npos && (slash == std::string_view::npos || open < slash);
        filters.clear();
        std::string_view stepName = path.substr(0, slash);
        if (hasFilter)
        {
            if (!ParseFilters(path.substr(open + 1, closeOrEnd - open - 1), filters))
                return;
            stepName = path.substr(0, open);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps are skipped, so `/a//b/` selects the same as `a/b`.
        if (stepName.empty() && !hasFilter)
            continue;
        next.clear();
        for (const XMLNode* candidateParent : frontier)
        {
            named.clear();
            // A step with a filter but no name, such as `[id='3']`, tries all children.
            if (stepName.empty())
            {
                for (const std::unique_ptr<XMLNode>& child : candidateParent->children)
                    named.push_back(child.get());
            }
            else
            {
                candidateParent->CollectChildren(stepName, named);
            }
            for (XMLNode* candidate : named)
            {
                if (MatchesFilters(*candidate, filters))
                    next.push_back(candidate);
            }
        }
        frontier.swap(next);
    }
    for (const XMLNode* selected : frontier)
        out.push_back(const_cast<XMLNode*>(selected));
}

// The first match in document order, or null; the whole path is still evaluated for all matches.
XMLNode* XMLNode::SelectNode(std::string_view path, const XMLNode* node)
{
    std::vector<XMLNode*> found;
    SelectNodes(node, path, found);
    return found.empty() ? nullptr : found.front();
}

// Selected nodes without the attribute are passed over without a report, so `out` can gain fewer
// entries than there are nodes.
void XMLNode::SelectAttributes(std::string_view path, const std::string& attributeName,
                               std::vector<XMLValue*>& out, const XMLNode* node)
{
    std::vector<XMLNode*> selected;
    SelectNodes(node, path, selected);
    for (const XMLNode* each : selected)
    {
        if (XMLAttribute* found = each->FindAttribute(attributeName))
            out.push_back(&found->value);
    }
}

// The value comes from the first selected node that has the attribute: if the first of three lacks
// it, the second one's is returned.
XMLValue* XMLNode::SelectAttribute(std::string_view path, const std::string& attributeName, const XMLNode* node)
{
    std::vector<XMLValue*> found;
    SelectAttributes(path, attributeName, found, node);
    return found.empty() ? nullptr : found.front();
}

} // namespace GameTools
