// The GUI controls as the engine draws them: buttons and check boxes, a
// slider and a scroll with their thumbs at the value, and an edit box's text
// and caret, compared with reference pictures.
#include "engine/Engine.h"

#include "formats/FontWriter.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Nerovane::GUIManager;

/// Every 8th pixel of the last presented frame, as RGB rows top first.
TestSupport::RgbImage LastFrame(Testing::HeadlessSession& headless)
{
    constexpr int step = 8;
    const Platform::CapturedFrame& frame = headless.Backend().LastFrames().back();
    TestSupport::RgbImage image;
    image.width = static_cast<int>(frame.width) / step;
    image.height = static_cast<int>(frame.height) / step;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const std::size_t at =
                (static_cast<std::size_t>(y * step) * frame.width + static_cast<std::size_t>(x * step)) * 4;
            image.pixels.insert(image.pixels.end(), {frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]});
        }
    return image;
}

class ControlsPicture : public ::testing::Test
{
protected:
    ControlsPicture()
    {
        Formats::FontRecord font;
        font.glyphs = {{L'A', 0.0f, 0.0f, 1.0f, 1.0f, 0.5f}, {L'B', 0.0f, 0.0f, 1.0f, 1.0f, 0.75f},
                       {L'|', 0.0f, 0.0f, 1.0f, 1.0f, 0.125f}};
        const std::vector<std::uint8_t> fontBytes = Formats::WriteFont(font);
        temp.Write("data/picture.fnt", std::string(fontBytes.begin(), fontBytes.end()));
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        Nerovane::RenderSystem::Get()->clearColour = {0.5f, 0.5f, 0.5f, 1.0f};
        GUIManager::Get()->SetSize(800.0f, 600.0f);
    }

    /// Runs frames with the mouse at a client point, then compares the last one with the reference.
    void Expect(const char* reference, POINT mouse, int frames = 2)
    {
        for (int i = 0; i < frames; ++i)
        {
            SetCursorPos(mouse.x, mouse.y);
            engine->Update();
            engine->EndFrame();
        }
        ASSERT_FALSE(headless.Backend().LastFrames().empty());
        EXPECT_TRUE(TestSupport::MatchesReference("engine", reference, LastFrame(headless))) << reference;
    }

    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    const Nerovane::ShaderDescriptor plain;
};

TEST_F(ControlsPicture, ButtonsAndCheckBoxesCoverTheirRectangles)
{
    GUIManager& gui = *GUIManager::Get();
    gui.CreateButton(0x3, {50, 400}, {100, 100}, nullptr, &plain, nullptr)->SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    Nerovane::GUIButton& disabled = *gui.CreateButton(0x3, {200, 400}, {150, 50}, nullptr, &plain, nullptr);
    disabled.SetColor({0.5f, 0.0f, 0.5f, 1.0f});
    disabled.SetEnabled(false);
    Nerovane::GUICheckBox& shown = *gui.CreateCheckBox({50, 150}, {60, 60}, nullptr, &plain, nullptr);
    shown.SetColor({0.0f, 0.6f, 0.0f, 1.0f});
    shown.SetVisible(true);
    // Check boxes are created hidden.
    gui.CreateCheckBox({200, 150}, {60, 60}, nullptr, &plain, nullptr)->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    Expect("gui_controls_buttons", {100, 149});
}

TEST_F(ControlsPicture, SliderAndScrollPlaceTheirThumbsAtTheValue)
{
    GUIManager& gui = *GUIManager::Get();
    Nerovane::GUISlider& slider = *gui.CreateSlider({100, 400}, {400, 40}, nullptr, &plain, {20, 0}, {340, 0}, nullptr);
    slider.SetColor({0.2f, 0.2f, 0.6f, 1.0f});
    slider.CreateThumb({40, 40}, nullptr, &plain);
    slider.GetThumb().SetColor({1.0f, 0.8f, 0.0f, 1.0f});
    slider.positions = 11;
    slider.value = 7;
    slider.SetVisible(true);
    Nerovane::GUIScroll& scroll = *gui.CreateScroll({100, 200}, {400, 40}, nullptr, &plain, {40, 0}, {320, 0}, nullptr);
    scroll.SetColor({0.3f, 0.3f, 0.3f, 1.0f});
    scroll.CreateThumb({40, 40}, nullptr, &plain);
    scroll.CreateDownButton(nullptr, &plain, {0, 0}, {40, 40});
    scroll.CreateUpButton(nullptr, &plain, {360, 0}, {40, 40});
    scroll.GetThumb().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    scroll.GetUpButton().SetColor({0.0f, 0.8f, 0.0f, 1.0f});
    scroll.GetDownButton().SetColor({0.8f, 0.0f, 0.0f, 1.0f});
    scroll.positions = 5;
    scroll.value = 1;
    scroll.SetVisible(true);
    Expect("gui_controls_sliders", {10, 10});
}

TEST_F(ControlsPicture, AnEditBoxDrawsItsVisibleTextAndCaret)
{
    GUIManager& gui = *GUIManager::Get();
    Nerovane::GUIFont& font = *gui.GetFontManager().LoadFont(1, &plain, "picture.fnt");
    font.size = 40.0f;
    // Gaps between the solid glyph boxes.
    font.advanceFactor = 1.5f;
    Nerovane::GUIEditBoxLayout layout;
    layout.fontId = 1;
    layout.textColour = {0.0f, 0.0f, 0.0f, 1.0f};
    layout.textOffset = {10.0f, 10.0f};
    layout.maximumCharacters = 40;
    layout.maximumTextWidth = 1000.0f;
    layout.visibleWidth = 200.0f;
    layout.caretCharacter = L'|';
    Nerovane::GUIEditBox& box =
        *gui.CreateEditBox(0x3, {100, 300}, {400, 60}, nullptr, &plain, layout, nullptr);
    box.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    box.SetText(L"ABABABABAB");
    Expect("gui_controls_edit_box", {10, 10});
}

} // namespace
