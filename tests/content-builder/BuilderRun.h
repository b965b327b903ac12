/// @file
/// Runs the content builder program on a manifest, as the build does.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace ContentTest
{

/// The builder's exit status and what it printed.
inline std::pair<int, std::string> RunBuilder(const std::string& manifest, const std::string& out)
{
    const std::string command = std::string(NEROVANE_CONTENT_PROGRAM) + " --manifest '" + manifest +
                                "' --out '" + out + "' --fonts '" + NEROVANE_FONT_FOLDER + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace ContentTest
