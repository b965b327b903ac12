/*
 * Builds small vector drawings through the content builder and loads what comes out with the
 * engine's own classes, so that drawing, written file and loader are checked against each other.
 * The scene fixture writes its sources into a temporary folder, runs the build, and then starts
 * and publishes the file service through which models, pictures and materials are read back. The
 * remaining recipes get a folder and manifest of their own, and their binary files are read field
 * by field in file order. Failing inputs are run the same way and must end with status 1 and a
 * message naming the recipe and the reason. Two last tests hand the fixture's built folder to the
 * preview program and compare its screenshot with a reference picture.
 */
#include "ContentData.h"

#include "core/BinaryValues.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/VersionedFileHeader.h"
#include "platform/PathTranslation.h"
#include "render/AnimationControl.h"
#include "render/GeometryBuffers.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ShaderDescriptor.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <span>
#include <utility>

namespace
{

using ContentTest::RunBuilder;

/// The data-relative engine path of a scene file.
std::string EnginePath(std::string name, const char* extension)
{
    std::replace(name.begin(), name.end(), '/', '\\');
    return "objects\\" + name + "." + extension;
}

/// Two drawn groups (one animated with a turning hand, one a bar wiped from its left edge, one a lid that
/// moves with a knob turning on it) and a marker in a hidden layer, in GUI units with y down.
const char* const kScene =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 800 600" width="800" height="600">
  <g data-name="room/table">
    <rect x="100" y="400" width="200" height="100" rx="6" fill="#c08040" stroke="#302020" stroke-width="2"/>
  </g>
  <g data-name="room/clock/model" data-frames="25" data-fps="10">
    <circle cx="600" cy="100" r="50" fill="#f0e8d0"/>
    <g data-part="hand" data-pivot="600 100" data-track="turn 0:0 24:360">
      <rect x="598" y="60" width="4" height="40" fill="#302020"/>
    </g>
  </g>
  <g data-name="ui/bar" data-frames="11">
    <g data-part="fill" data-track="wipe left 0:0 10:1">
      <rect x="300" y="20" width="100" height="10" fill="#40a040"/>
    </g>
  </g>
  <g data-name="room/lid" data-frames="3" data-track="move 0:0,0 2:0,-20">
    <rect x="500" y="300" width="60" height="10" fill="#8080c0"/>
    <g data-part="knob" data-pivot="530 300" data-track="turn 0:0 2:90">
      <rect x="528" y="290" width="4" height="10" fill="#302020"/>
    </g>
  </g>
  <g data-name="room/girl">
    <g data-character="girl" data-pose="hello" data-frame="2" transform="translate(50 60) scale(2) "/>
  </g>
  <g data-name="room/girl_standing">
    <g data-character="girl" transform="translate(50 60) scale(2) "/>
  </g>
  <g style="display:none">
    <rect data-name="room/place_01" data-marker="1" x="400" y="300" width="50" height="40" fill="#ff0000"/>
  </g>
</svg>
)";

/// A story character of two parts, drawn under a transform as the real figures are: a body (10, 20) to (40, 60)
/// and an arm (40, 20) to (80, 24) on it, turning about its shoulder (40, 22), both in the cell's units. Its pose
/// "hello" turns the arm down by frame 2; "stand" keeps it still.
void WriteFigure(const TestSupport::TempFolder& temp)
{
    // The shapes sit inside scale(2), so the body's x 5 to 20 and y 10 to 30 come out as 10 to 40
    // and 20 to 60. The arm's data-pivot is already in the outer units: 40 22 is the middle of the
    // arm's left edge after scaling, which would be 20 11 inside the scale. Mixing the two units
    // up would swing the arm about a point off the body.
    temp.Write("story/girl.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 300\">"
               "<g id=\"girl-body\" data-part=\"body\"><g transform=\"scale(2)\" fill=\"#40a040\">"
               "<rect x=\"5\" y=\"10\" width=\"15\" height=\"20\"/>"
               "<g id=\"girl-arm\" data-part=\"arm\" data-pivot=\"40 22\">"
               "<rect x=\"20\" y=\"10\" width=\"20\" height=\"2\"/></g></g></g></svg>");
    // A scene asks for a character and a pose, and the two joined make the sheet's file name: girl
    // and hello lead to girl_hello, the one place here where "hello" is written. The hello track
    // reaches 90 degrees at frame 2 and returns to 0 by frame 7, so only a build that honours
    // data-frame="2" shows the arm straight down. The stand sheet has neither frames nor keys.
    temp.Write("poses.xml",
               "<content><pose-sheet out=\"ui/characters/girl_hello.png\" svg=\"story/girl.svg\" net=\"4 2\" "
               "frames=\"8\"><key part=\"arm\" track=\"turn 0:0 2:90 7:0\"/></pose-sheet>"
               "<pose-sheet out=\"ui/characters/girl_stand.png\" svg=\"story/girl.svg\" net=\"4 2\"/></content>");
}

