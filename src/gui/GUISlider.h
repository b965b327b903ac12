/// @file
/// A window with a thumb button that picks one of a fixed number of
/// positions along a straight track, by a click or a drag anywhere on the
/// track. Owners set the positions and read the value each frame.
#pragma once

#include "gui/GUIButton.h"

#include <memory>

namespace Nerovane
{

enum GUISliderState : std::int32_t
{
    kSliderNormal = 0,
    kSliderHover = 1,
    kSliderDisabled = 2,
};

class GUISlider : public GUIWindow
{
public:
    /// Created hidden, with a thumb without quad of size (0, 0).
    GUISlider(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
              GUISoundManager* soundManager, std::pair<float, float> position, std::pair<float, float> size,
              const GUIModel* sourceModel, const ShaderDescriptor* material, std::pair<float, float> trackStart,
              std::pair<float, float> trackEnd);
    ~GUISlider() override;

    /// The thumb's input, then the value from the pointer while the thumb is held.
    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;
    /// Places the thumb's quad at the value and shows the state's frame.
    bool UpdateVisual() override;
    void SetColor(const ColourRGBA& colour) override;
    void SetAlpha(float alpha) override;
    void UpdateVisibility() override;
    /// Replaces the thumb: its window covers the track plus one thumb, so a press anywhere on it jumps.
    virtual void CreateThumb(std::pair<float, float> size, const GUIModel* sourceModel,
                             const ShaderDescriptor* material);
    virtual void SetEnabled(bool enable);
    virtual bool IsDragging() const;

    void SetThumbSize(std::pair<float, float> size);
    void SetTrackStart(std::pair<float, float> point);
    void SetTrackEnd(std::pair<float, float> point);

    std::int32_t GetState() const { return state; }
    bool IsEnabled() const { return state != kSliderDisabled; }
    GUIButton& GetThumb() const { return *thumb; }
    /// Positions as used: fewer than two count as two.
    std::uint32_t UsedPositions() const { return positions < 2u ? 2u : positions; }

    /// 0 horizontal; any other value vertical.
    std::int32_t orientation = 0;
    /// Position 0 at the track end.
    bool inverted = false;
    std::uint32_t positions = 2;
    std::uint32_t value = 0;

protected:
    /// A child button of this slider with flags that follow the slider's vertex-colour flag.
    std::unique_ptr<GUIButton> MakeChildButton(std::pair<float, float> position, std::pair<float, float> size,
                                               const GUIModel* sourceModel, const ShaderDescriptor* material);
    void SetPointerValue(std::pair<float, float> point);

    GUIModelFactory& models;
    GUISoundManager* soundManager = nullptr;
    std::unique_ptr<GUIButton> thumb;

private:
    void FitThumbWindow();

    std::int32_t state = kSliderNormal;
    float trackStart[2] = {0.0f, 0.0f};
    float trackEnd[2] = {0.0f, 0.0f};
    float thumbSize[2] = {0.0f, 0.0f};
};

} // namespace Nerovane
