/// @file
/// The café game in process on a headless session.
#include "support/GameRun.h"

#include "core/Config.h"
#include "core/Error.h"
#include "core/Window.h"
#include "formats/ProfileListWriter.h"
#include "audio/Sound.h"
#include "framework/GameAudio.h"
#include "framework/SoundFader.h"
#include "framework/ProfileManagerBase.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "game/screens/GameLoader.h"
#include "game/screens/GameSounds.h"
#include "game/simulation/Profile.h"
#include "platform/FailureInjection.h"
#include "platform/InputEvent.h"
#include "platform/KeyTable.h"
#include "platform/PathTranslation.h"
#include "platform/crt/Multibyte.h"
#include "platform/raster/Device.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "support/FrameImage.h"
#include "tools/DataKeeper.h"
#include "tools/GUIControl.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace TestSupport
{

namespace
{

/// The desktop pixel the game maps to the point of the GUI now.
POINT ScreenPixel(float x, float y)
{
    RECT client{};
    GetClientRect(Nerovane::Window::Get()->handle, &client);
    const Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const auto width = static_cast<float>(client.right);
    const auto height = static_cast<float>(client.bottom);
    // The controls' own placement inverts the game's mapping; the cursor goes back where it was.
    POINT before{};
    GetCursorPos(&before);
    // GUI y grows upwards and client rows grow downwards, so the row is flipped from the last one:
    // with both 600 high, y = 0 lands on row 599 and y = 599 on row 0.
    Nerovane::Controls::Get()->SetCursorPosition(x / gui.GetWidth() * width,
                                                 height - 1.0f - y / gui.GetHeight() * height);
    POINT cursor{};
    GetCursorPos(&cursor);
    SetCursorPos(before.x, before.y);
    return cursor;
}

std::string BaseFolder(const std::filesystem::path& base)
{
    return Platform::ToDrivePath(base.empty() ? std::string(NEROVANE_BINARY_DIR) : base.string());
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // An output stream creates no folders, so "profiles/player.prf" needs its "profiles" folder
    // made first. Folders that already exist are left as they are.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const Platform::KeyInfo& Key(const std::string& name)
{
    const Platform::KeyInfo* key = Platform::FindKey(name);
    if (key == nullptr)
        throw std::invalid_argument("no key named " + name);
    return *key;
}

/// The key that types `character` on a keyboard, or null for a character that only text input delivers.
const Platform::KeyInfo* TypingKey(char character)
{
    // The table is searched by key name, not by character: a space is "SPACE" and 'c' becomes "C".
    // An upper-case letter falls through to the last lookup and finds the same key as its small
    // letter, so the caller has to pass the character itself along with the key.
    if (character == ' ')
        return Platform::FindKey("SPACE");
    if (character >= 'a' && character <= 'z')
        return Platform::FindKey(std::string(1, static_cast<char>(character - 'a' + 'A')));
    return Platform::FindKey(std::string(1, character));
}

/// The engine's errors are not standard exceptions: rethrown as one, a test shows the message.
template <typename Step> void Reporting(const Step& step)
{
    try
    {
        step();
    }
    catch (const Nerovane::Error& error)
    {
        // Only the message is carried over. Exceptions of other types pass through this wrapper
        // unchanged.
        throw std::runtime_error("Nerovane::Error: " + error.message);
    }
}

/// Only the day's own logic ends a day; this reaches that step from outside, for a test.
struct DayEnder : GameFramework::GameLogicBase
{
    // Naming the member through the derived class gets past its access limit, yet the pointer's
    // type belongs to the base. It can therefore be applied to a day that is no `DayEnder` at all.
    static void End(GameFramework::GameLogicBase& day, GameFramework::LevelState outcome)
    {
        (day.*&DayEnder::EndLevel)(outcome);
    }
};

} // namespace

Formats::ProfileRecord CafeProfile(const std::u16string& name, std::uint32_t storyFlags)
{
    Formats::ProfileRecord record;
    record.name = name;
    Formats::ProfileGameRecord cafe;
    cafe.flags = storyFlags;
    record.extra = Formats::WriteProfileGamePart(cafe);
    return record;
}

Formats::ProfileRecord SeasonedProfile(const std::u16string& name, const Formats::ProfileGameRecord& cafe)
{
    // The part `CafeProfile` writes is replaced below, so the story flags come from `cafe` alone.
    Formats::ProfileRecord profile = CafeProfile(name);
    profile.mode = 1;
    // Minus one sets every bit, so no hint is left pending.
    profile.tutorialFlags = -1;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return profile;
}

SavedFiles OnePlayerSaves(const Formats::ProfileRecord& profile, const std::string& fileName)
{
    // The list refers to the current player by profile name, not by file name, so the two records
    // must carry the same text.
    Formats::ProfileListRecord list;
    list.current.text = profile.name;
    return {{"profiles/" + fileName, Formats::WriteProfile(profile)},
            {GameFramework::ProfileManagerBase::kListFileName, Formats::WriteProfileList(list)}};
}

GameRun::GameRun(GameRunSettings settings)
    : dataHome("XDG_DATA_HOME", appData.Path().string()), session(std::move(settings.session))
{
    // A test looks at the last presented frame only, when it reads it: the frames between are never rasterized.
    Platform::Raster::Device::SetFramesDeferred(true);
    // The loader comes first because `SavesFolder` asks it for the publisher's name. The
    // environment variable is set by then too: members are initialised in declaration order, the
    // folder before the variable that points to it and both before the session.
    loader = std::make_unique<Pastrino::GameLoader>(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWDEFAULT,
                                                    BaseFolder(settings.base));
    // The files have to be on disk before the game is constructed, since its constructor runs the
    // whole start-up.
    for (const auto& [relative, bytes] : settings.savedFiles)
        WriteBytes(SavesFolder() / relative, bytes);
    Reporting([this] { game = std::make_unique<RunGame>(*loader); });
}

GameRun::~GameRun()
{
    // The game goes while the loader and the session it runs on still exist. After `EndGame` the
    // pointer is already null and this does nothing.
    game.reset();
    // The setting belongs to the device class, not to this run, so it would otherwise stay in
    // force for whatever runs next in the process.
    Platform::Raster::Device::SetFramesDeferred(false);
}

void GameRun::Frame()
{
    // Actions filed under the same frame run in the order they were added, which is what lets a
    // move scripted before a button arrive before it.
    const auto [first, last] = actions.equal_range(next);
    for (auto action = first; action != last; ++action)
        action->second();
    actions.erase(first, last);
    // The actions have just scheduled input for the backend's current frame, so the messages must
    // be run after them and before the update that is to see their effect.
    session.RunMessages();
    Reporting([this] { game->Update(); });
    // The index advances only when the update returns; if it throws, `Next` still names the frame
    // that failed.
    ++next;
}

void GameRun::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

bool GameRun::RunUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        if (done())
            return true;
        Frame();
    }
    // Asked once more so that a condition met by the last allowed frame counts. With a limit of 3
    // the question is put up to four times, and with 0 just once, without running a frame.
    return done();
}

