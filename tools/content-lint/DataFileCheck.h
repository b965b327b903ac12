/// @file
/// The checks of the data folder's pictures as files: every picture is a
/// power of two on each side up to 2048 (the renderer warns about any other
/// size and resamples it), and no two pictures of one folder share a stem
/// (the engine picks one by its order of extensions, so the other would be
/// dead weight or, worse, the one an artist meant).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Lint
{

/// One message per fault, naming the file as the data folder holds it ("data/ui/x.png: ...").
std::vector<std::string> CheckDataFiles(const std::filesystem::path& data);

} // namespace Lint
