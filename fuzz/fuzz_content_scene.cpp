// Fuzz target of the content builder's scene recipe: the input is an SVG scene whose named groups become
// pictures and quad models in place, whose parts follow their key tracks about their pivots, and whose marker
// rectangles in a hidden layer become models of their box.
#include "ContentBuildFuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_scene");
    folder.Build(
        {{"scene.svg", std::string(reinterpret_cast<const char*>(data), size)},
         {"manifest.xml", "<content><scene svg=\"scene.svg\" out=\"objects\" scale=\"0.05\"/></content>"}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        TextInput(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 600" width="800" height="600">
  <g data-name="room/table">
    <rect x="100" y="400" width="200" height="100" rx="6" fill="#ef7b62" stroke="#2e2433" stroke-width="2.5"/>
  </g>
  <g data-name="room/clock/model" data-frames="25" data-fps="10">
    <circle cx="600" cy="100" r="50" fill="#ffffff"/>
    <g data-part="hand" data-pivot="600 100" data-track="turn 0:0 24:360">
      <rect x="598" y="60" width="4" height="40" fill="#2e2433"/>
    </g>
  </g>
  <g data-name="ui/bar" data-frames="11">
    <g data-part="fill" data-track="wipe left 0:0 10:1">
      <rect x="300" y="20" width="100" height="10" fill="#ef7b62"/>
    </g>
  </g>
  <g data-name="room/lid" data-frames="3" data-track="move 0:0,0 2:0,-20">
    <rect x="500" y="300" width="60" height="10" fill="#ef7b62"/>
    <g data-part="knob" data-pivot="530 300" data-track="turn 0:0 2:90">
      <rect x="528" y="290" width="4" height="10" fill="#2e2433"/>
    </g>
  </g>
  <g style="display:none">
    <rect data-name="room/place_01" data-marker="1" x="400" y="300" width="50" height="40" fill="#ffffff"/>
  </g>
</svg>
)"),
        TextInput(
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 600"><g data-name="a" data-frames="6">)"
            R"(<g data-part="p" data-parent="q" data-track="turn 0:0 5:90"><rect width="9" height="9" )"
            R"(fill="#ffffff"/></g></g></svg>)"),
    };
}
