/*
 * Builds a small lit world, its sounds and a control panel through the engine's managers, then
 * moves it frame by frame. The constructor makes the materials first, because the world and the
 * panel are built from them. Each Update reads the controls and passes their state on: the check
 * box to the sparks, the slider to the music's volume, the button and the edit box to the status
 * text. The scene owns the loaded templates; what the managers create from them is held by plain
 * pointers and not deleted here.
 */
#include "SampleScene.h"

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/TimerManager.h"
#include "gui/Console.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIFont.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "gui/GUISlider.h"
#include "gui/GUISoundManager.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/RenderSystem.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"

#include <cmath>
#include <string>

namespace Host
{

namespace
{

// MakeGui loads the text font under this number; it must differ from kConsoleFontId, which is
// loaded into the same font manager.
constexpr std::int32_t kFontId = 1;
// MakeWorld adds this many sprites and Update indexes as many, so both loops must keep using the
// same count.
constexpr std::uint32_t kGlowCount = 8;
constexpr float kPi = 3.14159265f;
const Nerovane::ColourRGBA kTextColour{0.95f, 0.95f, 1.0f, 1.0f};

Nerovane::Matrix4 Translation(float x, float y, float z)
{
    Nerovane::Matrix4 m = Nerovane::Matrix4::Identity();
    m.At(0, 3) = x;
    m.At(1, 3) = y;
    m.At(2, 3) = z;
    return m;
}

/// Key-framed data plays in a loop from its first frame.
void PlayLooping(Nerovane::Model& model)
{
    // A model may come without key frames; it is then left standing still.
    if (!model.animation)
        return;
    model.animation->repeat = true;
    model.animation->playing = true;
}

/// A material file, else the default material: the scene still shows without its data.
Nerovane::ShaderDescriptor MaterialFile(const std::string& path)
{
    try
    {
        // Only an engine error leads to the default material; any other exception passes through
        // and ends the scene's construction.
        return Nerovane::ShaderDescriptor(path);
    }
    catch (const Nerovane::Error&)
    {
        return {};
    }
}

// Makes a new instance of the source and leaves the source itself unmoved. The pointer is returned
// for further changes to that one instance, as the wall's material shows.
Nerovane::Model* Place(const Nerovane::Model& source, std::uint32_t flags, float x, float y, float z)
{
    Nerovane::Model* model = Nerovane::ModelManager::Get()->CreateModel(source, nullptr, flags);
    model->MultiplyTransform(Translation(x, y, z));
    PlayLooping(*model);
    return model;
}

} // namespace

// The materials are members, not locals, because MakeGui hands out the addresses of several of
// them; these stay valid as long as the scene lives.
SampleScene::SampleScene()
    : panelMaterial(MaterialFile("materials\\panel.srf")),
      buttonMaterial(MaterialFile("materials\\button_atlas.srf")),
      checkBoxMaterial("", Nerovane::ShaderAnimationAtlas, 4, 1, 4, 0.0f, "ui\\checkbox.png", true),
      thumbMaterial(MaterialFile("materials\\button_frames.srf")),
      trackMaterial("ui\\panel.png", "32bit"),
      cursorMaterial("ui\\cursor.png", "32bit"),
      fontMaterial("ui\\fonts\\sans_16.bmp", "ui\\fonts\\sans_16_a.bmp"),
      consoleFontMaterial("ui\\fonts\\console.bmp", "ui\\fonts\\console_a.bmp"),
      glowMaterial("textures\\glow.dds", "32bit"),
      // The wall's picture cycles through the check box's four cells, two a second: the material animation.
      wallMaterial("", Nerovane::ShaderAnimationAtlas, 4, 1, 4, 2.0f, "ui\\checkbox.png", false)
{
    MakeWorld();
    MakeSounds();
    MakeGui();
    Nerovane::MessageManager::Get()->LogSuccess("Sample scene ready");
}

// Defaulted here and not in the header, where Model and ParticleSystem are only declared:
// unique_ptr needs the complete types to delete the templates.
SampleScene::~SampleScene() = default;

void SampleScene::MakeWorld()
{
    Nerovane::RenderSystem::Get()->clearColour = {0.08f, 0.1f, 0.16f, 1.0f};
    // The current camera is used without a check, so one must exist before the scene is made.
    Nerovane::Camera& camera = *Nerovane::CameraManager::Get()->currentCamera;
    camera.position = {0.0f, 1.2f, 9.0f};
    camera.fieldOfView = 0.9f;

    Nerovane::LightManager& lights = *Nerovane::LightManager::Get();
    lights.ambient = {0.25f, 0.25f, 0.3f, 1.0f};
    Nerovane::Light* const sun = lights.CreateLight();
    sun->type = Nerovane::Light::Directional;
    sun->direction = {0.4f, -0.6f, 1.0f};
    sun->diffuse = {1.0f, 0.95f, 0.85f, 1.0f};
    // Kept in a member, unlike the sun, because Update moves it. Its position is not set here; the
    // first Update does that.
    lampLight = lights.CreateLight();
    lampLight->type = Nerovane::Light::Point;
    lampLight->diffuse = {1.0f, 0.6f, 0.3f, 1.0f};
    lampLight->attenuation0 = 0.5f;
    lampLight->attenuation1 = 0.4f;
    lampLight->range = 8.0f;

    Nerovane::ModelManager& models = *Nerovane::ModelManager::Get();
    constexpr std::uint32_t kShown = Nerovane::ModelVisible | Nerovane::ModelLit;
    // The templates are the sources for Place; the instances it makes are what gets the visible
    // and lit flags.
    crateTemplate = models.LoadModel("models\\crate.nvmlf", 0, true);
    lampTemplate = models.LoadModel("models\\lamp.nvmlf", 0, true);
    wallTemplate = models.LoadModel("models\\quad.nvmlf", 0, true);
    Place(*crateTemplate, kShown, -1.0f, 0.5f, 0.0f);
    Place(*lampTemplate, kShown, 1.5f, 0.0f, 0.5f);
    Place(*wallTemplate, kShown, 0.0f, 1.0f, -2.0f)->SetShader(wallMaterial);

    Nerovane::ParticleSystemManager& particles = *Nerovane::ParticleSystemManager::Get();
    sparksTemplate = particles.LoadParticleSystem("particles\\sparks.nvpsf", true);
    sparks = particles.CreateParticleSystem(*sparksTemplate);
    sparks->position = {0.2f, 0.0f, 0.5f};
    sparks->playing = true;
    sparks->looping = true;

    // The sprites all start at the origin, and the first Update spreads them over the ring.
    glows = Nerovane::SpriteGroupManager::Get()->CreateSpriteGroup(kGlowCount, glowMaterial, true);
    glows->camera = &camera;
    for (std::uint32_t i = 0; i < kGlowCount; ++i)
        glows->AddSprite({0.0f, 0.0f, 0.0f}, 0.35f, {1.0f, 0.8f, 0.5f, 1.0f});
}

void SampleScene::MakeSounds()
{
    // A sound that cannot be made is logged by the sound service and left out: the scene plays on without it.
    try
    {
        // One try block covers the whole list, so the first sound that throws also skips those
        // after it, the music included. The pointer to the music then stays null.
        Nerovane::GUISoundManager& sounds = Nerovane::GUIManager::Get()->GetSoundManager();
        sounds.AddSound("gui_default_button_select", "sounds\\hover.wav", true);
        sounds.AddSound("gui_default_button_click", "sounds\\click.wav", true);
        sounds.AddSound("gui_default_check_box_select", "sounds\\hover.wav", true);
        sounds.AddSound("gui_default_check_box_click", "sounds\\click.wav", true);
        sounds.AddSound("gui_default_edit_box_print", "sounds\\click.wav", true);
        Nerovane::SoundManager* const manager = Nerovane::SoundManager::Get();
        // Without a manager the music pointer stays null, which Update checks before it sets the
        // volume.
        if (manager == nullptr)
            return;
        music = manager->CreateSound("music\\theme.ogg", false);
        music->SetLoop(true);
        // Matches the slider's start, value 5 of 0 to 10, so the volume does not jump at the first
        // Update.
        music->SetVolume(0.5f);
        manager->Play(music, true);
    }
    catch (const Nerovane::Error& failure)
    {
        Nerovane::MessageManager::Get()->LogWarning("The sample scene plays without sound: " + failure.message);
    }
}

void SampleScene::MakeGui()
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    // The sizes and positions below are meant for this 800 by 600 space.
    gui.SetSize(kGuiWidth, kGuiHeight);
    gui.GetFontManager().LoadFont(kFontId, &fontMaterial, "ui\\fonts\\sans_16.nvfnt")->size = 20.0f;
    gui.GetFontManager().LoadFont(kConsoleFontId, &consoleFontMaterial, "ui\\fonts\\console.nvfnt")->size = 16.0f;
    gui.CreateCursor(&cursorMaterial, 32.0f)->visible = true;

