/// @file
/// The floating texts' window and their list.
#include "game/simulation/GUIGameLogicTextManager.h"

#include "core/StringUtils.h"
#include "game/simulation/GUIGameLogicText.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <algorithm>

namespace Pastrino
{

GUIGameLogicTextManager::GUIGameLogicTextManager(Nerovane::GUIWindow* parent, const GUITools::GUITextTool& texts,
                                                 const GUITools::GUIFontTool& fonts, const std::string& name)
    : textTable(texts), fontName(name), fontId(fonts.FindFont(name))
{
    textWindow = Nerovane::GUIManager::Get()->CreateWindow(parent, Nerovane::kWindowShown);
    textWindow->SetLayer(kLayerOrder);
}

GUIGameLogicTextManager::~GUIGameLogicTextManager()
{
    // The texts hold a plain pointer to the window, so they go first.
    texts.clear();
    DeleteWindow(textWindow);
}

void GUIGameLogicTextManager::ShowMoney(std::int32_t amount, std::pair<float, float> point)
{
    AddText(Nerovane::ReplaceAllNoCaseCopyW(textTable.GetText("game_logic/plus_money"), L"%MONEY%",
                                            std::to_wstring(amount)),
            point);
}

void GUIGameLogicTextManager::AddText(const std::wstring& text, std::pair<float, float> point)
{
    // All texts share the one font id and the one window, so the window has to outlive every entry
    // of the list.
    texts.push_back(std::make_unique<GUIGameLogicText>(point, text, fontId, textWindow));
}

void GUIGameLogicTextManager::Update()
{
    // A dead text only empties its slot here, because erasing inside the loop would invalidate its
    // iterators. The empty slots are removed in one pass afterwards, which keeps the creation
    // order of the rest. A text that dies in this frame has already run its last update.
    for (std::unique_ptr<GUIGameLogicText>& text : texts)
    {
        text->Update();
        if (!text->IsAlive())
            text.reset();
    }
    std::erase(texts, nullptr);
}

} // namespace Pastrino