void GameRun::At(std::uint64_t frame, std::function<void()> action)
{
    // `Frame` looks up the current index only, so `frame` must not be below `Next()`: an action
    // filed under a frame already run stays in the map and is not called.
    actions.emplace(frame, std::move(action));
}

void GameRun::Press(std::uint64_t frame, const std::string& name)
{
    // Looked up now rather than in the action, so a misspelt name throws at the scripting call.
    // The action refers to the table's entry itself, which must still exist when the frame comes.
    const Platform::KeyInfo& key = Key(name);
    At(frame, [this, &key] {
        // The backend's frame number is read when the action runs, not derived from `frame`, so
        // the two counters need not agree.
        Backend().Schedule(Backend().Frame(), Platform::InputEvent::Key(true, key.virtualKey, key.scanCode));
        Backend().Schedule(Backend().Frame() + 1, Platform::InputEvent::Key(false, key.virtualKey, key.scanCode));
    });
}

void GameRun::Type(std::uint64_t frame, const std::string& text)
{
    for (const char character : Crt::Utf8ToAnsi(text))
    {
        const Platform::KeyInfo* key = TypingKey(character);
        // Made unsigned first: where `char` is signed, the byte 0xE9 would otherwise be -23
        // instead of 233.
        const auto typed = static_cast<std::uint8_t>(character);
        // Each character takes the next frame, so a key's release shares a frame with the
        // following key's press: "ab" from frame 10 has A down in 10, A up and B down in 11, B up
        // in 12.
        At(frame++, [this, key, typed] {
            if (key == nullptr)
            {
                Backend().Schedule(Backend().Frame(), Platform::InputEvent::Typed(typed));
                return;
            }
            // As the window system delivers a key: the character rides on the key down.
            Backend().Schedule(Backend().Frame(),
                               Platform::InputEvent::Key(true, key->virtualKey, key->scanCode, typed));
            Backend().Schedule(Backend().Frame() + 1, Platform::InputEvent::Key(false, key->virtualKey, key->scanCode));
        });
    }
}

