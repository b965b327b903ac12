/// @file
/// The café background and its machine placeholders.
#include "game/simulation/Background.h"

#include "game/simulation/GameData.h"

#include <algorithm>
#include <memory>

namespace Pastrino
{

namespace
{

/// A layer name and the word of the machine it stands in for.
struct Placeholder
{
    const char* layer;
    const char* machine;
};

constexpr Placeholder kPlaceholders[] = {
    {"frame_soda", "soda"},
    {"frame_coffee", "coffee"},
    {"palm_ice_cream_chocolate", "ice_cream_chocolate"},
};

bool AnyNameContains(const std::vector<std::string>& names, const char* word)
{
    return std::any_of(names.begin(), names.end(),
                       [word](const std::string& name) { return name.find(word) != std::string::npos; });
}

/// The layer is a placeholder whose machine stands in the café.
bool IsReplaced(const std::string& layer, const std::vector<std::string>& installedMachines)
{
    for (const Placeholder& placeholder : kPlaceholders)
        if (layer == placeholder.layer)
            return AnyNameContains(installedMachines, placeholder.machine);
    return false;
}

} // namespace

Background::Background(GameData& data, Nerovane::GUIWindow* parent,
                       const std::vector<std::string>& installedMachines)
    : GUIBackgroundBase(kDescription, data, parent)
{
    CreateLayers(true);
    CreateLayers(false);
    for (const std::unique_ptr<GUITools::GUIBackgroundLayer>& layer : GetLayers())
        if (IsReplaced(layer->GetName(), installedMachines))
            layer->active = false;
    SetVisible(true, true, kFadeSpeed);
}

Background::~Background() = default;

} // namespace Pastrino
