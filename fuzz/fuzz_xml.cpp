// Fuzz target of the XML reader: the input's bytes, taken two at a time as
// UTF-16 little-endian units (the form the scanner sees after decoding), are
// parsed with a null root and into a container, then queried.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/XMLParser.h"

#include <memory>
#include <string>

namespace
{

std::wstring Units(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    return text;
}

FuzzInput Bytes(const std::wstring& text)
{
    FuzzInput bytes;
    for (const wchar_t c : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8 & 0xFF));
    }
    return bytes;
}

void Query(const GameTools::XMLNode* root)
{
    std::vector<GameTools::XMLNode*> found;
    GameTools::XMLNode::SelectNodes(root, "window/widget[type='button']/text", found);
    GameTools::XMLNode::SelectNodes(root, "/[id='a']", found);
    for (const GameTools::XMLNode* node : found)
    {
        float numbers[4] = {};
        node->GetValue().GetFloats(numbers, 4);
        static_cast<void>(node->GetValue().GetString());
    }
    if (const GameTools::XMLValue* x = GameTools::XMLNode::SelectAttribute("window", "x", root))
        static_cast<void>(x->GetInt() + x->GetVector4()[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::wstring text = Units(data, size);
    GameTools::XMLParser parser;
    try
    {
        GameTools::XMLNode* root = nullptr;
        parser.ParseText(root, text);
        const std::unique_ptr<GameTools::XMLNode> owned(root);
        Query(owned.get());
    }
    catch (const Nerovane::FileError&)
    {
    }
    GameTools::XMLNode container;
    GameTools::XMLNode* root = &container;
    try
    {
        parser.ParseText(root, text);
    }
    catch (const Nerovane::FileError&)
    {
    }
    Query(&container);
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const wchar_t* documents[] = {
        L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- window descriptions -->\r\n"
        L"<gui version=\"1.0\">\r\n  <window id='a' x=\"10\" size='1.5 2.5'>\r\n"
        L"    <widget type=\"button\" id=\"a.0\"><text font='Arial'>Play &amp; 1 2 3</text></widget>\r\n"
        L"    <widget type='image' src=\"images/a.png\"/>\r\n  </window>\r\n</gui>\r\n",
        L"<a>text<b/>more</a>",
        L"<a x='1' y=\"2\"\r\n z='multi\r\nline'/><b/> top",
        L"<a><b></a></b>",
        L"<a x='1'/b>",
    };
    std::vector<FuzzInput> seeds;
    for (const wchar_t* document : documents)
        seeds.push_back(Bytes(document));
    return seeds;
}