/// The colours the test drawings use.
void WritePalette(const TestSupport::TempFolder& temp)
{
    // A colour missing from this list stops a build, as the #123456 case below expects, so a new
    // colour in a test drawing has to be added here as well. Black is listed although no drawing
    // names it: SVG paints a shape without a fill black, and the bad drawings' square has none.
    std::string palette = "<palette>";
    int number = 0;
    // The running number gives each entry a name of its own, c0 to c6; the drawings refer to
    // colours by value, not by these names.
    for (const char* colour : {"#c08040", "#302020", "#f0e8d0", "#40a040", "#8080c0", "#ff0000", "#000000"})
        palette += "<colour name=\"c" + std::to_string(number++) + "\" value=\"" + colour + "\"/>";
    temp.Write("style/palette.xml", palette + "</palette>");
}

// Each test starts from a fresh folder holding a finished build of the scene, with the file
// service already published, so a test body only loads and compares. Tests may write into the
// folder without touching one another.
class SceneBuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WritePalette(temp);
        temp.Write("scene.svg", kScene);
        WriteFigure(temp);
        // Maps the model names to the files the scene recipe writes. The tests that load models go
        // by path and do not need it; the preview does, since it is given names such as
        // room/clock/model.
        temp.Write("list.xml",
                   "<resources><model name=\"room/table\" file_name=\"room\\table.nvm\"/>"
                   "<model name=\"room/clock/model\" file_name=\"room\\clock\\model.nvm\"/>"
                   "<model name=\"room/lid\" file_name=\"room\\lid.nvm\"/>"
                   "<model name=\"room/girl\" file_name=\"room\\girl.nvm\"/>"
                   "<model name=\"room/girl_standing\" file_name=\"room\\girl_standing.nvm\"/>"
                   "<model name=\"ui/bar\" file_name=\"ui\\bar.nvm\"/>"
                   "<model name=\"room/place_01\" file_name=\"room\\place_01.nvm\"/></resources>");
        // A second list for the background test: the model is called table inside a layers
        // element, and points at the same table.nvm that the first list calls room/table.
        temp.Write("layers.xml", "<resources><layers><model name=\"table\" file_name=\"room\\table.nvm\"/>"
                                 "</layers></resources>");
        // The prefix "layers" and the name "table" together lead to the entry of the list above,
        // so the three spellings have to change together.
        temp.Write("background.xml",
                   "<background resources_prefix=\"layers\"><model name=\"table\"/></background>");
        // The scene's out folder is the "objects" that EnginePath puts in front of each name;
        // changing one without the other leaves Load looking in the wrong place.
        temp.Write("manifest.xml",
                   "<content><scene svg=\"scene.svg\" out=\"objects\" poses=\"poses.xml\"/>"
                   "<document out=\"objects/list.xml\" source=\"list.xml\"/>"
                   "<document out=\"objects/layers.xml\" source=\"layers.xml\"/>"
                   "<document out=\"objects/background.xml\" source=\"background.xml\"/></content>");
        const auto [status, output] =
            RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "data").string());
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to load
        // files from a build that failed.
        ASSERT_EQ(status, 0) << output;
        // The file service looks at the folder when it starts.
        files = std::make_unique<Nerovane::FileManager>("", 0, temp.DrivePath(), true);
        // Loading a model takes no file service as an argument, so the published one has to be in
        // place before the first Load.
        Nerovane::MessageManager::Publish(&log);
        Nerovane::FileManager::Publish(files.get());
    }

    // Takes the scene's data-name, such as "room/lid". The caller owns the model, which as a local
    // of the test is gone before the fixture's manager and files are.
    std::unique_ptr<Nerovane::Model> Load(const std::string& name)
    {
        return models.LoadModel(EnginePath(name, "nvm"), 0, false);
    }

    // Reads the whole file into memory first, since the decoder works on a stream over bytes. The
    // stream is used while the bytes are still in scope; the decoded picture is left in the
    // caller's image.
    void ReadPicture(const std::string& name, Nerovane::Image& image)
    {
        const std::unique_ptr<Nerovane::FileBinary> file =
            files->OpenFile("data\\" + EnginePath(name, "png"), false);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->GetSize()));
        file->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
        Nerovane::BufferImageStream stream(bytes);
        EXPECT_TRUE(image.LoadFromStream(stream, name + ".png", true));
    }

    // Declared first and so destroyed last: members go in reverse order, the models before the
    // file service, that before the log, and the folder after them all. Keep this order when
    // adding a member.
    TestSupport::TempFolder temp;
    Nerovane::MessageManager log{"", "", "Test", false, false};
    // A pointer rather than a plain member, because the service must be made after the build has
    // filled the folder, which happens in SetUp and not at construction.
    std::unique_ptr<Nerovane::FileManager> files;
    Nerovane::ModelManager models;
};

