// A new player's first start in a real window with sound: pastrino on its own X server, in the full screen it
// starts in, on the in-process run's fixed clock, shows exactly the in-process run's frames through the logos and
// the comic's first pages, takes a key a second from the paper on past the comic's first wait, plays into the
// audio device where the in-process run's capture holds sound (and nothing where it holds none), and ends with
// status 0 when its window is closed from outside. What it leaves makes the next start one without the comic.
#include "core/StringUtils.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GameLoader.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "support/FrameGate.h"
#include "support/GameRun.h"
#include "support/ProgramProcess.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using TestSupport::GameRun;

/// The in-process runs' step: ten frames a second.
constexpr int kFramesPerSecond = 10;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
/// Above any rounding of a converted silence, far below the jingle's and the music's peaks.
constexpr int kQuiet = 8;
/// How much the device plays on while the game waits at a gate where its sound is checked: more than the
/// device's queue and buffers, so that everything mixed before the gate has been played by then. A loaded
/// machine may let the device fall behind the clock: it is waited for, up to a patience.
constexpr std::uintmax_t kListenMilliseconds = 700;
constexpr auto kListenPatience = std::chrono::seconds(20);

TestSupport::GameRunSettings FirstStart(TestSupport::SavedFiles saved = {})
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = std::move(saved);
    settings.session.frameStepNanoseconds = 1'000'000'000 / kFramesPerSecond;
    settings.session.desktop.mode = {kWidth, kHeight, 32, 60};
    return settings;
}

Pastrino::GUIIntroductionWindow* Comic(GameRun& run)
{
    return static_cast<Pastrino::GUIIntroductionWindow*>(run.Game().GetIntroductionWindow());
}

/// The largest sample, left or right, of the interleaved 16-bit samples.
int Loudest(const std::int16_t* samples, std::size_t count)
{
    int loudest = 0;
    for (std::size_t i = 0; i < count; ++i)
        loudest = std::max(loudest, std::abs(int{samples[i]}));
    return loudest;
}

/// A frame at which the window's run waits: the screen then shows the frame before; a key sent meanwhile comes
/// in the frame after. At a listening gate the device plays on until everything mixed so far has been played:
/// what it played since the listening gate before is the sound of the frames in between.
struct Gate
{
    std::uint64_t frame = 0;
    bool key = false;
    bool listen = false;
};

/// What the in-process run of the same start showed and heard.
struct Opening
{
    std::string title;
    /// The bytes a second the device plays: 16-bit stereo at the mixer's rate.
    std::uintmax_t bytesPerSecond = 0;
    /// Where the saved games are below the user folder.
    fs::path saves;
    /// The frame in which the comic's paper appears.
    std::uint64_t paper = 0;
    std::vector<Gate> gates;
    /// The picture of the frame before each gate.
    std::vector<TestSupport::RgbImage> shown;
    /// The loudest sample of each frame's sound.
    std::vector<int> loudest;
};

/// The logos and the comic in process, a key pressed once a second from the paper's appearance for fifteen
/// seconds, up to two seconds past the last: the gates and their pictures.
Opening PlayOpening()
{
    Opening opening;
    GameRun run(FirstStart());
    const Platform::CaptureSink& capture = *Platform::AudioOutput::Capture();
    std::size_t heard = 0;
    const auto frame = [&] {
        run.Frame();
        const std::vector<std::int16_t>& samples = capture.Samples();
        opening.loudest.push_back(Loudest(samples.data() + heard, samples.size() - heard));
        heard = samples.size();
        for (std::size_t i = 0; i < opening.gates.size(); ++i)
            if (opening.gates[i].frame == run.Next())
                opening.shown[i] = run.Screenshot(1);
    };
    // The maker's logo with its jingle, the logos' fade, the quiet before the comic.
    opening.gates = {{6}, {12, false, true}, {22}, {27, false, true}};
    opening.shown.resize(opening.gates.size());
    while (Comic(run) == nullptr || Comic(run)->GetStep() < 2)
    {
        frame();
        if (run.Next() > 100)
            return opening;
    }
    opening.paper = run.Next() - 1;
    opening.gates.push_back({opening.paper + 1, false, true});
    for (std::uint64_t second = 1; second <= 15; ++second)
    {
        const std::uint64_t at = opening.paper + second * kFramesPerSecond;
        opening.gates.push_back({at, true, second == 3});
        run.Press(at + 1, "SPACE");
    }
    opening.gates.push_back({opening.paper + 17 * kFramesPerSecond, false, true});
    opening.shown.resize(opening.gates.size());
    while (run.Next() < opening.gates.back().frame)
        frame();
    EXPECT_GT(Comic(run)->GetStep(), 7) << "the comic's first wait taken by a key";
    opening.bytesPerSecond = std::uintmax_t{capture.Rate()} * 4;
    opening.saves = fs::relative(run.SavesFolder(), run.UserFolder());
    opening.title = Nerovane::ToNarrow(run.Game().GetGUIToolManager()->GetTextTool()->GetText("game_title"));
    return opening;
}

std::vector<std::uint8_t> Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Text(const fs::path& path)
{
    const std::vector<std::uint8_t> bytes = Bytes(path);
    return {bytes.begin(), bytes.end()};
}

/// The size of the device's file now.
std::uintmax_t Played(const fs::path& device)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(device, error);
    return error ? 0 : size;
}

