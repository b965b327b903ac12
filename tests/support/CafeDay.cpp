/// @file
/// The café day harness and its fixture café.
#include "support/CafeDay.h"

#include "core/Random.h"
#include "core/TimerManager.h"
#include "engine/Engine.h"
#include "formats/WavWriter.h"
#include "framework/GameAudio.h"
#include "framework/LevelEntries.h"
#include "framework/SoundInstance.h"
#include "framework/Tutorial.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/GameLogicData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "platform/Clock.h"
#include "platform/win32/User32.h"
#include "support/CustomerFixture.h"
#include "support/ResourceFixtures.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace TestSupport
{

// With "background/" in front, these names are the models AddBackgroundModels adds. A model named
// here needs its rectangle there.
const char* const kCafeBackground = R"(<background resources_prefix="background">
  <model name="wall" random_start_frame="0"/>
  <model name="frame_soda" random_start_frame="0"/>
  <model name="frame_coffee" random_start_frame="0"/>
  <model name="palm_ice_cream_chocolate" random_start_frame="0" additional="1"/>
  <model name="frame_soda_shelf" random_start_frame="0"/>
</background>
)";

namespace
{

/// Moves a model of the café to the box; throws when the café has no such model.
void Move(CafeFixture& cafe, const std::string& name, std::array<float, 2> min, std::array<float, 2> max)
{
    // The name must match in full, and the first match is taken. Throwing on a miss makes a
    // renamed fixture model show up at once instead of leaving a box in its old place.
    const auto model = std::find_if(cafe.models.begin(), cafe.models.end(),
                                    [&name](const CafeModel& m) { return m.name == name; });
    if (model == cafe.models.end())
        throw std::logic_error("the café has no model \"" + name + "\"");
    // Only the box changes; the model keeps its list, colour and frame count.
    model->min = min;
    model->max = max;
}

// Appends without looking for an existing model of that name; use Move for one the fixture already
// has. The frame count stays at its default.
void AddRoomModel(CafeFixture& cafe, const std::string& name, std::array<float, 2> min, std::array<float, 2> max,
                  const CafeColour& colour)
{
    cafe.models.push_back({CafeList::Room, name, min, max, colour});
}

/// The dispensers and the coffee machine stand right of the customers' places, below the clock. The
/// machine's layers have the frames its clips play, so a coffee takes two seconds.
void ArrangeRoom(CafeFixture& cafe)
{
    // The clips in the room file end at frame 50 for the lower layer and 30 for the upper, so 60
    // frames cover both.
    for (CafeModel& model : cafe.models)
        if (model.name == "room/automatic_machines/coffee/lower" || model.name == "room/automatic_machines/coffee/upper")
            model.frames = 60;
    // Move works only on models the fixture's constructor made, while the sponge dispenser further
    // down is new and has to be added. Boxes are in GUI units with y growing upwards, so the
    // coffee machine, from y 150, stands above the dispensers, which end at y 90.
    Move(cafe, "room/distributors/cups/lower", {550, 10}, {640, 90});
    Move(cafe, "room/distributors/cups/input_0", {575, 35}, {600, 60});
    Move(cafe, "room/distributors/cups/input_1", {610, 35}, {635, 60});
    // The dustbin's input place: a food thrown in lands there and, when orderable, waits for a later order.
    AddRoomModel(cafe, "room/automatic_machines/dustbin/input", {30, 60}, {90, 100}, {255, 255, 255});
    // These models belong to the sponges element that DayCafe inserts into the room file, and
    // their names repeat that element's name.
    AddRoomModel(cafe, "room/distributors/sponges/lower", {650, 10}, {790, 90}, {210, 180, 120});
    AddRoomModel(cafe, "room/distributors/sponges/input_0", {700, 30}, {720, 50}, {255, 255, 255});
    AddRoomModel(cafe, "room/distributors/sponges/input_1", {745, 55}, {765, 75}, {255, 255, 255});
    Move(cafe, "room/automatic_machines/coffee/lower", {560, 150}, {720, 330});
    Move(cafe, "room/automatic_machines/coffee/upper", {560, 280}, {720, 330});
    Move(cafe, "room/automatic_machines/coffee/selection", {560, 150}, {720, 330});
    // The input and output places lie side by side, x 595 to 625 and 665 to 695, and below the
    // upper layer, which starts at y 280.
    Move(cafe, "room/automatic_machines/coffee/input", {595, 185}, {625, 215});
    Move(cafe, "room/automatic_machines/coffee/output", {665, 185}, {695, 215});
}

// The background has no resource list of its own, so its models go into the room's list, which the
// day loads anyway. The wall covers the whole 800 x 600 GUI.
void AddBackgroundModels(CafeFixture& cafe)
{
    AddRoomModel(cafe, "background/wall", {0, 0}, {800, 600}, {180, 150, 110});
    AddRoomModel(cafe, "background/frame_soda", {20, 440}, {120, 580}, {60, 160, 220});
    AddRoomModel(cafe, "background/frame_coffee", {600, 340}, {700, 440}, {120, 70, 30});
    AddRoomModel(cafe, "background/palm_ice_cream_chocolate", {520, 420}, {580, 590}, {40, 160, 60});
    AddRoomModel(cafe, "background/frame_soda_shelf", {200, 540}, {480, 560}, {90, 90, 90});
}

// Makes a mono square wave whose sign flips every 10 + id samples, so each effect has its own
// pitch. Id 15 flips every 25 samples, a period of 50, which at 22050 samples a second is 441 Hz.
// The 1100 samples last about 50 ms.
Bytes Tone(std::int32_t id)
{
    std::vector<std::int16_t> samples(1100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / static_cast<std::size_t>(10 + id)) % 2 == 0 ? 6000 : -6000;
    return Formats::WriteWav(Formats::PcmWav16(samples, 1, 22050));
}

std::string EffectFile(std::int32_t id)
{
    // This is the game's spelling of the file WriteDayData stores as "audio/effects/day_<id>.wav"
    // below the data folder. Change both together.
    return "audio\\effects\\day_" + std::to_string(id) + ".wav";
}

} // namespace

