/// @file
/// The XML reader of old (wide text in, one pass), kept to compare the byte
/// reader against, and a one-line description of a tree or an error.
#pragma once

#include "core/XMLNode.h"

#include <string>
#include <string_view>

namespace Nerovane
{
class FileTextual;
}

namespace TestSupport
{

/// As GameTools::XMLParser::ParseText: throws the same Nerovane::FileError.
void ReferenceParseText(GameTools::XMLNode*& root, std::wstring_view text);
/// As GameTools::XMLParser::Parse: the rest of the file decoded, lines joined with CR LF.
void ReferenceParse(GameTools::XMLNode*& root, Nerovane::FileTextual& file);

/// Names, attributes (names and both forms of each value), both forms of
/// each text and the children in order, without recursion.
std::string DescribeXML(const GameTools::XMLNode& node);

} // namespace TestSupport
