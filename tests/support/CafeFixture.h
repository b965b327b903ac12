/// @file
/// A small café written into a data folder at test time: the five content
/// files, the café's three resource lists with flat quad models of known boxes
/// and flat-coloured materials, and the house page pack, all made by the
/// project's own writers.
///
/// The base menu: two ingredients (sponge, cup), three foods (sponge_cake,
/// cake_07, and coffee_black, which the coffee machine makes from a cup), the
/// dustbin and the coffee machine, one dispenser (cups), one customer kind
/// (student), one café class, two qualification levels and one house part
/// (upgrade_walls) with its picture in the house pack. Every element stands on a line of its own, so that a
/// test varies the café with one `Replace`. Tests of later café parts add what they look up to the tables
/// below.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace TestSupport
{

enum class CafeFile
{
    Provisions,
    Room,
    Customers,
    Character,
    Upgrades,
};

enum class CafeList
{
    Provisions,
    Room,
    Customers,
};

using CafeColour = std::array<std::uint8_t, 3>;

/// A quad over the box (x, y from min to max, z 0), drawn with one flat colour. With more than one frame it
/// is vertex-animated: frame k covers the box's left (k + 1) / frames of the width, so a frame shows.
struct CafeModel
{
    CafeList list = CafeList::Room;
    std::string name;
    std::array<float, 2> min{0.0f, 0.0f};
    std::array<float, 2> max{1.0f, 1.0f};
    CafeColour colour{255, 255, 255};
    std::uint32_t frames = 1;
};

/// A house part's picture in the house page pack, of one flat colour, opaque.
struct CafeHousePicture
{
    std::string name;
    std::uint32_t width = 16;
    std::uint32_t height = 16;
    CafeColour colour{255, 255, 255};
};

/// A material of one flat colour.
struct CafeMaterial
{
    CafeList list = CafeList::Provisions;
    std::string name;
    CafeColour colour{255, 255, 255};
};

class CafeFixture
{
public:
    /// The base menu.
    CafeFixture();

    /// The file's text as it will be written.
    std::string& Text(CafeFile file) { return texts[static_cast<std::size_t>(file)]; }
    const std::string& Text(CafeFile file) const { return texts[static_cast<std::size_t>(file)]; }
    /// Replaces the first `from` in the file by `to`; throws std::logic_error when `from` is not there, so a
    /// variation that no longer fits the base menu fails instead of testing the base.
    CafeFixture& Replace(CafeFile file, const std::string& from, const std::string& to);

    /// A small menu of one's own beside the base one: an ingredient with its model (centred on its origin,
    /// `width` x `height`) and its two materials, and a food element placed before the base foods, so that it
    /// comes first in file order ("<pie group=\"cake\" cost=\"5\"><x/><y visible=\"0\"/></pie>").
    CafeFixture& AddIngredient(const std::string& name, std::int32_t cost, float width, float height,
                               const CafeColour& colour);
    CafeFixture& AddFood(const std::string& element);
    /// Adds the placement model "provisions/food/<food>_<layer>" over the rectangle.
    CafeFixture& AddLayer(const std::string& food, std::uint32_t layer, std::array<float, 2> min,
                          std::array<float, 2> max, const CafeColour& colour);

    /// Writes everything below `data` (the folder that plays "data").
    void Write(const std::filesystem::path& data) const;

    /// The file's path as the game names it ("data\game_objects\room.xml").
    static std::string GamePath(CafeFile file);
    /// The resource lists in the order the game reads them, as the game names them.
    static std::vector<std::string> ResourceLists();
    /// Both pictures of small publisher logo `index` (0 or 1): "<i>_logo_small.jpg" and "_alpha.jpg".
    static void WriteSmallLogo(const std::filesystem::path& data, std::uint32_t index);
    /// The full-screen logo of slot `index` (0 to 8 a publisher's "<i>_logo_big.jpg", 9 the maker's
    /// "vantor_logo_big.jpg"): a flat picture of the colour `rgb`.
    static void WriteBigLogo(const std::filesystem::path& data, std::uint32_t index, std::array<std::uint8_t, 3> rgb);

    std::vector<CafeModel> models;
    std::vector<CafeMaterial> materials;
    /// Numbers nn of the models "customers/models/<nn>/customer" (with their "selection" and "balloon").
    std::vector<std::uint32_t> customerModels{0, 1, 2};
    /// Numbers nn of the models "customers/balloon/place_<nn>/<group>", one per food group.
    std::vector<std::uint32_t> balloonPlaces{0, 1};
    /// Groups with a balloon place model each.
    std::vector<std::string> balloonGroups{"cake", "coffee"};
    /// The pictures of "data\house\textures\texture_pack.tpf" and its pages.
    std::vector<CafeHousePicture> housePictures{{"upgrade_walls", 48, 32, {200, 160, 120}}};

private:
    void WriteHousePack(const std::filesystem::path& data) const;

    std::array<std::string, 5> texts;
};

} // namespace TestSupport