/// The box in GUI units (y up) against the drawing's box (y down), within a texel's margin.
void ExpectBox(const Nerovane::BoundingBox& box, float left, float top, float right, float bottom,
               float margin)
{
    // The arguments are in the drawing's order and direction, top above bottom with y growing
    // downwards on a picture 600 high. The flip swaps the two: a table from 399 to 501 down has
    // localMin.y 600 - 501 = 99 and localMax.y 600 - 399 = 201.
    EXPECT_NEAR(box.localMin.x, left, margin);
    EXPECT_NEAR(box.localMax.x, right, margin);
    EXPECT_NEAR(box.localMin.y, 600.0f - bottom, margin);
    EXPECT_NEAR(box.localMax.y, 600.0f - top, margin);
}

/// The box of one part's four vertices at a frame.
Nerovane::BoundingBox PartBox(const Nerovane::Model& model, std::uint32_t frame, std::uint32_t part)
{
    // This is the number of vertices in one frame, not in the whole animation; it is the stride
    // from a frame to the next in vertexFrames.
    const std::uint32_t count = model.vertexBuffer->vertexCount;
    // Starts inside out, with the minimum far above any coordinate and the maximum far below, so
    // the first vertex sets both corners.
    Nerovane::BoundingBox box{{1e9f, 1e9f, 0}, {-1e9f, -1e9f, 0}};
    for (std::uint32_t k = 0; k < 4; ++k)
    {
        // Frames lie one after another, and within a frame each part has four vertices in a row.
        // For the clock with 8 vertices, part 1 at frame 6 begins at 6 * 8 + 1 * 4 = 52.
        const Nerovane::Vector3& p = model.vertexFrames[std::size_t(frame) * count + part * 4 + k].position;
        box.localMin = {std::min(box.localMin.x, p.x), std::min(box.localMin.y, p.y), 0};
        box.localMax = {std::max(box.localMax.x, p.x), std::max(box.localMax.y, p.y), 0};
    }
    return box;
}

} // namespace

TEST_F(SceneBuild, GroupsAndMarkersArePlacedWhereTheyAreDrawn)
{
    const std::unique_ptr<Nerovane::Model> table = Load("room/table");
    EXPECT_EQ(table->vertexBuffer->vertexCount, 4u);
    // The rectangle runs from 100 to 300 and 400 to 500, and its stroke of 2 reaches one unit past
    // the path on each side, so the box includes the ink and not just the shape.
    ExpectBox(table->box, 99.0f, 399.0f, 301.0f, 501.0f, 1.0f);
    Nerovane::Image picture;
    ReadPicture("room/table", picture);
    // 202 x 102 units plus a texel's margin at 1.28 texels per unit, up to powers of two.
    EXPECT_EQ(picture.width, 512u);
    // 102 units at 1.28 are about 131 texels, over 128 and so rounded up to 256; the width's 202
    // units make about 259, just over 256, hence 512.
    EXPECT_EQ(picture.height, 256u);
    // The corner outside the rounded rectangle is transparent, with the ink's colour bled under it.
    ASSERT_EQ(picture.BytesPerPixel(), 4u);
    // Rows are kept bottom-up, so the last row is the top one and its first pixel the top-left
    // corner. The colour under a transparent texel matters because filtering mixes neighbouring
    // texels: a foreign colour there would show as a fringe around the outline. The stroke is
    // #302020, which gives the expected red 0x30 and green 0x20.
    const std::uint8_t* corner = picture.Row(picture.height - 1);
    EXPECT_EQ(corner[3], 0u);
    EXPECT_NEAR(corner[0], 0x30, 8);
    EXPECT_NEAR(corner[1], 0x20, 8);

    const std::unique_ptr<Nerovane::Model> marker = Load("room/place_01");
    // The marker lies in a layer with display:none and still becomes a model. Its margin is 0.01
    // where the table's is 1: its box must be the rectangle as written, with nothing added for ink
    // or texels.
    ExpectBox(marker->box, 400.0f, 300.0f, 450.0f, 340.0f, 0.01f);
    Nerovane::Image clear;
    ReadPicture("room/place_01", clear);
    // The rectangle is filled red in the drawing, yet no texel of its picture may be visible; the
    // fourth byte of a pixel is its alpha.
    for (std::uint32_t row = 0; row < clear.height; ++row)
        for (std::uint32_t x = 0; x < clear.width; ++x)
            EXPECT_EQ(clear.Row(row)[x * 4 + 3], 0u);

    for (const char* name : {"room/table", "room/place_01"})
    {
        // Material, model and picture share one path and differ in their extension. The material
        // is opened without data\, but the picture name stored inside it carries the prefix, which
        // the comparison below spells out.
        const Nerovane::ShaderDescriptor material(EnginePath(name, "srf"));
        EXPECT_EQ(material.flags & 1u, 1u) << name;
        ASSERT_EQ(material.stageCount, 1u);
        std::vector<std::string> files;
        material.GetStageFileNames(0, files);
        EXPECT_EQ(files, (std::vector<std::string>{"data\\" + EnginePath(name, "png"), ""}));
    }
    // The path is what EnginePath("room/place_01", "srf") gives. Besides its clear picture, the
    // marker's material must have 0 as the fourth component of its first colour.
    EXPECT_EQ(Nerovane::ShaderDescriptor("objects\\room\\place_01.srf").colours[0].w, 0.0f);
}

