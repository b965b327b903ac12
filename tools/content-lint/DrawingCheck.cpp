/// @file
/// Every drawing of the content folder against the palette.
#include "DrawingCheck.h"

#include "Palette.h"
#include "Recipe.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

namespace Lint
{

namespace
{

namespace fs = std::filesystem;

constexpr const char* kPaletteFile = "style/palette.xml";

// An unopened file reads as empty text and raises no error here. Binary mode keeps the bytes as
// they are on disk.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

std::vector<std::string> CheckHouseDrawing(const fs::path& content)
{
    // The part names are the element names of the upgrades table's children.
    const std::string table = ReadText(content / "cafe/upgrades.xml");
    const std::string drawing = ReadText(content / "house/house.svg");
    // Matches opening tags only, since the slash of a closing tag comes before the name. The
    // character after the name makes the capture the whole name: <upgrade_a level="1"> gives
    // upgrade_a.
    const std::regex part(R"(<(upgrade_[A-Za-z0-9_]*)[\s/>])");
    std::vector<std::string> faults;
    for (auto found = std::sregex_iterator(table.begin(), table.end(), part); found != std::sregex_iterator(); ++found)
    {
        const std::string name = (*found)[1];
        // The closing quote is part of the search, so upgrade_ab in the drawing does not count as
        // upgrade_a. The second test compares bare names and keeps a part repeated in the table to
        // one fault.
        if (drawing.find("data-name=\"" + name + "\"") == std::string::npos &&
            std::ranges::find(faults, name) == faults.end())
            faults.push_back(name);
    }
    // The names become messages only now, because the loop above compares against bare names.
    for (std::string& name : faults)
        name = "content/house/house.svg: no group data-name=\"" + name + "\" for the house part of content/cafe/upgrades.xml";
    return faults;
}

std::vector<std::string> CheckDrawings(const fs::path& content)
{
    std::optional<Content::Palette> palette;
    try
    {
        palette = Content::Palette::Read("content/" + std::string(kPaletteFile), ReadText(content / kPaletteFile));
    }
    catch (const Content::RecipeError& error)
    {
        // No drawing can be judged without the palette, so its error is the whole result.
        return {error.what()};
    }
    std::vector<fs::path> drawings;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            drawings.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::ranges::sort(drawings);
    std::vector<std::string> faults;
    for (const fs::path& drawing : drawings)
    {
        try
        {
            palette->CheckDrawing(ReadText(drawing));
        }
        catch (const Content::RecipeError& error)
        {
            // The throw ends the check of this drawing at its first error; the next drawings are
            // still checked.
            faults.push_back("content/" + fs::relative(drawing, content).generic_string() + ": " + error.what());
        }
    }
    return faults;
}

} // namespace Lint
