/// @file
/// Text tables merged from the key files each area keeps: every file is a
/// "texts" document as the game reads it (keys as nested elements, one
/// element per language holding the "text"); the table keeps the keys in the
/// order they first appear, and writes the same keys to the fallback table.
#include "Builders.h"

#include "core/Error.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace Content
{

namespace
{

/// One step of a key: its texts by language and the steps below it.
struct KeyStep
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::unique_ptr<KeyStep>> steps;

    KeyStep& Step(const std::string& stepName)
    {
        for (const auto& step : steps)
            if (step->name == stepName)
                return *step;
        steps.push_back(std::make_unique<KeyStep>(KeyStep{stepName, {}, {}}));
        return *steps.back();
    }
};

class TextMerge
{
public:
    void Add(const std::string& source, const GameTools::XMLNode& document)
    {
        if (document.GetName() != "texts")
            throw RecipeError("\"" + source + "\" is no texts document");
        for (const auto& child : document.GetAllChildren())
            AddStep(source, *child, "", root);
    }

    std::string Write() const
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts>\n";
        for (const auto& step : root.steps)
            WriteStep(*step, "  ", text);
        return text + "</texts>\n";
    }

private:
    void AddStep(const std::string& source, const GameTools::XMLNode& element, const std::string& above,
                 KeyStep& parent)
    {
        const std::string key = above.empty() ? element.GetName() : above + "/" + element.GetName();
        if (element.GetAllChildren().empty())
            throw RecipeError("\"" + source + "\": the key \"" + key + "\" holds no text");
        KeyStep& step = parent.Step(element.GetName());
        for (const auto& child : element.GetAllChildren())
        {
            const GameTools::XMLValue* value = child->GetAttribute("text", GameTools::XMLSilent);
            if (value == nullptr)
            {
                AddStep(source, *child, key, step);
                continue;
            }
            if (!child->GetAllChildren().empty())
                throw RecipeError("\"" + source + "\": the text of \"" + key + "\" holds elements");
            const std::string entry = key + "\" in \"" + child->GetName();
            const auto [found, added] = origins.emplace(entry, source);
            if (!added)
                throw RecipeError("the key \"" + entry + "\" is in both \"" + found->second + "\" and \"" +
                                  source + "\"");
            step.texts.emplace_back(child->GetName(), value->GetString());
        }
    }

    static void WriteStep(const KeyStep& step, const std::string& indent, std::string& text)
    {
        text += indent + "<" + step.name + ">";
        for (const auto& [language, words] : step.texts)
        {
            // The reader knows no entities: a text holding one kind of quote goes between the other kind.
            const char quote = words.find('"') == std::string::npos ? '"' : '\'';
            if (words.find(quote) != std::string::npos)
                throw RecipeError("the text \"" + words + "\" holds both kinds of quote");
            text += "<" + language + " text=" + quote + words + quote + "/>";
        }
        if (!step.steps.empty())
        {
            text += "\n";
            for (const auto& below : step.steps)
                WriteStep(*below, indent + "  ", text);
            text += indent;
        }
        text += "</" + step.name + ">\n";
    }

    KeyStep root;
    /// "key" in "language" to the file that gave it.
    std::map<std::string, std::string> origins;
};

} // namespace

void BuildTextTable(const Recipe& recipe, ContentBuild& build)
{
    TextMerge merge;
    for (const Recipe& entry : recipe.Children("source"))
    {
        const std::string source = entry.Text("file");
        std::ifstream in(build.SourceFile(source), std::ios::binary);
        if (!in)
            throw RecipeError("cannot read \"" + source + "\"");
        std::unique_ptr<GameTools::XMLNode> document;
        try
        {
            document = ParseXmlBytes({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        }
        catch (const Nerovane::Error& error)
        {
            throw RecipeError("\"" + source + "\": " + error.message);
        }
        catch (const RecipeError& error)
        {
            throw RecipeError("\"" + source + "\": " + error.what());
        }
        merge.Add(source, *document);
    }
    const std::string text = merge.Write();
    build.Emit(recipe, recipe.Text("out"), Bytes(text.begin(), text.end()));
    build.Emit(recipe, recipe.Text("default-out"), Bytes(text.begin(), text.end()));
}

} // namespace Content