TEST_F(SceneBuild, PartsFollowTheirKeysAndParents)
{
    const std::unique_ptr<Nerovane::Model> clock = Load("room/clock/model");
    // Fatal, because the next lines reach through this pointer. Frame count and speed come from
    // the group's data-frames="25" and data-fps="10".
    ASSERT_TRUE(clock->animation);
    EXPECT_EQ(clock->animation->frameCount, 25u);
    EXPECT_EQ(clock->animation->speed, 10.0f);
    EXPECT_EQ(clock->frameBoxes.size(), 25u);
    // Two parts of four vertices: the group's own drawing, the face, is part 0, and the hand
    // nested in it is part 1. PartBox relies on this numbering.
    ASSERT_EQ(clock->vertexBuffer->vertexCount, 8u);
    // The face stays; the hand points up at frame 0 and right a quarter turn later, turning about the pivot.
    ExpectBox(PartBox(*clock, 0, 0), 550.0f, 50.0f, 650.0f, 150.0f, 1.0f);
    ExpectBox(PartBox(*clock, 0, 1), 598.0f, 60.0f, 602.0f, 100.0f, 1.0f);
    // The track runs 360 degrees over frames 0 to 24, 15 a frame, so frame 6 is at 90 and frame 12
    // at 180. The hand's 40 units above the pivot (600, 100) then reach from x 600 to 640, and its
    // width of 4 becomes the height 98 to 102.
    ExpectBox(PartBox(*clock, 6, 1), 600.0f, 98.0f, 640.0f, 102.0f, 1.0f);
    ExpectBox(PartBox(*clock, 12, 1), 598.0f, 100.0f, 602.0f, 140.0f, 1.0f);

    // The bar's fill grows from its left edge with its texture, so the picture is never squeezed.
    const std::unique_ptr<Nerovane::Model> bar = Load("ui/bar");
    // The group holds nothing but its fill part, so there are four vertices a frame and the
    // texture check below can index frames by 4.
    ASSERT_EQ(bar->vertexBuffer->vertexCount, 4u);
    // Measured from the drawn left edge at 300 and not from the box's own minimum: a fill growing
    // from the right would keep its maximum at 400 and fail at frame 0.
    const auto width = [&](std::uint32_t frame) { return PartBox(*bar, frame, 0).localMax.x - 300.0f; };
    EXPECT_NEAR(width(0), 0.0f, 1.0f);
    EXPECT_NEAR(width(5), 50.0f, 1.0f);
    EXPECT_NEAR(width(10), 100.0f, 1.0f);
    const auto& frames = bar->vertexFrames;
    // Vertices 0 and 1 of the part lie at its two sides. At frame 5 half the width must also span
    // half the texture; a fill that merely shrank would keep the full span at each frame.
    EXPECT_NEAR(frames[5 * 4 + 1].u - frames[5 * 4].u, (frames[10 * 4 + 1].u - frames[10 * 4].u) / 2, 0.01f);

    // The knob rides on the lid (raised 20 units) and turns a quarter about its pivot on the lid's edge.
    const std::unique_ptr<Nerovane::Model> lid = Load("room/lid");
    // Before any movement the knob stands 10 units above its pivot (530, 300).
    ExpectBox(PartBox(*lid, 0, 1), 528.0f, 290.0f, 532.0f, 300.0f, 1.0f);
    ExpectBox(PartBox(*lid, 2, 0), 500.0f, 280.0f, 560.0f, 290.0f, 1.0f);
    // The lid's move takes the pivot from (530, 300) to (530, 280), and the quarter turn lays the
    // knob to the right of it: x 530 to 540, y 278 to 282. Turning about the unmoved pivot would
    // leave it 20 units too low.
    ExpectBox(PartBox(*lid, 2, 1), 530.0f, 278.0f, 540.0f, 282.0f, 1.0f);
    // A frame's box encloses all its parts: the knob sets the top at 278, the lid the other three
    // sides.
    ExpectBox(lid->frameBoxes[2], 500.0f, 278.0f, 560.0f, 290.0f, 1.0f);
}

