// The GUI's particle effect and the menu background over a headless engine and small fixture resources: which
// models an effect finds, the systems it registers and places, its random start, how its emission ends with
// its model's animation, what it leaves behind; the background's layers and its place behind the windows.
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUIBackground.h"

#include "tools/DescribedWindowFixture.h"

#include "formats/ParticleSystemWriter.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteGroup.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUIParticlesEffect;

// Where the effect is placed; emitters are expected at this point plus the centre of their model's
// box.
constexpr std::array<float, 2> kOrigin{50.0f, 60.0f};
// Added to the panel window's z to give the depth of the sprite models.
constexpr float kDepthOffset = -2.0f;

class ParticlesEffect : public TestSupport::DescribedWindows
{
protected:
    /// The sparks "ui/tutorial_hint": 20 a second, each living one second, without gravity or floor.
    void Sparks()
    {
        Formats::ParticleSystemRecord sparks;
        sparks.particleCount = 64;
        sparks.emissionRate = {20, 20, 20, 20, 20, 20};
        sparks.gravityEnabled = 0;
        sparks.floorEnabled = 0;
        sparks.dieAtRest = 0;
        TestSupport::WriteParticles(temp.Path() / "data" / "ui", "particles/tutorial_hint", sparks);
        resources += "<particles name=\"tutorial_hint\" file_name=\"particles\\tutorial_hint.nps\"/>";
    }
    /// The panel the effect draws in.
    void StartWithPanel()
    {
        Describe("panel.xml", "<window name=\"panel\"/>");
        Start();
        panel = Build("panel");
    }
    // Builds an effect on the panel's window, so StartWithPanel must come first. The model name is
    // a base to which numbers may be added, and the 10 becomes the animation speed of the models
    // found.
    std::unique_ptr<GUIParticlesEffect> Effect(const std::string& model = "ui/tutorial_hint") const
    {
        return std::make_unique<GUIParticlesEffect>(kOrigin, *keeper, model, "tutorial_hint", 10.0f,
                                                    *panel->GetOwnWindow(), kDepthOffset);
    }
    // The effect is updated by hand between the engine's update and the end of the frame.
    void Frame(GUIParticlesEffect& effect)
    {
        session.RunMessages();
        engine->Update();
        effect.Update();
        engine->EndFrame();
    }
    void Frames(GUIParticlesEffect& effect, int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(effect);
    }
    // Reads the engine's global manager, so it is valid only after the engine has started.
    static std::int32_t SystemCount() { return Nerovane::ParticleSystemManager::Get()->systems.GetCount(); }

    std::unique_ptr<GUITools::GUIWindowBase> panel;
};

