/// @file
/// How the in-day dialogs keep the day's dimmed backdrop on screen while one
/// dialog replaces another: on show and on hide each dialog changes fader
/// parameters of its backdrop controls (window controls faded by
/// "background_game_logic_animated"), of its frame and of its title, so that
/// the backdrop holds at full strength between two dialogs and fades only
/// when play resumes. A description without such controls has nothing to
/// adjust.
#pragma once

#include <optional>
#include <vector>

namespace GUITools
{
class GUIControl;
}

namespace Pastrino
{

class GUIMenuWindow;

/// Some of a control's fader parameters; absent ones stay as they are.
struct FaderChange
{
    std::optional<float> showSpeed;
    std::optional<float> hideSpeed;
    std::optional<float> min;
    std::optional<float> max;
    std::optional<float> fadeOffset;
    std::optional<float> showOffset;
    std::optional<float> hideOffset;

    /// Nothing for a null control.
    void ApplyTo(GUITools::GUIControl* control) const;
};

class GUIDialogFaders
{
public:
    static constexpr const char* kBackdropFader = "background_game_logic_animated";

    /// Finds the backdrop controls of `dialog` once; the dialog outlives this.
    explicit GUIDialogFaders(const GUIMenuWindow& dialog);

    void ChangeBackdrop(const FaderChange& change) const;
    void ChangeFrame(const FaderChange& change) const;
    void ChangeTitle(const FaderChange& change) const;
    /// The frame stays at full strength while the backdrop fades. A frame that leaves by its hide animation
    /// gets `animationSpeed`, a fraction of the animation's progress; a frame on a timed fade hides as slowly
    /// as the backdrop, which vanishes with it (the dialog's window goes once its frame is gone).
    void HoldFrameWhileBackdropHides(float animationSpeed) const;

    const std::vector<GUITools::GUIControl*>& GetBackdrop() const { return backdrop; }

private:
    const GUIMenuWindow& dialog;
    std::vector<GUITools::GUIControl*> backdrop;
};

} // namespace Pastrino
