// Layered backgrounds over a headless engine and the fake clock (a frame of 50 ms): descriptions written at
// test time, resources read by the keeper from a temporary data folder.
#include "tools/GUIBackgroundBase.h"

#include "core/MessageManager.h"
#include "engine/Engine.h"
#include "gui/GUIManager.h"
#include "gui/GUIModelService.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/SpriteGroup.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{

using GUITools::GUIBackgroundBase;
using GUITools::GUIBackgroundLayer;
using Nerovane::GUIManager;
using Nerovane::GUIWindow;

constexpr float kFrame = 0.05f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
/// A channel of a packed vertex colour.
constexpr float kColourStep = 1.0f / 255.0f;

Platform::HeadlessConfig TwentyFramesASecond()
{
    Platform::HeadlessConfig config;
    config.frameStepNanoseconds = 50'000'000;
    return config;
}

class Background : public ::testing::Test
{
protected:
    Background()
    {
        const std::filesystem::path data = temp.Path() / "data" / "bg";
        TestSupport::WriteQuadModel(data, "sky", 4);
        TestSupport::WriteQuadModel(data, "hills", 1);
        TestSupport::WritePathModel(data, "path", {{100, 100}, {200, 150}, {300, 200}}, 4.0f);
        Formats::ParticleSystemRecord snow;
        snow.particleCount = 16;
        snow.emitterType = 1;
        snow.boxMin = {-30, -10, -5};
        snow.boxMax = {30, 10, 5};
        TestSupport::WriteParticles(data, "snow", snow);
        temp.Write("data/bg/list.xml", "<resources><background>"
                                       "<model name=\"sky\" file_name=\"sky.nvm\"/>"
                                       "<model name=\"hills\" file_name=\"hills.nvm\"/>"
                                       "<model name=\"path\" file_name=\"path.nvm\"/>"
                                       "<particles name=\"snow\" file_name=\"snow.nps\"/>"
                                       "</background></resources>");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
        GUIManager::Get()->SetSize(800.0f, 600.0f);
        keeper = std::make_unique<GameTools::DataKeeper>("en");
        keeper->LoadResourceFile("data\\bg\\list.xml", true);
        // Frames of the clock's own step from here on.
        for (int frame = 0; frame < 2; ++frame)
        {
            engine->Update();
            engine->EndFrame();
        }
    }

    /// A background over the description `xml`, read as "data\bg\background.xml".
    std::unique_ptr<GUIBackgroundBase> Make(const std::string& xml)
    {
        temp.Write("data/bg/background.xml", xml);
        return std::make_unique<GUIBackgroundBase>("data\\bg\\background.xml", *keeper, nullptr);
    }

    void Frame(GUIBackgroundBase& background)
    {
        engine->Update();
        background.Update();
        engine->EndFrame();
    }

    static bool Logged(const std::string& text)
    {
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }
    static float Alpha(const GUIBackgroundLayer& layer) { return layer.GetWindow()->GetAlpha(); }
    static Nerovane::Model& Drawn(const GUIBackgroundLayer& layer)
    {
        return dynamic_cast<Nerovane::ServedGUIModel&>(*layer.GetWindow()->GetQuad()).GetModel();
    }