// The models numbered 0 and 1 are found, while number 12 exists too and yields nothing: the effect
// has two models, not three.
TEST_F(ParticlesEffect, OnlyTheNumberedModelsThatExistEachDriveARegisteredSystemOnTheGUICamera)
{
    Path("tutorial_hint_0", {100.0f, 0.0f});
    Path("tutorial_hint_1", {0.0f, 100.0f});
    Path("tutorial_hint_12", {0.0f, 0.0f});
    Sparks();
    StartWithPanel();
    // Counts are taken before the effect exists, so the checks measure only what it adds and later
    // removes.
    const std::int32_t systemsBefore = SystemCount();
    const std::int32_t modelsBefore = ModelCount();
    {
        const TestSupport::CapturedLog log;
        const auto effect = Effect();
        // The keeper is asked silently for every name it lacks.
        EXPECT_FALSE(log.Contains("There is no")) << log.Text();
        ASSERT_EQ(effect->GetModels().size(), 2u);
        ASSERT_EQ(effect->GetParticleSystems().size(), 2u);
        EXPECT_EQ(SystemCount(), systemsBefore + 2);
        // Only the systems' sprite models are drawn; the effect's own models are not registered.
        EXPECT_EQ(ModelCount(), modelsBefore + 2);
        for (const Nerovane::ParticleSystem* system : effect->GetParticleSystems())
        {
            // The sprites must use the GUI's camera and a fixed depth, or they would not keep
            // their place relative to the panel: its z less 2.
            const Nerovane::Model& sprites = *system->spriteGroup->model;
            EXPECT_EQ(sprites.camera, Nerovane::GUIManager::Get()->GetCamera());
            EXPECT_NE(sprites.flags & Nerovane::ModelFixedDepth, 0u);
            EXPECT_NE(sprites.flags & Nerovane::ModelVisible, 0u);
            EXPECT_EQ(sprites.depth, panel->GetOwnWindow()->GetZ() + kDepthOffset);
            EXPECT_TRUE(system->playing);
            EXPECT_EQ(system->time, 0.0f);
        }
        for (const auto& model : effect->GetModels())
        {
            EXPECT_TRUE(model->animation->playing);
            EXPECT_TRUE(model->animation->repeat);
            EXPECT_EQ(model->animation->speed, 10.0f);
        }

        // Each emitter follows its own model's path from the effect's position.
        Frames(*effect, 3);
        for (std::size_t i = 0; i < 2; ++i)
        {
            const Nerovane::Model& model = *effect->GetModels()[i];
            const Nerovane::Vector3 emitter = effect->GetParticleSystems()[i]->position;
            EXPECT_FLOAT_EQ(emitter.x, kOrigin[0] + model.box.center.x) << i;
            EXPECT_FLOAT_EQ(emitter.y, kOrigin[1] + model.box.center.y) << i;
        }
        // The first path runs along x only and the second along y, so the first emitter moves
        // right with its y still exactly 60. A mix-up of models and systems would show here.
        EXPECT_GT(effect->GetParticleSystems()[0]->position.x, kOrigin[0]);
        EXPECT_EQ(effect->GetParticleSystems()[0]->position.y, kOrigin[1]);
        EXPECT_GT(effect->GetParticleSystems()[1]->position.y, kOrigin[1]);
        EXPECT_GT(effect->GetParticleSystems()[0]->liveCount, 0u);
    }
    // The effect was destroyed at the end of the block above and must have taken its systems and
    // their sprite models out of the engine's lists.
    EXPECT_EQ(SystemCount(), systemsBefore);
    EXPECT_EQ(ModelCount(), modelsBefore);
}

// The name without a number is found as well, giving one model. Effects built from one template
// each draw their own pause, so several on screen do not move in step.
TEST_F(ParticlesEffect, TwoEffectsFromTheSameResourcesStartAfterDifferentPauses)
{
    Path("tutorial_hint", {100.0f, 0.0f});
    Sparks();
    StartWithPanel();
    // Model files carry no pause bounds: the template gets them here.
    Nerovane::AnimationControl& animation = *keeper->GetModel("ui/tutorial_hint")->animation;
    animation.pauseMin = 0.5f;
    animation.pauseMax = 2.0f;
    const auto first = Effect();
    const auto second = Effect();
    const float firstPause = first->GetModels().at(0)->animation->pauseLeft;
    const float secondPause = second->GetModels().at(0)->animation->pauseLeft;
    EXPECT_NE(firstPause, secondPause);
    for (const float pause : {firstPause, secondPause})
    {
        EXPECT_GE(pause, 0.5f);
        EXPECT_LE(pause, 2.0f);
    }
    // A restart draws a new pause and starts from the beginning.
    Frames(*first, 60);
    first->Restart();
    const Nerovane::AnimationControl& restarted = *first->GetModels()[0]->animation;
    EXPECT_NE(restarted.pauseLeft, firstPause);
    EXPECT_EQ(restarted.position, 0.0f);
    EXPECT_TRUE(restarted.playing);
}

// Two models are used so that the second, still repeating, shows that the end of one emission
// leaves the other alone.
TEST_F(ParticlesEffect, AStoppedModelStopsItsEmissionWhileTheSparksOutLiveOnUntilARestart)
{
    Path("tutorial_hint_0", {100.0f, 0.0f});
    Path("tutorial_hint_1", {0.0f, 100.0f});
    Sparks();
    StartWithPanel();
    const auto effect = Effect();
    Nerovane::ParticleSystem& stopping = *effect->GetParticleSystems()[0];
    const Nerovane::ParticleSystem& going = *effect->GetParticleSystems()[1];
    Frames(*effect, 5);
    // With repeat off the animation stops at the end of its path, and the effect passes that stop
    // on to the system's emission.
    effect->GetModels()[0]->animation->repeat = false;
    // The 0.4 s path ends within ten 40 ms frames.
    Frames(*effect, 10);
    EXPECT_FALSE(effect->GetModels()[0]->animation->playing);
    EXPECT_FALSE(stopping.playing);
    // Ending the emission does not remove sparks already in the air.
    EXPECT_GT(stopping.liveCount, 0u);
    EXPECT_TRUE(going.playing);
    // Sparks live one second.
    Frames(*effect, 30);
    EXPECT_EQ(stopping.liveCount, 0u);
    EXPECT_GT(going.liveCount, 0u);

    // The flag is cleared by hand, so that finding it set afterwards proves Restart makes the
    // sprites visible again.
    stopping.spriteGroup->model->flags &= ~Nerovane::ModelVisible;
    effect->Restart();
    EXPECT_TRUE(stopping.playing);
    EXPECT_EQ(stopping.time, 0.0f);
    EXPECT_NE(stopping.spriteGroup->model->flags & Nerovane::ModelVisible, 0u);
    // Three frames are 0.12 s, enough for about two sparks at 20 a second.
    Frames(*effect, 3);
    EXPECT_GT(stopping.liveCount, 0u);
}

