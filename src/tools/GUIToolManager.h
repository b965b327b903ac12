/// @file
/// The shared tools of every XML-described window: the font and text tables,
/// the language code and the parsed window descriptions of "data\ui\windows".
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
}

namespace GUITools
{

class GUIFontTool;
class GUITextTool;

class GUIToolManager
{
public:
    static constexpr const char* kWindowsFolder = "data\\ui\\windows";

    /// Creates the font and text tools for the language, then reads every window description in listing
    /// order; a file that cannot be read or parsed is logged and skipped.
    explicit GUIToolManager(const std::string& language);
    virtual ~GUIToolManager();
    GUIToolManager(const GUIToolManager&) = delete;
    GUIToolManager& operator=(const GUIToolManager&) = delete;

    const std::string& GetLanguage() const { return language; }
    GUIFontTool* GetFontTool() const { return fontTool.get(); }
    GUITextTool* GetTextTool() const { return textTool.get(); }
    /// Nameless; each read file's root element is a child, in listing order.
    const GameTools::XMLNode* GetDescriptionRoot() const { return descriptionRoot.get(); }
    /// Lower-cased file names of the read descriptions, parallel to `GetDescriptions`.
    const std::vector<std::string>& GetDescriptionNames() const { return descriptionNames; }
    const std::vector<const GameTools::XMLNode*>& GetDescriptions() const { return descriptions; }

private:
    void ReadDescription(const std::string& path);

    std::string language;
    std::unique_ptr<GUIFontTool> fontTool;
    std::unique_ptr<GUITextTool> textTool;
    std::vector<std::string> descriptionNames;
    std::vector<const GameTools::XMLNode*> descriptions;
    std::unique_ptr<GameTools::XMLNode> descriptionRoot;
};

} // namespace GUITools
