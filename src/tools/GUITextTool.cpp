/// @file
/// Reading the text tables and looking keys up.
#include "tools/GUITextTool.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"

namespace GUITools
{

namespace
{

void LogError(const std::string& text)
{
    // Without a message manager the message is dropped, so reading the tables doesn't depend on
    // logging being up.
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogError(text);
}

} // namespace

GUITextTool::GUITextTool(const std::string& givenLanguage)
    : language(givenLanguage), documents(std::make_unique<GameTools::XMLNode>())
{
    // The fallback is read only when the localised table was.
    if (ReadDocument(kTextsFile))
        ReadDocument(kDefaultTextsFile);
    // A child is created before its parse, so a failed table leaves one that is visited here as
    // well. A document without "texts" still adds a null root, which keeps the roots parallel to
    // the documents.
    for (const std::unique_ptr<GameTools::XMLNode>& document : documents->GetAllChildren())
    {
        const GameTools::XMLNode* root = document->GetChild("texts", GameTools::XMLSilent);
        if (root == nullptr)
            LogError("Incorrect \"text file\" format");
        textRoots.push_back(root);
    }
}

GUITextTool::~GUITextTool() = default;

bool GUITextTool::ReadDocument(const char* path)
{
    GameTools::XMLNode* document = documents->CreateChild();
    // Just FileError becomes false; an exception of another type leaves the constructor.
    try
    {
        GameTools::XMLParser().ParseFile(path, document);
        return true;
    }
    catch (const Nerovane::FileError& error)
    {
        LogError(error.message);
        return false;
    }
}

const GameTools::XMLValue* GUITextTool::Lookup(const std::string& key) const
{
    // The language is the last path step: key "menu/start" in "en" is searched as "menu/start/en"
    // below each root.
    const std::string path = key + "/" + language;
    for (const GameTools::XMLNode* root : textRoots)
    {
        if (root == nullptr)
            continue;
        const GameTools::XMLNode* found = GameTools::XMLNode::SelectNode(path, root);
        if (found == nullptr)
            continue;
        // An element found without a "text" attribute does not end the search; the next table is
        // still tried.
        if (const GameTools::XMLValue* text = found->GetAttribute("text", GameTools::XMLSilent))
            return text;
    }
    return nullptr;
}

std::wstring GUITextTool::GetText(const std::string& key) const
{
    const GameTools::XMLValue* text = Lookup(key);
    return text == nullptr ? std::wstring(kUnknown) : text->GetWString();
}

bool GUITextTool::FindText(const std::string& key) const
{
    return Lookup(key) != nullptr;
}

} // namespace GUITools
