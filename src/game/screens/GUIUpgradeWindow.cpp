/// @file
/// The machine shop.
#include "game/screens/GUIUpgradeWindow.h"

#include "framework/ProfileManagerBase.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIButton.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ShaderUser.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <algorithm>
#include <limits>

namespace Pastrino
{

namespace
{

// Used by `FillTexts` for the level and cost lines: the first when the player falls short, the
// second when the requirement is met.
constexpr Nerovane::ColourRGBA kShort{0.9f, 0.0f, 0.0f, 1.0f};
constexpr Nerovane::ColourRGBA kEnough{0.25f, 0.8f, 0.04f, 1.0f};
/// The balloon kind (GUITextBalloonWindow::Kind) of good and of bad news.
constexpr std::array<std::int32_t, GUIUpgradeWindow::kBalloonCount> kBalloonKinds{2, 3};
// Indexed by the same numbers as `remarks`, so both must keep one order. That order is also the
// priority in `SayRemark`.
constexpr std::array<const char*, 4> kRemarkKeys{"upgrade/mechanic_buy", "upgrade/mechanic_can_buy",
                                                 "upgrade/mechanic_low_qualification", "upgrade/mechanic_no_money"};
const std::string kPreviewMaterial = "ui/machines/preview_";
const std::string kTextPrefix = "upgrade/machine_";

// Passes null through, which `Clicked` accepts, so a missing control simply never counts as
// clicked.
Nerovane::GUIButton* ButtonOf(const GUITools::GUIButtonControl* control)
{
    return control != nullptr ? control->GetButton() : nullptr;
}

/// The money left after paying `cost`, kept within what the profile can store.
std::uint32_t Pay(std::uint32_t money, std::int32_t cost)
{
    // Widened to 64 bits so that the result can go below zero instead of wrapping: 100 minus a
    // cost of 250 gives -150, which the clamp turns into 0.
    const std::int64_t left = static_cast<std::int64_t>(money) - cost;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

GUIUpgradeWindow::GUIUpgradeWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                                   GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                                   GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent), profileManager(profiles)
{
    nameText = GetTextControl(name + "/window/name/text");
    preview = GetWindowControl(name + "/window/preview");
    descriptionText = GetTextControl(name + "/window/description");
    purchasedText = GetTextControl(name + "/window/purchased");
    levelText = GetTextControl(name + "/window/level");
    costText = GetTextControl(name + "/window/cost");
    buyControl = GetButtonControl(name + "/window/button_1");
    buyTitle = GetTextControl(name + "/window/button_1/title");
    previousControl = GetButtonControl(name + "/window/button_previous");
    nextControl = GetButtonControl(name + "/window/button_next");
    backControl = GetButtonControl(name + "/window/button_0");
    // Built once. The entries point at records the tables own, so the tables must outlive this
    // window.
    catalogue = Catalogue(*gameData);
    // Kept because `ShowUpgrade` sets the offset to zero for page turns, and `Show` needs the
    // described value again for each opening.
    if (preview != nullptr)
        previewShowOffset = preview->fader.showOffset;
    // The mechanic, both balloons and the buy hint live in this separate window, placed below
    // `parent` beside the menu window's own controls.
    overlay = Nerovane::GUIManager::Get()->CreateWindow(parent, Nerovane::kWindowShown);
    overlay->SetLayer(kOverlayOrder);
    mechanic = std::make_unique<GUICharacterWindow>(gameData, overlay, kMechanicName);
    for (std::size_t i = 0; i < kBalloonCount; ++i)
        balloons[i] = std::make_unique<GUITextBalloonWindow>(kBalloonKinds[i], overlay, audio, gameData, tools,
                                                              kBalloonName, true);
    // Placed from the description: the controls reach their places only in their first update.
    std::array<float, 2> hintAt{0.0f, 0.0f};
    // Adds the frame's and the button's places: a frame at (100, 50) with a button at (300, 20)
    // puts the hint at (400, 70). A missing control adds nothing.
    for (const GUITools::GUIControl* control : {static_cast<GUITools::GUIControl*>(GetFrameControl()),
                                                static_cast<GUITools::GUIControl*>(buyControl)})
        if (control != nullptr)
            hintAt = {hintAt[0] + control->position[0], hintAt[1] + control->position[1]};
    buyHint = std::make_unique<GUIParticlesEffect>(hintAt, *gameData, "ui/button_hint_buy", "button_hint", kHintSpeed,
                                                   *overlay, kHintDepthOffset);
    // The hint stays still until `ShowUpgrade` reaches a machine the player can buy.
    StopHint();
}

GUIUpgradeWindow::~GUIUpgradeWindow()
{
    // Everything of the overlay lives in it, so it goes last.
    for (auto& balloon : balloons)
        balloon.reset();
    // Reset by hand because members are destroyed only after this body ends, which would be after
    // the overlay they live in.
    mechanic.reset();
    buyHint.reset();
    DeleteRegisteredWindow(overlay);
}

// Machines with a cost of zero are not on sale. The rest are ordered by qualification and then
// cost, so (2, 100), (1, 300), (1, 200) become (1, 200), (1, 300), (2, 100); the stable sort
// leaves equal pairs in table order.
std::vector<const MachineQualification*> GUIUpgradeWindow::Catalogue(const GameData& tables)
{
    std::vector<const MachineQualification*> onSale;
    for (const auto& machine : tables.GetMachineQualifications())
        if (machine->cost != 0)
            onSale.push_back(machine.get());
    std::ranges::stable_sort(onSale, [](const MachineQualification* a, const MachineQualification* b) {
        return std::pair(a->qualification, a->cost) < std::pair(b->qualification, b->cost);
    });
    return onSale;
}

// Counts the thresholds reached, up to the first one missed: thresholds 50, 150 and 400 with tips
// of 200 give level 2. Tips equal to a threshold reach it. The list has to be in ascending order,
// since nothing after the first miss is looked at.
std::int32_t GUIUpgradeWindow::QualificationLevel(const std::vector<std::int32_t>& thresholds, std::uint32_t tips)
{
    std::int32_t level = 0;
    for (const std::int32_t threshold : thresholds)
    {
        // Widened so that the unsigned tips and the signed threshold compare by their real values.
        if (static_cast<std::int64_t>(tips) < threshold)
            break;
        ++level;
    }
    return level;
}

// Null when there is no current profile, which `Show` and `ShowUpgrade` handle. The cast requires
// the manager's profiles to be of type `Profile`.
Profile* GUIUpgradeWindow::CurrentProfile() const
{
    return static_cast<Profile*>(profileManager.GetCurrent());
}

// Machines can be bought out of order: with pages 0 and 2 bought this gives 1. Once the profile
// has as many upgrades as there are pages, the shop opens at the first page.
std::size_t GUIUpgradeWindow::FirstPageNotBought(const Profile& profile) const
{
    if (profile.GetUpgradeCount() >= catalogue.size())
        return 0;
    std::size_t first = 0;
    while (first < catalogue.size() && GUIParticlesEffect::HasString(profile.GetUpgrades(), catalogue[first]->name))
        ++first;
    return first;
}

void GUIUpgradeWindow::Show(GameFramework::WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    // The window is shown before the page is filled, because `Present` fades in a newly enabled
    // control only while the window is shown.
    GUIMenuWindow::Show(true);
    const Profile* profile = CurrentProfile();
    // The mechanic takes his pose only while there may still be something to buy.
    if (profile != nullptr && profile->GetUpgradeCount() < catalogue.size())
        mechanic->SetPose(kMechanicPose);
    ShowUpgrade(profile != nullptr ? FirstPageNotBought(*profile) : 0);
    // Whatever the page, its parts come in together with the preview.
    SetShowOffset(previewShowOffset, true);
}

void GUIUpgradeWindow::Hide()
{
    GUIMenuScreen::Hide();
    // The hint sits in the overlay and not in the menu window, so hiding the window does not stop
    // it.
    StopHint();
}

// Rebuilds the whole page from the profile: navigation, texts, buy state, hint and remarks.
// `Show`, the page buttons and `Buy` all come through here, so `canBuy` and the remarks match the
// page on view.
void GUIUpgradeWindow::ShowUpgrade(std::size_t index)
{
    // Remarks about the previous page that were not yet spoken are dropped here.
    remarks = {};
    canBuy = false;
    const Profile* profile = CurrentProfile();
    if (catalogue.empty() || profile == nullptr)
        return ShowNoPage();
    // An index past the end stops at the last page, so the next button needs no check of its own.
    // The empty catalogue has already returned, which keeps the subtraction from wrapping.
    page = std::min(index, catalogue.size() - 1);
    Present(previousControl, page > 0);
    Present(nextControl, page + 1 < catalogue.size());
    const MachineQualification& machine = *catalogue[page];
    if (preview != nullptr)
        if (Nerovane::GUIModel* quad = preview->GetWindow()->GetQuad())
            quad->SetMaterial(*gameData->GetShaderUser(kPreviewMaterial + machine.name));
    const std::int32_t level = QualificationLevel(gameData->GetQualificationTips(), profile->GetTips());
    FillTexts(machine, level, profile->GetMoney());
    const bool qualified = level >= machine.qualification;
    const bool affordable = static_cast<std::int64_t>(profile->GetMoney()) >= machine.cost;
    remarks[kTooLow] = !qualified;
    remarks[kNoMoney] = !affordable;
    const bool bought = GUIParticlesEffect::HasString(profile->GetUpgrades(), machine.name);
    // With level 2 for a machine that needs 2, and 500 money for a cost of 450, both tests pass
    // and only an earlier purchase prevents buying.
    canBuy = qualified && affordable && !bought;
    remarks[kCanBuyRemark] = canBuy;
    ShowBuyState(bought);
    // Only started here, never stopped, so whoever turns the page calls `StopHint` first.
    if (canBuy)
        buyHint->Restart();
    // Turned pages come in without the opening offset. The buy button and its title keep theirs,
    // and `Show` sets the described value again afterwards.
    SetShowOffset(0.0f, false);
    for (GUITools::GUIControl* control : {static_cast<GUITools::GUIControl*>(nameText),
                                          static_cast<GUITools::GUIControl*>(preview),
                                          static_cast<GUITools::GUIControl*>(descriptionText)})
        if (control != nullptr)
        {
            Present(control, true);
            // `Present` shows a control only when it was disabled before. These three change with
            // every page, so they are shown again each time.
            control->Show(true, true);
        }
    if (preview != nullptr)
        preview->fader.max = canBuy || bought ? 1.0f : kDimmedPreview;
    // Asks the old remark to leave. `SayRemark` holds the new page's remarks until that balloon is
    // no longer active.
    if (balloonInUse != nullptr && balloonInUse->IsActive())
    {
        // A plain balloon closes at its owner's word only while it stands.
        balloonInUse->standing = true;
        balloonInUse->closeNow = true;
    }
}

// Without a catalogue or a profile, everything that describes a machine is disabled. The back
// button is left out of the list, so the player can still leave.
void GUIUpgradeWindow::ShowNoPage()
{
    page = 0;
    for (GUITools::GUIControl* control :
         {static_cast<GUITools::GUIControl*>(buyControl), static_cast<GUITools::GUIControl*>(buyTitle),
          static_cast<GUITools::GUIControl*>(previousControl), static_cast<GUITools::GUIControl*>(nextControl),
          static_cast<GUITools::GUIControl*>(preview), static_cast<GUITools::GUIControl*>(nameText),
          static_cast<GUITools::GUIControl*>(descriptionText), static_cast<GUITools::GUIControl*>(purchasedText),
          static_cast<GUITools::GUIControl*>(levelText), static_cast<GUITools::GUIControl*>(costText)})
        Present(control, false);
}

void GUIUpgradeWindow::FillTexts(const MachineQualification& machine, std::int32_t level, std::uint32_t money)
{
    if (nameText != nullptr)
        nameText->SetText(kTextPrefix + machine.name + "_name");
    if (descriptionText != nullptr)
        descriptionText->SetText(kTextPrefix + machine.name + "_description");
    // The two lines share one font size, so neither is filled when the other is missing.
    if (levelText == nullptr || costText == nullptr)
        return;
    levelText->SetVariable(L"PROFESSIONALISM", std::to_wstring(machine.qualification));
    levelText->SetVariable(L"LEVEL", std::to_wstring(level));
    costText->SetVariable(L"COST", std::to_wstring(machine.cost));
    costText->SetVariable(L"MONEY", std::to_wstring(money));
    // Each is fitted on its own at the font's size, then both take the smaller size so that they match.
    for (GUITools::GUITextControl* text : {levelText, costText})
    {
        text->SetFontSize(-1.0f);
        text->SetAutoFontSize(true);
    }
    // Has to be read while automatic sizing is on: if the lines fit at 18 and 15, both are then
    // fixed at 15.
    const float shared = std::min(levelText->GetEffectiveFontSize(), costText->GetEffectiveFontSize());
    for (GUITools::GUITextControl* text : {levelText, costText})
    {
        text->SetAutoFontSize(false);
        text->SetFontSize(shared);
    }
    // Having exactly what is needed counts as enough, as in the tests of `ShowUpgrade`.
    levelText->SetColor(level < machine.qualification ? kShort : kEnough);
    costText->SetColor(static_cast<std::int64_t>(money) < machine.cost ? kShort : kEnough);
}

// A bought machine shows the purchased text in place of the button, level and cost. One that is
// out of reach keeps its button in view but disabled.
void GUIUpgradeWindow::ShowBuyState(bool bought)
{
    Present(buyControl, !bought);
    Present(buyTitle, !bought);
    if (Nerovane::GUIButton* buy = ButtonOf(buyControl))
        buy->SetEnabled(canBuy);
    Present(purchasedText, bought);
    Present(levelText, !bought);
    Present(costText, !bought);
}

void GUIUpgradeWindow::Present(GUITools::GUIControl* control, bool present)
{
    if (control == nullptr)
        return;
    // Read before the control is enabled, since only a change from disabled to enabled should show
    // it. Controls that were already enabled are left as they are.
    const bool wasEnabled = IsControlEnabled(control->GetPath());
    EnableControl(control->GetPath(), present);
    if (present && !wasEnabled && IsShown())
        control->Show(true, true);
}

void GUIUpgradeWindow::SetShowOffset(float offset, bool withButton)
{
    for (GUITools::GUIControl* control :
         {static_cast<GUITools::GUIControl*>(nameText), static_cast<GUITools::GUIControl*>(preview),
          static_cast<GUITools::GUIControl*>(descriptionText), static_cast<GUITools::GUIControl*>(purchasedText),
          static_cast<GUITools::GUIControl*>(levelText), static_cast<GUITools::GUIControl*>(costText)})
        if (control != nullptr)
            control->fader.showOffset = offset;
    // Page turns stop here; only the opening of the window moves the button and its title too.
    if (!withButton)
        return;
    for (GUITools::GUIControl* control :
         {static_cast<GUITools::GUIControl*>(buyControl), static_cast<GUITools::GUIControl*>(buyTitle)})
        if (control != nullptr)
            control->fader.showOffset = offset;
}

bool GUIUpgradeWindow::Clicked(const Nerovane::GUIButton* button)
{
    return button != nullptr && button->IsClicked();
}

void GUIUpgradeWindow::Update()
{
    GUIMenuScreen::Update();
    mechanic->Update();
    // Comes before the visibility test, so a remark still on screen can finish fading after the
    // window has gone.
    if (balloonInUse != nullptr)
        balloonInUse->Update();
    if (!IsVisible())
        return;
    if (Clicked(ButtonOf(previousControl)) && page > 0)
    {
        // The hint belongs to the page being left. `ShowUpgrade` restarts it if the new machine
        // can be bought.
        StopHint();
        ShowUpgrade(page - 1);
    }
    if (Clicked(ButtonOf(nextControl)))
    {
        StopHint();
        ShowUpgrade(page + 1);
    }
    // A page turn earlier in this frame has already updated `canBuy`, so the test is about the
    // machine `Buy` will take.
    if (Clicked(ButtonOf(buyControl)) && canBuy)
        Buy();
    // Runs after the clicks, so it speaks about the page they led to.
    SayRemark();
    if (Clicked(ButtonOf(backControl)))
    {
        mechanic->SetPose("");
        result = kBack;
    }
    buyHint->Update();
}

// Needs `canBuy`, which `ShowUpgrade` sets only with a profile and a valid page; both are used
// here without a check.
void GUIUpgradeWindow::Buy()
{
    Profile& profile = *CurrentProfile();
    const MachineQualification& machine = *catalogue[page];
    // Machine and payment go into the file together: a failed or interrupted save never keeps one without the
    // other.
    profile.AddUpgrade(machine.name);
    profile.SetHubValue(static_cast<std::int32_t>(profile.GetDays()));
    profile.SetMoney(Pay(profile.GetMoney(), machine.cost));
    profile.Save();
    profile.Save();
    // The machine now counts as bought, so the `ShowUpgrade` below does not restart the hint.
    StopHint();
    ShowUpgrade(page);
    // Set after `ShowUpgrade`, which clears all remarks. It also comes first in priority: paying
    // 450 out of 500 leaves 50 and may raise the no-money remark for the same page, but the
    // purchase is what gets said.
    remarks[kJustBought] = true;
}

void GUIUpgradeWindow::SayRemark()
{
    // Returns without clearing, so the waiting remarks survive until the current balloon is done.
    if (balloonInUse != nullptr && balloonInUse->IsActive())
        return;
    // The first flag set wins and the others are dropped below, so a page gives one remark.
    const auto said = std::ranges::find(remarks, true);
    if (said != remarks.end())
    {
        const auto remark = static_cast<std::size_t>(said - remarks.begin());
        // Relies on the order of the remarks: those up to `kCanBuyRemark` use the good-news
        // balloon, the later ones the bad-news balloon.
        GUITextBalloonWindow& balloon = *balloons[remark <= kCanBuyRemark ? kGoodNews : kBadNews];
        // The zero answer id makes this a plain text, and the fractions of 1 give it the whole
        // text area.
        balloon.AddTextByKey("center", kRemarkKeys[remark], "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
        balloon.Show(kRemarkDelay);
        balloonInUse = &balloon;
    }
    remarks = {};
}

// Halts the effect's model animations and its particle systems, skipping models that have no
// animation.
void GUIUpgradeWindow::StopHint()
{
    for (const std::unique_ptr<Nerovane::Model>& model : buyHint->GetModels())
        if (model->animation != nullptr)
            model->animation->playing = false;
    for (Nerovane::ParticleSystem* system : buyHint->GetParticleSystems())
        system->playing = false;
}

} // namespace Pastrino