CafeFixture CafeDay::DayCafe()
{
    CafeFixture cafe;
    // The layer number is the position of the ingredient within the food. The mug has one
    // ingredient, layer 0; black coffee gets its coffee as layer 1, on top of the cup the fixture
    // already has as layer 0.
    cafe.AddIngredient("coffee", 2, 40.0f, 10.0f, {90, 50, 20})
        .AddFood(R"(<mug group="coffee" cost="1" can_order="0"><cup/></mug>)")
        .AddLayer("mug", 0, {-20, -25}, {20, 25}, {250, 250, 250})
        .AddLayer("coffee_black", 1, {-16, 10}, {16, 20}, {90, 50, 20});
    // Replace edits the first match only. The closing tag is part of the searched text because the
    // mug, inserted earlier in the file, also contains a cup element. Spaces and line breaks must
    // match the fixture's text exactly.
    cafe.Replace(CafeFile::Provisions, "      <cup/>\n    </coffee_black>", "      <cup/>\n      <coffee/>\n    </coffee_black>")
        .Replace(CafeFile::Room, R"(<production input="cup" output="coffee_black"/>)",
                 R"(<production input="mug" output="coffee_black"/>)")
        .Replace(CafeFile::Room, "  </distributors>",
                 "    <sponges ingredient=\"sponge\"/>\n  </distributors>")
        .Replace(CafeFile::Room, R"(day_time="150")", R"(day_time="60")")
        .Replace(CafeFile::Customers, R"(min_mood_time="40" max_mood_time="80")",
                 R"(min_mood_time="6" max_mood_time="12")")
        .Replace(CafeFile::Customers, "</customers>",
                 "  <customer name=\"pupil\">\n    <item group=\"cake\" must_order=\"1\"/>\n  </customer>\n"
                 "</customers>");
    // The fixture has a customer shader for "student" only, so the pupil added to the customers
    // file needs one under its own name.
    cafe.materials.push_back({CafeList::Customers, "customers/shaders/pupil", {220, 120, 80}});
    ArrangeRoom(cafe);
    AddBackgroundModels(cafe);
    CustomerFixture::AddTo(cafe);
    return cafe;
}

