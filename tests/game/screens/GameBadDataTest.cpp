// The game in process on a copy of the built data with one file missing or damaged that the game cannot do
// without past start-up: a content table read while loading, or the description of a window made once
// loading is done. The step that reads it fails with the file's message (what the loader's "Fatal Error"
// box then shows), and the game still ends cleanly.
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "support/DataCopy.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TestSupport::DataCopy;
using TestSupport::GameRun;

/// The message of the error `step` ends with, or "no error".
std::string FailureOf(const std::function<void()>& step)
{
    try
    {
        step();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "no error";
}

constexpr const char* kNoMainMenu = "(GUIWindowBase::FindDescriptionChain): Unknown \"window_main_menu\" description";

enum class Stage
{
    Loading,
    Windows,
};

TEST(GameBadData, AContentTableOrWindowDescriptionItCannotDoWithoutEndsTheStepThatReadsIt)
{
    struct Case
    {
        const char* name;
        std::function<void(const DataCopy&)> change;
        Stage stage;
        /// The message; "%BASE%" stands for the copy's drive path (`DataCopy::Placed`).
        std::string message;
    };
    const std::vector<Case> cases{
        {"a missing content table", [](const DataCopy& copy) { copy.Remove("game_objects/room.xml"); },
         Stage::Loading, "Failed to open \"%BASE%\\data\\game_objects\\room.xml\" file"},
        {"a malformed content table",
         [](const DataCopy& copy) { copy.Replace("game_objects/customers.xml", "<customers><customer></customers>"); },
         Stage::Loading, "XML format error at line 1: code 2"},
        // A malformed description is logged and skipped at start-up: the window then has none, as without the file.
        {"a missing window description", [](const DataCopy& copy) { copy.Remove("ui/windows/main_menu.xml"); },
         Stage::Windows, kNoMainMenu},
        {"a malformed window description",
         [](const DataCopy& copy) { copy.Replace("ui/windows/main_menu.xml", "<window><"); }, Stage::Windows,
         kNoMainMenu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataCopy copy;
        c.change(copy);
        const std::string message = copy.Placed(c.message);

        TestSupport::GameRunSettings settings;
        settings.base = copy.Base();
        settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
        GameRun run(std::move(settings));
        run.Frame();
        GameRun::Answer(run.Game().logosWindow, 1);
        run.Frame();
        if (c.stage == Stage::Loading)
        {
            EXPECT_EQ(FailureOf([&run] { run.LoadContent(); }), "Nerovane::Error: " + message);
            continue;
        }
        run.LoadContent();
        GameRun::Answer(run.Game().loadingWindow, 1);
        EXPECT_EQ(FailureOf([&run] { run.Frame(); }), "Nerovane::Error: " + message);
    }
}

} // namespace
