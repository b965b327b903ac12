/// @file
/// The café room behind a day's objects, read from
/// "data\background\background.xml". Three of its layers are placeholders
/// that stand where a machine is missing: an empty frame for the soda machine,
/// one for the coffee machine and a palm for the chocolate ice-cream machine.
/// A placeholder is switched off for the day when an installed machine's name
/// contains its machine's word.
#pragma once

#include "tools/GUIBackgroundBase.h"

#include <string>
#include <vector>

namespace Pastrino
{

class GameData;

class Background : public GUITools::GUIBackgroundBase
{
public:
    static constexpr const char* kDescription = "data\\background\\background.xml";
    /// The background's fade-in, alpha per second.
    static constexpr float kFadeSpeed = 1.0f;

    /// Every layer (the basic ones, then the additional ones), the placeholders of the installed machines disabled, then the
    /// fade-in started.
    Background(GameData& data, Nerovane::GUIWindow* parent, const std::vector<std::string>& installedMachines);
    ~Background() override;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
};

} // namespace Pastrino
