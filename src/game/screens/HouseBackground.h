/// @file
/// The house scene's layered background, "data\house\background.xml": the
/// scenery as model layers, and the house and its parts as "texture_pack"
/// layers, pictures of the house page pack placed by the house upgrades file.
/// Every layer whose name contains "upgrade" is a part that shows once the
/// current profile has built it, and fades in with a burst when it is built.
#pragma once

#include "game/screens/HousePlacement.h"
#include "tools/GUIBackgroundBase.h"

#include <string>
#include <vector>

namespace Nerovane
{
class ParticleSystem;
}

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GameData;

class HouseBackground : public GUITools::GUIBackgroundBase
{
public:
    static constexpr const char* kDescription = "data\\house\\background.xml";
    static constexpr const char* kPlacementsFile = "data\\house\\house_upgrades.hsu";
    static constexpr const char* kBuildLayerMark = "upgrade";
    static constexpr const char* kBuildEffect = "game_logic/house/build";
    /// Alpha per second of a part fading in when it is built.
    static constexpr float kBuildFadeSpeed = 0.5f;

    /// Reads the description and the placements (an unreadable placements file is fatal with its reader's
    /// text), makes every layer and collects the build layers in layer order. The content tables must be
    /// loaded: the pictures come from their house pack.
    HouseBackground(GameFramework::ProfileManagerBase& profiles, GameData& resources, Nerovane::GUIWindow* parent);
    /// Gives every burst back to the particle-system service.
    ~HouseBackground() override;

    /// Each build layer shows exactly when the current profile has built its part, then the base's.
    void SetVisible(bool show, bool fade, float speed) override;
    /// Every build layer whose name contains `partName` fades in with a burst over it.
    void PlayBuildEffect(const std::string& partName);

    const HousePlacements& GetPlacements() const { return placements; }
    const std::vector<GUITools::GUIBackgroundLayer*>& GetBuildLayers() const { return buildLayers; }
    const std::vector<Nerovane::ParticleSystem*>& GetEffects() const { return effects; }

protected:
    /// The base's layer; else a "texture_pack" element whose "name" has a placement becomes a picture of the
    /// house pack at that place.
    std::unique_ptr<GUITools::GUIBackgroundLayer> CreateLayer(const GameTools::XMLNode& node,
                                                              std::int32_t order) override;

private:
    bool IsBuilt(const std::string& layerName) const;
    void StartBurst(const Nerovane::GUIWindow& window);

    GameFramework::ProfileManagerBase& profiles;
    GameData& resources;
    HousePlacements placements;
    std::vector<GUITools::GUIBackgroundLayer*> buildLayers;
    std::vector<Nerovane::ParticleSystem*> effects;
};

} // namespace Pastrino
