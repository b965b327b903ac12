/// @file
/// pastrino-lint: checks the built data as the game will use it and prints
/// one line per fault, each naming its file or resource; exits 1 when any is
/// found, 0 when the data is clean, 2 for a usage error.
///   pastrino-lint --base build/test --content content
/// The data's pictures (sizes, stems), the content folder's drawings (palette,
/// no text, the house parts; with --content), the café's tables, rules and
/// classes, run headless, the comic and the credits, every window description
/// with the texts, fonts and resources the screens name, and the game's sounds.
#include "CafeCheck.h"
#include "DataFileCheck.h"
#include "DrawingCheck.h"
#include "ScreenCheck.h"
#include "WindowCheck.h"

#include "common/ProgramOptions.h"
#include "common/ProgramSession.h"
#include "core/EngineParameters.h"
#include "core/Error.h"
#include "engine/Engine.h"
#include "game/screens/GameSoundCheck.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: pastrino-lint [--base DIR] [--content DIR]\n"
                               "  --base DIR     the folder that holds the built \"data\" (default: the program's\n"
                               "                 folder, else its parent)\n"
                               "  --content DIR  also check the drawings of the content folder DIR\n";

struct LintOptions
{
    fs::path base;
    fs::path content;
};

std::optional<LintOptions> ParseOptions(const std::vector<std::string>& arguments, bool& help)
{
    LintOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--help")
        {
            help = true;
            continue;
        }
        if ((argument != "--base" && argument != "--content") || i + 1 == arguments.size())
            return std::nullopt;
        (argument == "--base" ? options.base : options.content) = arguments[++i];
    }
    return options;
}

/// --base, else the executable's folder, else its parent (the build tree, whose programs are in bin/).
fs::path BaseFolder(const LintOptions& options)
{
    fs::path folder = options.base;
    if (folder.empty())
    {
        folder = fs::read_symlink("/proc/self/exe").parent_path();
        if (!fs::is_directory(folder / "data"))
            folder = folder.parent_path();
    }
    return fs::absolute(folder).lexically_normal();
}

void Add(std::vector<std::string>& faults, std::vector<std::string> more)
{
    faults.insert(faults.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

/// The checks that run the game's code, on a headless engine over the data.
bool CheckWithTheGame(const fs::path& base, std::vector<std::string>& faults)
{
    Programs::ProgramOptions session;
    session.headless = true;
    if (!Programs::StartSession(session, "pastrino-lint"))
        return false;
    Nerovane::EngineParameters parameters;
    parameters.title = "Pastrino Lint";
    parameters.version = 100;
    parameters.baseFolder = Platform::ToDrivePath(base.string());
    Nerovane::Engine engine(parameters);
    std::map<std::string, double> machineSeconds;
    {
        Lint::CafeCheck cafe(engine);
        Add(faults, cafe.Run());
        machineSeconds = cafe.MachineSoundSeconds();
    }
    Add(faults, Lint::CheckScreens());
    Add(faults, Lint::CheckWindows());
    Add(faults, Pastrino::CheckGameSounds(machineSeconds));
    return true;
}

int Run(const LintOptions& options)
{
    const fs::path base = BaseFolder(options);
    if (!fs::is_directory(base / "data"))
    {
        std::fprintf(stderr, "pastrino-lint: %s holds no data folder\n", base.string().c_str());
        return 2;
    }
    std::vector<std::string> faults = Lint::CheckDataFiles(base / "data");
    if (!options.content.empty())
    {
        Add(faults, Lint::CheckDrawings(options.content));
        Add(faults, Lint::CheckHouseDrawing(options.content));
    }
    if (!CheckWithTheGame(base, faults))
        return 2;
    for (const std::string& fault : faults)
        std::printf("pastrino-lint: %s\n", fault.c_str());
    if (!faults.empty())
        return EXIT_FAILURE;
    std::printf("pastrino-lint: no fault found\n");
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    bool help = false;
    const std::optional<LintOptions> options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), help);
    if (!options)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (help)
    {
        std::fputs(kUsage, stdout);
        return EXIT_SUCCESS;
    }
    try
    {
        return Run(*options);
    }
    catch (const Nerovane::Error& failure)
    {
        std::printf("pastrino-lint: Fatal Error: %s\n", failure.message.c_str());
    }
    catch (const std::exception& failure)
    {
        std::printf("pastrino-lint: %s\n", failure.what());
    }
    return EXIT_FAILURE;
}