TEST_F(SceneBuild, ACharacterIsDrawnAtTheChosenFrameOfItsPoseWhereItsGroupPlacesIt)
{
    // Doubled and moved by (50, 60): at frame 2 of "hello" the arm hangs down from its shoulder, (38, 22) to
    // (42, 62) under the body (10, 20) to (40, 60); standing, it points out to (80, 24).
    ExpectBox(Load("room/girl")->box, 70.0f, 100.0f, 134.0f, 184.0f, 1.0f);
    // This group names neither pose nor frame, so it gets the pose "stand", the one the "nobody"
    // case below reports as missing. Body and arm together span (10, 20) to (80, 60); 80 * 2 + 50
    // = 210 and 60 * 2 + 60 = 180. For the pose above the reach is (42, 62), giving 134 and 184.
    ExpectBox(Load("room/girl_standing")->box, 70.0f, 100.0f, 210.0f, 180.0f, 1.0f);
}

TEST(SceneBuilder, BadDrawingsStopTheBuildNamingFileAndRecipe)
{
    const auto group = [](const std::string& inside)
    { return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 600\">\n" + inside + "\n</svg>"; };
    const std::string square = "<rect x=\"1\" y=\"1\" width=\"9\" height=\"9\"/>";
    const struct
    {
        std::string svg;
        std::string reason;
    } cases[] = {
        {"<svg viewBox=\"0 0 800 600\">\n<g data-name=\"a\">\n<rect></g></svg>", "line 3: "},
        {group("<g>" + square + "</g>"), "no element of \"bad.svg\" carries data-name"},
        {"<svg><g data-name=\"a\">" + square + "</g></svg>", "no <svg> with a viewBox"},
        {group("<path data-name=\"a\" d=\"M0 0L9 9\"/>"), "data-name belongs on a <g>"},
        {group("<g data-name=\"a\"/>"), "the group draws nothing"},
        {group("<g data-name=\"a\">" + square + "</g><g data-name=\"a\">" + square + "</g>"),
         "names \"a\" twice, at lines 2 and 2"},
        {group("<g data-name=\"a\" data-marker=\"1\">" + square + "</g>"),
         "a marker (data-marker=\"1\") is a <rect>"},
        {group("<g data-name=\"a\" data-frames=\"10\" data-track=\"turn 0:0 10:90\">" + square + "</g>"),
         "key \"10:90\" lies beyond the animation's 10 frames (0 to 9)"},
        {group("<g data-name=\"a\" data-frames=\"10\" data-track=\"spin 0:0\">" + square + "</g>"),
         "unknown track \"spin\""},
        {group("<g data-name=\"a\" data-frames=\"10\" data-track=\"move 0:1 5:2,3\">" + square + "</g>"),
         "key \"0:1\" is not frame:x,y"},
        {group("<g data-name=\"a\" data-frames=\"10\" data-track=\"turn 5:0 2:9\">" + square + "</g>"),
         "not in increasing frame order"},
        {group("<g data-name=\"a\" data-frames=\"0\">" + square + "</g>"),
         "data-frames=\"0\"> at line 2 is no whole"},
        {group("<g data-name=\"a\" data-pivot=\"3\">" + square + "</g>"), "is not two numbers"},
        {group("<g data-name=\"a\"><g data-part=\"b\" data-frames=\"3\">" + square + "</g></g>"),
         "frames belong on the group that carries data-name"},
        {group("<g data-name=\"a\"><rect width=\"9\" height=\"9\" fill=\"#123456\"/></g>"),
         "\"bad.svg\" line 2: the colour #123456 is not in the palette"},
        {group("<g data-name=\"a\">" + square + "<g data-character=\"nobody\"/></g>"),
         "<g data-character=\"nobody\"> at line 2: the character \"nobody\" has no pose \"stand\" in \"poses.xml\""},
        {group("<g data-name=\"a\">" + square + "<g data-character=\"girl\" data-pose=\"dance\"/></g>"),
         "<g data-character=\"girl\"> at line 2: the character \"girl\" has no pose \"dance\" in \"poses.xml\""},
        {group("<g data-name=\"a\">" + square + "<g data-character=\"girl\" data-pose=\"hello\" data-frame=\"8\"/></g>"),
         "data-frame=\"8\" is no frame of the pose's 8 (0 to 7)"},
        {group("<g data-name=\"a\">" + square + "<g data-character=\"girl\">" + square + "</g></g>"),
         "a character is drawn into an empty <g>"},
    };
    TestSupport::TempFolder temp;
    WritePalette(temp);
    // The cases that name a character need a real figure and pose list; otherwise they would fail
    // for the missing file and not for the unknown pose, the frame beyond 7 or the filled group.
    WriteFigure(temp);
    temp.Write("manifest.xml", "<content><scene svg=\"bad.svg\" out=\"objects\" poses=\"poses.xml\"/></content>");
    for (const auto& c : cases)
    {
        // Only the drawing changes between cases; the manifest, palette and poses stay as written
        // above. The trace prints the drawing that failed.
        SCOPED_TRACE(c.svg);
        temp.Write("bad.svg", c.svg);
        const auto [status, output] =
            RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out" / "data").string());
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("recipe 1 <scene out=\"objects\">: "), std::string::npos) << output;
        // Checked apart from the reason, since not all the fragments above contain the file's
        // name.
        EXPECT_NE(output.find("\"bad.svg\""), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        // The output was to go to out/data. A failed build must not leave even the outer folder,
        // and since the folder is shared by the cases, a leftover would also fail those that
        // follow.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out"));
    }
}

