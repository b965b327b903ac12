/// @file
/// Material files naming pictures made by earlier recipes.
#include "Builders.h"

#include "formats/MaterialWriter.h"

#include <algorithm>
#include <map>

namespace Content
{

namespace
{

// Turns a recipe into a material record: blend and colours first, then up to two picture stages,
// then one Emit of the finished file. Stage fills each stage record, and the animation mode found
// here also decides its default frame count and speed. Unknown words and impossible counts throw
// before Emit is reached, so a bad recipe emits nothing.
std::uint32_t AnimationMode(const Recipe& stage)
{
    static const std::map<std::string, std::uint32_t> modes{
        {"none", 0}, {"atlas", 1}, {"numbered", 2}, {"numbered-opacity", 3}, {"numbered-both", 4}};
    const std::string name = stage.Text("animation", "none");
    const auto found = modes.find(name);
    if (found == modes.end())
        throw RecipeError("animation \"" + name +
                          "\" is not none, atlas, numbered, numbered-opacity or numbered-both");
    return found->second;
}

std::uint32_t AddressMode(const Recipe& stage)
{
    const std::string address = stage.Text("address", "wrap");
    if (address != "wrap" && address != "clamp")
        throw RecipeError("address \"" + address + "\" is not wrap or clamp");
    return address == "wrap" ? 1 : 0;
}

Formats::MaterialStageRecord Stage(const Recipe& stage, const ContentBuild& build)
{
    Formats::MaterialStageRecord record;
    record.colourFile = stage.Text("colour");
    // The lookup takes the path as the recipe writes it, so it has to come before EnginePath
    // changes the slashes.
    build.Find(record.colourFile);
    record.opacityFile = stage.Text("opacity", "");
    if (!record.opacityFile.empty())
        build.Find(record.opacityFile);
    record.colourFile = EnginePath(record.colourFile);
    record.opacityFile = EnginePath(record.opacityFile);
    record.mode = AnimationMode(stage);
    record.flags = stage.Flag("random-start", false) ? 2u : 0u;
    record.columns = static_cast<std::uint32_t>(stage.Integer("columns", 1, 1, 256));
    record.rows = static_cast<std::uint32_t>(stage.Integer("rows", 1, 1, 256));
    // Both factors are at most 256, so the product is at most 65536 and fits an int.
    const int cells = static_cast<int>(record.columns * record.rows);
    // An atlas plays all its cells unless told otherwise: 4 columns by 2 rows default to 8 frames,
    // "frames" of 6 leaves two cells out, and 9 is refused below. The other modes default to 1 and
    // are not held to the grid.
    record.frameCount =
        static_cast<std::uint32_t>(stage.Integer("frames", record.mode == 1 ? cells : 1, 1, 10000));
    if (record.mode == 1 && record.frameCount > record.columns * record.rows)
        throw RecipeError("an atlas of " + std::to_string(cells) + " cells cannot hold " +
                          std::to_string(record.frameCount) + " frames");
    // Without animation the default is 0; the other modes run at 8 unless the recipe gives a
    // speed.
    record.speed = static_cast<float>(stage.Number("speed", record.mode == 0 ? 0.0 : 8.0));
    record.addressU = record.addressV = AddressMode(stage);
    return record;
}

} // namespace

std::string EnginePath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void BuildMaterial(const Recipe& recipe, ContentBuild& build)
{
    Formats::MaterialRecord material;
    const std::string blend = recipe.Text("blend", "none");
    if (blend != "none" && blend != "alpha")
        throw RecipeError("blend \"" + blend + "\" is not none or alpha");
    // For "none" the flags and both blend factors keep the values the record starts with.
    if (blend == "alpha")
    {
        material.flags = 1;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
    }
    // The order is fixed: the loop below copies by index into the record's colour slots, so
    // swapping two entries here swaps them in the file.
    const Colour colours[4] = {
        recipe.ColourValue("diffuse", {1, 1, 1, 1}), recipe.ColourValue("ambient", {1, 1, 1, 1}),
        recipe.ColourValue("specular", {1, 1, 1, 1}), recipe.ColourValue("emissive", {0, 0, 0, 1})};
    for (int i = 0; i < 4; ++i)
        std::copy(colours[i].begin(), colours[i].end(), material.colours[i]);
    const std::vector<Recipe> stages = recipe.Children("stage");
    // Checked before the stages are built, so a third stage is reported ahead of any mistake
    // inside the stages.
    if (stages.size() > 2)
        throw RecipeError("a material has at most two stages");
    for (const Recipe& stage : stages)
        material.stages.push_back(Stage(stage, build));
    build.Emit(recipe, recipe.Text("out"), Formats::WriteMaterial(material));
}

} // namespace Content
