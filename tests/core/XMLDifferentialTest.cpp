/// @file
/// The byte reader against the reader of old (test support): for every
/// document below, in every encoding and with every kind of line end, cut
/// short at every length, both give the same tree or the same error and line;
/// and so for every XML file the content build writes and every seed of every
/// fuzz target, XML or not.
#include "support/RunProgram.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"
#include "support/XMLReference.h"

#include "XMLWorkload.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "core/XMLParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using GameTools::XMLNode;
using namespace std::string_literals;

namespace
{

using Reader = std::function<void(XMLNode*&, Nerovane::FileTextual&)>;

// The tree, or the error with what a caller's container kept.
std::string Outcome(const Reader& read, const std::string& bytes, bool intoContainer)
{
    XMLNode container;
    XMLNode* root = intoContainer ? &container : nullptr;
    std::string error;
    try
    {
        Nerovane::FileTextual file(std::make_unique<Nerovane::FileBinary>(
                                       "document.xml", false, 0, static_cast<std::int32_t>(bytes.size()),
                                       reinterpret_cast<const std::uint8_t*>(bytes.data())),
                                   Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
        read(root, file);
    }
    catch (const Nerovane::FileError& thrown)
    {
        error = thrown.message + "\n";
    }
    if (intoContainer)
        return error + TestSupport::DescribeXML(container);
    if (root == nullptr)
        return error;
    const std::unique_ptr<XMLNode> owned(root);
    return error + TestSupport::DescribeXML(*root);
}

const Reader kToday = [](XMLNode*& root, Nerovane::FileTextual& file) { TestSupport::ReferenceParse(root, file); };
const Reader kBytes = [](XMLNode*& root, Nerovane::FileTextual& file) { GameTools::XMLParser().Parse(root, file); };

std::string Replace(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();)
    {
        if (text.compare(at, from.size(), from) == 0)
        {
            out += to;
            at += from.size();
        }
        else
            out.push_back(text[at++]);
    }
    return out;
}

// The document's bytes as each encoding's file holds them: a code page's
// bytes bare, after a UTF-8 mark as they are (malformed UTF-8 included), and
// each byte as one UTF-16 unit after its mark.
std::vector<std::string> Encodings(const std::string& bytes)
{
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    for (const char byte : bytes)
    {
        little += std::string{byte, '\0'};
        big += std::string{'\0', byte};
    }
    return {bytes, "\xEF\xBB\xBF" + bytes, little, big};
}

// Line ends of each kind: as written, all CR LF, all CR, all LF.
std::vector<std::string> LineEnds(const std::string& bytes)
{
    const std::string unix = Replace(Replace(bytes, "\r\n", "\n"), "\r", "\n");
    return {bytes, Replace(unix, "\n", "\r\n"), Replace(unix, "\n", "\r"), unix};
}

void ExpectSameOutcome(const std::string& bytes, const std::string& label)
{
    for (const bool intoContainer : {false, true})
    {
        const std::string expected = Outcome(kToday, bytes, intoContainer);
        const std::string actual = Outcome(kBytes, bytes, intoContainer);
        if (actual != expected)
        {
            ADD_FAILURE() << label << (intoContainer ? " into a container" : "") << ", bytes " << bytes.size()
                          << "\nexpected:\n" << expected.substr(0, 2000) << "\nactual:\n" << actual.substr(0, 2000);
            return;
        }
    }
}

// Small documents covering the subset, its quirks and its errors.
const std::string kDocuments[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- window descriptions -->\r\n"
    "<gui version=\"1.0\">\r\n  <window id='a' x=\"10\" size='1.5 2.5'>\r\n"
    "    <widget type=\"button\" id=\"a.0\"><text font='Arial'>Play &amp; 1 2 3</text></widget>\r\n"
    "    <widget type='image' src=\"images/a.png\"/>\r\n  </window>\r\n</gui>\r\n"s,
    "<a>text<b/>more</a>"s,
    "<a>\n  <b>x</b>\n  tail\n</a>"s,
    "<a> <!-- c --> x <b/>  </a>"s,
    "<a x='1' y=\"2\"\r\n z='multi\r\nline'/><b/> top"s,
    "<a><b></a></b>"s,
    "<a x='1'/b>"s,
    "<a  x\n y = 'v' \t w\r\n=\"q\" / >"s,
    "<a\nb c='1'/>"s,
    "<menu title='Caf\xE9'>\n  <item price='\x80 5'>Cr\xE8me\rbr\xFBl\xE9" "e</item>\n  <item/>\n</menu>"s,
    "<caf\xE9 n\xE0me='x'>\xA0</caf\xE9>"s,
    "<a\xA0x='1'>t</a\xA0>"s,
    "<a x='\xC3\xA9' y='\xE2\x82\xAC'>\xC3\xA8 \xF0\x9F\x98\x80</a>"s,
    "<a x='\xC3'>\xE2\x82</a>"s,
    "<a>\xE2<b/></a>\xC3"s,
    // Overlong UTF-8 forms of "?" and "<" (C0 BF, C0 BC): ASCII only once decoded.
    "<\xC0\xBF" "x a='1'?><a>\xC0\xBC" "b/></a>"s,
    "<a x='v\0w'>te\0xt</a>"s,
    "<a>\0</a>"s,
    "<a>one\r\rtwo\n\rthree</a>\r"s,
    "</a>"s,
    "<a>\n<>\n</a>"s,
    "<a>\n</ >"s,
    "<a>\n\n<b></B></a>"s,
    "<a =\"1\"/>"s,
    "<a x='1' / >"s,
    "<a x/>"s,
    "<a x='1'\n x=\"2\"/>"s,
    "<a x=1/>"s,
    "<a x>"s,
    "<a x=>"s,
    "<a/>\n<b/>"s,
    "<a/>\n<!-- late -->"s,
    "<a/>\n\nx"s,
    "stray<a/>"s,
    "<?xml version='1.0'"s,
    ""s,
    "  \r\n <!-- only a comment -->\r\n"s,
    "<a><!--x--></a>"s,
    "<?x a=\">\"?><a/>"s,
    "<a><!-- it's --></a>"s,
    "<a><b x='1'>text"s,
    "<a b='>' c=\"'\">x</a >"s,
    "<a></a  \n>"s,
    "<a/><?tail?>"s,
    "<a x='1'y='2' x y='3'/>"s,
    // Attributes across the reader's 64-byte looks: values longer than a look,
    // line feeds in blanks and values past the first, a repeat at the end.
    "<w id=\"win0\" name=\"Coffee0\" x=\"290\" y=\"260\" width=\"210\"\n height=\"179\" style='full'"
    " text=\"" + std::string(80, 'v') + "\" b=\"two\nlines\" c='3' d=\"4\" e='5' f='6' g='7' h='8' i='9'"
    " j='10' k='11'/>\n<w a='1' b='2' c='3' d='4' e='5' f='6' g='7' h='8' i='9' j='10' k='11' l='12'"
    " m='13' n='14' o='15' p='16' q='17' a='1'/>"s,
};

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

} // namespace

