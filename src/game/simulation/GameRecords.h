/// @file
/// The records of the café's content tables: what is sold and what it is made
/// of, the machines, dispensers and customer kinds, the player's skills, the
/// café classes and the house parts. Each is owned by its table's list, in the
/// order of its file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pastrino
{

struct IngredientRecord
{
    /// The element's name.
    std::string name;
    std::int32_t cost = 0;
};

struct FoodRecord
{
    /// The element's name.
    std::string name;
    std::string group;
    /// No automatic machine lists this food among its outputs.
    bool machineFree = true;
    bool canOrder = true;
    std::int32_t cost = 0;
    /// The recipe's layers, in element order, with one visible flag each.
    std::vector<std::string> ingredients;
    std::vector<bool> ingredientVisible;
};

struct CustomerRecord
{
    /// The "name" attribute, not the element's name.
    std::string name;
    std::vector<std::string> itemGroups;
    /// One per item group.
    std::vector<bool> mustOrder;
};

struct MachineAnimation
{
    std::string group;
    std::string layer;
    std::int32_t startFrame = 0;
    std::int32_t endFrame = 0;
    /// Frames per second: (end frame - start frame) / time.
    float frameRate = 0.0f;
    /// Seconds.
    float time = 0.0f;
};

struct MachineRecord
{
    std::string name;
    std::int32_t layer = 0;
    bool hideInput = false;
    /// Output i is made from input i.
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<std::unique_ptr<MachineAnimation>> animations;
};

struct DistributorRecord
{
    std::string name;
    std::string ingredient;
    /// Machines that must all be installed for the dispenser to stand in the café.
    std::vector<std::string> automaticMachines;
};

struct MachineQualification
{
    /// A machine's name.
    std::string name;
    /// The qualification level needed to buy it.
    std::int32_t qualification = 0;
    std::int32_t cost = 0;
};

struct CafeClassRecord
{
    float costMultiplier = 1.0f;
    float dayMultiplier = 1.0f;
};

struct UpgradeRecord
{
    std::string name;
    std::int32_t cost = 0;
    /// House parts that must be built first.
    std::vector<std::string> parts;
};

} // namespace Pastrino
