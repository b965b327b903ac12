// The configuration's line parser: every line of the input is typed into a
// configuration holding one variable of each type, as the console and the
// file loader do.
#include "FuzzTarget.h"

#include "core/Config.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built anew with its variables for each input, so values set by one input do not carry over
    // into the next.
    Nerovane::Config config("800x600x32", "fuzz", "", false, false, false);
    std::int32_t number = 0;
    float scale = 0.0f;
    bool flag = false;
    std::string text;
    config.RegisterVariable("1", "f_int", Nerovane::ConsoleVariableType::Int, true, &number, true);
    config.RegisterVariable("1.0", "f_float", Nerovane::ConsoleVariableType::Float, true, &scale, true);
    config.RegisterVariable("1", "f_bool", Nerovane::ConsoleVariableType::Bool, true, &flag, true);
    config.RegisterVariable("x", "f_string", Nerovane::ConsoleVariableType::String, true, &text, true);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The bound is inclusive, so an empty input still runs one empty line, and "a\n" runs "a" and
    // then an empty line.
    while (start <= input.size())
    {
        // Without a further newline find returns npos, which min cuts to the input's size; start
        // then becomes size + 1 and ends the loop.
        const std::size_t end = std::min(input.find('\n', start), input.size());
        std::string name;
        config.ExecuteLine(input.substr(start, end - start), &name);
        config.GetValueString(name);
        std::uint32_t width = 0, height = 0, bits = 0;
        // Each whole line also goes straight to the mode parser, whatever variable it names.
        Nerovane::ParseVideoMode(input.substr(start, end - start), &width, &height, &bits);
        config.Update();
        start = end + 1;
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // Among the edge cases, 1e39 exceeds a float's range of about 3.4e38, and 99999999999 does not
    // fit in 32 bits.
    const std::string lines = "\\  F_INT   42 \\\\ remark\n"
                              "f_float 1e39\n"
                              "f_bool true\n"
                              "f_string two  words\n"
                              "v_mode 1024x768x32\n"
                              "exit now\n"
                              "reset_config\n"
                              "unknown 1\n"
                              "\t\n"
                              "f_int\n"
                              "v_mode -5x99999999999xabc\n";
    return {FuzzInput(lines.begin(), lines.end())};
}
