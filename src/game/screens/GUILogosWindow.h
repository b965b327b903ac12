/// @file
/// The first screen of a run: the publishers' logos, then the maker's, each
/// full screen, opaque for two seconds and faded out over the next one. The
/// maker's jingle plays as its logo comes up. A logo is a picture in the data
/// folder; the ones that are not there are skipped, and with none the window
/// answers at once.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/simulation/WindowRelease.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace Pastrino
{

class GUILogosWindow : public GameFramework::GUILogosWindowBase
{
public:
    /// Effect 0, "vantor_logo".
    static constexpr std::int32_t kJingleSound = 0;
    /// Nine publisher slots, then the maker.
    static constexpr std::uint32_t kLogoSlots = 10;
    static constexpr float kOpaqueSeconds = 2.0f;

    /// The picture of slot `index`, relative to the data folder.
    static std::string LogoPath(std::uint32_t index);

    /// Builds a shown window for every logo whose picture exists; `audio` (not owned) plays the jingle.
    explicit GUILogosWindow(GameFramework::GameAudio* audio);

    /// Starts the timing.
    void Show(GameFramework::WindowResultCode code) override;
    /// Fades the first visible logo; answers 1 once none is left.
    void Update() override;
    /// Deletes the logos; the root window stays until the window goes.
    void Hide() override;

    using Window = std::unique_ptr<Nerovane::GUIWindow, RegisteredWindowRelease>;
    Nerovane::GUIWindow* GetRootWindow() const { return rootWindow.get(); }
    const std::vector<Window>& GetLogos() const { return logos; }
    bool IsStarted() const { return started; }

private:
    void AddLogo(std::uint32_t index);

    GameFramework::GameAudio* audioPlayer = nullptr;
    Window rootWindow;
    std::vector<Window> logos;
    bool started = false;
    float fadeTimer = 0.0f;
    /// False only while the maker's logo is still to come.
    bool jingleDone = true;
};

} // namespace Pastrino
