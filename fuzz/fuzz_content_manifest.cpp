// Fuzz target of the content builder's manifest reader: the input is the root manifest of a content folder
// that also holds an area manifest, a drawing, a hand-written document and a key file; it is read with its
// includes and built.
#include "ContentBuildFuzz.h"

#include <string>

namespace
{

const std::string kDrawing =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><circle id=\"dot\" cx=\"4\" "
    "cy=\"4\" r=\"3\" fill=\"#ef7b62\" stroke=\"#2e2433\"/></svg>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_manifest");
    folder.Build(
        {{"manifest.xml", std::string(reinterpret_cast<const char*>(data), size)},
         {"area/manifest.xml", "<content><picture out=\"area/dot.png\" width=\"8\" height=\"8\" "
                               "svg=\"area/dot.svg\" element=\"dot\"/></content>"},
         {"area/dot.svg", kDrawing},
         {"list.xml", "<resources><!-- the dot --><model name=\"dot\" file_name=\"dot.nvm\"/></resources>"},
         {"texts.xml", "<texts><title><en text=\"Title\"/></title></texts>"}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        TextInput("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- The root: one area and two recipes. "
                  "-->\n<content>\n"
                  "  <include file=\"area/manifest.xml\"/>\n"
                  "  <document out=\"ui/list.xml\" source=\"list.xml\"/>\n"
                  "  <text-table out=\"ui/texts.xml\" default-out=\"ui/default_texts.xml\"><source "
                  "file=\"texts.xml\"/>"
                  "</text-table>\n</content>\n"),
        TextInput(
            "<content><picture out=\"a.png\" width=\"4\" height=\"4\"><fill colour=\"#ff000080\"/></picture>"
            "<material out=\"a.srf\" blend=\"alpha\"><stage colour=\"a.png\" "
            "address=\"clamp\"/></material></content>"),
        TextInput("<content><include file=\"../outside.xml\"/><!-- a \"quoted\" comment --></content>"),
    };
}