    Testing::HeadlessSession headless{TwentyFramesASecond()};
    const TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

TEST_F(Background, ThePrefixNamesTheKeepersResources)
{
    auto background = Make("<background resources_prefix=\"background\">"
                           "<model name=\"sky\"/><particles name=\"snow\" animator_model=\"path\"/></background>");
    background->LoadBasicLayers();
    ASSERT_EQ(background->GetLayers().size(), 2u);
    EXPECT_EQ(background->GetResourcesPrefix(), "background/");
    EXPECT_FALSE(Logged("There is no"));

    const GUIBackgroundLayer& sky = *background->GetLayers()[0];
    const Nerovane::Model& source = *keeper->GetModel("background/sky");
    Nerovane::Model& drawn = Drawn(sky);
    EXPECT_NE(&drawn, &source);
    EXPECT_EQ(drawn.name, source.name);
    EXPECT_EQ(drawn.animation->frameCount, 4u);
    // Blended as a material with an opacity picture, on the layer's own instance only.
    EXPECT_EQ(drawn.shaderUser->flags & 1u, 1u);
    EXPECT_EQ(drawn.shaderUser->sourceBlend, 4u);
    EXPECT_EQ(drawn.shaderUser->destinationBlend, 5u);
    EXPECT_NE(source.shaderUser->sourceBlend, 4u);

    const GUIBackgroundLayer& snow = *background->GetLayers()[1];
    ASSERT_NE(snow.GetParticleSystem(), nullptr);
    EXPECT_EQ(snow.GetParticleSystem()->name, keeper->GetParticleSystem("background/snow")->name);
    EXPECT_TRUE(snow.GetParticleSystem()->playing);
    EXPECT_TRUE(snow.GetParticleSystem()->looping);
    Nerovane::Camera* guiCamera = GUIManager::Get()->GetCamera();
    EXPECT_EQ(snow.GetParticleSystem()->spriteGroup->camera, guiCamera);
    EXPECT_EQ(snow.GetParticleSystem()->spriteGroup->model->camera, guiCamera);
    EXPECT_EQ(snow.GetParticleSystem()->spriteGroup->model->depth, snow.GetWindow()->GetZ());
    EXPECT_EQ(snow.GetParticleSystem()->spriteGroup->model->shaderUser->sourceBlend, 4u);
    ASSERT_NE(snow.GetAnimator(), nullptr);
    EXPECT_EQ(snow.GetAnimator()->animation->frameCount, 3u);
}

TEST_F(Background, LayersTakeTheirPositionAsOrderAndTheFrontWindowComesAfterThem)
{
    auto background = Make("<background><model name=\"background/sky\"/>"
                           "<model name=\"background/hills\" additional=\"1\"/>"
                           "<model name=\"background/sky\" additional=\"0\"/></background>");
    EXPECT_EQ(background->GetFrontWindow()->GetOrder(), 6);
    background->LoadBasicLayers();
    ASSERT_EQ(background->GetLayers().size(), 2u);
    EXPECT_EQ(background->GetLayers()[0]->GetWindow()->GetOrder(), 1);
    EXPECT_EQ(background->GetLayers()[1]->GetWindow()->GetOrder(), 3);
    background->LoadAdditionalLayers();
    ASSERT_EQ(background->GetLayers().size(), 3u);
    EXPECT_EQ(background->GetLayers()[2]->GetWindow()->GetOrder(), 2);
    EXPECT_EQ(Drawn(*background->GetLayers()[2]).name, keeper->GetModel("background/hills")->name);
    // Later layers lie nearer: each layer's window is deeper in the content window than the one before.
    EXPECT_GT(background->GetLayers()[0]->GetWindow()->GetZ(), background->GetLayers()[2]->GetWindow()->GetZ());
    EXPECT_GT(background->GetLayers()[2]->GetWindow()->GetZ(), background->GetLayers()[1]->GetWindow()->GetZ());
}

TEST_F(Background, OnlyNamedModelAndParticleElementsMakeLayers)
{
    auto background = Make("<background><light name=\"background/sky\"/><model/><particles/>"
                           "<model name=\"\"/><particles name=\"background/snow\"/></background>");
    background->LoadBasicLayers();
    background->LoadAdditionalLayers();
    ASSERT_EQ(background->GetLayers().size(), 2u);
    const GUIBackgroundLayer& empty = *background->GetLayers()[0];
    EXPECT_EQ(empty.GetWindow()->GetOrder(), 4);
    EXPECT_EQ(empty.GetWindow()->GetQuad(), nullptr);
    EXPECT_EQ(empty.GetParticleSystem(), nullptr);
    EXPECT_EQ(background->GetLayers()[1]->GetWindow()->GetOrder(), 5);
    EXPECT_NE(background->GetLayers()[1]->GetParticleSystem(), nullptr);
    // A window without a model shows and hides like any other layer.
    background->SetVisible(true, true, 4.0f);
    for (int frame = 0; frame < 5; ++frame)
        Frame(*background);
    EXPECT_TRUE(empty.GetWindow()->IsVisible());
    EXPECT_FALSE(background->IsFading());
}

TEST_F(Background, AnUnreadableDescriptionIsLoggedAndGivesAnEmptyBackground)
{
    temp.Write("data/bg/malformed.xml", "<background><model name=\"sky\"></background>");
    temp.Write("data/bg/empty.xml", "");
    const struct
    {
        const char* path;
        const char* logged;
    } cases[] = {{"data\\bg\\malformed.xml", "XML format error"},
                 {"data\\bg\\missing.xml", "missing.xml"},
                 {"data\\bg\\empty.xml", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        GUIBackgroundBase background(c.path, *keeper, nullptr);
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(Logged(c.logged));
        }
        background.LoadBasicLayers();
        background.LoadAdditionalLayers();
        EXPECT_TRUE(background.GetLayers().empty());
        background.SetVisible(true, true, 2.0f);
        for (int frame = 0; frame < 10; ++frame)
            Frame(background);
        EXPECT_TRUE(background.IsVisible());
        EXPECT_FALSE(background.IsFading());
    }
}

TEST_F(Background, AFadeTakesOneOverTheSpeedSecondsAndAFadeOutEndsHidden)
{
    auto background = Make("<background><model name=\"background/sky\"/><model name=\"background/hills\"/>"
                           "<particles name=\"background/snow\"/></background>");
    background->LoadBasicLayers();
    EXPECT_FALSE(background->IsVisible());
    background->SetVisible(true, true, 2.0f);
    const GUIBackgroundLayer& sky = *background->GetLayers()[0];
    const Nerovane::ParticleSystem& snow = *background->GetLayers()[2]->GetParticleSystem();
    EXPECT_NEAR(Alpha(sky), 0.0f, kColourStep);
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frame(*background);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(Alpha(sky), frame * kFrame * 2.0f, kColourStep);
        EXPECT_NEAR(snow.spriteGroup->colour.w, frame * kFrame * 2.0f, 1e-4f);
        EXPECT_EQ(background->IsFading(), frame < 10);
    }
    EXPECT_TRUE(background->IsVisible());

