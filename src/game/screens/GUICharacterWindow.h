/// @file
/// One story character on a screen: the character's flat model drawn in two
/// stacked windows, each able to wear a pose (a material instance). A pose
/// change fades the new pose in over the old one after a short wait; the
/// owner calls `Update` every frame.
#pragma once

#include <cstdint>
#include <string>

namespace GameTools
{
class DataKeeper;
}

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GUICharacterWindow
{
public:
    /// Fade progress per second and the wait (as progress below 0) of each kind of change.
    static constexpr float kChangeStart = -0.2f;
    static constexpr float kChangeSpeed = 1.2f;
    static constexpr float kFirstStart = -0.5f;
    static constexpr float kFirstSpeed = 1.2f;
    static constexpr float kClearSpeed = 1.5f;

    /// Both windows show the keeper's model "ui/characters/" + `characterName` below `parent`, created hidden.
    GUICharacterWindow(GameTools::DataKeeper* dataKeeper, Nerovane::GUIWindow* parent,
                       const std::string& characterName);
    /// Deletes each window the GUI manager still holds.
    virtual ~GUICharacterWindow();
    GUICharacterWindow(const GUICharacterWindow&) = delete;
    GUICharacterWindow& operator=(const GUICharacterWindow&) = delete;

    /// Fades to the pose "ui/characters/" + `name`; an empty name fades the character out. The same pose
    /// again changes nothing.
    void SetPose(const std::string& name);
    /// Runs the fade by the frame's time.
    void Update();

    const std::string& GetPose() const { return pose; }
    Nerovane::GUIWindow* GetFrontWindow() const { return frontWindow; }
    Nerovane::GUIWindow* GetBackWindow() const { return backWindow; }

private:
    Nerovane::GUIWindow* CreateLayer(Nerovane::GUIWindow* parent, const std::string& characterName,
                                     std::int32_t order) const;
    /// Puts the pose's material on the window and shows it at `alpha`.
    void Wear(Nerovane::GUIWindow& window, const std::string& poseName, float alpha) const;

    GameTools::DataKeeper* dataKeeper = nullptr;
    /// Shows the pose being faded out.
    Nerovane::GUIWindow* frontWindow = nullptr;
    /// Shows the pose being faded in.
    Nerovane::GUIWindow* backWindow = nullptr;
    Nerovane::GUIWindow* fadingIn = nullptr;
    Nerovane::GUIWindow* fadingOut = nullptr;
    /// Below 0 while the change waits.
    float fade = 0.0f;
    float fadeSpeed = 1.0f;
    std::string pose;
};

} // namespace Pastrino
