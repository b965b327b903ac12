/// @file
/// pastrino-preview's options: the shared table of the engine's programs plus
/// what to show (resource lists, a model at a frame, a material on a square,
/// a background, the café, a described window).
#pragma once

#include "common/ProgramOptions.h"

#include <array>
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
    /// A material of the keeper every model wears in place of its own, playing its own animation (--wear).
    std::string wear;
    /// Materials of the keeper each shown on a square quad, five to a row from the top left (--material, repeatable).
    std::vector<std::string> materials;
    /// The frame every model is shown at (--frame).
    float frame = 0.0f;
    /// A background description shown behind the models, all its layers ("data\..."; --background).
    std::string background;
    /// The café assembled from its classes with this many machines of the shop bought (--cafe).
    std::optional<std::uint32_t> cafeMachines;
    /// A customer at every place of the café, walking in (--customers).
    bool customers = false;
    /// The ending as the game shows it: its background and the credits rising from their start (--credits).
    bool credits = false;
    /// Fonts of the font tables, each shown as a line of sample text, from the top (--font, repeatable).
    std::vector<std::string> fonts;
    /// A window description of "data\ui\windows" shown with every control (--window).
    std::string window;
    /// With a window: only the controls whose path holds one of these texts are shown (--only, repeatable).
    std::vector<std::string> only;
    /// With a window: a control moved to a rectangle as a screen moves it, a text control with its text key
    /// (--place, repeatable).
    struct PlacedControl
    {
        /// After the description's name.
        std::string path;
        /// Empty: the text stays.
        std::string key;
        std::array<float, 4> rectangle{};
    };
    std::vector<PlacedControl> placed;
    /// A story balloon as the hub and the house show it: the model "ui/characters/<character><kind's suffix>"
    /// with the text of `key` laid out in its text area (--balloon, repeatable).
    struct ShownBalloon
    {
        std::string character;
        std::int32_t kind = 0;
        std::string key;
    };
    std::vector<ShownBalloon> balloons;
    /// With a window: buttons shown disabled, by their path after the description's name (--disable, repeatable).
    std::vector<std::string> disabled;
};

std::optional<PreviewOptions> ParsePreviewOptions(const std::vector<std::string>& arguments,
                                                  std::string& error);
std::string PreviewUsage();

} // namespace Preview
