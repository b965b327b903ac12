/// @file
/// The café's cursor and its two particle effects.
#include "game/screens/GUIGameCursor.h"

#include "game/screens/GUIEffectSystem.h"

#include "gui/GUICursor.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "render/ParticleSystem.h"
#include "render/ShaderDescriptor.h"
#include "tools/DataKeeper.h"
#include "tools/GUIToScene.h"

namespace Pastrino
{

// Sets up the pointer and drives two particle effects from its position. The constructor registers
// the cursor; the effects come later through `CreateEffects`, and until then their pointers are
// null, which the other methods test for. `Update` moves the trail and fires the click burst,
// while `Show` and `SetEffectsEnabled` both keep the trail playing only when the cursor is visible
// and effects are enabled.
GUIGameCursor::GUIGameCursor()
{
    const Nerovane::ShaderDescriptor material("ui\\cursors\\cursor.jpg", "ui\\cursors\\cursor_alpha.jpg");
    Nerovane::GUICursor* guiCursor = Nerovane::GUIManager::Get()->CreateCursor(&material, kCursorSize);
    guiCursor->visible = false;
    const HCURSOR icon = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kCursorResource));
    AddCursor(0, icon, guiCursor);
    SetCursor();
}

GUIGameCursor::~GUIGameCursor()
{
    DeleteGUIEffectSystem(trail);
    DeleteGUIEffectSystem(click);
}

void GUIGameCursor::CreateEffects(const GameTools::DataKeeper& resources)
{
    // A repeated call replaces the earlier effects; on the first call both are null and nothing
    // happens.
    DeleteGUIEffectSystem(trail);
    DeleteGUIEffectSystem(click);
    trail = CreateGUIEffectSystem(resources, "ui/cursor_train", kEffectDepth);
    // The trail's cycle wraps, so it emits for as long as it is switched on. A hidden cursor leaves no trail:
    // the effects are made while the logos show with the pointer hidden.
    trail->looping = true;
    trail->playing = trailEnabled && IsVisible();
    click = CreateGUIEffectSystem(resources, "ui/cursor_click", kEffectDepth);
    // Held until the first click, when `Update` releases it.
    click->paused = true;
}

bool GUIGameCursor::Update()
{
    const float* position = CursorPosition();
    if (trailEnabled && trail != nullptr)
        trail->position = GameTools::GUIToScene(position[0] + kTrailOffsetX, position[1] + kTrailOffsetY);
    if (trailEnabled && click != nullptr && Nerovane::Controls::Get()->IsKeyPressed("MOUSE1"))
    {
        click->position = GameTools::GUIToScene(position[0], position[1]);
        click->paused = false;
        // Starts the burst from its beginning, even when the previous one is still running.
        click->Restart();
    }
    return GUIGameCursorBase::Update();
}

void GUIGameCursor::Show(bool visible)
{
    GUIGameCursorBase::Show(visible);
    if (trail != nullptr)
        trail->playing = visible && trailEnabled;
}

// Only the trail is switched here. Clicks are gated by the flag in `Update`, so a burst already
// under way is not stopped.
void GUIGameCursor::SetEffectsEnabled(bool enabled)
{
    trailEnabled = enabled;
    if (trail != nullptr)
        trail->playing = enabled && IsVisible();
}

const float* GUIGameCursor::CursorPosition() const
{
    // Id 0 is the cursor the constructor registers.
    return cursors.at(0).guiCursor->position;
}

} // namespace Pastrino