/// The loudest sample the device played from byte `from` to byte `to`; -1 when it played nothing then.
int LoudestPlayed(const fs::path& device, std::uintmax_t from, std::uintmax_t to)
{
    const std::vector<std::uint8_t> bytes = Bytes(device);
    to = std::min<std::uintmax_t>(to, bytes.size());
    if (from >= to)
        return -1;
    std::vector<std::int16_t> samples((to - from) / 2);
    std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
    return Loudest(samples.data(), samples.size());
}

/// The saved-games folder's files under an application-data folder, by path below it.
TestSupport::SavedFiles SavedBelow(const fs::path& saves)
{
    TestSupport::SavedFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(saves))
        if (entry.is_regular_file())
            files.emplace_back(fs::relative(entry.path(), saves).generic_string(), Bytes(entry.path()));
    return files;
}

TEST(RealWindowRun, TheFirstStartInAWindowShowsAndSoundsAsTheHeadlessRunAndClosesFromOutside)
{
    const Testing::XvfbServer server(kWidth, kHeight);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    const Opening opening = PlayOpening();
    ASSERT_GT(opening.paper, 0u) << "the comic's paper in process";
    const TestSupport::TempFolder folder;
    const fs::path device = folder.Path() / "device.raw";
    std::string gates;
    std::vector<std::unique_ptr<Testing::FrameGate>> waits;
    for (const Gate& gate : opening.gates)
    {
        waits.push_back(std::make_unique<Testing::FrameGate>(folder.Path() / ("gate-" + std::to_string(gate.frame))));
        gates += waits.back()->Option(static_cast<long long>(gate.frame));
    }
    // The pointer where the in-process run has it.
    ASSERT_TRUE(Testing::XdoTool(server.Display(), "mousemove --sync 0 0"));
    Testing::ProgramProcess game("exec env DISPLAY=" + server.Display() +
                                     " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                     device.string() +
                                     "' SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 XDG_DATA_HOME='" +
                                     folder.Path().string() + "' '" NEROVANE_GAME_PROGRAM "' --backend sdl" +
                                     " --frame-step " + std::to_string(1000 / kFramesPerSecond) + gates,
                                 folder.Path() / "output.txt");
    const unsigned long window = Testing::FindWindow(server.Display(), opening.title);
    ASSERT_NE(window, 0u) << game.Output();
    const std::string key = "windowfocus --sync " + std::to_string(window) + " key space";
    Testing::X11Client client(server.Display());
    ASSERT_TRUE(client.Connected());
    std::uintmax_t listened = 0;
    std::uint64_t listenedFrame = 0;
    for (std::size_t i = 0; i < opening.gates.size(); ++i)
    {
        const Gate& gate = opening.gates[i];
        const std::string moment = "frame " + std::to_string(gate.frame - 1);
        ASSERT_TRUE(waits[i]->Held()) << moment << "\n" << game.Output();
        const std::uintmax_t playedAtGate = Played(device);
        const TestSupport::RgbImage screen = client.Screen();
        ASSERT_EQ(screen.width, kWidth);
        ASSERT_EQ(screen.height, kHeight);
        const int difference = TestSupport::LargestDifference(screen, opening.shown[i], 0, 0);
        EXPECT_EQ(difference, 0) << moment << ": the window's picture";
        if (difference != 0)
            TestSupport::WritePng(std::string(NEROVANE_BINARY_DIR) + "/real-window-frame-" +
                                      std::to_string(gate.frame - 1) + ".png",
                                  screen);
        if (gate.key)
        {
            ASSERT_TRUE(Testing::XdoTool(server.Display(), key)) << moment;
        }
        if (gate.listen)
        {
            const auto patience = std::chrono::steady_clock::now() + kListenPatience;
            while (Played(device) < playedAtGate + opening.bytesPerSecond * kListenMilliseconds / 1000 &&
                   std::chrono::steady_clock::now() < patience)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const std::uintmax_t played = Played(device);
            const int expected = *std::max_element(opening.loudest.begin() + static_cast<long>(listenedFrame),
                                                   opening.loudest.begin() + static_cast<long>(gate.frame) + 1);
            const int loudest = LoudestPlayed(device, listened, played);
            const std::string frames = "frames " + std::to_string(listenedFrame) + " to " + std::to_string(gate.frame);
            if (expected == 0)
                EXPECT_TRUE(loudest >= 0 && loudest <= kQuiet)
                    << frames << ": the device plays silence as the in-process run, not " << loudest;
            else
                EXPECT_GT(loudest, kQuiet) << frames << ": the device plays sound as the in-process run, "
                                           << expected << " loud";
            listened = played;
            listenedFrame = gate.frame + 1;
        }
        waits[i]->Release();
    }
    client.RequestClose(window);
    EXPECT_EQ(game.Wait(), 0) << game.Output();
    const fs::path user = folder.Path() / Pastrino::GameLoader::kMaker / Pastrino::GameLoader::kProduct;
    const std::string log = Text(user / (std::string(Pastrino::GameLoader::kProduct) + ".html"));
    EXPECT_NE(log.find("Set primary buffer format"), std::string::npos) << log;

    // The profile list it wrote at its start makes the next start a later one: the logos, then loading.
    GameRun next(FirstStart(SavedBelow(user / opening.saves)));
    const auto& loading = next.Game().loadingWindow;
    ASSERT_TRUE(next.RunUntil([&] { return loading != nullptr && loading->openedFrom != 0; }, 100)) << "loading";
    EXPECT_EQ(Comic(next), nullptr);
    EXPECT_NE(loading->openedFrom, 27) << "loading opened by the comic";
}

} // namespace
