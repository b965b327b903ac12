/// @file
/// The XML reader: a single-pass scanner over a whole file as wide text that
/// accepts the subset the game's data uses (elements, attributes in either
/// quote, element text, comments, "<?" declarations; no entities, CDATA or
/// DOCTYPE) and reports every malformation as "code k" with its line.
#pragma once

#include "core/XMLNode.h"

#include <string>
#include <string_view>

namespace Nerovane
{
class FileTextual;
}

namespace GameTools
{

class XMLParser
{
public:
    XMLParser() = default;
    virtual ~XMLParser() = default;

    /// Reads the file through the file service (packs included; straight from
    /// disk when no file service exists) as text in the encoding its mark
    /// names, and parses it as `Parse` does. Throws Nerovane::FileError.
    void ParseFile(const std::string& path, XMLNode*& root);
    /// Parses the rest of an open text file, its lines joined with CR LF.
    void Parse(XMLNode*& root, Nerovane::FileTextual& file);

    /// Parses `text` into `root`. A non-null `root` receives every top-level
    /// element as a child (and keeps what was read before an error). A null
    /// `root` receives the document's single root element, which the caller
    /// then owns; on error it stays null. Throws Nerovane::FileError
    /// "XML format error at line N: code k".
    void ParseText(XMLNode*& root, std::wstring_view text);
};

} // namespace GameTools