    panel = gui.CreateWindow(Nerovane::kWindowShown, {20.0f, 320.0f}, {360.0f, 260.0f}, nullptr, &panelMaterial,
                             nullptr);
    button = gui.CreateButton(Nerovane::kWindowShown, {20.0f, 130.0f}, {128.0f, 48.0f}, nullptr, &buttonMaterial,
                              panel);
    checkBox = gui.CreateCheckBox({180.0f, 138.0f}, {32.0f, 32.0f}, nullptr, &checkBoxMaterial, panel);
    // Agrees with the sparks, which MakeWorld starts playing; from then on Update copies this
    // state to them.
    checkBox->checked = true;
    checkBox->SetVisible(true);

    Nerovane::GUIEditBoxLayout layout;
    layout.fontId = kFontId;
    layout.textColour = kTextColour;
    layout.textOffset = {10.0f, 12.0f};
    layout.maximumCharacters = 24;
    layout.maximumTextWidth = 1000.0f;
    // With the text offset of 10 this ends at 310, inside the box's width of 320. The maximum text
    // width is larger, so the text may be wider than the part that shows.
    layout.visibleWidth = 300.0f;
    editBox = gui.CreateEditBox(Nerovane::kWindowShown, {20.0f, 72.0f}, {320.0f, 44.0f}, nullptr, &panelMaterial,
                                layout, panel);

