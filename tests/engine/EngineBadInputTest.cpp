// Start-up records a game should never pass: the engine still starts, runs
// frames and shuts down, with the documented fallbacks.
#include "engine/Engine.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>

using Nerovane::Engine;
using Nerovane::EngineParameters;

// Division and remainder both truncate toward zero, so a negative version puts its sign on both
// parts: INT_MIN splits into -21474836 and -48. For -5 the whole part is 0, which shows no sign,
// so the minus appears only after the point.
TEST(EngineBadInput, TitleVersionsOutsideTheUsualRangeStillFormat)
{
    const struct
    {
        int version;
        const char* expected;
    } cases[] = {
        {0, "Game 0.00"},
        {-5, "Game 0.-05"}, // integer division and remainder, at least two digits
        {INT_MAX, "Game 21474836.47"},
        {INT_MIN, "Game -21474836.-48"},
    };
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        parameters.title = "Game";
        parameters.version = c.version;
        const Engine engine(parameters);
        EXPECT_EQ(engine.GetTitle(), c.expected) << c.version;
    }
}

TEST(EngineBadInput, AbsurdRecordsStartRunAndStop)
{
    const TestSupport::TempFolder temp;
    // Long enough to exceed the usual Windows path limit of 260 characters, wherever a case uses
    // it as a folder or a name.
    const std::string longText(5000, 'x');
    const struct
    {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so the long text and
        // the folder have to arrive as arguments.
        void (*change)(EngineParameters&, const std::string&, const std::string&);
    } cases[] = {
        {"over-long title with a log", [](EngineParameters& p, const std::string& l, const std::string& folder)
         {
             p.title = l;
             p.logToFile = true;
             p.logFolder = folder;
         }},
        {"log folder that is a file", [](EngineParameters& p, const std::string&, const std::string& folder)
         {
             p.logToFile = true;
             p.logFolder = folder + "\\file";
         }},
        {"reopened log below a file", [](EngineParameters& p, const std::string&, const std::string& folder)
         {
             p.logToFile = true;
             p.logReopenPerMessage = true;
             p.logFolder = folder + "\\file\\deeper";
         }},
        {"missing and over-long folders", [](EngineParameters& p, const std::string& l, const std::string&)
         {
             p.baseFolder = "Z:\\no\\such\\folder";
             p.packRoot = l;
             p.configFolder = l;
             p.logName = l;
         }},
        {"extreme numbers", [](EngineParameters& p, const std::string&, const std::string&)
         {
             p.fileMemoryThreshold = UINT_MAX;
             p.videoMode = "1x1x99999";
         }},
    };
    // Makes "file" an existing path that is no directory, which the two log folder cases build on.
    // It is also the single entry counted at the end.
    temp.Write("file", "not a folder");
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        c.change(parameters, longText, temp.DrivePath());
        {
            Engine engine(parameters);
            for (int frame = 0; frame < 2; ++frame)
            {
                engine.Update();
                engine.EndFrame();
            }
            Nerovane::MessageManager* log = Nerovane::MessageManager::Get();
            ASSERT_NE(log, nullptr) << c.what;
            log->LogMessage("still logging");
            // The start-up lines have left the list by the end of the two frames, so the line just
            // logged is the only entry.
            EXPECT_EQ(log->messages.size(), 1u) << c.what;
        }
        EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr) << c.what;
    }
    // No log file appeared for the unusable names: the folder holds only what the test put there.
    const auto entries = std::distance(std::filesystem::directory_iterator(temp.Path()),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1);
}

TEST(EngineBadInput, WindowValuesNoWindowCanHaveAreFatal)
{
    const struct
    {
        const char* videoMode;
        int x, y;
    } cases[] = {{"0x-1x99999", 0, 0}, {"640x480x32", INT_MIN, INT_MAX}, {"99999x99999x32", 0, 0}};
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        parameters.videoMode = c.videoMode;
        // Makes the mode given here win over the configured one, so the bad size really reaches
        // window creation.
        parameters.forceVideoMode = true;
        parameters.windowX = c.x;
        parameters.windowY = c.y;
        try
        {
            const Engine engine(parameters);
            // Reached only if the constructor returned. Without this line a start that succeeds
            // would pass unnoticed, because the check on the message sits in the handler.
            ADD_FAILURE() << c.videoMode << " started";
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, "Failed to create window") << c.videoMode;
        }
        // A constructor that throws gets no destructor call for its object, so the services made
        // before the window must be taken down by the unwinding itself.
        EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr) << c.videoMode;
    }
}
