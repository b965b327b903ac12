/// @file
/// Text keys to wide texts in the current language: the localised table
/// "data\ui\texts\texts.xml" first, the fallback "data\ui\texts\default_texts.xml"
/// second. A key "a/b" in the language "en" is the element path a / b / en
/// below the document's "texts" element, its text the "text" attribute.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
class XMLValue;
} // namespace GameTools

namespace GUITools
{

class GUITextTool
{
public:
    static constexpr const char* kTextsFile = "data\\ui\\texts\\texts.xml";
    static constexpr const char* kDefaultTextsFile = "data\\ui\\texts\\default_texts.xml";
    static constexpr const wchar_t* kUnknown = L"UNKNOWN";

    /// Reads both tables; a table that cannot be read is logged and stops the reading there.
    explicit GUITextTool(const std::string& language);
    virtual ~GUITextTool();
    GUITextTool(const GUITextTool&) = delete;
    GUITextTool& operator=(const GUITextTool&) = delete;

    /// The key's text, or "UNKNOWN" when no table has it. Never throws, logs nothing.
    std::wstring GetText(const std::string& key) const;
    bool FindText(const std::string& key) const;

    const std::string& GetLanguage() const { return language; }

private:
    /// Reads one table into a new child of the documents; false when it failed.
    bool ReadDocument(const char* path);
    /// The first table's "text" attribute of the key, or null.
    const GameTools::XMLValue* Lookup(const std::string& key) const;

    std::string language;
    std::unique_ptr<GameTools::XMLNode> documents;
    /// Each document's "texts" element, or null, in reading order.
    std::vector<const GameTools::XMLNode*> textRoots;
};

} // namespace GUITools
