// Fuzz target of the content builder's music recipe: the input is an ABC score whose header (one metre and
// tempo, General MIDI programs, drum patterns) the builder reads and counts a looping track's length from
// before the converter runs; here the converter then stops every build.
#include "ContentBuildFuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_score");
    folder.Build(
        {{"tune.abc", std::string(reinterpret_cast<const char*>(data), size)},
         {"manifest.xml", "<content><music out=\"audio/music/tune.ogg\" score=\"tune.abc\" loop=\"true\" "
                          "bars=\"4\"/></content>"}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        TextInput(
            "X:1\nT:Shore\nM:4/4\nL:1/8\nQ:1/4=120\n%%MIDI program 1 24\n%%MIDI drum dzdd 36 38 36 100 80 "
            "90\n"
            "%%MIDI gchord fzfz\nK:G\n\"G\"G2B2 d2B2|\"C\"c2e2 g2e2|\"D\"d2f2 a2f2|\"G\"g8|\n"),
        TextInput("X:2\nM:C|\nQ:3/8=90\nK:C\nC4 E4|\n"),
        TextInput("X:3\nM:3/4\nM:6/8\nQ:1/4=0\n%%MIDI program 128\nK:D\n"),
    };
}
