/// @file
/// pastrino-day: one café day on a data folder (the day's fixture café unless --base names one), in a
/// window or headless, played by hand, by an input script or by the scripted player, so that a day can be
/// watched and played before the game around it exists.
#include "common/ProgramOptions.h"
#include "common/ProgramSession.h"
#include "common/Screenshots.h"
#include "engine/Engine.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/Profile.h"
#include "platform/BackendSelection.h"
#include "platform/Session.h"
#include "support/CafeDay.h"
#include "support/CafePlayer.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr const char* kProgram = "pastrino-day";
/// Frames after the day is won before a run without --frames stops: the results stay in view a second.
constexpr long long kFramesAfterTheEnd = 32;
/// Headless frames are exact 1/32 s steps, as in the game's tests.
constexpr std::uint64_t kHeadlessFrameStep = 31'250'000;

// Filled by the callbacks that DayExtras makes, then read by Run.
struct DayOptions
{
    TestSupport::CafeDaySettings settings;
    bool autoplay = false;
};

// Each refusal is thrown, so that bad text, trailing characters and overflow share the one handler
// that sets the message.
bool ParseCount(const std::string& value, std::uint32_t& count, std::string& error)
{
    try
    {
        std::size_t used = 0;
        const unsigned long parsed = std::stoul(value, &used);
        // stoul stops quietly at trailing characters ("12x" uses 2 of 3), and wraps "-1" to a huge
        // number instead of failing. The upper bound matters where unsigned long has 64 bits.
        // front() is not reached with empty text, because stoul has thrown by then.
        if (used != value.size() || parsed > 0xFFFFFFFFul || value.front() == '-')
            throw std::invalid_argument(value);
        count = static_cast<std::uint32_t>(parsed);
        return true;
    }
    catch (const std::exception&)
    {
        error = "\"" + value + "\" is no count";
        return false;
    }
}

// The callbacks hold a reference to `day`, so it must outlive the returned options; main declares
// it before them.
std::vector<Programs::ExtraOption> DayExtras(DayOptions& day)
{
    return {
        {"--days-played", "N", "days the profile has played (0: the first day)",
         [&day](const std::string& value, std::string& error)
         { return ParseCount(value, day.settings.profile.days, error); }},
        {"--upgrades", "A,B", "the machines the profile bought, in order (empty: none)",
         [&day](const std::string& value, std::string&)
         {
             // A repeated --upgrades replaces the earlier list. Empty names are dropped: "A,,B"
             // gives A and B, and empty text gives none.
             day.settings.profile.upgrades.clear();
             std::istringstream list(value);
             for (std::string name; std::getline(list, name, ',');)
                 if (!name.empty())
                     day.settings.profile.upgrades.push_back(name);
             return true;
         }},
        {"--seed", "N", "the random generator's start for the day",
         [&day](const std::string& value, std::string& error) { return ParseCount(value, day.settings.seed, error); }},
        {"--autoplay", nullptr, "the scripted player serves the customers",
         [&day](const std::string&, std::string&)
         {
             day.autoplay = true;
             return true;
         }},
    };
}

