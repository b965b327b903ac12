/// @file
/// The ending: over its own background the credits rise line by line, each
/// fading in near the bottom and out near the top, the last one resting in
/// the middle; then a prompt asks for a key, which ends the screen with
/// result 10. Hidden, the lines and the prompt fade out, then the
/// background, then the window.
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{
class GUIToolManager;
}

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class FinalBackground;
class GUIGameCursor;

class GUIFinalWindow : public GameFramework::GUIFrameworkWindow
{
public:
    static constexpr GameFramework::WindowResultCode kFinished = 10;
    static constexpr std::int32_t kLayer = 50;
    /// The prompt's fade rises to this; the prompt shows above 1 and is full at 1.85.
    static constexpr float kFadeTop = 1.85f;

    /// The background's layers come from `keeper`; the lines' texts and fonts from `tools`.
    GUIFinalWindow(GameTools::DataKeeper& keeper, GUITools::GUIToolManager& tools, GUIGameCursor* cursor);
    /// The background, then the text and main windows out of the GUI manager and deleted.
    ~GUIFinalWindow() override;

    /// The credits from their start, the background fading in.
    void Show(GameFramework::WindowResultCode code) override;
    /// The lines and the prompt fade out, then the background, then the window.
    void Hide() override;
    void Update() override;

    bool IsRunning() const { return running; }
    float GetFade() const { return fade; }
    float GetClock() const { return clock; }
    Nerovane::GUIWindow* GetMainWindow() const { return mainWindow; }
    Nerovane::GUIWindow* GetTextWindow() const { return textWindow; }
    const FinalBackground& GetBackground() const { return *background; }

private:
    /// Queues the credits that have set off; what is left of the clock once they all have.
    float QueueLines() const;
    void QueueLine(std::size_t line, float rise) const;
    void UpdatePrompt(float frameTime);
    void Leave();

    GUITools::GUIToolManager& toolManager;
    GUIGameCursor* gameCursor = nullptr;
    Nerovane::GUIWindow* mainWindow = nullptr;
    std::unique_ptr<FinalBackground> background;
    Nerovane::GUIWindow* textWindow = nullptr;
    bool running = false;
    /// The background's fade-out has started: started again each frame it would never end.
    bool leaving = false;
    float fade = 0.0f;
    float clock = 0.0f;
};

} // namespace Pastrino
