/*
 * Runs a shell command through a pipe, reads everything it prints until the pipe closes, and only
 * then collects its exit status.
 */
#include "support/RunProgram.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace TestSupport
{

std::pair<int, std::string> RunCommand(const std::string& command)
{
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    // A pipe that cannot be opened also gives -1, with a message in place of the output.
    if (pipe == nullptr)
        return {-1, "cannot start " + command};
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Binary output (a printed file) keeps its zero bytes.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    // `pclose` waits for the command to end, so no child is left behind.
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::pair<int, std::string> RunTool(const std::string& arguments)
{
    return RunCommand(std::string(NEROVANE_BINARY_DIR) + "/bin/nerovane-tool " + arguments);
}

} // namespace TestSupport
