/// @file
/// The machine shop the hub opens: a mechanic shows, page by page, the
/// machines the café can buy (preview, name, description, the qualification
/// it needs and its price) and comments on each page in a speech balloon. A
/// machine is bought when qualification and money both suffice; it goes into
/// the profile and the café installs it from the next day. "Back" answers 13.
#pragma once

#include "game/screens/GUIMenuScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Nerovane
{
class GUIButton;
}

namespace Pastrino
{

class GUICharacterWindow;
class GUIParticlesEffect;
class GUITextBalloonWindow;
class Profile;
struct MachineQualification;

class GUIUpgradeWindow : public GUIMenuScreen<GameFramework::GUIFrameworkWindow>
{
public:
    static constexpr const char* kDescription = "window_upgrade";
    static constexpr GameFramework::WindowResultCode kBack = 13;
    static constexpr std::int32_t kOverlayOrder = 80;
    static constexpr const char* kMechanicName = "main_menu_npc";
    static constexpr const char* kMechanicPose = "mechanic_stand";
    static constexpr const char* kBalloonName = "main_menu";
    /// A page whose machine can be neither bought nor is bought shows its preview this faint.
    static constexpr float kDimmedPreview = 0.4f;
    static constexpr float kRemarkDelay = 0.1f;
    static constexpr float kHintSpeed = 8.0f;
    static constexpr float kHintDepthOffset = -0.0401f;
    /// The balloons by what the mechanic has to say.
    enum Balloon : std::size_t
    {
        kGoodNews = 0,
        kBadNews = 1,
        kBalloonCount = 2,
    };

    /// `parent` is the hub's window, so the panel and the mechanic stand in front of the girl who comes along.
    GUIUpgradeWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                     GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                     GameFramework::ProfileManagerBase& profiles);
    ~GUIUpgradeWindow() override;

    using GUIMenuScreen::Show;
    /// Opens on the first machine not bought, counting from the first while they are bought.
    void Show(GameFramework::WindowResultCode code) override;
    /// Closed, the menu part hidden, the buy hint stopped.
    void Hide() override;
    void Update() override;
    /// Fills page `index` (the last page for any index past it); an empty catalogue shows no page.
    void ShowUpgrade(std::size_t index);

    /// The machines on sale (cost not 0), by needed qualification, then cost, each group in table order.
    static std::vector<const MachineQualification*> Catalogue(const GameData& tables);
    /// The number of running totals `tips` reaches, counted from the first up to the first it does not.
    static std::int32_t QualificationLevel(const std::vector<std::int32_t>& thresholds, std::uint32_t tips);

    const std::vector<const MachineQualification*>& GetCatalogue() const { return catalogue; }
    std::size_t GetPage() const { return page; }
    bool CanBuy() const { return canBuy; }
    GUICharacterWindow& GetMechanic() const { return *mechanic; }
    GUITextBalloonWindow& GetBalloon(std::size_t index) const { return *balloons.at(index); }
    const GUITextBalloonWindow* GetBalloonInUse() const { return balloonInUse; }
    GUIParticlesEffect& GetBuyHint() const { return *buyHint; }
    Nerovane::GUIWindow* GetOverlay() const { return overlay; }

private:
    /// Remarks by priority: the first flag set is said.
    enum Remark : std::size_t
    {
        kJustBought = 0,
        kCanBuyRemark = 1,
        kTooLow = 2,
        kNoMoney = 3,
        kRemarkCount = 4,
    };

    Profile* CurrentProfile() const;
    std::size_t FirstPageNotBought(const Profile& profile) const;
    void ShowNoPage();
    void FillTexts(const MachineQualification& machine, std::int32_t level, std::uint32_t money);
    void ShowBuyState(bool bought);
    /// Enables or disables the control; one enabled again starts to appear.
    void Present(GUITools::GUIControl* control, bool present);
    void SetShowOffset(float offset, bool withButton);
    void Buy();
    void SayRemark();
    void StopHint();
    static bool Clicked(const Nerovane::GUIButton* button);

    GameFramework::ProfileManagerBase& profileManager;
    GUITools::GUITextControl* nameText = nullptr;
    GUITools::GUIWindowControl* preview = nullptr;
    GUITools::GUITextControl* descriptionText = nullptr;
    GUITools::GUITextControl* purchasedText = nullptr;
    GUITools::GUITextControl* levelText = nullptr;
    GUITools::GUITextControl* costText = nullptr;
    GUITools::GUIButtonControl* buyControl = nullptr;
    GUITools::GUITextControl* buyTitle = nullptr;
    GUITools::GUIButtonControl* previousControl = nullptr;
    GUITools::GUIButtonControl* nextControl = nullptr;
    GUITools::GUIButtonControl* backControl = nullptr;
    std::vector<const MachineQualification*> catalogue;
    std::size_t page = 0;
    float previewShowOffset = 0.0f;
    Nerovane::GUIWindow* overlay = nullptr;
    std::unique_ptr<GUICharacterWindow> mechanic;
    std::array<std::unique_ptr<GUITextBalloonWindow>, kBalloonCount> balloons;
    GUITextBalloonWindow* balloonInUse = nullptr;
    std::unique_ptr<GUIParticlesEffect> buyHint;
    std::array<bool, kRemarkCount> remarks{};
    bool canBuy = false;
};

} // namespace Pastrino
