/// @file
/// The house scene's background and its buildable parts.
#include "game/screens/HouseBackground.h"

#include "core/Error.h"
#include "core/XMLNode.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUIEffectSystem.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/TexturePack.h"
#include "gui/GUIWindow.h"
#include "render/ParticleSystem.h"
#include "render/RenderLog.h"
#include "tools/GUIToScene.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

// Builds the house scene's layers, turns placed texture-pack elements into pictures and keeps a
// second list of the layers that stand for buildable parts. Showing the scene sets each part's
// activity from the current profile, while a build effect switches matching parts on without
// asking the profile and lays a burst over each. Bursts gather in one list until the destructor
// hands them back.
constexpr const char* kTexturePackElement = "texture_pack";
/// Just in front of the background, whose front window comes after every layer.
constexpr float kBurstDepthOffset = -0.0001f;

// Called from the constructor's initializer list, so the file error is turned into a fatal log
// entry here, before any layer exists.
HousePlacements ReadPlacementsOrFail()
{
    try
    {
        return ReadHousePlacements(HouseBackground::kPlacementsFile);
    }
    catch (const Nerovane::FileError& error)
    {
        Nerovane::RenderLog::Fatal(error.message);
    }
}

} // namespace

HouseBackground::HouseBackground(GameFramework::ProfileManagerBase& profileManager, GameData& gameData,
                                 Nerovane::GUIWindow* parent)
    : GUIBackgroundBase(kDescription, gameData, parent), profiles(profileManager), resources(gameData),
      placements(ReadPlacementsOrFail())
{
    // Layers are made in this constructor's body because CreateLayer is virtual and looks names up
    // in the placements: both the override and the map must be ready by then.
    CreateLayers(true);
    CreateLayers(false);
    // These pointers do not own their layers; they stay valid only as long as the base's list
    // keeps them.
    for (const auto& layer : GetLayers())
        if (layer->GetName().find(kBuildLayerMark) != std::string::npos)
            buildLayers.push_back(layer.get());
}

HouseBackground::~HouseBackground()
{
    for (Nerovane::ParticleSystem* effect : effects)
        DeleteGUIEffectSystem(effect);
}

std::unique_ptr<GUITools::GUIBackgroundLayer> HouseBackground::CreateLayer(const GameTools::XMLNode& node,
                                                                           std::int32_t order)
{
    if (auto layer = GUIBackgroundBase::CreateLayer(node, order))
        return layer;
    const GameTools::XMLValue* nameValue = node.GetAttribute("name", GameTools::XMLSilent);
    if (node.GetName() != kTexturePackElement || nameValue == nullptr)
        return nullptr;
    const std::string& name = nameValue->GetString();
    const auto placement = placements.find(name);
    // A picture without a placement gives no layer and no message.
    if (placement == placements.end())
        return nullptr;
    const HousePlacement& place = placement->second;
    Nerovane::GUIWindow* window =
        resources.GetHouseTextures()->CreateSpriteWindow(place.rect, {place.x, place.y}, {1.0f, 1.0f});
    return std::make_unique<GUITools::GUIBackgroundLayer>(name, window, keeper, order, contentWindow,
                                                          std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f});
}

bool HouseBackground::IsBuilt(const std::string& layerName) const
{
    // The current profile must be a Profile, as the cast is unchecked; with no current profile
    // nothing counts as built.
    const auto* profile = static_cast<const Profile*>(profiles.GetCurrent());
    return profile != nullptr && std::ranges::find(profile->GetHouseParts(), layerName) !=
                                     profile->GetHouseParts().end();
}

void HouseBackground::SetVisible(bool show, bool fade, float speed)
{
    // Activity is set first so that the base's call already works with the parts the profile holds
    // now.
    for (GUITools::GUIBackgroundLayer* layer : buildLayers)
        layer->active = IsBuilt(layer->GetName());
    GUIBackgroundBase::SetVisible(show, fade, speed);
}

void HouseBackground::PlayBuildEffect(const std::string& partName)
{
    for (GUITools::GUIBackgroundLayer* layer : buildLayers)
    {
        // Matching is by substring, unlike the whole-name test in IsBuilt, so one call can start
        // several layers.
        if (layer->GetName().find(partName) == std::string::npos)
            continue;
        layer->active = true;
        layer->SetVisible(true, true, kBuildFadeSpeed);
        StartBurst(*layer->GetWindow());
    }
}

void HouseBackground::StartBurst(const Nerovane::GUIWindow& window)
{
    Nerovane::ParticleSystem* burst =
        CreateGUIEffectSystem(keeper, kBuildEffect, GetFrontWindow()->GetZ() + kBurstDepthOffset);
    effects.push_back(burst);
    const auto [x, y] = window.GetScreenPosition();
    burst->emitterType = Nerovane::EmitterBox;
    // The emitter box spans the part's window: one at (100, 50) sized 40 by 20 gives the corners
    // (100, 50) and (140, 70), each then converted to scene coordinates.
    burst->box.localMin = GameTools::GUIToScene(x, y);
    burst->box.localMax = GameTools::GUIToScene(x + window.size[0], y + window.size[1]);
    burst->box.Transform(false);
    burst->Restart();
}

} // namespace Pastrino
