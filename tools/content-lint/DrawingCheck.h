/// @file
/// The art style's checks on the drawings of the content folder, the same the
/// content builder makes on the drawings it renders: colours only from the
/// palette (style/palette.xml) and no SVG text. Here every drawing of the
/// folder is checked, also one no recipe renders yet.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Lint
{

/// One message per faulty drawing, "content/<file>: line N: why"; a palette that cannot be read is one fault.
std::vector<std::string> CheckDrawings(const std::filesystem::path& content);

/// The house drawing holds a group for every part of the upgrades table (content/cafe/upgrades.xml), whose
/// pictures the house pack and the house upgrades file take from it: one message per missing part.
std::vector<std::string> CheckHouseDrawing(const std::filesystem::path& content);

} // namespace Lint
