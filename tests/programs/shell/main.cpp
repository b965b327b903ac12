/// @file
/// nerovane-shell-test: the program start over the shell test game, so that
/// tests run whole shell runs as processes, options and exit status included.
#include "common/GameProgram.h"
#include "support/shell/ShellTestGame.h"

#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return Programs::RunGameProgram(std::vector<std::string>(argv + 1, argv + argc), "nerovane-shell-test",
                                    [](const std::string& baseFolder) {
                                        TestSupport::ShellTestSettings settings;
                                        settings.baseFolder = baseFolder;
                                        return std::make_unique<TestSupport::ShellTestLoader>(settings);
                                    },
                                    {{Pastrino::GUIGameCursor::kCursorResource, "data\\ui\\cursors\\pointer.png"}});
}
