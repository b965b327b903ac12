// The check of the game's built sounds, over a copy of the build tree's data: the sounds as built pass, each
// read back through the engine's readers in its format and length, and copies broken one way each fail with the
// message naming the fault.
#include "game/screens/GameSoundCheck.h"

#include "core/FileManager.h"
#include "formats/WavWriter.h"
#include "support/CapturedLog.h"
#include "support/OggEncoder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

const fs::path kBuiltAudio = fs::path(NEROVANE_BINARY_DIR) / "data" / "audio";

std::string Bytes(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

class GameSoundCheckTest : public ::testing::Test
{
protected:
    GameSoundCheckTest()
    {
        fs::create_directories(temp.Path() / "data");
        fs::copy(kBuiltAudio, temp.Path() / "data" / "audio", fs::copy_options::recursive);
        Nerovane::FileManager::Publish(&files);
    }

    /// True when one of the faults holds `message`.
    static bool Holds(const std::vector<std::string>& faults, const std::string& message)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& fault) { return fault.find(message) != std::string::npos; });
    }

    TestSupport::TempFolder temp;
    TestSupport::CapturedLog log;
    Nerovane::FileManager files{"", 0, temp.DrivePath(), true};
};

TEST_F(GameSoundCheckTest, TheBuiltSoundsPass)
{
    EXPECT_EQ(Pastrino::CheckGameSounds({}), std::vector<std::string>());
    // Machines whose animations last as long as their sounds.
    EXPECT_EQ(Pastrino::CheckGameSounds({{"machine_coffee", 2.0}, {"machine_dustbin", 0.8}}),
              std::vector<std::string>());
}

TEST_F(GameSoundCheckTest, ABrokenCopyFailsWithItsMessage)
{
    const fs::path audio = temp.Path() / "data" / "audio";
    // One full-scale sample in an otherwise quiet effect.
    std::vector<std::int16_t> clipped(5512, 100);
    clipped[2000] = 32767;
    // A track that rises slowly all the way and drops back at its join.
    std::vector<std::int16_t> ramp(4 * 44100 * 2);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(-12000 + static_cast<int>(24000 * (i / 2) / (ramp.size() / 2)));
    // Each fault breaks a file of its own, so one copy broken every way shows each message as a copy broken one
    // way would, for one reading of the tracks (the check's cost) instead of one per fault.
    const struct
    {
        const char* fault;
        std::function<void()> breakCopy;
        std::string message;
    } cases[] = {
        {"an effect missing", [&] { fs::remove(audio / "game" / "machine_cola.wav"); },
         "audio\\game\\machine_cola.ogg is missing"},
        {"a clipped file",
         [&] { temp.Write("data/audio/menu/balloon.wav", Bytes(Formats::WriteWav(Formats::PcmWav16(clipped, 1, 22050)))); },
         "audio\\menu\\balloon.wav is clipped"},
        {"a click at a track's join",
         [&] {
             temp.Write("data/audio/music/menu_intro.ogg",
                        Bytes(TestSupport::EncodeOgg(ramp, 2, 44100, {0.3f, 1, 4096})));
         },
         "audio\\music\\menu_intro.ogg clicks where its loop joins"},
        {"a machine sound longer than its machines' animation", [] {},
         "audio\\game\\machine_coffee.wav lasts 2.000 s, longer than the 1.500 s animation"},
        {"a name in both .wav and .ogg",
         [&] { fs::copy_file(audio / "music" / "game0.ogg", audio / "menu" / "tutorial.ogg"); },
         "audio\\menu\\tutorial is both a .wav and an .ogg"},
    };
    for (const auto& c : cases)
        c.breakCopy();
    const std::vector<std::string> faults = Pastrino::CheckGameSounds({{"machine_coffee", 1.5}});
    for (const auto& c : cases)
        EXPECT_TRUE(Holds(faults, c.message)) << c.fault << ": " << ::testing::PrintToString(faults);
}

} // namespace