TEST(PagePackRecipe, EveryNamedGroupIsAPictureOfItsDrawnSizeOnThePages)
{
    TestSupport::TempFolder temp;
    WritePalette(temp);
    temp.Write("house.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 600\">"
               "<g data-name=\"Upgrade_Roof\"><rect x=\"10.5\" y=\"20\" width=\"100\" height=\"40\" "
               "fill=\"#c08040\"/></g>"
               "<g data-name=\"upgrade_door\"><rect x=\"300\" y=\"300\" width=\"30\" height=\"60\" "
               "fill=\"#8080c0\"/></g></svg>");
    temp.Write("manifest.xml", "<content><page-pack svg=\"house.svg\" out=\"house/textures\"/></content>");
    const auto [status, output] =
        RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "data").string());
    ASSERT_EQ(status, 0) << output;
    Nerovane::MessageManager log{"", "", "Test", false, false};
    Nerovane::FileManager files("", 0, temp.DrivePath(), true);
    const std::unique_ptr<Nerovane::FileBinary> file =
        files.OpenFile("data\\house\\textures\\texture_pack.tpf", false);
    // From here on the reads must follow the file's layout exactly, as each one moves the
    // position: header, two numbers, then one record per picture. The second number counts the
    // records and is asserted because the loop depends on it.
    Nerovane::ReadVersionedFileHeaderAnyVersion(*file, "GFTPF", "texture_pack.tpf");
    EXPECT_EQ(Nerovane::ReadValue<std::uint32_t>(*file), 1u);
    ASSERT_EQ(Nerovane::ReadValue<std::uint32_t>(*file), 2u);
    std::map<std::string, float> widths;
    for (int i = 0; i < 2; ++i)
    {
        std::string name;
        file->ReadString(name);
        EXPECT_EQ(Nerovane::ReadValue<std::uint32_t>(*file), 0u);
        // A record is a name, a number and four floats. The first and third are the left and right
        // edge across the page, as fractions of its width; the other two are read just to reach
        // the next value. The left edge needs its own statement so that it is read before the
        // right one.
        const float umin = Nerovane::ReadValue<float>(*file);
        Nerovane::ReadValue<float>(*file);
        widths[name] = Nerovane::ReadValue<float>(*file) - umin;
        Nerovane::ReadValue<float>(*file);
    }
    Nerovane::Image page;
    const std::unique_ptr<Nerovane::FileBinary> pageFile =
        files.OpenFile("data\\house\\textures\\texture_pack_0_diffuse.jpg", false);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pageFile->GetSize()));
    pageFile->Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    Nerovane::BufferImageStream stream(bytes);
    ASSERT_TRUE(page.LoadFromStream(stream, "page.jpg", true));
    // One texel per unit, the box rounded out to whole texels: 10.5 to 110.5 covers 101 texels.
    EXPECT_NEAR(widths.at("upgrade_roof") * static_cast<float>(page.width), 101.0f, 0.01f);
    // The door's edges lie on whole units, 300 to 330, so nothing is rounded and it keeps 30
    // texels. Looking up "upgrade_roof" also shows that the drawing's Upgrade_Roof was written in
    // lower case; at() throws if it was not.
    EXPECT_NEAR(widths.at("upgrade_door") * static_cast<float>(page.width), 30.0f, 0.01f);
}

