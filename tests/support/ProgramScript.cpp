/// @file
/// Scripted input written by a test.
#include "support/ProgramScript.h"

#include <cmath>
#include <fstream>
#include <string>

namespace TestSupport
{

void ProgramScript::Screen(int width, int height)
{
    // Lines already written keep their pixels, because `Move` scales when it is called. A 1600 x
    // 1200 screen gives 2 for both factors.
    scaleX = width / 800.0;
    scaleY = height / 600.0;
    screenHeight = height;
}

void ProgramScript::Move(int frame, double x, double y)
{
    // GUI heights count from the bottom and the script's from the top, hence the subtraction. On a
    // 1600 x 1200 screen (100, 150) becomes 200, 900.
    text << frame << " move " << std::lround(x * scaleX) << ' ' << std::lround(screenHeight - y * scaleY) << '\n';
}

void ProgramScript::Click(int frame, double x, double y)
{
    Move(frame, x, y);
    text << frame + 1 << " button down left\n" << frame + 2 << " button up left\n";
}

void ProgramScript::Key(int frame, const std::string& name)
{
    text << frame << " down " << name << '\n' << frame + 1 << " up " << name << '\n';
}

void ProgramScript::Type(int frame, const std::string& characters)
{
    // A space has a name of its own: the format splits on spaces.
    for (const char c : characters)
        text << frame++ << (c == ' ' ? " char space" : std::string(" char ") + c) << '\n';
}

void ProgramScript::Text(int frame, const std::string& event)
{
    text << frame << ' ' << event << '\n';
}

std::string ProgramScript::Write(const std::filesystem::path& path) const
{
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << text.str();
    return path.string();
}

} // namespace TestSupport
