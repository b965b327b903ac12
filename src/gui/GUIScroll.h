/// @file
/// A slider with two navigation buttons that step the value while held:
/// one step at the press, then one per 0.15 s of frame time.
#pragma once

#include "gui/GUISlider.h"

namespace Nerovane
{

class GUIScroll : public GUISlider
{
public:
    static constexpr float kRepeatInterval = 0.15f;

    GUIScroll(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
              GUISoundManager* soundManager, std::pair<float, float> position, std::pair<float, float> size,
              const GUIModel* sourceModel, const ShaderDescriptor* material, std::pair<float, float> trackStart,
              std::pair<float, float> trackEnd);
    ~GUIScroll() override;

    /// The slider's input, then the navigation buttons with auto-repeat; a release resets the repeat.
    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;
    bool UpdateVisual() override;
    void SetColor(const ColourRGBA& colour) override;
    void SetAlpha(float alpha) override;
    /// The slider's thumb, in front of the scroll, with the scroll's thumb sounds.
    void CreateThumb(std::pair<float, float> size, const GUIModel* sourceModel,
                     const ShaderDescriptor* material) override;
    void SetEnabled(bool enable) override;
    bool IsDragging() const override;

    /// Replace the navigation buttons (position relative to the scroll).
    void CreateUpButton(const GUIModel* sourceModel, const ShaderDescriptor* material,
                        std::pair<float, float> position, std::pair<float, float> size);
    void CreateDownButton(const GUIModel* sourceModel, const ShaderDescriptor* material,
                          std::pair<float, float> position, std::pair<float, float> size);

    GUIButton& GetUpButton() const { return *upButton; }
    GUIButton& GetDownButton() const { return *downButton; }
    float GetRepeatTime() const { return repeatTime; }

    std::uint32_t step = 1;

private:
    std::unique_ptr<GUIButton> MakeNavigationButton(const GUIModel* sourceModel, const ShaderDescriptor* material,
                                                    std::pair<float, float> position, std::pair<float, float> size);
    void Repeat(bool increase, bool decrease);

    std::unique_ptr<GUIButton> upButton;
    std::unique_ptr<GUIButton> downButton;
    float repeatTime = 0.0f;
};

} // namespace Nerovane
