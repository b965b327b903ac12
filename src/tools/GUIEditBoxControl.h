/// @file
/// The described edit box: its font by name from the font table, text
/// colour and offset, caret character and limits, pushed to the engine edit
/// box every frame while it is visible, so that changes on the control take
/// effect at the next update. Its body never plays show or hide frames.
#pragma once

#include "tools/GUIControl.h"

#include <array>
#include <cstdint>
#include <string>

namespace Nerovane
{
class GUIEditBox;
}

namespace GUITools
{

class GUIFontTool;

class GUIEditBoxControl : public GUIControl
{
public:
    GUIEditBoxControl(GameTools::DataKeeper* dataKeeper, GUIFontTool* fontTool, const ControlAttributes& attributes,
                      Nerovane::GUIWindow* parent);
    /// Takes the engine edit box out of the GUI manager's edit box store and deletes it.
    ~GUIEditBoxControl() override;

    void Update() override;

    /// The font of that name in the font table; -1 when it has none.
    void SetFont(const std::string& name);
    void SetCursorCharacter(wchar_t character) { cursorCharacter = character; }

    Nerovane::GUIEditBox* GetEditBox() const { return editBox; }
    const std::string& GetFontName() const { return fontName; }
    std::int32_t GetFontIndex() const { return fontIndex; }
    wchar_t GetCursorCharacter() const { return cursorCharacter; }

    std::array<float, 4> fontColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 2> textOffset{0.0f, 0.0f};
    std::int32_t maxCharacterCount = 255;
    float maxTextLength = 800.0f;
    float visibleTextWidth = 800.0f;

private:
    Nerovane::GUIEditBox* editBox = nullptr;
    GUIFontTool* fontTool = nullptr;
    std::string fontName;
    std::int32_t fontIndex = -1;
    wchar_t cursorCharacter = L'_';
};

} // namespace GUITools