void GameRun::Click(std::uint64_t frame, int x, int y)
{
    At(frame, [this, x, y] {
        Backend().Schedule(Backend().Frame(), Platform::InputEvent::MouseTo(x, y));
        PressButton();
    });
}

void GameRun::MoveGui(std::uint64_t frame, float x, float y)
{
    At(frame, [this, x, y] { MoveToGui(x, y); });
}

void GameRun::Button(std::uint64_t frame, bool down)
{
    // For a drag, script a frame's `MoveGui` before its `Button`: actions of one frame run in the
    // order they were added, whatever their kind.
    At(frame, [this, down] { Backend().Schedule(Backend().Frame(), Platform::InputEvent::Button(down, 0)); });
}

void GameRun::ClickGui(std::uint64_t frame, float x, float y)
{
    At(frame, [this, x, y] {
        MoveToGui(x, y);
        PressButton();
    });
}

void GameRun::ClickControl(std::uint64_t frame, const Nerovane::GUIWindow* window)
{
    // A null window is refused at the scripting call, where the test can see which click was
    // meant. The rectangle is read only when the action runs, so a window that has moved by then
    // is still hit.
    if (window == nullptr)
        throw std::invalid_argument("no window to click");
    At(frame, [this, window] {
        const auto [x, y] = window->GetScreenPosition();
        // Half the size is added to the corner: a window at (100, 200) of size 50 x 20 is clicked
        // at (125, 210).
        MoveToGui(x + window->size[0] / 2.0f, y + window->size[1] / 2.0f);
        PressButton();
    });
}

void GameRun::ClickControl(std::uint64_t frame, const GUITools::GUIControl* control)
{
    if (control == nullptr)
        throw std::invalid_argument("no control to click");
    ClickControl(frame, control->GetWindow());
}

void GameRun::MoveToGui(float x, float y)
{
    // The input device moves the pointer on the desktop: in a window that is not full screen the client pixel
    // lies elsewhere.
    const POINT screen = ScreenPixel(x, y);
    Backend().Schedule(Backend().Frame(), Platform::InputEvent::MouseTo(screen.x, screen.y));
}

void GameRun::PressButton()
{
    // Down and up lie in successive backend frames, so the click needs the frame after this one to
    // be run as well before it is complete.
    Backend().Schedule(Backend().Frame(), Platform::InputEvent::Button(true, 0));
    Backend().Schedule(Backend().Frame() + 1, Platform::InputEvent::Button(false, 0));
}

std::pair<int, int> GameRun::GuiPixel(float x, float y)
{
    POINT cursor = ScreenPixel(x, y);
    // `ScreenPixel` answers in desktop pixels, which moving the pointer needs. Here the client
    // area's origin is taken off: with it at (40, 30), desktop (140, 130) becomes (100, 100).
    ScreenToClient(Nerovane::Window::Get()->handle, &cursor);
    return {cursor.x, cursor.y};
}

void GameRun::FailAt(std::uint64_t frame, const std::string& call, int times)
{
    At(frame, [call, times] { Platform::FailureInjection::Arm(call, times); });
}

void GameRun::Answer(GameFramework::GUIFrameworkWindow* window, GameFramework::WindowResultCode result)
{
    if (window == nullptr)
        throw std::logic_error("the window does not exist yet");
    window->result = result;
}

