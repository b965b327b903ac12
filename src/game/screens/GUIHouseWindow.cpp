/// @file
/// The house building scene.
#include "game/screens/GUIHouseWindow.h"

#include "core/Random.h"
#include "core/StringUtils.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/HouseBackground.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ShaderUser.h"
#include "tools/GUIBackgroundLayer.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

using Balloon = GUIHouseWindow::Balloon;

// Plays the building visit as a numbered state machine: showing the scene picks the first state,
// and each update advances the characters and balloons, starts the balloons waiting in the queue,
// and moves on once the current speakers have finished. Talk leads to a list of offers, a purchase
// changes the profile, and the result loops back to the question or ends in the idle state 8.
// There a hint fades in and a key press sets the result. Hiding only raises flags; later updates
// fade the scene out and finally switch its root window off.
constexpr std::int32_t kRootLayer = 50;
constexpr std::pair<float, float> kStageSize{800.0f, 600.0f};
/// The speakers' balloon kinds (GUITextBalloonWindow::Kind), by balloon index.
constexpr std::array<std::int32_t, GUIHouseWindow::kBalloonCount> kBalloonKinds{2, 3, 0, 1, 1};
constexpr float kFirstLineDelay = 1.5f;
constexpr float kBuildLineDelay = 1.9f;
constexpr float kBackgroundFadeSpeed = 2.0f;
constexpr float kClosingFadeSpeed = 1.0f;
// This is kHintStart plus kHintSpan, the level at which the hint is fully opaque.
constexpr float kHintTop = 1.05f;
constexpr float kHintStart = 0.2f;
constexpr float kHintSpan = 0.85f;
constexpr float kHintVisible = 0.0001f;
constexpr std::pair<float, float> kHintOffset{0.0f, 5.0f};
constexpr float kQuestionSize = 0.16f;
constexpr float kOffersSize = 0.18f;
/// Step and offset of the offer lines by the number of offers.
constexpr std::array<std::pair<float, float>, GUIHouseWindow::kMaxOffers + 1> kOfferLayout{
    {{0.0f, 0.0f}, {28.0f, 12.0f}, {24.0f, 4.0f}, {19.0f, 2.0f}}};
constexpr float kDecorationDepthOffset = -0.0001f;
constexpr float kDecorationMinDelay = 0.01f;
constexpr float kDecorationMaxDelay = 0.15f;
/// A rising balloon is fully shown after this much of its animation.
constexpr float kDecorationFadeIn = 5.0f;

constexpr const char* kBalloonName = "build";
constexpr const char* kDecorationModel = "game_logic/house/balloon_";
constexpr const char* kDecorationMaterial = "game_logic/house/balloon";
constexpr const char* kHintKey = "common/hit_mouse_button";
constexpr const char* kHintFont = "common";

} // namespace

// The windows nest: the background sits in the root, the stage in the background's front window,
// and the characters and balloons on the stage. The decoration comes last because it takes its
// depth from the stage. The root is created without the shown flag, so updates do nothing until
// Show.
GUIHouseWindow::GUIHouseWindow(GameData& gameTables, GameFramework::ProfileManagerBase& profileManager,
                               GameFramework::GameAudio* audioPlayer, GUITools::GUIToolManager* toolManager,
                               Nerovane::GUIWindow* parent, GUIGameCursor* gameCursor)
    : tables(gameTables), profiles(profileManager), audio(audioPlayer), tools(toolManager), cursor(gameCursor)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    root = gui.CreateWindow(parent, 0);
    root->SetLayer(kRootLayer);
    background = std::make_unique<HouseBackground>(profiles, tables, root);
    stage = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, kStageSize, nullptr, nullptr,
                             background->GetFrontWindow());
    worker = std::make_unique<GUICharacterWindow>(&tables, stage, "build_worker");
    girl = std::make_unique<GUICharacterWindow>(&tables, stage, "build_girl");
    for (std::size_t i = 0; i < kBalloonCount; ++i)
        balloons[i] = std::make_unique<GUITextBalloonWindow>(kBalloonKinds[i], stage, audio, &tables, tools,
                                                              kBalloonName, true);
    CreateDecoration();
}