TEST(XMLDifferential, EveryCutOfSmallDocumentsInEveryEncodingAndLineEnd)
{
    for (const char* locale : {"C", "English_United States.1252"})
    {
        const TestSupport::ScopedLocale scoped(locale);
        for (std::size_t d = 0; d < std::size(kDocuments); ++d)
        {
            for (const std::string& lines : LineEnds(kDocuments[d]))
            {
                for (const std::string& encoded : Encodings(lines))
                {
                    for (std::size_t cut = 0; cut <= encoded.size(); ++cut)
                        ExpectSameOutcome(encoded.substr(0, cut),
                                          std::string(locale) + ", document " + std::to_string(d));
                }
            }
        }
    }
}

TEST(XMLDifferential, GeneratedWorkloadsAndTheContentManifest)
{
    const std::string documents[] = {
        BenchSupport::XMLWorkload(1).Document(1000000),
        BenchSupport::XMLWorkload(2).Document(20000),
        Contents(std::string(NEROVANE_SOURCE_DIR) + "/content/sample/manifest.xml"),
    };
    for (const std::string& document : documents)
    {
        ASSERT_GT(document.size(), 10000u);
        // The large document's structure is the small one's: its variants add only time.
        const bool large = document.size() > 100000;
        const std::vector<std::string> lines = LineEnds(document);
        const std::vector<std::string> encodings = Encodings(document);
        for (std::size_t i = 0; i < (large ? 2 : lines.size()); ++i)
            ExpectSameOutcome(lines[i], "line ends " + std::to_string(i));
        for (std::size_t i = large ? 2 : 1; i < encodings.size(); i += large ? 4 : 1)
            ExpectSameOutcome(encodings[i], "encoding " + std::to_string(i));
        // Cut inside its last element and inside an attribute of the middle.
        ExpectSameOutcome(document.substr(0, document.size() - 10), "cut at the end");
        ExpectSameOutcome(document.substr(0, document.find('"', document.size() / 2) + 2), "cut in a value");
    }
}

TEST(XMLDifferential, EveryFileOfTheContentBuildAndEveryFuzzTargetsSeeds)
{
    const std::filesystem::path built(NEROVANE_BINARY_DIR);
    std::size_t documents = 0;
    for (const char* data : {"data", "shell/data"})
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(built / data))
        {
            if (entry.path().extension() != ".xml")
                continue;
            ExpectSameOutcome(Contents(entry.path().string()), entry.path().string());
            ++documents;
        }
    }
    EXPECT_GT(documents, 50u) << "the content build's XML files";

    // Each fuzz target writes its seeds, made by the project's writers: the
    // XML readers' documents, and other formats' bytes, which both readers refuse alike.
    const TestSupport::TempFolder corpora;
    std::size_t targets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(built / "bin"))
    {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("fuzz-replay-"))
            continue;
        const std::filesystem::path corpus = corpora.Path() / name;
        std::filesystem::create_directories(corpus);
        const auto [status, output] =
            TestSupport::RunCommand("'" + entry.path().string() + "' --write-corpus '" + corpus.string() + "'");
        ASSERT_EQ(status, 0) << name << ": " << output;
        for (const auto& seed : std::filesystem::directory_iterator(corpus))
            ExpectSameOutcome(Contents(seed.path().string()), name + " " + seed.path().filename().string());
        ++targets;
    }
    EXPECT_GT(targets, 20u) << "fuzz targets beside the tests";
}
