/// @file
/// The provisions' resource list and the models the café lays its foods out
/// by. Every ingredient of the provisions table gets a quad centred on its
/// origin (its drawing's box); every layer k of every food gets a place
/// "<food>_<k>", a quad stacked by the ingredients' layer rules inside the
/// food's box from (0, 0). A new food therefore needs no drawing of its own.
#include "Builders.h"

#include "formats/MaterialWriter.h"

#include <algorithm>
#include <map>

namespace Content
{

namespace
{

/// How one ingredient sits on a food, in GUI units (y up).
struct LayerRule
{
    float width = 0.0f;
    float height = 0.0f;
    /// Where its drawing begins and ends, below and above its box's centre.
    float low = 0.0f;
    float high = 0.0f;
    /// How far it sinks into the layer below.
    float sink = 0.0f;
    /// Placed at an offset from the food's first layer (a drink in its cup) rather than stacked.
    bool onBase = false;
    float atX = 0.0f;
    float atY = 0.0f;
};

struct Box
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
};

float Float(const Recipe& recipe, const char* name, double fallback)
{
    return static_cast<float>(recipe.Number(name, fallback));
}

std::map<std::string, LayerRule> ReadRules(const GameTools::XMLNode& root)
{
    std::map<std::string, LayerRule> rules;
    for (const Recipe& element : Recipe(root).Children())
    {
        LayerRule rule;
        rule.width = Float(element, "width", 0.0);
        rule.height = Float(element, "height", 0.0);
        if (rule.width <= 0.0f || rule.height <= 0.0f)
            throw RecipeError("the layer rule of " + element.Kind() + " needs a positive width and height");
        rule.low = Float(element, "low", -rule.height / 2.0f);
        rule.high = Float(element, "high", rule.height / 2.0f);
        rule.sink = Float(element, "sink", 0.0);
        const std::string on = element.Text("on", "stack");
        if (on != "stack" && on != "base")
            throw RecipeError("the layer rule of " + element.Kind() + " is on \"" + on +
                              "\", not stack or base");
        rule.onBase = on == "base";
        if (element.Has("at"))
        {
            const std::vector<double> at = element.Numbers("at", 2);
            rule.atX = static_cast<float>(at[0]);
            rule.atY = static_cast<float>(at[1]);
        }
        if (!rules.emplace(element.Kind(), rule).second)
            throw RecipeError("the layer rules name " + element.Kind() + " twice");
    }
    return rules;
}

const LayerRule& RuleOf(const std::map<std::string, LayerRule>& rules, const std::string& ingredient)
{
    const auto found = rules.find(ingredient);
    if (found == rules.end())
        throw RecipeError("the layer rules have no " + ingredient);
    return found->second;
}

/// The boxes of a food's layers in recipe order: the first stands on y = 0, each stacked one on the drawn top
/// of what is below it less its sink, each based one at its offset from the first; all centred across the
/// widest layer.
std::vector<Box> LayOut(const std::vector<const LayerRule*>& layers)
{
    float width = 0.0f;
    for (const LayerRule* rule : layers)
        width = std::max(width, rule->width);
    std::vector<Box> boxes;
    float top = 0.0f;
    float baseY = 0.0f;
    for (const LayerRule* rule : layers)
    {
        float centreY = rule->height / 2.0f;
        if (!boxes.empty())
            centreY = rule->onBase ? baseY + rule->atY : top - rule->sink - rule->low;
        if (boxes.empty())
            baseY = centreY;
        if (boxes.empty() || !rule->onBase)
            top = centreY + rule->high;
        const float centreX = width / 2.0f + rule->atX;
        boxes.push_back({centreX - rule->width / 2.0f, centreY - rule->height / 2.0f,
                         centreX + rule->width / 2.0f, centreY + rule->height / 2.0f});
    }
    return boxes;
}

const GameTools::XMLNode& Child(const GameTools::XMLNode& node, const char* name, const std::string& file)
{
    const GameTools::XMLNode* child = node.GetChild(name, 0);
    if (child == nullptr)
        throw RecipeError("\"" + file + "\" has no <" + name + ">");
    return *child;
}

/// One quad model and the material beside it, which shows `picture`.
void EmitQuad(const Recipe& recipe, ContentBuild& build, const std::string& stem, const Box& box,
              const std::string& picture)
{
    build.Find(picture);
    Formats::MaterialRecord material;
    material.flags = 1;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    Formats::MaterialStageRecord stage;
    stage.colourFile = EnginePath(picture);
    material.stages.push_back(stage);
    build.Emit(recipe, stem + ".srf", Formats::WriteMaterial(material));
    build.Emit(recipe, stem + ".nvm",
               Formats::WriteModel(QuadModel({box.minX, box.minY, 0.0f}, {box.maxX, box.maxY, 0.0f})));
}

class ListWriter
{
public:
    ListWriter(std::string folder, std::string listFolder) : folder(std::move(folder))
    {
        if (this->folder.compare(0, listFolder.size(), listFolder) != 0)
            throw RecipeError("the folder \"" + this->folder + "\" is not below the list's folder \"" +
                              listFolder + "\"");
        relative = EnginePath(this->folder.substr(listFolder.size()));
    }