void GameRun::EndGame()
{
    // `game` is null from here on, so `Frame`, `Game`, `Audio` and the other calls that go through
    // it must not follow. `Log` and `ReadSaved` need only the folders and the loader.
    game.reset();
}

void GameRun::SkipToMenus()
{
    // Each answer is consumed by the frame after it, so frames and answers alternate. Called on a
    // fresh run this takes three frames and leaves `Next()` at 3; `SkipToHub` adds a fourth.
    Frame();
    Answer(game->logosWindow, 1);
    Frame();
    // The content is loaded before the loading window is answered, because that answer lets the
    // game go on to screens that expect it.
    LoadContent();
    Answer(game->loadingWindow, 1);
    Frame();
}

void GameRun::SkipToHub()
{
    SkipToMenus();
    Answer(game->mainMenuWindow, 24);
    Frame();
}

void GameRun::EndDay(GameFramework::LevelState outcome)
{
    if (game->GetLevelLogic() == nullptr)
        throw std::logic_error("no day is in play");
    DayEnder::End(*game->GetLevelLogic(), outcome);
}

void GameRun::LoadContent()
{
    Reporting([this] { game->contentTables->LoadAll(); });
}

GameFramework::GameAudio& GameRun::Audio()
{
    return *game->GetAudio();
}

std::vector<std::string> GameRun::PlayingTracks() const
{
    std::vector<std::string> playing;
    // The game puts each track on the channel of its own number.
    for (std::int32_t channel = 0; channel < static_cast<std::int32_t>(Pastrino::kGameMusicTracks.size()); ++channel)
    {
        // A track fading out to stop is left out although it may still be heard, so during a
        // change of music the list shows what will remain. Track 1 playing on channel 1 reads
        // "1:1".
        const GameFramework::SoundFader* track = game->GetAudio()->GetChannelTrack(channel);
        if (track != nullptr && game->GetAudio()->GetMusicState(channel) == Nerovane::SoundState::Playing &&
            track->GetState() != GameFramework::FaderState::FadeOutAndStop)
            playing.push_back(std::to_string(channel) + ":" + std::to_string(track->GetIndex()));
    }
    return playing;
}

::testing::AssertionResult GameRun::FadingIn(std::int32_t channel, float speed) const
{
    const GameFramework::SoundFader* track = game->GetAudio()->GetChannelTrack(channel);
    if (track == nullptr)
        return ::testing::AssertionFailure() << "channel " << channel << " has no track";
    // The speed is compared exactly, so the test has to pass the very value the game sets, not a
    // rounded one.
    if (track->GetState() != GameFramework::FaderState::FadeIn || track->GetSpeed() != speed)
        return ::testing::AssertionFailure() << "channel " << channel << ": state "
                                             << static_cast<int>(track->GetState()) << ", speed " << track->GetSpeed();
    return ::testing::AssertionSuccess();
}

Pastrino::Profile* GameRun::Profile()
{
    // The cast is unchecked: it relies on the game's manager holding café profiles. A null current
    // profile stays null.
    return static_cast<Pastrino::Profile*>(game->GetProfileManager()->GetCurrent());
}

RgbImage GameRun::Screenshot(int step)
{
    return LastFrameImage(session, step);
}

bool GameRun::ExitRequested() const
{
    return !Nerovane::Config::Get()->IsCommandIdle("exit");
}

std::filesystem::path GameRun::UserFolder() const
{
    return appData.Path() / Pastrino::GameLoader::kMaker / Pastrino::GameLoader::kProduct;
}

std::filesystem::path GameRun::SavesFolder() const
{
    return UserFolder() / loader->GetPublisherName();
}

std::vector<std::uint8_t> GameRun::ReadSaved(const std::string& relative) const
{
    // A file that cannot be opened yields no bytes, so a missing file and an empty one look the
    // same to the caller.
    std::ifstream file(SavesFolder() / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string GameRun::Log() const
{
    std::ifstream file(UserFolder() / (std::string(Pastrino::GameLoader::kProduct) + ".html"), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace TestSupport
