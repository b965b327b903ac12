// Fuzz target of the content builder's text-table recipe: the input is one area's key file, merged with
// another's into the localised and the default table (a key given twice, a malformed file or one that is not
// a key file fails the build).
#include "ContentBuildFuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_text_table");
    folder.Build(
        {{"house/texts.xml", std::string(reinterpret_cast<const char*>(data), size)},
         {"ui/texts.xml", "<texts><game_title><en text=\"Pastrino\"/></game_title>"
                          "<common><back><en text=\"Back\"/></back></common></texts>"},
         {"manifest.xml",
          "<content><text-table out=\"ui/texts/texts.xml\" default-out=\"ui/texts/default_texts.xml\">"
          "<source file=\"ui/texts.xml\"/><source file=\"house/texts.xml\"/></text-table></content>"}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        TextInput(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The lines of the house. -->\n<texts>\n"
            "  <build>\n    <worker_build_cost><en text=\"That makes %COST% coins.\"/></worker_build_cost>\n"
            "    <girl_hello><en text=\"Hello! \xc3\xa9t\xc3\xa9 \xe2\x82\xac\"/></girl_hello>\n  "
            "</build>\n</texts>\n"),
        TextInput("<texts><common><back><en text=\"Again\"/></back></common></texts>"),
        TextInput("<texts><a><en/></a><b text=\"x\"/></texts>"),
    };
}
