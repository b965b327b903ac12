/// @file
/// A program's own cursor resources: where a Windows program embeds them, a
/// program here reads their pictures from its data at start and hands them to
/// the platform stand-in, which shows them once the game sets that cursor.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace Programs
{

struct CursorResource
{
    WORD id = 0;
    /// A PNG picture below the base folder ("data\ui\cursors\pointer.png"); its hot spot is the top-left pixel.
    std::string picture;
};

/// Registers every picture that can be read; a missing, oversized or unreadable picture leaves its cursor
/// without one, and the system's arrow shows in its place.
void RegisterCursorResources(const std::string& baseFolder, const std::vector<CursorResource>& resources);

} // namespace Programs
