/// @file
/// Finding a control's description nodes through templates.
#include "tools/DescriptionChain.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLValue.h"

#include <algorithm>

namespace GUITools
{

namespace
{

// Logging is best effort, the throw is certain: control does not come back from here, so callers
// can treat what they tested as settled.
[[noreturn]] void Fatal(const std::string& text)
{
    // Without a message manager the text still reaches the caller inside the exception.
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogFatalError(text);
    throw Nerovane::FatalError(text);
}

/// The path query cannot select a name that is empty or holds a separator, a quote or a bracket.
bool IsSelectable(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\"'[]") == std::string::npos;
}

} // namespace

DescriptionChain::DescriptionChain(const GameTools::XMLNode* givenRoot,
                                   const std::vector<const GameTools::XMLNode*>& searchNodes,
                                   const std::string& name)
    : root(givenRoot), controlName(name)
{
    // Must run before the empty check. Once that check has passed, the chain holds at least one
    // node, which GetElementName relies on.
    Collect(searchNodes, name);
    if (nodes.empty())
        Fatal("(GUIWindowBase::FindDescriptionChain): Unknown \"" + name + "\" description");
}

void DescriptionChain::Collect(const std::vector<const GameTools::XMLNode*>& searchNodes, const std::string& name)
{
    // An unselectable name counts as no match: fatal for the control itself, through the
    // constructor's empty check, but a template name of this kind just adds no nodes.
    if (!IsSelectable(name))
        return;
    const std::string query = "/[name=\"" + name + "\"]";
    for (const GameTools::XMLNode* searchNode : searchNodes)
    {
        std::vector<GameTools::XMLNode*> found;
        GameTools::XMLNode::SelectNodes(searchNode, query, found);
        if (found.empty())
            continue;
        // Only the first match under each search node joins the chain; later namesakes under the
        // same node are ignored.
        const GameTools::XMLNode* node = found.front();
        // The test compares nodes, not names, and only along the current path. Two search nodes
        // may therefore use the same template, which then appears twice in the chain.
        if (std::find(expanding.begin(), expanding.end(), node) != expanding.end())
            Fatal("(GUIWindowBase::FindDescriptionChain): Template \"" + name + "\" leads back to itself");
        // Tested before the push, so 256 nodes are accepted and the 257th is fatal.
        if (nodes.size() == kMaxLength)
            Fatal("(GUIWindowBase::FindDescriptionChain): Too many template nodes for \"" + controlName + "\"");
        nodes.push_back(node);
        const GameTools::XMLValue* templateName = node->GetAttribute("template", GameTools::XMLSilent);
        if (templateName == nullptr)
            continue;
        expanding.push_back(node);
        // Expansion is depth first: if A names template T and T names U, the order is A, T, U, and
        // only then the match of the next search node. Find depends on this order.
        Collect({root}, templateName->GetString());
        expanding.pop_back();
    }
}

const std::string& DescriptionChain::GetElementName() const
{
    return nodes.front()->GetName();
}

// The order of the chain is the order of priority, so the search stops at the first hit.
const GameTools::XMLValue* DescriptionChain::Find(const std::string& attribute) const
{
    for (const GameTools::XMLNode* node : nodes)
        if (const GameTools::XMLValue* value = node->GetAttribute(attribute, GameTools::XMLSilent))
            return value;
    return nullptr;
}

// The fallback stands in only when no node of the chain has the attribute.
std::string DescriptionChain::GetString(const std::string& attribute, const std::string& fallback) const
{
    const GameTools::XMLValue* value = Find(attribute);
    return value == nullptr ? fallback : value->GetString();
}

int DescriptionChain::GetInt(const std::string& attribute, int fallback) const
{
    const GameTools::XMLValue* value = Find(attribute);
    return value == nullptr ? fallback : value->GetInt();
}

std::vector<std::string> DescriptionChain::GetChildNames() const
{
    std::vector<std::string> names;
    for (const GameTools::XMLNode* node : nodes)
        for (const auto& child : node->GetAllChildren())
        {
            const GameTools::XMLValue* name = child->GetAttribute("name", GameTools::XMLSilent);
            if (name == nullptr)
                Fatal("(GUIWindowBase::ParseControls): Failed to find attribute \"name\" in node with \"" +
                      child->GetName() + "\" name");
            // Nodes with children a, b and then b, c give a, b, c: an overriding child keeps its
            // first place.
            if (std::find(names.begin(), names.end(), name->GetString()) == names.end())
                names.push_back(name->GetString());
        }
    return names;
}

} // namespace GUITools