// Whatever was built on the stage and the root goes first, then the stage, then the root. Both
// windows are taken out of the manager's list before they are deleted, so the list never keeps a
// dangling pointer. A decoration model is deleted only if its manager still exists and the removal
// succeeds.
GUIHouseWindow::~GUIHouseWindow()
{
    for (auto& balloon : balloons)
        balloon.reset();
    background.reset();
    worker.reset();
    girl.reset();
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (Nerovane::GUIWindow* window : {stage, root})
    {
        gui.GetWindows().Remove(window);
        delete window;
    }
    Nerovane::ModelManager* models = Nerovane::ModelManager::Get();
    for (Nerovane::Model* model : decoration)
        if (models != nullptr && models->models.Remove(model))
            delete model;
}

// Creates all the balloon models up front and invisible; UpdateDecoration later only launches
// them. The tables must hold the models and the material, as the lookups are dereferenced
// directly.
void GUIHouseWindow::CreateDecoration()
{
    Nerovane::ModelManager& models = *Nerovane::ModelManager::Get();
    Nerovane::Camera* camera = Nerovane::GUIManager::Get()->GetCamera();
    const Nerovane::ShaderUser& material = *tables.GetShaderUser(kDecorationMaterial);
    for (std::size_t i = 0; i < kDecorationCount; ++i)
    {
        const std::string name = kDecorationModel + std::to_string(Nerovane::RandomInt(0, 3));
        Nerovane::Model& model = *models.CreateModel(*tables.GetModel(name), camera, Nerovane::ModelOverlayGroup);
        // The copy keeps its source's scene group too, which is drawn before the GUI, under the house.
        model.SetFlags(Nerovane::ModelOverlayGroup);
        model.flags |= Nerovane::ModelFixedDepth;
        model.flags &= ~(Nerovane::ModelLit | Nerovane::ModelDepthTest | Nerovane::ModelVisible);
        model.depth = stage->GetZ() + kDecorationDepthOffset;
        model.SetShader(material);
        // A random value of 0.5 gives speed 9 here and, in the line for the position, x = 400, the
        // middle of the stage. The horizontal range reaches 50 units past either side of the 800
        // wide stage.
        const float speed = 6.0f + 6.0f * Nerovane::RandomFloat();
        Nerovane::Matrix4 place = Nerovane::Matrix4::Identity();
        place.At(0, 3) = 900.0f * Nerovane::RandomFloat() - 50.0f;
        model.MultiplyTransform(place);
        // Balloons launched together never sway in step: each starts a few frames into its path.
        const auto start = static_cast<float>(Nerovane::RandomInt(0, 3));
        if (model.animation != nullptr)
        {
            model.animation->speed = speed;
            // UpdateDecoration hides a balloon when its animation stops playing, so a repeating
            // one would never go away.
            model.animation->repeat = false;
            model.animation->playing = false;
            model.animation->position = start;
        }
        decoration.push_back(&model);
    }
}

// The manager must have a current profile, and it must be a Profile, since the cast is not
// checked.
Profile& GUIHouseWindow::CurrentProfile() const
{
    return *static_cast<Profile*>(profiles.GetCurrent());
}

// Comparing counts is enough because ListOffers never offers a part that is already built, so each
// purchase adds a new name.
bool GUIHouseWindow::PartsRemain() const
{
    return CurrentProfile().GetHousePartCount() < tables.GetUpgrades().size();
}

bool GUIHouseWindow::IsBuilt(const std::string& name) const
{
    return std::ranges::find(CurrentProfile().GetHouseParts(), name) != CurrentProfile().GetHouseParts().end();
}