void CafeDay::WriteDayData(const std::filesystem::path& data, const CafeFixture& cafe)
{
    cafe.Write(data);
    CustomerFixture::Write(data, cafe);
    // The length leaves out the terminating zero, so no stray byte ends up in the XML file.
    WriteBytes(data, "background/background.xml", Bytes(kCafeBackground, kCafeBackground + std::char_traits<char>::length(kCafeBackground)));
    for (std::int32_t id = kFirstEffect; id <= kLastEffect; ++id)
        WriteBytes(data, "audio/effects/day_" + std::to_string(id) + ".wav", Tone(id));
}

// Builds the parts in order of dependence: files, engine, log, tools, audio, game data, level
// data, profiles, tutorial. Later parts take references or pointers to earlier ones, so a new part
// belongs after everything it uses, and its reset in the destructor before theirs.
CafeDay::CafeDay(CafeDaySettings daySettings) : settings(std::move(daySettings))
{
    // A given base is used as it stands: nothing is written into it, and the café in the settings
    // is ignored.
    base = settings.base;
    if (base.empty())
    {
        base = folder.Path();
        WriteDayData(base / "data", settings.cafe ? *settings.cafe : DayCafe());
    }
    // The configuration goes to the temporary folder even when a base is given, and is written
    // before the engine is created with that folder.
    folder.Write("Nerovane.ini", "v_mode " + settings.videoMode + "\r\nv_fullscreen 0\r\n");
    Nerovane::EngineParameters parameters;
    parameters.configFolder = folder.DrivePath();
    parameters.baseFolder = Platform::ToDrivePath(base.string());
    engine = std::make_unique<Nerovane::Engine>(parameters);
    log = std::make_unique<CapturedLog>();
    Nerovane::GUIManager::Get()->SetSize(800.0f, 600.0f);
    tools = std::make_unique<GUITools::GUIToolManager>("en");
    audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
    LoadEffects();
    data = std::make_unique<Pastrino::GameData>("en");
    // The resource lists, the customers' own included, are registered before Load is called on the
    // data.
    for (const std::string& list : CafeFixture::ResourceLists())
        data->LoadResourceFile(list, true);
    data->LoadResourceFile(CustomerFixture::kResourceList, true);
    data->Load(Pastrino::GameData::kAllAtOnce);
    levelData = std::make_unique<Pastrino::GameLogicData>("en");
    levelData->LoadAll();
    profiles = std::make_unique<Pastrino::ProfileManager>(saves.DrivePath(), audio.get());
    profiles->LoadProfiles();
    // The profile is made current before the tutorial is constructed over the manager.
    CreateProfile(settings.profile);
    tutorial = std::make_unique<GameFramework::Tutorial>(*profiles);
    stage = std::make_unique<GameFramework::StageEntry>();
    stage->levelCount = 1;
    level = std::make_unique<GameFramework::LevelEntry>();
    // One frame, so that the day's first frame steps by a whole frame.
    engine->Update();
    engine->EndFrame();
}

CafeDay::~CafeDay()
{
    // The day holds references to the other parts, so it has to go first. The stage and level
    // entries are not reset here; they live until the members are destroyed, which is after the
    // day as well.
    Stop();
    tutorial.reset();
    profiles.reset();
    levelData.reset();
    data.reset();
    audio.reset();
    tools.reset();
    log.reset();
    engine.reset();
}

