/// @file
/// Saved files that cannot be read are replaced by fresh ones; the old bytes
/// are kept aside first under a name no loader reads, so that best times and
/// scores in a damaged or foreign file can still be recovered by hand.
#pragma once

#include <string>

namespace GameTools
{

/// Backups tried per file: "<path>.bad", then "<path>.bad2" up to this number.
inline constexpr int kMaxUnreadableBackups = 100;

/// Renames the file at `path` (when it exists on disk) to the first of "<path>.bad", "<path>.bad2", ... that
/// does not exist yet; never overwrites an earlier backup. True when nothing is left at `path` to lose: no
/// file, or the file is kept aside.
bool KeepUnreadableFile(const std::string& path);

} // namespace GameTools
