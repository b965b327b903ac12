/// @file
/// A button that toggles a checked flag on every click; created hidden.
#pragma once

#include "gui/GUIButton.h"

namespace Nerovane
{

class GUICheckBox : public GUIButton
{
public:
    GUICheckBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
                GUISoundManager* soundManager, std::pair<float, float> position, std::pair<float, float> size,
                const GUIModel* sourceModel, const ShaderDescriptor* material);

    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;
    /// Frames 0-2 unchecked, 3-5 checked (normal, hover, pressed), 6 and 7 disabled.
    std::int32_t GetFrame() const override;

    bool checked = false;
};

} // namespace Nerovane
