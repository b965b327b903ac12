// Scripted input: the input is read as a script file's text.
#include "FuzzTarget.h"

#include "platform/InputScript.h"

#include <string>
#include <string_view>

// The script is passed as a view with its length, since the input has no terminating zero. The
// result and the error text are dropped: a refused script is a normal outcome here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    Platform::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // The seeds include a comment line, a negative wheel value, one CRLF ending, and a bracket and
    // a single backslash as key names.
    const std::string_view scripts[] = {
        "0 move 400 300\n1 down A\n1 char a\n2 up A\n",
        "# comment\n3 button down left\n4 button up left\n5 wheel -120\n6 tap PRINTSCRN\n",
        "7 focus lost\n8 focus gained\n9 minimize\n10 restore\n11 maximize\n12 close\r\n",
        "13 down ]\n13 char space\n14 up \\\n15 tap NUMPAD_ENTER\n",
    };
    std::vector<FuzzInput> seeds;
    for (const std::string_view script : scripts)
        seeds.emplace_back(script.begin(), script.end());
    return seeds;
}
