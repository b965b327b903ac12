/// @file
/// pastrino-preview's options: the shared table of the engine's programs plus
/// what to show (resource lists, a model at a frame, a background, the café,
/// a described window).
#pragma once

#include "common/ProgramOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Preview
{

struct PreviewOptions : Programs::ProgramOptions
{
    /// Resource lists read into the keeper, in order ("data\..."; --list, repeatable).
    std::vector<std::string> lists;
    /// Models of the keeper shown in place, in order (--model, repeatable).
    std::vector<std::string> models;
    /// The frame every model is shown at (--frame).
    float frame = 0.0f;
    /// A background description shown behind the models, all its layers ("data\..."; --background).
    std::string background;
    /// The café assembled from its classes with this many machines of the shop bought (--cafe).
    std::optional<std::uint32_t> cafeMachines;
    /// A customer at every place of the café, walking in (--customers).
    bool customers = false;
    /// A window description of "data\ui\windows" shown with every control (--window).
    std::string window;
};

std::optional<PreviewOptions> ParsePreviewOptions(const std::vector<std::string>& arguments,
                                                  std::string& error);
std::string PreviewUsage();

} // namespace Preview
