/// @file
/// The nodes that describe one control of a described window: its own node,
/// then the nodes its "template" names (recursively), then the same-named
/// nodes of the parent's further chain. An attribute is read from the first
/// node that has it, so own nodes override template nodes one attribute at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
class XMLValue;
} // namespace GameTools

namespace GUITools
{

class DescriptionChain
{
public:
    /// Beyond this many nodes a chain is fatal: same-named template children multiply level by level.
    static constexpr std::size_t kMaxLength = 256;

    /// Collects the chain of `name` among the children of `searchNodes`; templates are looked up among
    /// the children of `root`. Fatal when nothing matches, a template leads back into its own chain
    /// or the chain grows beyond `kMaxLength`.
    DescriptionChain(const GameTools::XMLNode* root, const std::vector<const GameTools::XMLNode*>& searchNodes,
                     const std::string& name);

    const std::vector<const GameTools::XMLNode*>& GetNodes() const { return nodes; }
    /// The element name of the first node, which decides the control's class.
    const std::string& GetElementName() const;
    /// The attribute of the first node that has it, or null.
    const GameTools::XMLValue* Find(const std::string& attribute) const;
    std::string GetString(const std::string& attribute, const std::string& fallback = "") const;
    int GetInt(const std::string& attribute, int fallback) const;
    /// The children's names of every node in order, each once in first-seen order. Fatal for a child
    /// element without "name".
    std::vector<std::string> GetChildNames() const;

private:
    void Collect(const std::vector<const GameTools::XMLNode*>& searchNodes, const std::string& name);

    const GameTools::XMLNode* root;
    std::string controlName;
    std::vector<const GameTools::XMLNode*> nodes;
    /// The template descriptions being expanded, to catch a template that names one of them again.
    std::vector<const GameTools::XMLNode*> expanding;
};

} // namespace GUITools