    // The two pairs are the ends of the thumb's travel. The thumb is 32 wide, so at 272 it reaches
    // 304 and leaves 16 of the track's 320 free, as at the other end.
    slider = gui.CreateSlider({20.0f, 18.0f}, {320.0f, 40.0f}, nullptr, &trackMaterial, {16.0f, 4.0f},
                              {272.0f, 4.0f}, panel);
    slider->CreateThumb({32.0f, 32.0f}, nullptr, &thumbMaterial);
    // Eleven positions give the values 0 to 10, which ShowStatus turns into percent by multiplying
    // by 10; another count needs another factor there.
    slider->positions = 11;
    slider->value = 5;
    slider->SetVisible(true);
}

void SampleScene::Update()
{
    const float step = Nerovane::TimerManager::Get()->frameTime;
    time += step;
    if (button->IsClicked())
    {
        ++clicks;
        Nerovane::MessageManager::Get()->LogMessage("Button clicked " + std::to_string(clicks) + " times");
    }
    // Comes before ShowStatus, so that a key meant for the console is out of the edit box before
    // its text is shown.
    RestWhileTheConsoleIsUsed();
    sparks->playing = checkBox->checked;
    // The highest value is one less than the number of positions: value 3 of 11 gives 3 / 10 =
    // 0.3. The slider needs at least two positions, or the divisor is zero.
    if (music != nullptr)
        music->SetVolume(float(slider->value) / float(slider->UsedPositions() - 1));
    for (std::uint32_t i = 0; i < kGlowCount; ++i)
    {
        // The sprites sit 45 degrees apart and go round at 0.8 radians a second, about 7.9 seconds
        // a lap. The doubled angle makes each rise and fall twice a lap. At time 0 sprite 2 has
        // the angle pi / 2 and stands at (0, 1.4, 2.6).
        const float angle = time * 0.8f + 2.0f * kPi * float(i) / float(kGlowCount);
        glows->sprites[i].position = {1.6f * std::cos(angle), 1.4f + 0.3f * std::sin(angle * 2.0f),
                                      1.0f + 1.6f * std::sin(angle)};
    }
    // Circles with radius 1 above the lamp model, which MakeWorld placed at x 1.5 and z 0.5.
    lampLight->position = {1.5f + std::cos(time), 1.5f, 0.5f + std::sin(time)};
    ShowStatus();
}

void SampleScene::RestWhileTheConsoleIsUsed()
{
    // What is typed into the console is not the scene's: its edit box rests until the console has closed.
    const Nerovane::Console* const console = Nerovane::Console::Get();
    // No console counts as closed; any state other than closed, such as one between open and
    // closed, keeps the box resting.
    const bool closed = console == nullptr || console->GetState() == Nerovane::kConsoleClosed;
    // The key that opened the console this frame reached the box before the console saw it.
    if (!closed && editBox->active)
        editBox->SetText(textBeforeConsole);
    // Must follow the test above: the box is still active only in the first frame of the console's
    // use, so the text is put back once. If "Ann" was saved and the opening key made it "Ann~",
    // the box returns to "Ann".
    editBox->active = closed;
    // Saved only while the console is closed, or the opening key would get into the saved text.
    if (closed)
        textBeforeConsole = editBox->GetText();
}

void SampleScene::ShowStatus()
{
    panel->AddText({20.0f, 225.0f}, kTextColour, 0, kFontId, L"Nerovane sample scene");
    const std::wstring status = L"clicks " + std::to_wstring(clicks) + L"   sparks " +
                                (checkBox->checked ? L"on" : L"off") + L"   volume " +
                                std::to_wstring(slider->value * 10) + L"%";
    panel->AddText({20.0f, 195.0f}, kTextColour, 0, kFontId, status);
    if (!editBox->GetText().empty())
        panel->AddText({225.0f, 145.0f}, kTextColour, 0, kFontId, L"hi " + editBox->GetText());
}

} // namespace Host