    background->SetVisible(false, true, 2.0f);
    for (int frame = 1; frame <= 10; ++frame)
    {
        Frame(*background);
        SCOPED_TRACE(frame);
        EXPECT_EQ(background->IsVisible(), frame < 10);
        if (frame < 10)
        {
            EXPECT_NEAR(Alpha(sky), 1.0f - frame * kFrame * 2.0f, kColourStep);
        }
    }
    for (const auto& layer : background->GetLayers())
    {
        EXPECT_FALSE(layer->GetWindow()->IsVisible());
        EXPECT_FALSE(layer->IsShowing());
        EXPECT_FALSE(layer->IsFading());
        EXPECT_EQ(layer->GetAlpha(), 1.0f);
    }
    EXPECT_EQ(snow.spriteGroup->model->flags & Nerovane::ModelVisible, 0u);
}

TEST_F(Background, AHideWithoutFadeOrAFadeThatCouldNeverEndIsImmediate)
{
    auto background = Make("<background><model name=\"background/sky\"/>"
                           "<particles name=\"background/snow\"/></background>");
    background->LoadBasicLayers();
    const GUIBackgroundLayer& sky = *background->GetLayers()[0];
    const Nerovane::Model& sprites = *background->GetLayers()[1]->GetParticleSystem()->spriteGroup->model;
    const struct
    {
        bool fade;
        float speed;
    } cases[] = {{false, 2.0f}, {false, 0.0f}, {true, 0.0f}, {true, -1.0f}, {true, kNaN}, {true, kInfinity}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fade " << c.fade << ", speed " << c.speed);
        background->SetVisible(true, c.fade, c.speed);
        EXPECT_TRUE(background->IsVisible());
        EXPECT_FALSE(background->IsFading());
        Frame(*background);
        EXPECT_NEAR(Alpha(sky), 1.0f, kColourStep);
        EXPECT_NE(sprites.flags & Nerovane::ModelVisible, 0u);

        background->SetVisible(false, c.fade, c.speed);
        EXPECT_FALSE(background->IsVisible());
        EXPECT_FALSE(sky.GetWindow()->IsVisible());
        EXPECT_EQ(sprites.flags & Nerovane::ModelVisible, 0u);
        Frame(*background);
        EXPECT_FALSE(background->IsVisible());
    }
}