// Chooses where the scene begins: state 8 when every part is built, state 5 with the short
// greeting for a profile that has been here before, and state 0 with the long introduction
// otherwise. Fields left from the last visit are reset first, including queued balloons, which
// would otherwise pop up in the new one.
void GUIHouseWindow::Show(GameFramework::WindowResultCode from)
{
    GUIFrameworkWindow::Show(from);
    result = 0;
    closed = false;
    hintLevel = 0.0f;
    showing = true;
    closing = false;
    builtThisVisit = false;
    root->SetVisible(true);
    background->SetVisible(true, true, kBackgroundFadeSpeed);
    hintTimer = 0.0f;
    queued.clear();
    speakerWorker = kWorkerBalloon;
    speakerGirl = kGirlBalloon;
    if (!PartsRemain())
    {
        girl->SetPose("girl_stand");
        sceneState = 8;
        return;
    }
    Poses("worker_hello", "girl_hello");
    Profile& profile = CurrentProfile();
    if ((profile.GetFlags() & kVisitedFlag) != 0)
    {
        Say(kWorkerBalloon, "build/worker_hello_0", kFirstLineDelay);
        SayAfter(kWorkerBalloon, kGirlBalloon, "build/girl_hello", kFirstLineDelay);
        sceneState = 5;
        return;
    }
    // The flag is saved as soon as the introduction starts, so leaving early still gives the short
    // greeting next time.
    profile.SetFlags(profile.GetFlags() | kVisitedFlag);
    profile.Save();
    Say(kWorkerBalloon, "build/worker_hello_0", kFirstLineDelay);
    sceneState = 0;
}

// Nothing disappears here. UpdateHint sees the cleared flag, lets the hint fade, then the
// background, and hides the root at the end.
void GUIHouseWindow::Hide()
{
    closed = true;
    showing = false;
}

