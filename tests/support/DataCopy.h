/// @file
/// A copy of a built data folder below a temporary base folder, for runs on
/// data with one thing changed. Its files are hard links to the built ones
/// (a copy of the whole content costs nothing): a change removes the link
/// first, so the built data stays as it is.
#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

namespace TestSupport
{

class DataCopy
{
public:
    /// Copies `data` (by default the content build's) as "data" below the base folder.
    explicit DataCopy(const std::filesystem::path& data = std::filesystem::path(NEROVANE_BINARY_DIR) / "data");

    /// The folder that holds "data", as a program's --base takes it.
    const std::filesystem::path& Base() const { return base.Path(); }
    std::filesystem::path Data() const { return base.Path() / "data"; }
    /// The base folder in the engine's drive form, as its messages name files.
    std::string DrivePath() const { return base.DrivePath(); }
    /// `text` with "%BASE%" replaced by the drive path: a message naming a file of the copy.
    std::string Placed(std::string text) const;

    /// `relative` ("/" separated, below "data") goes; the test fails when it was not there.
    void Remove(const std::string& relative) const;
    /// `relative` gets `bytes` in place of what it held.
    void Replace(const std::string& relative, const std::string& bytes) const;

private:
    TempFolder base;
};

} // namespace TestSupport