// Plays the day frame by frame, prints its result and returns the exit status. The session must
// already be running, and `headless` has to describe its actual backend.
int Run(const Programs::ProgramOptions& options, const DayOptions& dayOptions, bool headless)
{
    TestSupport::CafeDaySettings settings = dayOptions.settings;
    // Without --base the settings keep their own default folder.
    if (!options.baseFolder.empty())
        settings.base = std::filesystem::absolute(options.baseFolder).lexically_normal();
    TestSupport::CafeDay day(settings);
    Programs::Screenshots screenshots(kProgram, options.screenshots);
    long long frame = 0;
    // The callback holds `frame` by reference and so sees the loop's current number, which is what
    // the requests are matched against.
    day.Engine().SetBeforePresent([&] { screenshots.Capture(frame); });
    const Pastrino::GameLogic& logic = day.Start();
    TestSupport::CafePlayer player(day);
    long long wonAt = -1;
    const auto wanted = [&options](long long at)
    {
        for (const Programs::ScreenshotRequest& request : options.screenshots)
            if (request.frame == at)
                return true;
        return false;
    };
    // With --frames the count alone decides, and a won day does not shorten the run. Otherwise it
    // lasts until the win and a little longer: a day won in frame 100 runs on through frame 131.
    while (options.frames ? frame < *options.frames : wonAt < 0 || frame < wonAt + kFramesAfterTheEnd)
    {
        if (dayOptions.autoplay)
            player.Step();
        // The argument is true for every frame in a window, but headless only for frames with a
        // screenshot request. Leaving here skips the increment, so `frame` does not count this
        // last one.
        if (!day.Frame(!headless || wanted(frame)))
            break;
        // Records the first winning frame; later ones must not move it, or the closing delay would
        // not run out.
        if (wonAt < 0 && logic.GetState() == GameFramework::kLevelWon)
            wonAt = frame;
        ++frame;
    }
    // The callback refers to `screenshots` and `frame`, which are destroyed before `day`; it is
    // removed so that the engine keeps no reference to them.
    day.Engine().SetBeforePresent(nullptr);
    const Pastrino::Profile& profile = day.Profile();
    if (wonAt >= 0)
        std::printf("%s: the day ended in frame %lld: %u of %u customers served, money %d, tips %d, rating %d\n",
                    kProgram, wonAt, profile.GetDayServed(), profile.GetDayCustomers(), logic.GetFinances().money,
                    logic.GetFinances().tips, profile.GetDayAverage());
    else
        std::printf("%s: stopped after %lld frames in the day: %u customers came, money %d\n", kProgram, frame,
                    logic.GetCustomerManager().GetSpawnedCount(), logic.GetFinances().money);
    // Success needs both: no picture failed to be written, and the run was long enough for every
    // requested frame.
    return screenshots.AllWritten() && Programs::AllReached(kProgram, options.screenshots, frame) ? 0 : 1;
}

} // namespace

// Returns 2 when the options or the session are refused, 1 when the day throws or a screenshot is
// missing, and 0 otherwise.
int main(int argc, char** argv)
{
    Programs::ProgramOptions options;
    DayOptions day;
    const std::vector<Programs::ExtraOption> extras = DayExtras(day);
    std::string error;
    if (!Programs::ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), extras, options, error))
    {
        std::fprintf(stderr, "%s: %s\n%s", kProgram, error.c_str(), Programs::ProgramUsage(kProgram, extras).c_str());
        return Programs::kUsageStatus;
    }
    // Handled before the session starts, so help needs no backend. It goes to stdout, the usage
    // after an error to stderr.
    if (options.help)
    {
        std::fputs(Programs::ProgramUsage(kProgram, extras).c_str(), stdout);
        return 0;
    }
    // Worked out before StartSession, which reads the step from the options. An input script
    // counts as well, so a scripted run has the fixed step even in a window.
    const bool headlessAsked = options.headless || !options.input.empty() || options.desktop ||
                               Platform::ChooseBackend(options.backend).name == "headless";
    // A step given with --frame-step is kept.
    if (!options.frameStepNanoseconds && headlessAsked)
        options.frameStepNanoseconds = kHeadlessFrameStep;
    // Without the millisecond clock the frame timer reads the performance counter: exact steps.
    options.failures = options.failures.empty() ? "timeGetDevCaps" : options.failures + ",timeGetDevCaps";
    if (!Programs::StartSession(options, kProgram))
        return Programs::kUsageStatus;
    // Asked of the running backend instead of the options, because StartSession may end up
    // headless without being told to.
    const bool headless = Platform::Session::Get().CurrentBackend().Name() == "headless";
    try
    {
        return Run(options, day, headless);
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
        return 1;
    }
}
