/// @file
/// pastrino-preview's options.
#include "PreviewOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Preview
{

namespace
{

/// A data path as the engine names files: "\" separators, under "data\".
std::string DataPath(std::string value)
{
    std::replace(value.begin(), value.end(), '/', '\\');
    return value.starts_with("data\\") ? value : "data\\" + value;
}

/// "PATH[=KEY]@X,Y,W,H", the rectangle in GUI units with y up.
std::optional<PreviewOptions::PlacedControl> ParsePlacedControl(const std::string& value)
{
    // The last '@' starts the rectangle, so the path or the key may hold an '@' of its own. For
    // "title=ok@10,20,30,40", `at` is 8, `equals` is 5 and `pathEnd` is 5, which gives the path
    // "title" and the key "ok".
    const std::size_t at = value.rfind('@');
    // Searched only before the '@'. Without a key this is npos, and the minimum below then ends
    // the path at the '@'.
    const std::size_t equals = value.substr(0, at).find('=');
    const std::size_t pathEnd = std::min(equals, at);
    // Refuses a value with no '@', one with an empty path, and one with an '=' but no key after it
    // ("title=@..."). Leaving the key out is done by leaving out the '=' too.
    if (at == std::string::npos || pathEnd == 0 || equals + 1 == at)
        return std::nullopt;
    PreviewOptions::PlacedControl text{value.substr(0, pathEnd),
                                       equals == std::string::npos ? "" : value.substr(equals + 1, at - equals - 1),
                                       {}};
    const char* next = value.data() + at + 1;
    const char* const end = value.data() + value.size();
    for (std::size_t i = 0; i < text.rectangle.size(); ++i)
    {
        // Each number after the first must follow a comma, which the test itself steps over. The
        // end is checked first, so a value with fewer than four numbers fails here.
        if (i > 0 && (next == end || *next++ != ','))
            return std::nullopt;
        const auto [after, failure] = std::from_chars(next, end, text.rectangle[i]);
        // from_chars also reads "inf" and "nan" as floats, so a successful parse is not enough for
        // a usable coordinate.
        if (failure != std::errc() || !std::isfinite(text.rectangle[i]))
            return std::nullopt;
        next = after;
    }
    // Anything left after the fourth number, such as a fifth one or a unit, refuses the whole
    // value.
    if (next != end)
        return std::nullopt;
    return text;
}

/// "CHARACTER:KIND=KEY", KIND 0 to 4.
std::optional<PreviewOptions::ShownBalloon> ParseShownBalloon(const std::string& value)
{
    // In "build:3=hello" the colon is at 5 and the '=' at 7, so exactly one character, the kind,
    // stands between them. The same comparison refuses a missing '=' and one that comes before the
    // colon. Being tested before value[colon + 1] is read, it also keeps that index inside the
    // string. Later '=' signs belong to the key.
    const std::size_t colon = value.find(':');
    const std::size_t equals = value.find('=');
    if (colon == 0 || colon == std::string::npos || equals != colon + 2 || equals + 1 == value.size() ||
        value[colon + 1] < '0' || value[colon + 1] > '4')
        return std::nullopt;
    return PreviewOptions::ShownBalloon{value.substr(0, colon), value[colon + 1] - '0', value.substr(equals + 1)};
}

// The table serves both parsing and the usage text. The handlers keep the bare pointer and use it
// only when they run, so a null one will do for listing the options, while for parsing the object
// must outlive the table. A handler refuses its value by filling `error` and returning false.
// Repeatable options append in the order given; the others overwrite what was there.
std::vector<Programs::ExtraOption> PreviewExtras(PreviewOptions* options)
{
    return {{"--list", "FILE",
             "read the resource list FILE (e.g. game_objects/room_resources.xml); repeatable",
             [options](const std::string& value, std::string&)
             {
                 options->lists.push_back(DataPath(value));
                 return true;
             }},
            {"--model", "NAME", "show the keeper's model NAME where it is drawn; repeatable",
             [options](const std::string& value, std::string&)
             {
                 options->models.push_back(value);
                 return true;
             }},
            {"--wear", "NAME", "every model wears the keeper's material NAME (a pose), which plays as in the game",
             [options](const std::string& value, std::string&)
             {
                 options->wear = value;
                 return true;
             }},
            {"--material", "NAME",
             "show the keeper's material NAME on a square; repeatable, five to a row from the top left",
             [options](const std::string& value, std::string&)
             {
                 options->materials.push_back(value);
                 return true;
             }},
            {"--frame", "N", "show every model at its animation frame N (default 0)",
             [options](const std::string& value, std::string& error)
             {
                 // The end check refuses "12x", which from_chars would accept as 12. The finite
                 // and sign checks refuse "inf", "nan" and "-1".
                 const auto [end, failure] =
                     std::from_chars(value.data(), value.data() + value.size(), options->frame);
                 if (failure == std::errc() && end == value.data() + value.size() &&
                     std::isfinite(options->frame) && options->frame >= 0.0f)
                     return true;
                 error = "--frame takes a frame number, not \"" + value + "\"";
                 return false;
             }},
            {"--background", "FILE", "show the background FILE (e.g. background/background.xml), every layer",
             [options](const std::string& value, std::string&)
             {
                 options->background = DataPath(value);
                 return true;
             }},
            {"--cafe", "N", "show the cafe of a day with the first N machines of the shop bought (0 to 15)",
             [options](const std::string& value, std::string& error)
             {
                 std::uint32_t machines = 0;
                 // Parsing into an unsigned type refuses a minus sign, and a number too large for
                 // 32 bits gives an error instead of wrapping. The upper limit of the shop is not
                 // checked here.
                 const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), machines);
                 if (failure == std::errc() && end == value.data() + value.size())
                 {
                     // Set only after a full parse. That it holds a value is what asks for the
                     // café, so "--cafe 0" still shows one, without bought machines.
                     options->cafeMachines = machines;
                     return true;
                 }
                 error = "--cafe takes a number of machines, not \"" + value + "\"";
                 return false;
             }},
            {"--customers", nullptr, "with --cafe: a customer walking in at every place",
             [options](const std::string&, std::string&)
             {
                 // Read only when the café is built, so without --cafe it changes nothing.
                 options->customers = true;
                 return true;
             }},
            {"--credits", nullptr, "show the ending with the credits rising from their start, as the game does",
             [options](const std::string&, std::string&)
             {
                 options->credits = true;
                 return true;
             }},
            {"--font", "NAME", "a line of sample text in the font NAME of the font tables; repeatable, each below the last",
             [options](const std::string& value, std::string&)
             {
                 options->fonts.push_back(value);
                 return true;
             }},
            {"--window", "NAME", "show the window description NAME with every control, over the screens' lists",
             [options](const std::string& value, std::string&)
             {
                 options->window = value;
                 return true;
             }},
            {"--only", "TEXT", "with --window: show only the controls whose path holds TEXT; repeatable",
             [options](const std::string& value, std::string&)
             {
                 // Kept as typed: it is matched as a case-sensitive part of a control's path, not
                 // as a whole path.
                 options->only.push_back(value);
                 return true;
             }},
            {"--place", "PATH[=KEY]@X,Y,W,H",
             "with --window: the control PATH moves to X, Y (y up) with size W x H, as a screen moves it; a "
             "text control shows the text KEY; repeatable",
             [options](const std::string& value, std::string& error)
             {
                 // The parser gives no reason for a failure, so one message showing the expected
                 // form covers every malformed value.
                 const std::optional<PreviewOptions::PlacedControl> placed = ParsePlacedControl(value);
                 if (placed)
                 {
                     options->placed.push_back(*placed);
                     return true;
                 }
                 error = "--place takes PATH[=KEY]@X,Y,W,H, not \"" + value + "\"";
                 return false;
             }},
            {"--balloon", "CHARACTER:KIND=KEY",
             "show the story balloon of CHARACTER (main_menu, build) and KIND (0 to 4) with the text KEY laid out "
             "in its text area, as the hub and the house show it; repeatable",
             [options](const std::string& value, std::string& error)
             {
                 const std::optional<PreviewOptions::ShownBalloon> balloon = ParseShownBalloon(value);
                 if (balloon)
                 {
                     options->balloons.push_back(*balloon);
                     return true;
                 }
                 error = "--balloon takes CHARACTER:KIND=KEY with KIND 0 to 4, not \"" + value + "\"";
                 return false;
             }},
            {"--disable", "PATH", "with --window: the button PATH shows its disabled state; repeatable",
             [options](const std::string& value, std::string&)
             {
                 // The path is given without the description's name, which the scene puts in front
                 // when it looks the button up.
                 options->disabled.push_back(value);
                 return true;
             }}};
}

} // namespace

// The same object is filled from two sides: the shared options through the base class reference,
// and the preview's own through the pointer held by the table's handlers. On failure the partly
// filled options are dropped and `error` is left for the caller to print.
std::optional<PreviewOptions> ParsePreviewOptions(const std::vector<std::string>& arguments,
                                                  std::string& error)
{
    PreviewOptions options;
    if (!Programs::ParseProgramOptions(arguments, PreviewExtras(&options), options, error))
        return std::nullopt;
    return options;
}

// No handler runs for the usage text, so the table is built without an options object.
std::string PreviewUsage()
{
    return Programs::ProgramUsage("pastrino-preview", PreviewExtras(nullptr));
}

} // namespace Preview
