// Fuzz target of the content builder's drawings: the input is an SVG file that a picture recipe renders
// whole, one of its elements alone and that element's white silhouette, each checked against the palette and
// the style's rules first.
#include "ContentBuildFuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_svg");
    folder.Build(
        {{"drawing.svg", std::string(reinterpret_cast<const char*>(data), size)},
         {"manifest.xml",
          "<content><picture out=\"whole.png\" width=\"16\" height=\"16\" svg=\"drawing.svg\"/>"
          "<picture out=\"part.png\" width=\"8\" height=\"8\" svg=\"drawing.svg\" element=\"part\"/>"
          "<picture out=\"part_selection.png\" width=\"8\" height=\"8\" svg=\"drawing.svg\" element=\"part\" "
          "silhouette=\"true\"/></content>"}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        TextInput(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 40\" width=\"40\" height=\"40\">\n"
            "  <defs><linearGradient id=\"sea\"><stop offset=\"0\" stop-color=\"#ffffff\"/>"
            "<stop offset=\"1\" stop-color=\"#2e2433\"/></linearGradient></defs>\n"
            "  <rect width=\"40\" height=\"20\" fill=\"url(#sea)\"/>\n"
            "  <g id=\"part\" transform=\"translate(10 10)\"><circle cx=\"8\" cy=\"8\" r=\"6\" "
            "fill=\"#ef7b62\" "
            "stroke=\"#2e2433\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>"
            "<path d=\"M4 8 Q8 2 12 8 Z\" fill=\"#ffffff\" fill-opacity=\"0.4\"/></g>\n</svg>\n"),
        TextInput(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><style>.a{fill:#ef7b62}</style>"
            "<rect id=\"part\" class=\"a\" width=\"10\" height=\"10\" rx=\"4\"/></svg>"),
        TextInput("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><text "
                  "id=\"part\">no</text></svg>"),
    };
}
