/// @file
/// Reading the window descriptions once at start-up.
#include "tools/GUIToolManager.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

namespace GUITools
{

GUIToolManager::GUIToolManager(const std::string& givenLanguage)
    : language(givenLanguage), fontTool(std::make_unique<GUIFontTool>(givenLanguage)),
      textTool(std::make_unique<GUITextTool>(givenLanguage)),
      descriptionRoot(std::make_unique<GameTools::XMLNode>())
{
    Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr)
        return;
    std::vector<std::string> paths;
    files->ListFiles("*.xml", paths, kWindowsFolder);
    for (const std::string& path : paths)
        ReadDescription(path);
}

// The description root goes before the vectors that point into it.
GUIToolManager::~GUIToolManager()
{
    fontTool.reset();
    textTool.reset();
    descriptionRoot.reset();
}

void GUIToolManager::ReadDescription(const std::string& path)
{
    // Parsed below a holder, a file without element is no error; a description is its first element.
    const auto holder = std::make_unique<GameTools::XMLNode>();
    GameTools::XMLNode* holderPointer = holder.get();
    try
    {
        GameTools::XMLParser().ParseFile(path, holderPointer);
    }
    catch (const Nerovane::FileError& error)
    {
        if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
            log->LogError(error.message);
        return;
    }
    if (holder->GetAllChildren().empty())
        return;
    GameTools::XMLNode* element = descriptionRoot->AddChild(holder->GetAllChildren().front().get());
    descriptionNames.push_back(Nerovane::ToLower(Nerovane::GetFileName(path)));
    descriptions.push_back(element);
}

} // namespace GUITools
