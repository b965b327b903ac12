/// @file
/// XML documents written by hand (backgrounds, resource lists): copied byte
/// for byte from the content folder once the engine's own reader accepts them.
#include "Builders.h"

#include <fstream>
#include <iterator>

namespace Content
{

std::string ReadSourceText(const ContentBuild& build, const std::string& source)
{
    std::ifstream in(build.SourceFile(source), std::ios::binary);
    if (!in)
        throw RecipeError("cannot read \"" + source + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BuildDocument(const Recipe& recipe, ContentBuild& build)
{
    const std::string source = recipe.Text("source");
    const std::string bytes = ReadSourceText(build, source);
    ParseNamedXml(source, bytes);
    build.Emit(recipe, recipe.Text("out"), Bytes(bytes.begin(), bytes.end()));
}

} // namespace Content
