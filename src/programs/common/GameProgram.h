/// @file
/// The start of a program built on the game framework, shared by the game and
/// the tests' shell program: options, session, the loader's `Run`, and the
/// exit status. --frames, --screenshot and --exec act through the engine once
/// the game has started, so the loader's message loop stays as it is.
#pragma once

#include "ProgramPictures.h"
#include "framework/GameLoaderBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Programs
{

/// Makes the game's loader over the folder that holds "data" (drive form; empty: the loader finds it).
using LoaderFactory = std::function<std::unique_ptr<GameFramework::GameLoaderBase>(const std::string& baseFolder)>;

/// Runs the game: 0 when the loader's `Run` ended normally, 1 after a fatal error (or a screenshot or sound
/// file that could not be written), 2 on a usage error. The program's cursor and icon resources are
/// registered from the loader's base folder before the game starts.
int RunGameProgram(const std::vector<std::string>& arguments, const std::string& program,
                   const LoaderFactory& makeLoader, const std::vector<PictureResource>& pictures = {});

} // namespace Programs