TEST(HouseUpgradesRecipe, EachPictureOfThePackStandsOnItsLowerLeftCornerWhereItWasDrawn)
{
    TestSupport::TempFolder temp;
    WritePalette(temp);
    // A stroked roof (its ink reaches 1.5 units beyond the path) and a door from 300,300 to 330,360, y down.
    temp.Write("house.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 600\">"
               "<g data-name=\"Upgrade_Roof\"><rect x=\"10.5\" y=\"20\" width=\"100\" height=\"40\" "
               "fill=\"#c08040\" stroke=\"#302020\" stroke-width=\"3\"/></g>"
               "<g data-name=\"upgrade_door\"><rect x=\"300\" y=\"300\" width=\"30\" height=\"60\" "
               "fill=\"#8080c0\"/></g></svg>");
    temp.Write("manifest.xml", "<content><house-upgrades svg=\"house.svg\" out=\"house/house_upgrades.hsu\"/>"
                               "</content>");
    const auto [status, output] =
        RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "data").string());
    ASSERT_EQ(status, 0) << output;
    Nerovane::MessageManager log{"", "", "Test", false, false};
    Nerovane::FileManager files("", 0, temp.DrivePath(), true);
    const std::unique_ptr<Nerovane::FileBinary> file = files.OpenFile("data\\house\\house_upgrades.hsu", false);
    EXPECT_EQ(Nerovane::ReadVersionedFileHeaderAnyVersion(*file, "HSUPT", "house_upgrades.hsu").version, 100u);
    ASSERT_EQ(Nerovane::ReadValue<std::uint32_t>(*file), 2u);
    // Mirrors one record of the file in the order it is read below: two names, two floats, two
    // whole numbers.
    struct Placement
    {
        std::string layer, rect;
        float x, y;
        std::uint32_t extra1, extra2;
    };
    std::vector<Placement> placements(2);
    for (Placement& placement : placements)
    {
        file->ReadString(placement.layer);
        file->ReadString(placement.rect);
        placement.x = Nerovane::ReadValue<float>(*file);
        placement.y = Nerovane::ReadValue<float>(*file);
        placement.extra1 = Nerovane::ReadValue<std::uint32_t>(*file);
        placement.extra2 = Nerovane::ReadValue<std::uint32_t>(*file);
    }
    // Nothing may follow the last record, which also shows that the record layout read above has
    // the right length.
    EXPECT_EQ(file->GetPosition(), file->GetSize());
    // The pack's picture of the roof covers texels 9 to 112 across and 18 to 62 down: 600 - 62 = 538.
    EXPECT_EQ(placements[0].layer, "upgrade_roof");
    // Both names of a record are the group's name in lower case, and the records keep the order of
    // the drawing, roof before door.
    EXPECT_EQ(placements[0].rect, "upgrade_roof");
    EXPECT_EQ(placements[0].x, 9.0f);
    EXPECT_EQ(placements[0].y, 538.0f);
    EXPECT_EQ(placements[1].layer, "upgrade_door");
    EXPECT_EQ(placements[1].x, 300.0f);
    // The door's bottom edge is at 360 down, so its lower left corner is at 600 - 360 = 240. The
    // roof's ink runs from 18.5 to 61.5 and is rounded out to 18 and 62 before the flip.
    EXPECT_EQ(placements[1].y, 240.0f);
    // Joined by OR, the four numbers give 0 only if each of them is 0.
    EXPECT_EQ(placements[1].extra1 | placements[1].extra2 | placements[0].extra1 | placements[0].extra2, 0u);
}

