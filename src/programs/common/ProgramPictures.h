/// @file
/// A program's own cursor and icon resources: where a Windows program embeds
/// them, a program here reads their pictures from its data at start and hands
/// them to the platform stand-in, which shows them once the game sets that
/// cursor or makes a window whose class has that icon.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <vector>

namespace Programs
{

struct PictureResource
{
    enum class Kind
    {
        Cursor,
        Icon,
    };

    WORD id = 0;
    /// A PNG picture below the base folder ("data\ui\cursors\pointer.png"); a cursor's hot spot is its
    /// top-left pixel.
    std::string picture;
    Kind kind = Kind::Cursor;
};

/// Registers every picture that can be read; a missing, oversized or unreadable picture leaves its resource
/// without one: the system's arrow shows for such a cursor, the desktop's own icon for such an icon.
void RegisterPictureResources(const std::string& baseFolder, const std::vector<PictureResource>& resources);

} // namespace Programs
