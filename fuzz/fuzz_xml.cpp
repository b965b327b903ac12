// Fuzz target of the XML reader: the input is read as a file's bytes (its
// mark, if any, names the encoding) and, two bytes a unit, as UTF-16 text
// already decoded; each is parsed with a null root and into a container,
// queried, and compared with the wide-text reader of the test support, which
// must give the same tree or the same error.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "core/XMLParser.h"
#include "support/XMLReference.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace
{

using GameTools::XMLNode;
using Reader = std::function<void(XMLNode*&)>;

// Joins byte pairs, low byte first, so 0x41 0x00 gives the unit 0x0041. An odd last byte is
// dropped: five bytes make two units.
std::wstring Units(const std::uint8_t* data, std::size_t size)
{
    std::wstring text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8));
    return text;
}

// The reverse of Units, with the UTF-16 little-endian mark in front so that a file reader can tell
// the encoding.
FuzzInput Bytes(const std::wstring& text)
{
    FuzzInput bytes{0xFF, 0xFE};
    for (const wchar_t c : text)
    {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8 & 0xFF));
    }
    return bytes;
}

// The results are thrown away: the calls are made to run the path search and the number
// conversions on whatever tree the input gave. The root is null when parsing without a container
// produced no node.
void Query(const XMLNode* root)
{
    std::vector<XMLNode*> found;
    XMLNode::SelectNodes(root, "window/widget[type='button']/text", found);
    XMLNode::SelectNodes(root, "/[id='a']", found);
    for (const XMLNode* node : found)
    {
        // Zeroed first, as a value may hold fewer than four numbers.
        float numbers[4] = {};
        node->GetValue().GetFloats(numbers, 4);
        static_cast<void>(node->GetValue().GetString());
    }
    if (const GameTools::XMLValue* x = XMLNode::SelectAttribute("window", "x", root))
        static_cast<void>(x->GetInt() + x->GetVector4()[3]);
}

// The tree or the error, queried on the way.
std::string Outcome(const Reader& read, bool intoContainer)
{
    XMLNode container;
    XMLNode* root = intoContainer ? &container : nullptr;
    std::string error;
    try
    {
        read(root);
    }
    catch (const Nerovane::FileError& thrown)
    {
        // The error goes in front of the tree's description instead of replacing it, so whatever a
        // failed parse left behind is compared as well.
        error = thrown.message + "\n";
    }
    if (intoContainer)
    {
        Query(&container);
        return error + TestSupport::DescribeXML(container);
    }
    // With no container the parser hands back a node of its own through the reference. It is owned
    // from here, also after an error, and deleted on return.
    const std::unique_ptr<XMLNode> owned(root);
    Query(owned.get());
    return owned == nullptr ? error : error + TestSupport::DescribeXML(*owned);
}

// Both readers run on the same input in both modes. A difference prints the expected text first,
// then the actual one, and aborts, which is how the fuzzer learns of a failure that throws
// nothing.
void ExpectSame(const Reader& read, const Reader& reference)
{
    for (const bool intoContainer : {false, true})
    {
        const std::string actual = Outcome(read, intoContainer);
        const std::string expected = Outcome(reference, intoContainer);
        if (actual != expected)
        {
            std::fprintf(stderr, "the XML readers differ:\n%s\n---\n%s\n", expected.c_str(), actual.c_str());
            std::abort();
        }
    }
}

// The reader keeps the data pointer, not a copy of the bytes, so it must not outlive the input.
// Each call opens a new file object, so each of the two parses starts at the first byte.
Reader FromFile(const std::uint8_t* data, std::size_t size,
                const std::function<void(XMLNode*&, Nerovane::FileTextual&)>& parse)
{
    return [=](XMLNode*& root) {
        Nerovane::FileTextual file(
            std::make_unique<Nerovane::FileBinary>("fuzz.xml", false, 0, static_cast<std::int32_t>(size), data),
            Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
        parse(root, file);
    };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExpectSame(FromFile(data, size, [](XMLNode*& root, Nerovane::FileTextual& file) {
                   GameTools::XMLParser().Parse(root, file);
               }),
               FromFile(data, size, TestSupport::ReferenceParse));
    const std::wstring text = Units(data, size);
    ExpectSame([&](XMLNode*& root) { GameTools::XMLParser().ParseText(root, text); },
               [&](XMLNode*& root) { TestSupport::ReferenceParseText(root, text); });
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // The last two documents are malformed, with crossed end tags and a slash that does not close
    // its tag, so the error paths are seeded too.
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
    {
        seeds.push_back(Bytes(document));
        // The same document as bare code-page bytes and as UTF-8 after its mark.
        FuzzInput narrow;
        // The documents hold ASCII characters only, so cutting each to one byte loses nothing and
        // the same bytes are valid UTF-8. With the marked UTF-16 form, five documents give fifteen
        // seeds.
        for (const wchar_t c : std::wstring(document))
            narrow.push_back(static_cast<std::uint8_t>(c));
        seeds.push_back(narrow);
        narrow.insert(narrow.begin(), {0xEF, 0xBB, 0xBF});
        seeds.push_back(narrow);
    }
    return seeds;
}