// Sparks is not called, so the model exists but its particle resource does not. The two cases
// differ: a missing model is silent and leaves the effect empty, a missing system is logged as an
// error and replaced.
TEST_F(ParticlesEffect, MissingResourcesGiveNoModelOrTheKeepersLoggedFallbackSystem)
{
    Path("tutorial_hint", {100.0f, 0.0f});
    StartWithPanel();
    const std::int32_t systemsBefore = SystemCount();
    const TestSupport::CapturedLog log;
    const auto none = Effect("ui/no_such_hint");
    EXPECT_TRUE(none->GetModels().empty());
    EXPECT_TRUE(none->GetParticleSystems().empty());
    // Checked before the second effect is built, because that one does write to the same log.
    EXPECT_EQ(log.log.messages.size(), 0u) << log.Text();

    const auto fallback = Effect();
    ASSERT_EQ(fallback->GetParticleSystems().size(), 1u);
    EXPECT_EQ(SystemCount(), systemsBefore + 1);
    EXPECT_TRUE(log.HasError("(DataKeeper::GetParticleSystem): There is no \"ui/tutorial_hint\" resource"))
        << log.Text();
    // A few frames run to show that the effect can be updated with the fallback system.
    Frames(*fallback, 3);
}

TEST(StringList, HoldsAStringOfTheSameLengthAndBytes)
{
    // The length is given explicitly because the text holds a zero byte: five letters, the zero
    // and an x make 7. Built from the bare literal, the string would end at "house".
    const std::string withZero("house\0x", 7);
    // The cases rule out ignoring case, matching a prefix and stopping at a zero byte. An empty
    // text is held only by a list that contains an empty string, not by an empty list.
    const struct
    {
        std::vector<std::string> list;
        std::string text;
        bool held;
    } cases[] = {
        {{}, "", false},
        {{}, "house", false},
        {{"hub", "house"}, "house", true},
        {{"hub", "house"}, "House", false},
        {{"hub", "house"}, "hous", false},
        {{"house"}, withZero, false},
        {{withZero}, withZero, true},
        {{""}, "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUIParticlesEffect::HasString(c.list, c.text), c.held) << c.text;
}

// A layer marked additional is left out at construction and joins when LoadAdditionalLayers is
// called, so the count goes from one to two.
TEST_F(ParticlesEffect, TheMenuBackgroundMakesItsBasicLayersAndStandsTwentyLayerOrdersBack)
{
    Model("sky", TestSupport::KeyFramedQuad(1));
    Model("clouds", TestSupport::KeyFramedQuad(1));
    temp.Write("data/ui/background/background.xml", R"(<background resources_prefix="ui">
  <model name="sky"/>
  <model name="clouds" additional="1"/>
</background>)");
    Start();
    // A base background made from the same description gives the order to measure from, so the
    // test checks the shift of 20 and not an absolute number.
    GUITools::GUIBackgroundBase plain(Pastrino::GUIBackground::kDescription, *keeper, nullptr);
    Pastrino::GUIBackground background(*keeper);
    ASSERT_EQ(background.GetLayers().size(), 1u);
    EXPECT_EQ(background.GetLayers()[0]->GetName(), "sky");
    // The root has no parent window, so its own order is what places the background among the
    // windows.
    EXPECT_EQ(background.GetRootWindow()->GetParent(), nullptr);
    EXPECT_EQ(background.GetRootWindow()->GetOrder(), plain.GetRootWindow()->GetOrder() + 20);
    background.LoadAdditionalLayers();
    EXPECT_EQ(background.GetLayers().size(), 2u);
}

} // namespace
