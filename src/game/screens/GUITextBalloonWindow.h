/// @file
/// A speech balloon beside a story character: one or more texts (plain lines
/// or answers the player picks) that fade in after a delay with a sound and
/// fade out when the player clicks, picks an answer, the owner asks it to
/// close, or the balloon it is linked to goes. Its user calls `Update` every
/// frame and polls the fields below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{
class GUIFontTool;
class GUITextControl;
class GUITextTool;
class GUIToolManager;
} // namespace GUITools

namespace Nerovane
{
class GUIButton;
class GUIWindow;
} // namespace Nerovane

namespace Pastrino
{

class GUITextBalloonWindow
{
public:
    /// The effect "balloon".
    static constexpr std::int32_t kBalloonSound = 13;
    /// Alpha per second, both ways.
    static constexpr float kFadeSpeed = 2.2f;
    /// A click counts once the balloon is more than half shown.
    static constexpr float kClickAlpha = 0.5f;
    /// The smallest answer size while no answer set it.
    static constexpr float kNoAnswerSize = 100000.0f;

    /// The balloon's shape, and where its texts go.
    enum Kind : std::int32_t
    {
        kLeftSmall = 0,
        kLeftBig = 1,
        kRightSmall = 2,
        kRightBig = 3,
        kRightVeryBig = 4,
    };

    /// The size of the kind's text area in GUI units; (0, 0) for an unknown kind.
    static std::pair<float, float> TextAreaSize(std::int32_t kind);
    /// The font every balloon text is drawn in.
    static const std::string& TextFont();

    /// The balloon model is the keeper's "ui/characters/" + `characterName` + the kind's suffix (none for an
    /// unknown kind). With `hintAllowed` the click hint is a faded text control, else a text drawn each frame.
    GUITextBalloonWindow(std::int32_t kind, Nerovane::GUIWindow* parent, GameFramework::GameAudio* audio,
                         GameTools::DataKeeper* dataKeeper, GUITools::GUIToolManager* toolManager,
                         const std::string& characterName, bool hintAllowed);
    virtual ~GUITextBalloonWindow();
    GUITextBalloonWindow(const GUITextBalloonWindow&) = delete;
    GUITextBalloonWindow& operator=(const GUITextBalloonWindow&) = delete;

    /// A text in the text area at `position`, sized by `sizeFractions` of it, shrunk until it fits; a nonzero
    /// `answerId` makes it an answer the player can click.
    void AddText(const std::string& alignmentH, const std::wstring& text, const std::string& alignmentV, bool wrap,
                 std::pair<float, float> position, std::pair<float, float> sizeFractions, std::int32_t answerId);
    /// The same with the text table's text of `key`.
    void AddTextByKey(const std::string& alignmentH, const std::string& key, const std::string& alignmentV,
                      bool wrap, std::pair<float, float> position, std::pair<float, float> sizeFractions,
                      std::int32_t answerId);
    /// Starts (or restarts) the balloon: it fades in once `delay` seconds have run out.
    void Show(float delay);
    void Update();
    /// Back to idle at once, without a fade: for an owner that starts again while the balloon is in use.
    void Dismiss();

    bool IsActive() const { return active; }
    /// Shown and still waiting for its delay to run out.
    bool IsWaiting() const { return active && delay > 0.0f; }
    /// Fading in or shown; false while fading out.
    bool IsAppearing() const { return appearing; }
    /// The answer picked when it closed; 0 for a plain close.
    std::int32_t GetChosenAnswer() const { return chosenAnswer; }
    /// The answer under the mouse this frame; 0 for none.
    std::int32_t GetHoveredAnswer() const { return hoveredAnswer; }
    Nerovane::GUIWindow* GetBalloonWindow() const { return balloonWindow; }
    Nerovane::GUIWindow* GetTextArea() const { return textArea; }
    Nerovane::GUIWindow* GetOverlay() const { return overlay; }
    GUITools::GUITextControl* GetHintControl() const { return hintControl.get(); }
    const std::vector<std::unique_ptr<GUITools::GUITextControl>>& GetTexts() const { return texts; }
    const std::vector<Nerovane::GUIButton*>& GetAnswerRegions() const { return answerRegions; }

    /// A click does not close the balloon; only `closeNow` does.
    bool standing = false;
    /// The owner's request to close a standing balloon.
    bool closeNow = false;
    /// This balloon closes when the linked one stops appearing.
    GUITextBalloonWindow* linkedBalloon = nullptr;

private:
    /// A text control from an empty "text" description: the font, placement and the balloon's fader.
    std::unique_ptr<GUITools::GUITextControl> MakeText(Nerovane::GUIWindow* parent, const std::string& font,
                                                       std::pair<float, float> position,
                                                       std::pair<float, float> size) const;
    void ShareAnswerSize();
    void FadeBalloon(float frameTime);
    /// The click hint drawn straight into the overlay when the faded one is not allowed.
    void DrawDirectHint();
    bool IsHalfShown() const;
    /// Whether the balloon closes this frame; sets the chosen answer when it does.
    bool DecideClose();
    /// The answers' looks and the hovered one; the id of a clicked answer, else 0.
    std::int32_t FollowAnswers();
    void StartClosing();
    void ReturnToIdle();
    void DeleteTexts();

    GameFramework::GameAudio* audioPlayer = nullptr;
    GameTools::DataKeeper* dataKeeper = nullptr;
    GUITools::GUIFontTool* fontTool = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    bool active = false;
    bool appearing = false;
    float delay = 0.0f;
    std::int32_t chosenAnswer = 0;
    std::int32_t kind = kLeftSmall;
    bool hintAllowed = false;
    bool hintShown = false;
    std::wstring hintText;
    std::unique_ptr<GUITools::GUITextControl> hintControl;
    Nerovane::GUIWindow* balloonWindow = nullptr;
    Nerovane::GUIWindow* textArea = nullptr;
    Nerovane::GUIWindow* overlay = nullptr;
    std::vector<std::unique_ptr<GUITools::GUITextControl>> texts;
    std::vector<std::int32_t> answerIds;
    /// Parallel to `texts`; null for a plain text.
    std::vector<Nerovane::GUIButton*> answerRegions;
    bool hasAnswers = false;
    std::int32_t hoveredAnswer = 0;
    float smallestAnswerSize = kNoAnswerSize;
    bool soundPending = false;
    /// The balloon's fade, also set on the balloon window.
    float fadeAlpha = 0.0f;
};

} // namespace Pastrino
