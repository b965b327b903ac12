/// @file
/// Starting the session of a program run.
#include "ProgramSession.h"

#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/InputScript.h"
#include "platform/Session.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/backends/headless/DiscardingSink.h"
#include "platform/backends/headless/HeadlessBackend.h"

#include <cstdio>
#include <vector>

namespace Programs
{

namespace
{

/// The input script the options name (none without one); false, said on stderr, when it cannot be read.
bool LoadScript(const ProgramOptions& options, const std::string& program,
                std::vector<Platform::ScriptedEvent>& script)
{
    if (options.input.empty())
        return true;
    std::string error;
    auto loaded = Platform::LoadInputScript(options.input, error);
    if (!loaded)
    {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return false;
    }
    script = std::move(*loaded);
    return true;
}

/// Starts the headless session: the desktop and the input script the options give.
bool StartHeadless(const ProgramOptions& options, const std::string& program)
{
    Platform::HeadlessConfig config = Platform::HeadlessConfig::FromEnvironment();
    if (options.desktop)
        config.desktop.mode = *options.desktop;
    if (options.frameStepNanoseconds)
        config.frameStepNanoseconds = *options.frameStepNanoseconds;
    if (!LoadScript(options, program, config.script))
        return false;
    config.registry = options.registry;
    config.failures = options.failures;
    Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>(config));
    return true;
}

bool StartWith(std::unique_ptr<Platform::Backend> backend, const ProgramOptions& options,
               const std::string& program)
{
    std::vector<Platform::ScriptedEvent> script;
    if (!LoadScript(options, program, script))
        return false;
    for (const Platform::ScriptedEvent& scripted : script)
        backend->Schedule(scripted.frame, scripted.event);
    Platform::Session& session = Platform::Session::Start(std::move(backend));
    // A fixed step replaces a window's real clock, so that it shows the headless run's frames.
    if (options.frameStepNanoseconds)
        Platform::Clock::UseFake(*options.frameStepNanoseconds);
    for (const Platform::RegistryAssignment& assignment : options.registry)
        session.Registry().Apply(assignment);
    Platform::FailureInjection::ArmList(options.failures);
    return true;
}

} // namespace

bool StartSession(const ProgramOptions& options, const std::string& program)
{
    const Platform::BackendChoice choice = Platform::ChooseBackend(options.backend);
    if (!choice.error.empty())
    {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), choice.error.c_str());
        return false;
    }
    if (options.headless || choice.name == "headless")
        return StartHeadless(options, program);
    std::string note;
    auto backend = Platform::CreateBackend(choice, note);
    if (!note.empty())
        std::fprintf(stderr, "%s: %s\n", program.c_str(), note.c_str());
    if (backend == nullptr)
        return false;
    if (backend->Name() == "headless")
        return StartHeadless(options, program);
    return StartWith(std::move(backend), options, program);
}

std::shared_ptr<Platform::CaptureSink> InstallCapture(const ProgramOptions& options)
{
    if (options.audioOut.empty())
    {
        // The headless default keeps every mixed frame for a file nobody asked for.
        if (Platform::Session::Get().CurrentBackend().Name() == "headless")
            Platform::AudioOutput::Install(std::make_shared<Platform::DiscardingSink>());
        return nullptr;
    }
    auto capture = std::make_shared<Platform::CaptureSink>();
    Platform::AudioOutput::Install(capture);
    return capture;
}

} // namespace Programs
