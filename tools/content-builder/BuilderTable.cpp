/// @file
/// The builder of each recipe kind.
#include "Builders.h"

namespace Content
{

const std::map<std::string, Builder>& Builders()
{
    static const std::map<std::string, Builder> builders{
        {"picture", BuildPicture},
        {"material", BuildMaterial},
        {"model", BuildModel},
        {"particles", BuildParticles},
        {"font", BuildFont},
        {"font-table", BuildFontTable},
        {"sound", BuildSound},
        {"pack", BuildPack},
        {"document", BuildDocument},
        {"text-table", BuildTextTable},
        {"food-places", BuildFoodPlaces},
        {"scene", BuildScene},
        {"pose-sheet", BuildPoseSheet},
        {"page-pack", BuildPagePack},
        {"house-upgrades", BuildHouseUpgrades},
        {"music", BuildMusic},
    };
    return builders;
}

} // namespace Content