TEST(HouseUpgradesRecipe, APartWithoutItsGroupOrANameTheFileCannotHoldStopsTheBuild)
{
    TestSupport::TempFolder temp;
    WritePalette(temp);
    // With the parts attribute, each element under the root names a house part that needs a group
    // of the same name in the drawing.
    temp.Write("upgrades.xml", "<upgrades><upgrade_door cost=\"1\"/><upgrade_roof cost=\"2\"/></upgrades>");
    temp.Write("manifest.xml", "<content><house-upgrades svg=\"house.svg\" out=\"house/house_upgrades.hsu\" "
                               "parts=\"upgrades.xml\"/></content>");
    const auto group = [](const std::string& name)
    { return "<g data-name=\"" + name + "\"><rect x=\"1\" y=\"1\" width=\"9\" height=\"9\" fill=\"#c08040\"/></g>"; };
    const struct
    {
        std::string groups;
        std::string reason;
    } cases[] = {
        {group("upgrade_door"), "\"house.svg\" has no group data-name=\"upgrade_roof\" for the house part of \"upgrades.xml\""},
        {group("upgrade_door") + group("upgrade_roof") + "\n" + group(std::string(256, 'x')),
         "\"house.svg\" line 2: the name is 256 bytes, over the 255 the house upgrades file can store"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        temp.Write("house.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 600\">" + c.groups + "</svg>");
        const auto [status, output] =
            RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out" / "data").string());
        EXPECT_EQ(status, 1);
        // The reason is joined directly to the recipe's prefix, so it must be the start of the
        // message and not just occur somewhere in it.
        EXPECT_NE(output.find("recipe 1 <house-upgrades out=\"house/house_upgrades.hsu\">: " + c.reason),
                  std::string::npos)
            << output;
    }
}

TEST(AnimatedModelRecipe, AModelOfASharedPictureShowsItsCellOfItAndAKeyChangesTheCellFromItsFrameOn)
{
    TestSupport::TempFolder temp;
    // Writes the manifest anew and builds into the same data folder on each call, so the good
    // model is built and loaded before the bad calls further down.
    const auto manifest = [&](const std::string& uv, const std::string& keys)
    {
        temp.Write("manifest.xml", "<content><material out=\"m.srf\"/><model out=\"m.nvmlf\" kind=\"animated\" frames=\"4\" half=\"1 1 0\" uv=\"" +
                                       uv + "\">" + keys + "</model></content>");
        return RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "data").string());
    };
    // Frames 0 and 1 show the model's cell; from the key at frame 2 on, the key's, unblended on the way.
    const auto [status, output] =
        manifest("0.25 0 0.5 1", "<key frame=\"0\"/><key frame=\"2\" uv=\"0.5 0 0.75 1\"/><key frame=\"3\"/>");
    ASSERT_EQ(status, 0) << output;
    Nerovane::MessageManager log{"", "", "Test", false, false};
    Nerovane::FileManager files("", 0, temp.DrivePath(), true);
    // The model manager takes no file service as an argument, so this one is published for the
    // load.
    Nerovane::FileManager::Publish(&files);
    Nerovane::ModelManager models;
    const std::unique_ptr<Nerovane::Model> model = models.LoadModel("m.nvmlf", 0, false);
    // The service is a local of this test; withdrawing it keeps the global pointer from outliving
    // it. The model has been read by now and the checks below use only its own vertices.
    Nerovane::FileManager::Publish(nullptr);
    ASSERT_EQ(model->vertexFrames.size() % 4, 0u);
    // The model has 4 frames, so a quarter of the vertices belong to each; the check above makes
    // sure the division leaves no rest.
    const std::size_t perFrame = model->vertexFrames.size() / 4;
    ASSERT_GT(perFrame, 0u);
    // The left and right edge expected at each frame. Blending towards the key at frame 2 would
    // give 0.375 and 0.625 at frame 1. The values are exact in binary, so they can be compared
    // without a margin.
    const std::pair<float, float> cells[] = {{0.25f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.5f, 0.75f}};
    for (std::size_t frame = 0; frame < 4; ++frame)
    {
        const std::span vertices(model->vertexFrames.data() + frame * perFrame, perFrame);
        // The projection compares vertices by u but returns whole vertices, so the edges are taken
        // from them below.
        const auto [low, high] = std::ranges::minmax(vertices, {}, &Nerovane::FrameVertex::u);
        EXPECT_EQ(std::make_pair(low.u, high.u), cells[frame]) << "frame " << frame;
    }
    // The same range rule is tried in both places a cell can be given, the model's uv and a key's;
    // the 2 lies past the picture's edge at 1.
    for (const auto& [uv, keys] : {std::pair{"0 0 2 1", "<key frame=\"0\"/>"},
                                   std::pair{"0 0 1 1", "<key frame=\"0\" uv=\"0 0 2 1\"/>"}})
    {
        const auto [badStatus, badOutput] = manifest(uv, keys);
        EXPECT_EQ(badStatus, 1);
        EXPECT_NE(badOutput.find("uv \"0 0 2 1\" is not four numbers from 0 to 1"), std::string::npos) << badOutput;
    }
}

TEST_F(SceneBuild, ThePreviewShowsEveryModelInPlaceAtItsFrame)
{
    const std::string shot = (temp.Path() / "shot.png").string();
    // The base is the folder that contains "data", and the list is named relative to that. One
    // frame is run and its screenshot is taken at frame 0, while --frame 6 picks the animation
    // frame the models show.
    std::string command = std::string(NEROVANE_PREVIEW_PROGRAM) + " --headless --frames 1 --base '" +
                          temp.Path().string() +
                          "' --list objects/list.xml --frame 6 --screenshot '0:" + shot + "'";
    for (const char* model : {"room/table", "room/clock/model", "room/lid", "ui/bar", "room/place_01"})
        command += std::string(" --model ") + model;
    // Error output is joined to the normal output so that a failing run prints its messages in the
    // assertion.
    const auto [status, output] = TestSupport::RunCommand(command + " 2>&1");
    ASSERT_EQ(status, 0) << output;
    TestSupport::RgbImage image;
    ASSERT_TRUE(TestSupport::ReadPng(shot, image));
    // The clock's hand a quarter round, the bar six tenths full, the lid on its way up, the marker unseen.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-scene", image, 4));
}

TEST_F(SceneBuild, ThePreviewShowsABackgroundWithModelsOverIt)
{
    const std::string shot = (temp.Path() / "shot.png").string();
    // Both lists are needed: the background finds its table in layers.xml through the prefix, and
    // the clock comes from list.xml.
    const auto [status, output] = TestSupport::RunCommand(
        std::string(NEROVANE_PREVIEW_PROGRAM) + " --headless --frames 1 --base '" + temp.Path().string() +
        "' --list objects/list.xml --list objects/layers.xml --background objects/background.xml --model "
        "room/clock/model --screenshot '0:" +
        shot + "' 2>&1");
    ASSERT_EQ(status, 0) << output;
    TestSupport::RgbImage image;
    ASSERT_TRUE(TestSupport::ReadPng(shot, image));
    // The table as the background's one layer, the clock at frame 0 over it.
    EXPECT_TRUE(TestSupport::MatchesReference("content-builder", "preview-background", image, 4));
}