void CafeDay::CreateProfile(const CafeDayProfile& wanted)
{
    // The range constructor widens or copies each UTF-16 unit, which is enough for a name without
    // surrogate pairs.
    auto& profile = static_cast<Pastrino::Profile&>(
        *profiles->AddProfile(std::wstring(kPlayer, kPlayer + std::char_traits<char16_t>::length(kPlayer))));
    profile.SetFlags(wanted.flags);
    profile.SetDays(wanted.days);
    profile.SetMoney(wanted.money);
    profile.SetTips(wanted.tips);
    for (const std::string& upgrade : wanted.upgrades)
        profile.AddUpgrade(upgrade);
    for (const std::string& part : wanted.houseParts)
        profile.AddHousePart(part);
    // Set after the upgrades and house parts, so the wanted mood stands whatever adding them does
    // to it.
    profile.SetMood(wanted.mood);
    profiles->SetCurrent(&profile);
}

void CafeDay::LoadEffects()
{
    // Both ends are included, 15 to 29. With a given base, these files have to come from the
    // caller's folder.
    for (std::int32_t id = kFirstEffect; id <= kLastEffect; ++id)
        audio->LoadSound(id, EffectFile(id), false, 3, true);
}

Pastrino::GameLogic& CafeDay::Start()
{
    // The old day is destroyed before the new one is constructed. Assigning to the pointer alone
    // would build the new day while the old one still exists.
    Stop();
    // Seeding comes before construction, so random choices made while the day is built repeat too.
    // The profile is not reset: a second Start goes on from what the previous day left in it.
    Nerovane::SetRandomSeed(settings.seed);
    log->Clear();
    played.clear();
    frames = 0;
    logic = std::make_unique<Pastrino::GameLogic>(*audio, *level, *profiles, *data, *levelData, *tutorial, *tools,
                                                  *stage, 0);
    return *logic;
}

void CafeDay::Stop()
{
    // Does nothing when no day is running. The played sounds and the frame count stay readable
    // until the next Start.
    logic.reset();
}

bool CafeDay::Frame(bool draw)
{
    MSG message{};
    // Drains the whole queue before the frame. On a quit message it returns at once, so that frame
    // is neither run nor counted.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
            return false;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    engine->Update();
    // Remembers each sound's last start time just before the day runs. Comparing it after the
    // day's and the windows' updates finds what they started; starts made inside the engine's or
    // the audio player's own update fall outside this window and are not recorded.
    std::map<const GameFramework::SoundInstance*, float> before;
    for (const auto& instance : audio->GetSounds())
        before[instance.get()] = instance->lastStart;
    if (logic)
        logic->Update();
    if (windowUpdate)
        windowUpdate();
    // An instance created during this frame is missing from the map and compares against 0. One
    // restarted twice in a frame is recorded once, and sounds of the same frame follow the order
    // of GetSounds, not of their starts.
    for (const auto& instance : audio->GetSounds())
        if (instance->lastStart != before[instance.get()])
            played.push_back({frames, instance->id});
    audio->Update();
    // Drawing is switched off for EndFrame alone and restored right after, so code running between
    // frames sees it on.
    engine->drawing = draw;
    engine->EndFrame();
    engine->drawing = true;
    // An undrawn frame is not presented, and presenting is what moves the fake clock.
    if (!draw)
        Platform::Clock::AdvanceFrame();
    // Counted after the sounds are recorded, so the first frame after Start is frame 0.
    ++frames;
    return true;
}

Pastrino::Profile& CafeDay::Profile() const
{
    // The constructor made a café profile current, which is what the unchecked cast relies on.
    return static_cast<Pastrino::Profile&>(*profiles->GetCurrent());
}

std::filesystem::path CafeDay::ProfilePath() const
{
    return saves.Path() / "profiles" / Profile().GetFileName();
}

std::vector<CafeDaySound> CafeDay::Played(std::int32_t id) const
{
    // Returns copies, so the result outlives the next Start, which clears the recorded list.
    std::vector<CafeDaySound> found;
    for (const CafeDaySound& sound : played)
        if (sound.id == id)
            found.push_back(sound);
    return found;
}

} // namespace TestSupport
