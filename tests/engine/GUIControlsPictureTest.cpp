// The GUI controls as the engine draws them: buttons and check boxes showing
// their state's cell of a strip, a slider and a scroll with their thumbs at
// the value, and an edit box's text and caret, compared with reference
// pictures.
#include "engine/Engine.h"

#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "render/RenderSystem.h"
#include "render/RenderSystem_D3D7.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "support/FrameImage.h"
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

/// Eight 8 x 8 cells in a row, one colour each: the frames of a button or check box.
std::vector<std::uint8_t> StripPicture()
{
    const std::uint8_t colours[8][3] = {{200, 200, 200}, {255, 255, 0}, {255, 0, 0},   {80, 80, 80},
                                        {0, 255, 0},     {0, 128, 0},   {0, 0, 160}, {160, 0, 160}};
    std::vector<std::uint8_t> pixels;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 64; ++x)
            pixels.insert(pixels.end(), colours[x / 8], colours[x / 8] + 3);
    return Formats::WritePng({64, 8, 3, pixels.data()});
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
        const std::vector<std::uint8_t> strip = StripPicture();
        temp.Write("data/strip.png", std::string(strip.begin(), strip.end()));
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        // The engine does not make the material service yet: the test brings its own over the renderer's
        // textures.
        shaders = std::make_unique<Nerovane::ShaderManager>(
            static_cast<Nerovane::RenderSystem_D3D7*>(Nerovane::RenderSystem::Get())->TextureDevice());
        Nerovane::ShaderManager::Publish(shaders.get());
        Nerovane::RenderSystem::Get()->clearColour = {0.5f, 0.5f, 0.5f, 1.0f};
        GUIManager::Get()->SetSize(800.0f, 600.0f);
    }

    /// Runs frames with the mouse at a client point, then compares the last one with the reference at full
    /// resolution: a caret or a thumb edge is a few pixels wide.
    void Expect(const char* reference, POINT mouse, int frames = 2)
    {
        for (int i = 0; i < frames; ++i)
        {
            SetCursorPos(mouse.x, mouse.y);
            engine->Update();
            engine->EndFrame();
            // The material step the engine's refresh pass does not run yet: the next frame draws the cell
            // chosen by this frame's states.
            shaders->UpdateUsers();
        }
        ASSERT_FALSE(headless.Backend().LastFrames().empty());
        EXPECT_TRUE(TestSupport::MatchesReference("engine", reference, TestSupport::LastFrameImage(headless, 1)))
            << reference;
    }

    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<Nerovane::ShaderManager> shaders;
    /// The strip's cells as an atlas whose frame the controls choose (it never advances by itself).
    const Nerovane::ShaderDescriptor strip{"", Nerovane::ShaderAnimationAtlas, 8, 1, 8, 0.0f, "strip.png", true};
    const Nerovane::ShaderDescriptor plain;
};

TEST_F(ControlsPicture, ButtonsAndCheckBoxesShowTheirStatesFrame)
{
    GUIManager& gui = *GUIManager::Get();
    gui.CreateButton(0x1, {50, 400}, {100, 100}, nullptr, &strip, nullptr);
    gui.CreateButton(0x1, {200, 400}, {100, 100}, nullptr, &strip, nullptr);
    gui.CreateButton(0x1, {350, 400}, {100, 100}, nullptr, &strip, nullptr)->SetEnabled(false);
    Nerovane::GUICheckBox& checked = *gui.CreateCheckBox({50, 150}, {100, 100}, nullptr, &strip, nullptr);
    checked.checked = true;
    checked.SetVisible(true);
    Nerovane::GUICheckBox& disabled = *gui.CreateCheckBox({200, 150}, {100, 100}, nullptr, &strip, nullptr);
    disabled.SetEnabled(false);
    disabled.SetVisible(true);
    // Created hidden: not drawn.
    gui.CreateCheckBox({350, 150}, {100, 100}, nullptr, &strip, nullptr);
    // The pointer over the second button (GUI y 450 is client row 149): frames 0, 1, 3; 3 and 6.
    Expect("gui_controls_buttons", {250, 149});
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
