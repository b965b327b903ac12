/// @file
/// The café's content tables: what is sold and what it is made of, which
/// dispensers and automatic machines stand in the café, which customers come
/// and what they order, how the day, the mood and the tips scale, what the
/// player's skills and café classes cost, and which house parts exist. The
/// game creates them once as its resource keeper; they read five XML files at
/// the keeper's loading step 101 and never change afterwards.
///
/// Every table keeps its file's order. A missing required element or attribute,
/// and every value a later computation could not use, ends loading through the
/// log's fatal error; the tables filled before it are freed with the object.
#pragma once

#include "game/simulation/GameRecords.h"
#include "tools/DataKeeper.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
}

namespace Nerovane
{
class GUIWindow;
class ShaderUser;
} // namespace Nerovane

namespace Pastrino
{

class TexturePack;

class GameData : public GameTools::DataKeeper
{
public:
    /// Names are 0-padded to two digits: "customers/models/07/customer".
    static constexpr std::uint32_t kMaxCountedModels = 100;
    /// The keeper's step that belongs to the tables.
    static constexpr std::uint32_t kLoadStep = 101;

    /// The keeper, then the small publisher logos whose two pictures both exist.
    explicit GameData(const std::string& language);
    /// Removes the scene windows from the GUI, then frees the house pack and every record.
    ~GameData() override;

    /// Reads the five content files at the keeper's step 101, or at once for `kAllAtOnce`; false for any
    /// other step, which then does nothing.
    bool Load(std::uint32_t step) override;

    /// The first record of exactly that name (same bytes), or null.
    const IngredientRecord* FindIngredient(const std::string& name) const;
    const FoodRecord* FindFood(const std::string& name) const;
    const DistributorRecord* FindDistributor(const std::string& name) const;
    const MachineRecord* FindAutomaticMachine(const std::string& name) const;

    /// Null when one of the logo's two pictures is missing.
    Nerovane::ShaderUser* GetSmallLogo(std::uint32_t index) const { return smallLogos.at(index); }
    /// The parent of the café scene, and its child at layer order 100.
    Nerovane::GUIWindow* GetSceneRootWindow() const { return sceneRootWindow; }
    Nerovane::GUIWindow* GetSceneLayerWindow() const { return sceneLayerWindow; }

    const std::vector<std::unique_ptr<IngredientRecord>>& GetIngredients() const { return ingredients; }
    const std::vector<std::unique_ptr<FoodRecord>>& GetFoods() const { return foods; }
    const std::vector<std::unique_ptr<CustomerRecord>>& GetCustomers() const { return customers; }
    const std::vector<std::unique_ptr<MachineRecord>>& GetAutomaticMachines() const
    {
        return automaticMachines;
    }
    const std::vector<std::unique_ptr<DistributorRecord>>& GetDistributors() const { return distributors; }
    /// Consecutive models from 00 on, at most 100.
    std::uint32_t GetCustomerModelCount() const { return customerModelCount; }
    std::uint32_t GetBalloonPlaceCount() const { return balloonPlaceCount; }
    float GetMinMoodTime() const { return minMoodTime; }
    float GetMaxMoodTime() const { return maxMoodTime; }
    /// Seconds, before the café class's multiplier.
    float GetDayTime() const { return dayTime; }
    float GetMoodDayChange() const { return moodDayChange; }
    float GetMoodBuildChange() const { return moodBuildChange; }
    /// Cumulative thresholds, one per qualification level.
    const std::vector<std::int32_t>& GetQualificationTips() const { return qualificationTips; }
    const std::vector<std::unique_ptr<MachineQualification>>& GetMachineQualifications() const
    {
        return machineQualifications;
    }
    /// Index = café class.
    const std::vector<std::unique_ptr<CafeClassRecord>>& GetCafeClasses() const { return cafeClasses; }
    /// The house parts' pictures, opened on "house\textures"; null before loading.
    const TexturePack* GetHouseTextures() const { return houseTextures.get(); }
    const std::vector<std::unique_ptr<UpgradeRecord>>& GetUpgrades() const { return upgrades; }

private:
    void CreateSceneWindows();
    void ReadProvisions(const GameTools::XMLNode& root);
    void ReadFoods(const GameTools::XMLNode& provisions);
    void ReadRoom(const GameTools::XMLNode& root);
    void ReadAutomaticMachines(const GameTools::XMLNode& room);
    void MarkMachineFreeFoods();
    void ReadCustomers(const GameTools::XMLNode& root);
    /// Consecutive models "<prefix><nn><suffix>" from 00 on, at most `kMaxCountedModels`.
    std::uint32_t CountModels(const std::string& prefix, const std::string& suffix) const;
    void ReadCharacter(const GameTools::XMLNode& root);
    void ReadUpgrades(const GameTools::XMLNode& root);

    std::array<Nerovane::ShaderUser*, 2> smallLogos{};
    Nerovane::GUIWindow* sceneRootWindow = nullptr;
    Nerovane::GUIWindow* sceneLayerWindow = nullptr;
    std::vector<std::unique_ptr<IngredientRecord>> ingredients;
    std::vector<std::unique_ptr<FoodRecord>> foods;
    std::vector<std::unique_ptr<CustomerRecord>> customers;
    std::vector<std::unique_ptr<MachineRecord>> automaticMachines;
    std::vector<std::unique_ptr<DistributorRecord>> distributors;
    std::uint32_t customerModelCount = 0;
    std::uint32_t balloonPlaceCount = 0;
    float minMoodTime = 0.0f;
    float maxMoodTime = 0.0f;
    float dayTime = 0.0f;
    float moodDayChange = 0.0f;
    float moodBuildChange = 0.0f;
    std::vector<std::int32_t> qualificationTips;
    std::vector<std::unique_ptr<MachineQualification>> machineQualifications;
    std::vector<std::unique_ptr<CafeClassRecord>> cafeClasses;
    std::unique_ptr<TexturePack> houseTextures;
    std::vector<std::unique_ptr<UpgradeRecord>> upgrades;
};

} // namespace Pastrino