TEST_F(Background, LayersMadeWhileTheBackgroundIsVisibleFadeInOverOneSecond)
{
    auto background = Make("<background><model name=\"background/sky\"/>"
                           "<model name=\"background/hills\" additional=\"1\"/></background>");
    background->LoadBasicLayers();
    background->SetVisible(true, false, 1.0f);
    background->LoadAdditionalLayers();
    const GUIBackgroundLayer& hills = *background->GetLayers()[1];
    EXPECT_TRUE(hills.GetWindow()->IsVisible());
    EXPECT_NEAR(Alpha(hills), 0.0f, kColourStep);
    for (int frame = 1; frame <= 20; ++frame)
    {
        Frame(*background);
        SCOPED_TRACE(frame);
        EXPECT_NEAR(Alpha(hills), frame * kFrame, kColourStep);
        EXPECT_EQ(hills.IsFading(), frame < 20);
    }
    EXPECT_NEAR(Alpha(*background->GetLayers()[0]), 1.0f, kColourStep);

    // Made while hidden, a layer waits for the background to show, particles included.
    auto hidden = Make("<background><particles name=\"background/snow\" additional=\"1\"/></background>");
    hidden->LoadAdditionalLayers();
    EXPECT_FALSE(hidden->GetLayers()[0]->GetWindow()->IsVisible());
    EXPECT_EQ(hidden->GetLayers()[0]->GetParticleSystem()->spriteGroup->model->flags & Nerovane::ModelVisible, 0u);
}

TEST_F(Background, ALayersColourIsItsOwnTimesTheLayerAndBackgroundAlphas)
{
    auto background = Make("<background><model name=\"background/sky\" color=\"0.5 0.25 1 0.5\"/>"
                           "<particles name=\"background/snow\" color=\"0.2 0.4 0.6 0.8\"/>"
                           "<model name=\"background/hills\" additional=\"1\" color=\"1 1 1 0.5\"/></background>");
    background->LoadBasicLayers();
    background->SetVisible(true, true, 1.0f);
    for (int frame = 0; frame < 5; ++frame)
        Frame(*background);
    // Background alpha 0.25; the additional layer's own fade starts now at speed 1.
    background->LoadAdditionalLayers();
    for (int frame = 0; frame < 5; ++frame)
        Frame(*background);
    const float backgroundAlpha = 0.5f;
    const Nerovane::ColourRGBA sky = background->GetLayers()[0]->GetWindow()->GetColor();
    EXPECT_NEAR(sky.r, 0.5f, kColourStep);
    EXPECT_NEAR(sky.g, 0.25f, kColourStep);
    EXPECT_NEAR(sky.b, 1.0f, kColourStep);
    EXPECT_NEAR(sky.a, 0.5f * backgroundAlpha, kColourStep);
    const Nerovane::Vector4 snow = background->GetLayers()[1]->GetParticleSystem()->spriteGroup->colour;
    EXPECT_FLOAT_EQ(snow.x, 0.2f);
    EXPECT_FLOAT_EQ(snow.y, 0.4f);
    EXPECT_FLOAT_EQ(snow.z, 0.6f);
    EXPECT_NEAR(snow.w, 0.8f * backgroundAlpha, 1e-4f);
    const GUIBackgroundLayer& hills = *background->GetLayers()[2];
    EXPECT_NEAR(hills.GetAlpha(), 0.25f, 1e-4f);
    EXPECT_NEAR(Alpha(hills), 0.5f * 0.25f * backgroundAlpha, kColourStep);
}