void GUIHouseWindow::Say(std::size_t balloon, const std::string& key, float delay)
{
    balloons[balloon]->AddTextByKey("center", key, "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    balloons[balloon]->Show(delay);
}

// The text is added at once but the balloon waits in the queue until the other one is no longer
// active. That other balloon must already have been shown, because StartQueued looks only at its
// activity and not at the queue.
void GUIHouseWindow::SayAfter(std::size_t after, std::size_t balloon, const std::string& key, float delay)
{
    balloons[balloon]->AddTextByKey("center", key, "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    queued.push_back({after, balloon, delay});
}

// A queued balloon is not active yet, so activity alone would report it as finished. In state 9
// the offers wait behind the worker's line; without the queue check the scene would read an answer
// before the list had appeared.
bool GUIHouseWindow::IsDone(std::size_t balloon) const
{
    const bool waiting = std::ranges::any_of(queued, [&](const QueuedBalloon& q) { return q.balloon == balloon; });
    return !waiting && !balloons[balloon]->IsActive();
}

void GUIHouseWindow::Poses(const std::string& workerPose, const std::string& girlPose)
{
    worker->SetPose(workerPose);
    girl->SetPose(girlPose);
}

// The hint's waiting time starts again here, so time spent idle earlier does not count.
void GUIHouseWindow::ToIdle()
{
    Poses("", "");
    hintTimer = 0.0f;
    sceneState = 8;
}

// The order matters: balloons are updated before the queue is checked, so a follower starts in the
// same frame its predecessor ends, and the queue is handled before Step, which asks whether
// speakers are done.
void GUIHouseWindow::Update()
{
    if (!root->IsVisible())
        return;
    const float frameTime = GUITools::FrameDelta();
    background->Update();
    worker->Update();
    girl->Update();
    for (auto& balloon : balloons)
        balloon->Update();
    StartQueued();
    Step();
    UpdateHint(frameTime);
    UpdateDecoration(frameTime);
}

void GUIHouseWindow::StartQueued()
{
    std::erase_if(queued, [&](const QueuedBalloon& q) {
        if (balloons[q.after]->IsActive())
            return false;
        balloons[q.balloon]->Show(q.delay);
        return true;
    });
}

// Takes at most one step per update. States 0 to 4 are the introduction, 5 to 7 the greeting and
// question, 9 the choice from the list, 10 the refusal for lack of money, and 11 to 13 what
// follows a purchase. State 8 has no case because UpdateHint handles it.
void GUIHouseWindow::Step()
{
    switch (sceneState)
    {
    case 0:
        if (IsDone(speakerWorker))
        {
            Say(kGirlBalloon, "build/girl_hello");
            sceneState = 1;
        }
        break;
    case 1:
        if (IsDone(speakerGirl))
        {
            Poses("worker_stand", "girl_stand");
            Say(kWorkerBalloon, "build/meeting_worker_build_0");
            sceneState = 2;
        }
        break;
    case 2:
        if (IsDone(speakerWorker))
        {
            // Later states wait on speakerWorker and not on a fixed balloon, so it must change
            // together with the balloon that talks. State 3 sets it back.
            speakerWorker = kSecondWorkerBalloon;
            Say(kSecondWorkerBalloon, "build/meeting_worker_build_1");
            sceneState = 3;
        }
        break;
    case 3:
        if (IsDone(speakerWorker))
        {
            speakerWorker = kWorkerBalloon;
            Say(kGirlBalloon, "build/meeting_girl_build");
            sceneState = 4;
        }
        break;
    case 4:
        if (IsDone(speakerGirl))
            ListOffers();
        break;
    case 5:
        if (IsDone(speakerWorker) && IsDone(speakerGirl))
        {
            Poses("worker_stand", "girl_stand");
            Say(kWorkerBalloon, "build/worker_hello_1");
            sceneState = 6;
        }
        break;
    case 6:
        if (IsDone(speakerWorker))
        {
            speakerGirl = kQuestionBalloon;
            GUITextBalloonWindow& question = *balloons[kQuestionBalloon];
            question.AddTextByKey("center", "build/girl_build", "bottom", true, {0.0f, 55.0f}, {1.0f, kQuestionSize}, 1);
            question.AddTextByKey("center", "build/girl_do_nothing", "bottom", true, {0.0f, 25.0f},
                                  {1.0f, kQuestionSize}, 2);
            question.Show(0.0f);
            sceneState = 7;
        }
        break;
    case 7:
        if (IsDone(kQuestionBalloon))
        {
            speakerGirl = kGirlBalloon;
            // Any answer other than 1, including the "do nothing" line with 2, ends in the idle
            // state.
            if (balloons[kQuestionBalloon]->GetChosenAnswer() == 1)
                ListOffers();
            else
                ToIdle();
        }
        break;
    case 9:
        if (IsDone(kOffersBalloon))
        {
            speakerGirl = kGirlBalloon;
            Choose(balloons[kOffersBalloon]->GetChosenAnswer());
        }
        break;
    case 10:
        if (IsDone(speakerWorker))
            ListOffers();
        break;
    case 11:
        if (IsDone(speakerWorker) && IsDone(speakerGirl))
            FinishBuilding();
        break;
    case 12:
        if (IsDone(speakerWorker))
            ToIdle();
        break;
    case 13:
        if (IsDone(speakerGirl))
        {
            Say(kWorkerBalloon, "build/worker_build_all_done");
            sceneState = 12;
        }
        break;
    default:
        break;
    }
}

// Offers the first parts in table order that are not built and whose required parts all are; a
// part that requires nothing qualifies at once. The price plays no role here, it is checked in
// Choose. The list stores pointers into the tables, valid as long as the records stay there.
void GUIHouseWindow::ListOffers()
{
    offers.clear();
    for (const auto& part : tables.GetUpgrades())
    {
        // Besides limiting the list, this keeps the index into kOfferLayout within its entries,
        // which run from 0 to kMaxOffers offers.
        if (offers.size() == kMaxOffers)
            break;
        const bool ready = std::ranges::all_of(part->parts, [&](const std::string& needed) { return IsBuilt(needed); });
        if (!IsBuilt(part->name) && ready)
            offers.push_back(part.get());
    }
    const GUITools::GUITextTool& texts = *tools->GetTextTool();
    const auto n = static_cast<float>(offers.size());
    // With two offers the step is 24 and the offset 4: the money line sits at 76, the offers at 52
    // and 28, and the "build nothing" line at 4. Their answers are 0, 1, 2 and 3.
    const auto [step, offset] = kOfferLayout[offers.size()];
    GUITextBalloonWindow& list = *balloons[kOffersBalloon];
    const auto line = [&](const std::wstring& text, float height, std::int32_t answer) {
        list.AddText("center", text, "bottom", true, {0.0f, height}, {1.0f, kOffersSize}, answer);
    };
    line(Nerovane::ReplaceAllCopyW(texts.GetText("build/girl_my_money"), L"%MONEY%",
                                   std::to_wstring(CurrentProfile().GetMoney())),
         (n + 1.0f) * step + offset, 0);
    for (std::size_t i = 0; i < offers.size(); ++i)
    {
        const std::wstring cost = Nerovane::ReplaceAllCopyW(texts.GetText("build/worker_build_cost"), L"%COST%",
                                                            std::to_wstring(offers[i]->cost));
        line(texts.GetText("build/worker_build_" + offers[i]->name) + L" " + cost,
             (n - static_cast<float>(i)) * step + offset, static_cast<std::int32_t>(i + 1));
    }
    line(texts.GetText("build/girl_build_nothing"), offset, static_cast<std::int32_t>(offers.size() + 1));
    speakerGirl = kOffersBalloon;
    Say(kWorkerBalloon, "build/worker_upgrade_list");
    // The lines are already in the balloon, so it is queued directly; SayAfter would add another
    // text.
    queued.push_back({kWorkerBalloon, kOffersBalloon, 0.0f});
    sceneState = 9;
}

void GUIHouseWindow::Choose(std::int32_t answer)
{
    // Answers from 1 to the number of offers are parts. The "build nothing" line, one above that,
    // and the money line's 0 both end here, before the answer is used as an index.
    if (answer < 1 || static_cast<std::size_t>(answer) > offers.size())
    {
        ToIdle();
        return;
    }
    const UpgradeRecord& part = *offers[static_cast<std::size_t>(answer - 1)];
    // The sign is tested before the cast, as a negative cost would turn into a huge unsigned
    // number. Money equal to the cost is enough.
    if (part.cost >= 0 && CurrentProfile().GetMoney() >= static_cast<std::uint32_t>(part.cost))
    {
        Build(part);
        return;
    }
    Say(kWorkerBalloon, "build/worker_build_no_money");
    Poses("worker_miss", "girl_miss");
    audio->PlaySound(kNoMoneySound);
    sceneState = 10;
}

// The caller must have checked that the money covers the cost, since the unsigned subtraction
// would wrap around otherwise.
void GUIHouseWindow::Build(const UpgradeRecord& part)
{
    builtThisVisit = true;
    Profile& profile = CurrentProfile();
    // Everything the purchase changes is in place before the one save, so no save holds the payment without
    // the part.
    profile.SetMoney(profile.GetMoney() - static_cast<std::uint32_t>(part.cost));
    profile.AddHousePart(part.name);
    profile.SetLastBuildDay(profile.GetDays());
    // The part is already added at this point, so the last purchase finds nothing left and sets
    // the mood to 1 instead of adding the usual change.
    profile.SetMood(PartsRemain() ? profile.GetMood() + tables.GetMoodBuildChange() : 1.0f);
    background->PlayBuildEffect(part.name);
    Say(kWorkerBalloon, "build/worker_build_done", kBuildLineDelay);
    SayAfter(kWorkerBalloon, kGirlBalloon, "build/girl_build_done", kBuildLineDelay);
    Poses("worker_look", "girl_look");
    audio->PlaySound(kUpgradeSound);
    sceneState = 11;
}

// With parts left, state 6 brings the question up again after the worker's line. After the last
// part, resetting the index arms the balloon flight, and the zero delay launches the first one in
// this same update, because UpdateDecoration runs after Step.
void GUIHouseWindow::FinishBuilding()
{
    if (PartsRemain())
    {
        Poses("worker_stand", "girl_stand");
        Say(kWorkerBalloon, "build/worker_something_else");
        sceneState = 6;
        return;
    }
    Say(kGirlBalloon, "build/girl_build_all_done");
    audio->PlaySound(kHouseCompleteSound);
    nextDecoration = 0;
    decorationDelay = 0.0f;
    sceneState = 13;
}

void GUIHouseWindow::UpdateHint(float frameTime)
{
    // The hint waits until the last decoration balloon has been launched, so it does not appear
    // over the start of the flight.
    if (sceneState == 8 && nextDecoration >= kDecorationCount)
    {
        hintTimer += frameTime;
        if (hintTimer > kHintDelay)
            hintLevel = std::clamp(hintLevel + (showing ? frameTime : -frameTime), 0.0f, kHintTop);
        // The level rises and falls by the frame time, with a stretch below 0.2 where nothing is
        // visible. At 0.625 the alpha is 0.425 / 0.85 = 0.5, and at 1.05 it is 1.
        const float alpha = std::clamp((hintLevel - kHintStart) / kHintSpan, 0.0f, 1.0f);
        if (alpha > kHintVisible)
        {
            stage->AddText(kHintOffset, Nerovane::ColourRGBA{1.0f, 1.0f, 1.0f, alpha}, Nerovane::kAlignCentreX,
                           tools->GetFontTool()->FindFont(kHintFont), tools->GetTextTool()->GetText(kHintKey));
            if (cursor != nullptr)
                cursor->SetEffectsEnabled(false);
        }
    }
    // Keys count only once the hint has begun to show, so a press during the talk does not end the
    // visit. This sets the result and leaves hiding to the reader of it.
    if (showing && hintLevel > kHintStart && Nerovane::Controls::Get()->AnyKeyPressed())
    {
        Poses("", "");
        result = kClosed;
    }
    if (showing)
        return;
    // The closing fade starts once: started again every frame it would never end.
    if (!closing && background->IsVisible() && hintLevel < kHintStart)
    {
        closing = true;
        background->SetVisible(false, true, kClosingFadeSpeed);
        if (cursor != nullptr)
            cursor->SetEffectsEnabled(true);
    }
    // The root goes off only after the background's fade has ended; from then on Update returns at
    // its first check.
    if (!background->IsVisible())
        root->SetVisible(false);
}

void GUIHouseWindow::UpdateDecoration(float frameTime)
{
    if (nextDecoration < kDecorationCount)
    {
        // One balloon at most starts per update, and each start draws a new pause between 0.01 and
        // 0.15, which spreads the launches.
        decorationDelay -= frameTime;
        if (decorationDelay <= 0.0f)
        {
            Nerovane::Model& model = *decoration[nextDecoration];
            if (model.animation != nullptr)
                model.animation->Restart();
            model.flags |= Nerovane::ModelVisible;
            decorationDelay = Nerovane::RandomFloatRange(kDecorationMinDelay, kDecorationMaxDelay);
            ++nextDecoration;
        }
    }
    for (Nerovane::Model* model : decoration)
    {
        if ((model->flags & Nerovane::ModelVisible) == 0 || model->animation == nullptr)
            continue;
        if (!model->animation->playing)
        {
            model->flags &= ~Nerovane::ModelVisible;
            continue;
        }
        // The alpha follows the animation's position: at 2.5 the balloon is half transparent, from
        // 5 on it is opaque.
        model->SetColor(1.0f, 1.0f, 1.0f, std::clamp(model->animation->position / kDecorationFadeIn, 0.0f, 1.0f));
    }
}

} // namespace Pastrino
