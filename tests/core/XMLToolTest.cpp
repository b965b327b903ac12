/*
 * Runs the command-line tool's "xml" command on temporary files and compares its exit status and
 * printed text, error messages included. The tests cover the printed form of the tree, selection
 * by path, input encodings, failures and the size of the output for deep nesting.
 */
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using TestSupport::RunTool;
using TestSupport::TempFolder;

namespace
{

const char* const kDocument = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                              "<!-- windows -->\n"
                              "<gui skin='default'>\n"
                              "  <window id=\"w0\" title='Caf\xC3\xA9 &amp; \"Tea\"'>Line one\n"
                              "line\ttwo</window>\n"
                              "  <window id='w1'><button name='ok'/><button name='no'/></window>\n"
                              "</gui>\n";

} // namespace

TEST(XMLTool, PrintsTheTreeOrWhatAPathSelects)
{
    TempFolder temp;
    const std::string file = temp.Write("gui.xml", kDocument).string();
    // Each level adds two spaces, and an element without text gets no #text line. Quotes and
    // control characters are escaped, "&amp;" is left as it is, and the single LF in the text
    // prints as \r\n because the reader turns line ends into CR LF.
    EXPECT_EQ(RunTool("xml " + file),
              std::make_pair(0, std::string("gui\n"
                                            "  @skin \"default\"\n"
                                            "  window\n"
                                            "    @id \"w0\"\n"
                                            "    @title \"Caf\xC3\xA9 &amp; \\\"Tea\\\"\"\n"
                                            "    #text \"Line one\\r\\nline\\ttwo\"\n"
                                            "  window\n"
                                            "    @id \"w1\"\n"
                                            "    button\n"
                                            "      @name \"ok\"\n"
                                            "    button\n"
                                            "      @name \"no\"\n")));
    EXPECT_EQ(RunTool("xml " + file + " \"gui/window/button[name='no']\""),
              std::make_pair(0, std::string("button\n  @name \"no\"\n")));
    // Without double quotes around the path, its apostrophes need backslashes to reach the tool.
    // The selected element prints from column zero with its whole subtree.
    EXPECT_EQ(RunTool("xml " + file + " gui/window[id=\\'w1\\']").second,
              "window\n  @id \"w1\"\n  button\n    @name \"ok\"\n  button\n    @name \"no\"\n");
    EXPECT_EQ(RunTool("xml " + file + " gui/door"),
              std::make_pair(1, std::string("nerovane-tool xml: nothing matches \"gui/door\"\n")));
}

TEST(XMLTool, ReadsUtf16AndPlainCodePageText)
{
    TempFolder temp;
    // The length is given because the text contains zero bytes, at which the string would
    // otherwise end. The units D83D and DE00 form one character, U+1F600, printed as four UTF-8
    // bytes.
    const std::string utf16("\xFF\xFE<\0a\0 \0x\0=\0'\0\x3D\xD8\x00\xDE'\0/\0>\0", 24);
    EXPECT_EQ(RunTool("xml " + temp.Write("wide.xml", utf16).string()).second,
              "a\n  @x \"\xF0\x9F\x98\x80\"\n");
    // Without a mark the bytes are code page 1252: 0xE9 is "é".
    EXPECT_EQ(RunTool("xml " + temp.Write("narrow.xml", "<a x='\xE9\x01'/>").string()).second,
              "a\n  @x \"\xC3\xA9\\x01\"\n");
}

TEST(XMLTool, MalformedOrMissingFilesFailWithTheReadersError)
{
    TempFolder temp;
    const struct
    {
        const char* bytes;
        const char* error;
    } cases[] = {
        {"<a>\n</b>", "XML format error at line 2: code 2"},
        {"", "XML format error at line 1: code 15"},
        {"<a>\n<b x='", "XML format error at line 2: code 14"},
        {"<a/>\n<b/>", "XML format error at line 2: code 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunTool("xml " + temp.Write("bad.xml", c.bytes).string()),
                  std::make_pair(1, "nerovane-tool xml: " + std::string(c.error) + "\n"))
            << c.bytes;
    const auto missing = RunTool("xml " + (temp.Path() / "none.xml").string());
    EXPECT_EQ(missing.first, 1);
    // Only the start of the message is checked, since the rest of the path depends on the
    // temporary folder.
    EXPECT_NE(missing.second.find("Failed to open \"Z:"), std::string::npos) << missing.second;
    EXPECT_EQ(RunTool("xml").first, 1);
}

TEST(XMLTool, DeepNestingPrintsInProportionToTheFile)
{
    TempFolder temp;
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<n>";
    const auto [status, output] = RunTool("xml " + temp.Write("deep.xml", deep).string());
    EXPECT_EQ(status, 0);
    // The root is level 0, so level 50 has 100 spaces. From level 51 on, a number replaces the
    // indentation, and the last of the 20000 elements is 19999.
    EXPECT_NE(output.find("\n" + std::string(100, ' ') + "n\n(51) n\n(52) n\n"), std::string::npos);
    EXPECT_NE(output.find("\n(19999) n\n"), std::string::npos);
    // The file has 60000 bytes, so the limit is 600000. Full indentation would need about 400
    // million spaces.
    EXPECT_LT(output.size(), 10 * deep.size());
}
