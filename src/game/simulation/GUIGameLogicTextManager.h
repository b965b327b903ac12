/// @file
/// The short texts that pop up over the café and rise and fade away, above
/// all the money a customer pays. They are drawn with the font "tip" into
/// one text window at layer order 490; without that font nothing is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GUITools
{
class GUIFontTool;
class GUITextTool;
} // namespace GUITools

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GUIGameLogicText;

class GUIGameLogicTextManager
{
public:
    static constexpr const char* kFontName = "tip";
    static constexpr std::int32_t kLayerOrder = 490;

    /// Keeps the text table, finds the font's id (-1 without it) and makes the text window in `parent`.
    GUIGameLogicTextManager(Nerovane::GUIWindow* parent, const GUITools::GUITextTool& texts,
                            const GUITools::GUIFontTool& fonts, const std::string& fontName = kFontName);
    /// Deletes the texts, then removes and deletes the text window.
    virtual ~GUIGameLogicTextManager();
    GUIGameLogicTextManager(const GUIGameLogicTextManager&) = delete;
    GUIGameLogicTextManager& operator=(const GUIGameLogicTextManager&) = delete;

    /// "game_logic/plus_money" with every "%MONEY%" (any letter case) replaced by the amount.
    void ShowMoney(std::int32_t amount, std::pair<float, float> point);
    void AddText(const std::wstring& text, std::pair<float, float> point);
    /// Once a frame: every text in creation order; those no longer alive are deleted.
    void Update();

    std::int32_t GetFontId() const { return fontId; }
    Nerovane::GUIWindow* GetTextWindow() const { return textWindow; }
    const std::vector<std::unique_ptr<GUIGameLogicText>>& GetTexts() const { return texts; }

private:
    const GUITools::GUITextTool& textTable;
    std::string fontName;
    std::int32_t fontId = -1;
    Nerovane::GUIWindow* textWindow = nullptr;
    std::vector<std::unique_ptr<GUIGameLogicText>> texts;
};

} // namespace Pastrino
