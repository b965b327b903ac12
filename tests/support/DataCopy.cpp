/*
 * Builds a linked copy of a data folder and changes single files in it, each change breaking that
 * file's link before new bytes are written.
 */
#include "support/DataCopy.h"

#include <gtest/gtest.h>

#include <fstream>

namespace TestSupport
{

DataCopy::DataCopy(const std::filesystem::path& data)
{
    std::filesystem::copy(data, Data(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
}

std::string DataCopy::Placed(std::string text) const
{
    // Only the first marker is replaced; text without one comes back unchanged.
    const std::string marker = "%BASE%";
    if (const std::size_t at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), DrivePath());
    return text;
}

void DataCopy::Remove(const std::string& relative) const
{
    EXPECT_TRUE(std::filesystem::remove(Data() / relative)) << relative;
}

// A file that was not there is no error, so this can also add one, provided its folder exists.
void DataCopy::Replace(const std::string& relative, const std::string& bytes) const
{
    // Writing through the link would change the built file too.
    std::filesystem::remove(Data() / relative);
    std::ofstream(Data() / relative, std::ios::binary) << bytes;
}

} // namespace TestSupport