    void Model(const std::string& name, const std::string& file)
    {
        text += "        <model name=\"" + name + "\" file_name=\"" + relative + EnginePath(file) + "\"/>\n";
    }
    void Shader(const std::string& name, const std::string& file)
    {
        text += "        <shader name=\"" + name + "\" diffuse_file_name=\"" + relative + EnginePath(file) +
                "\" opacity_file_name=\"32bit\"/>\n";
    }
    void Line(const std::string& line) { text += line + "\n"; }
    const std::string& Text() const { return text; }
    const std::string& Folder() const { return folder; }

private:
    std::string folder;
    std::string relative;
    std::string text;
};

void AddIngredients(const Recipe& recipe, ContentBuild& build, const GameTools::XMLNode& ingredients,
                    const std::map<std::string, LayerRule>& rules, ListWriter& list)
{
    list.Line("    <ingredients>\n      <models>");
    for (const auto& element : ingredients.GetAllChildren())
    {
        const std::string& name = element->GetName();
        const LayerRule& rule = RuleOf(rules, name);
        const std::string stem = "ingredients/" + name;
        const std::string picture = list.Folder() + stem + ".png";
        build.Find(list.Folder() + stem + "_selection.png");
        EmitQuad(recipe, build, list.Folder() + stem,
                 {-rule.width / 2.0f, -rule.height / 2.0f, rule.width / 2.0f, rule.height / 2.0f}, picture);
        list.Model(name, stem + ".nvm");
    }
    list.Line("      </models>\n      <shaders>");
    for (const auto& element : ingredients.GetAllChildren())
    {
        const std::string stem = "ingredients/" + element->GetName();
        list.Shader(element->GetName(), stem + ".png");
        list.Shader(element->GetName() + "_selection", stem + "_selection.png");
    }
    list.Line("      </shaders>\n    </ingredients>");
}

void AddFoods(const Recipe& recipe, ContentBuild& build, const GameTools::XMLNode& foods,
              const std::map<std::string, LayerRule>& rules, ListWriter& list)
{
    const std::string clear = recipe.Text("clear");
    list.Line("    <food>");
    for (const auto& food : foods.GetAllChildren())
    {
        std::vector<const LayerRule*> layers;
        for (const auto& layer : food->GetAllChildren())
            layers.push_back(&RuleOf(rules, layer->GetName()));
        const std::vector<Box> boxes = LayOut(layers);
        for (std::size_t k = 0; k < boxes.size(); ++k)
        {
            const std::string name = food->GetName() + "_" + std::to_string(k);
            EmitQuad(recipe, build, list.Folder() + "food/" + name, boxes[k], clear);
            list.Model(name, "food/" + name + ".nvm");
        }
    }
    list.Line("    </food>");
}

} // namespace

void BuildFoodPlaces(const Recipe& recipe, ContentBuild& build)
{
    const std::string out = recipe.Text("out");
    const std::string provisionsPath = recipe.Text("provisions");
    const Bytes& provisionsBytes = build.Find(provisionsPath);
    const std::unique_ptr<GameTools::XMLNode> provisions =
        ParseXmlBytes(std::string(provisionsBytes.begin(), provisionsBytes.end()));
    const std::unique_ptr<GameTools::XMLNode> layerRules =
        ParseXmlBytes(ReadSourceText(build, recipe.Text("layers")));
    const std::map<std::string, LayerRule> rules = ReadRules(*layerRules);

    const std::size_t slash = out.rfind('/');
    ListWriter list(recipe.Text("folder") + "/", slash == std::string::npos ? "" : out.substr(0, slash + 1));
    list.Line("  <provisions>");
    AddIngredients(recipe, build, Child(*provisions, "ingredients", provisionsPath), rules, list);
    AddFoods(recipe, build, Child(*provisions, "food", provisionsPath), rules, list);
    list.Line("  </provisions>");

    // The hand-written part of the list (the served overlay) closes with </resources>; the generated groups
    // go just before it.
    const std::string source = recipe.Text("list");
    std::string text = ReadSourceText(build, source);
    const std::size_t close = text.rfind("</resources>");
    if (close == std::string::npos)
        throw RecipeError("\"" + source + "\" does not close with </resources>");
    text.insert(close, list.Text());
    ParseXmlBytes(text);
    build.Emit(recipe, out, Bytes(text.begin(), text.end()));
}

} // namespace Content
