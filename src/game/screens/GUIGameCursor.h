/// @file
/// The café's cursor: the drawn pointer of "ui\cursors", the program's own
/// platform pointer, a sparkle trail that follows it and a burst at every
/// left click.
#pragma once

#include "framework/GUIGameCursorBase.h"

namespace Nerovane
{
class ParticleSystem;
}

namespace GameTools
{
class DataKeeper;
}

namespace Pastrino
{

class GUIGameCursor : public GameFramework::GUIGameCursorBase
{
public:
    /// The program's cursor resource of the platform pointer.
    static constexpr WORD kCursorResource = 1000;
    static constexpr float kCursorSize = 40.0f;
    /// The effects draw in front of the windows, behind the drawn cursor.
    static constexpr float kEffectDepth = -21.0f;
    /// Where the trail sits from the cursor's hot spot, in GUI units.
    static constexpr float kTrailOffsetX = 13.0f;
    static constexpr float kTrailOffsetY = -16.0f;

    /// Registers the one cursor (id 0), hidden, and applies it.
    GUIGameCursor();
    /// Takes the two effects out of the particle system service and deletes them.
    ~GUIGameCursor() override;

    /// Once the game's resources are loaded: the trail ("ui/cursor_train") and the click burst
    /// ("ui/cursor_click") from the resource keeper.
    void CreateEffects(const GameTools::DataKeeper& resources);
    bool Update() override;
    void Show(bool visible) override;
    /// The menus' trail and click burst on, or off for a day (whose own pointer shows what it carries).
    void SetEffectsEnabled(bool enabled);
    bool AreEffectsEnabled() const { return trailEnabled; }

    Nerovane::ParticleSystem* GetTrail() const { return trail; }
    Nerovane::ParticleSystem* GetClick() const { return click; }

private:
    /// The cursor's hot spot in GUI units.
    const float* CursorPosition() const;

    Nerovane::ParticleSystem* trail = nullptr;
    Nerovane::ParticleSystem* click = nullptr;
    bool trailEnabled = true;
};

} // namespace Pastrino
