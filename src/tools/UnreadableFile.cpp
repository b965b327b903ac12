/// @file
/// Keeping unreadable saved files aside.
#include "tools/UnreadableFile.h"

#include "core/FilePaths.h"

namespace GameTools
{

// Tries numbered backup names in turn until a rename succeeds; if none does, the file stays in
// place and the caller gets false.
bool KeepUnreadableFile(const std::string& path)
{
    if (!Nerovane::FileExistsOnDisk(path))
        return true;
    for (int number = 1; number <= kMaxUnreadableBackups; ++number)
    {
        // The first backup carries no number: "a.bad", then "a.bad2".
        const std::string backup = path + ".bad" + (number == 1 ? std::string() : std::to_string(number));
        if (Nerovane::RenameWithoutReplacing(path, backup))
            return true;
    }
    return false;
}

} // namespace GameTools
