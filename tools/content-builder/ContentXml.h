/// @file
/// The content folder's hand-written XML read by the engine's own reader, so
/// that what the builder accepts is what the game reads.
#pragma once

#include "core/XMLNode.h"

#include <memory>
#include <string>

namespace Content
{

/// The root element of XML text taken byte for byte (content XML is ASCII), read by the engine's reader.
/// Refuses a quote in a comment: the reader skips quoted text in bulk, also inside comments, so a lone quote
/// would silently swallow what follows up to the next quote of that kind.
std::unique_ptr<GameTools::XMLNode> ParseXmlBytes(const std::string& bytes);
/// ParseXmlBytes with every error, the reader's own too, as RecipeError "<name>: why".
std::unique_ptr<GameTools::XMLNode> ParseNamedXml(const std::string& name, const std::string& bytes);

} // namespace Content
