/// @file
/// A story character drawn into a scene at one frame of one of its poses, so
/// that a panel shows the figure as the pose sheets of the screens show it.
#include "SceneCharacters.h"

#include "Builders.h"
#include "PosedFigure.h"

#include <libxml/tree.h>

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>

namespace Content
{

namespace
{

using Node = SvgDocument::Node;

// Nine significant digits are written in place of the stream's usual six, so large offsets keep
// their fractions. The identity comes out as "matrix(1 0 0 1 0 0)".
std::string SvgMatrix(const Affine& m)
{
    std::ostringstream text;
    text << std::setprecision(9) << "matrix(" << m.a << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.e << ' '
         << m.f << ')';
    return text.str();
}

/// The frames a pose sheet draws: "frames", else every cell of its net.
int SheetFrames(const Recipe& sheet)
{
    const std::vector<double> net = sheet.Numbers("net", 2);
    // A net of 4 by 3 gives 12 frames unless "frames" says otherwise. The product is tested before
    // the cast, and one outside 1 to 4096 falls back to 1.
    const double cells = net[0] * net[1];
    return sheet.Integer("frames", cells >= 1.0 && cells <= 4096.0 ? static_cast<int>(cells) : 1, 1, 4096);
}

// Fills the scene's character groups. Run reads the pose sheets named by the recipe, and Draw
// finds the sheet for each group, poses its figure at one frame and copies the visible parts in.
// The scene is changed in place.
class SceneCharacters
{
public:
    SceneCharacters(SvgDocument& scene, const Recipe& recipe, const ContentBuild& build)
        : scene(scene), recipe(recipe), build(build)
    {
    }

    void Run()
    {
        // The list is taken before anything is copied in, so it holds only the scene's own groups.
        // A scene without any needs no "poses" entry.
        const std::vector<Node> groups = scene.ElementsWith("data-character");
        if (groups.empty())
            return;
        if (!recipe.Has("poses"))
            throw RecipeError("\"" + scene.FileName() + "\" " + SvgDocument::Describe(groups.front(), "data-character") +
                              ": the scene draws characters but names no \"poses\" manifest");
        posesFile = recipe.Text("poses");
        const std::unique_ptr<GameTools::XMLNode> poses = ParseNamedXml(posesFile, ReadSourceText(build, posesFile));
        // Sheets are keyed by the stem of their output file: "figures/guard_stand.png" is found as
        // "guard_stand", the name and pose that Draw joins with an underscore. If two sheets share
        // a stem, the first is kept.
        for (const Recipe& sheet : Recipe(*poses).Children("pose-sheet"))
            sheets.emplace(std::filesystem::path(sheet.Text("out")).stem().string(), sheet);
        for (Node group : groups)
        {
            const std::string where = "\"" + scene.FileName() + "\" " + SvgDocument::Describe(group, "data-character");
            try
            {
                Draw(group);
            }
            catch (const RecipeError& error)
            {
                throw RecipeError(where + ": " + error.what());
            }
        }
    }

private:
    void Draw(Node group)
    {
        // The group must have no child elements, so the figure is all that it shows.
        if (SvgDocument::ElementName(group) != "g" || xmlFirstElementChild(group) != nullptr)
            throw RecipeError("a character is drawn into an empty <g>");
        const std::string name = SvgDocument::Attribute(group, "data-character");
        const std::string pose =
            SvgDocument::Has(group, "data-pose") ? SvgDocument::Attribute(group, "data-pose") : std::string("stand");
        const auto sheet = sheets.find(name + "_" + pose);
        if (sheet == sheets.end())
            throw RecipeError("the character \"" + name + "\" has no pose \"" + pose + "\" in \"" + posesFile + "\"");
        const int frames = SheetFrames(sheet->second);
        const int frame = Frame(group, frames);
        const std::string source = sheet->second.Text("svg");
        // Figures are kept by their drawing's path, so several groups or poses using one drawing
        // check and load it once.
        auto figure = figures.find(source);
        if (figure == figures.end())
            figure = figures.emplace(source, std::make_unique<SvgDocument>(CheckedDrawing(sheet->second, build))).first;
        const PosedFigure posed(*figure->second, source, sheet->second.Children("key"), frames);
        const std::vector<PartAtFrame> placed = posed.At(frame);
        // The placed parts and the figure's parts share their indices. Copies are appended in that
        // order, and SVG paints later elements over earlier ones, so the order decides which part
        // lies in front.
        for (std::size_t i = 0; i < placed.size(); ++i)
            if (placed[i].shown)
                scene.AppendCopy(group, posed.Parts()[i].node, posed.Parts()[i].hidden, SvgMatrix(placed[i].world));
    }

    static int Frame(Node group, int frames)
    {
        if (!SvgDocument::Has(group, "data-frame"))
            return 0;
        const std::string text = SvgDocument::Attribute(group, "data-frame");
        double frame = -1.0;
        // Frames count from 0: a pose of 12 frames takes 0 to 11, and 12 or 2.5 is refused.
        // Without the attribute frame 0 is drawn.
        if (!ParseNumber(text, frame) || frame < 0.0 || frame >= frames || frame != std::floor(frame))
            throw RecipeError("data-frame=\"" + text + "\" is no frame of the pose's " + std::to_string(frames) +
                              " (0 to " + std::to_string(frames - 1) + ")");
        return static_cast<int>(frame);
    }

    SvgDocument& scene;
    const Recipe& recipe;
    const ContentBuild& build;
    std::string posesFile;
    std::map<std::string, Recipe> sheets;
    std::map<std::string, std::unique_ptr<SvgDocument>> figures;
};

} // namespace

void DrawSceneCharacters(SvgDocument& scene, const Recipe& recipe, const ContentBuild& build)
{
    SceneCharacters(scene, recipe, build).Run();
}

} // namespace Content