TEST_F(Background, AnAnimationSpeedThatIsAbsentNegativeOrNotANumberKeepsTheModelsOwn)
{
    const struct
    {
        const char* attribute;
        float expected;
    } cases[] = {{"", 10.0f}, {" animation_speed=\"-1\"", 10.0f}, {" animation_speed=\"-0.5\"", 10.0f},
                 {" animation_speed=\"nan\"", 10.0f}, {" animation_speed=\"0\"", 0.0f},
                 {" animation_speed=\"3\"", 3.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        auto background = Make(std::string("<background><model name=\"background/sky\" animator_model=\"background/sky\"") +
                               c.attribute + " animation_loop=\"0\"/></background>");
        background->LoadBasicLayers();
        const GUIBackgroundLayer& layer = *background->GetLayers()[0];
        EXPECT_EQ(Drawn(layer).animation->speed, c.expected);
        EXPECT_FALSE(Drawn(layer).animation->repeat);
        EXPECT_EQ(layer.GetAnimator()->animation->speed, c.expected);
        EXPECT_FALSE(layer.GetAnimator()->animation->repeat);
    }
}

TEST_F(Background, TheAnimatorCarriesItsLayerAndABoxEmitterKeepsItsExtents)
{
    auto background = Make("<background><particles name=\"background/snow\" animator_model=\"background/path\""
                           " random_start_frame=\"0\"/></background>");
    background->LoadBasicLayers();
    background->SetVisible(true, false, 1.0f);
    const GUIBackgroundLayer& layer = *background->GetLayers()[0];
    const Nerovane::ParticleSystem& snow = *layer.GetParticleSystem();
    // Four frames a second along (100, 100), (200, 150), (300, 200): a fifth of a step of the path per frame.
    const struct
    {
        int frames;
        float x;
        float y;
    } stops[] = {{1, 120.0f, 110.0f}, {2, 160.0f, 130.0f}, {4, 240.0f, 170.0f}};
    for (const auto& stop : stops)
    {
        for (int frame = 0; frame < stop.frames; ++frame)
            Frame(*background);
        SCOPED_TRACE(testing::Message() << stop.x << ", " << stop.y);
        EXPECT_NEAR(layer.GetWindow()->position[0], stop.x, 1e-3f);
        EXPECT_NEAR(layer.GetWindow()->position[1], stop.y, 1e-3f);
        EXPECT_NEAR(snow.box.center.x, stop.x, 1e-3f);
        EXPECT_NEAR(snow.box.center.y, stop.y, 1e-3f);
        EXPECT_NEAR(snow.box.halfSize.x, 30.0f, 1e-4f);
        EXPECT_NEAR(snow.box.halfSize.y, 10.0f, 1e-4f);
        EXPECT_EQ(snow.position.x, 0.0f);
    }
}

TEST_F(Background, DeletingABackgroundLeavesEveryServiceAsItWas)
{
    const std::int32_t windows = GUIManager::Get()->GetWindows().GetCount();
    const std::int32_t models = Nerovane::ModelManager::Get()->models.GetCount();
    const std::int32_t systems = Nerovane::ParticleSystemManager::Get()->systems.GetCount();
    const std::size_t materials = Nerovane::ShaderManager::Get()->users.size();
    {
        // Hundreds of layers, with colours and speeds out of range, and unknown names.
        std::string xml = "<background resources_prefix=\"background\">";
        for (int i = 0; i < 100; ++i)
            xml += "<model name=\"sky\" shader=\"sky\" animator_model=\"path\" color=\"nan 2 -1 inf\"/>"
                   "<particles name=\"snow\" additional=\"1\" animation_speed=\"inf\"/>"
                   "<model name=\"unknown\" color=\"1\"/>";
        auto background = Make(xml + "</background>");
        background->LoadBasicLayers();
        background->SetVisible(true, true, 4.0f);
        background->LoadAdditionalLayers();
        EXPECT_EQ(background->GetLayers().size(), 300u);
        EXPECT_GT(GUIManager::Get()->GetWindows().GetCount(), windows + 300);
        for (int frame = 0; frame < 20; ++frame)
            Frame(*background);
        background->SetVisible(false, true, 4.0f);
        for (int frame = 0; frame < 5; ++frame)
            Frame(*background);
        EXPECT_FALSE(background->IsVisible());
    }
    EXPECT_EQ(GUIManager::Get()->GetWindows().GetCount(), windows);
    EXPECT_EQ(Nerovane::ModelManager::Get()->models.GetCount(), models);
    EXPECT_EQ(Nerovane::ParticleSystemManager::Get()->systems.GetCount(), systems);
    EXPECT_EQ(Nerovane::ShaderManager::Get()->users.size(), materials);
    engine->Update();
    engine->EndFrame();
}

} // namespace
