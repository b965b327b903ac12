/*
 * Builds small quads in a ModelWorld, runs whole frames through ModelManager::Render and checks
 * which models are drawn, in what order and with what statistics. Quads are registered with the
 * manager on creation, given corners and a bounding box, and labelled for the recorder. Frame then
 * reduces the recorded calls to scene marks and labels, so an expected frame reads as a plain
 * list. Two tests step outside that path: one calls the sort functions directly, the other
 * inspects projection changes.
 */
#include "ModelFixture.h"

#include "render/AnimationControl.h"
#include "render/Camera.h"

using namespace Nerovane;
using namespace RenderTest;
using Calls = std::vector<std::string>;

namespace
{

class ModelManagerTest : public ModelWorld
{
protected:
    /// A registered strip quad around (x, y) at depth z, named for the recorder.
    Model* Quad(const std::string& label, float x, float y, float z, std::uint32_t flags)
    {
        // ModelVisible is always added, so a test that wants a hidden quad has to clear the flag
        // afterwards.
        Model* quad = models.CreateQuadModel(flags | ModelVisible, 4, 4, nullptr, nullptr, false);
        // The corners zigzag, so the strip 0, 1, 2, 3 forms triangles 0-1-2 and 1-2-3 covering the
        // square: two primitives per quad.
        const Vector3 corners[4] = {{x, y, z}, {x, y + 1, z}, {x + 1, y, z}, {x + 1, y + 1, z}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetVertexPosition(*quad->vertexBuffer, i, corners[i]);
            SetIndex(*quad->indexBuffer, i, i);
        }
        // Has to follow the position writes, since the box is computed from them and culling
        // depends on it.
        quad->ComputeBoundingBox(quad->box);
        renderer.Name(*quad, label);
        return quad;
    }

    /// An overlay quad whose owner sets the sort key.
    Model* Overlay(const std::string& label, float depth, float offset = 0.0f)
    {
        // ModelFixedDepth keeps the depth assigned below from being replaced by one derived from
        // the position; z = -5 just keeps the quad in view.
        Model* quad = Quad(label, 0, 0, -5, ModelOverlayGroup | ModelFixedDepth);
        quad->depth = depth;
        quad->depthOffset = offset;
        return quad;
    }

    Calls Frame()
    {
        renderer.TakeCalls();
        models.Render();
        Calls kept;
        // "Draw a strip 2" is cut at the first space after position 5, leaving "a". Labels must
        // therefore contain no spaces.
        for (const std::string& call : renderer.TakeCalls())
            if (call.rfind("Draw", 0) == 0 || call.find("Scene") != std::string::npos)
                kept.push_back(call.rfind("Draw ", 0) == 0 ? call.substr(5, call.find(' ', 5) - 5) : call);
        return kept;
    }
};

} // namespace

TEST_F(ModelManagerTest, NothingIsUpdatedOrDrawnWhileTheRendererIsNotReady)
{
    Model* quad = Quad("a", 0, 0, -5, ModelSceneGroup);
    renderer.ready = false;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(quad->drawCount, 0u);
    EXPECT_EQ(models.visibleModels, 0u);
    renderer.ready = true;
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "a", "EndScene"}));
}

TEST_F(ModelManagerTest, AnEmptyFrameStillBeginsAndEndsTheScene)
{
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "EndScene"}));
    // The counters are unsigned, so one comparison of their sum with zero covers all four.
    EXPECT_EQ(models.totalPrimitives + models.drawnPrimitives + models.visibleModels + models.drawnModels, 0u);
}

TEST_F(ModelManagerTest, StatisticsCountVisibleAndDrawnModels)
{
    Quad("seen", 0, 0, -5, ModelSceneGroup);
    // Lies behind a camera that looks down -z. It still counts as visible, because that count
    // follows the flag: two visible quads give 4 total primitives, of which the 2 of "seen" are
    // drawn.
    Quad("behind", 0, 0, 5, ModelSceneGroup);
    Model* hidden = Quad("hidden", 0, 0, -5, ModelSceneGroup);
    hidden->flags &= ~ModelVisible;
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "seen", "EndScene"}));
    EXPECT_EQ(models.visibleModels, 2u);
    EXPECT_EQ(models.drawnModels, 1u);
    EXPECT_EQ(models.totalPrimitives, 4u);
    EXPECT_EQ(models.drawnPrimitives, 2u);
    EXPECT_EQ(models.sceneList.size(), 1u);
    EXPECT_TRUE(models.overlayList.empty());
}

TEST_F(ModelManagerTest, SceneModelsNearestFirstThenOverlayFarthestFirst)
{
    // Models are created out of order so that creation order cannot produce the result. Scene
    // depths are 3, 6 and 9, drawn ascending; overlay keys are 3.0, 1.0 + 1.5 = 2.5 and 1.0, drawn
    // descending. The ungrouped quad at depth 4 is not sorted among the scene models but follows
    // them.
    Overlay("gui-near", 1.0f);
    Quad("scene-far", 0, 0, -9, ModelSceneGroup);
    Overlay("gui-far", 3.0f);
    Quad("scene-near", 0, 0, -3, ModelSceneGroup);
    Overlay("gui-offset", 1.0f, 1.5f);
    Quad("ungrouped", 0, 0, -4, 0);
    Quad("scene-mid", 0, 0, -6, ModelSceneGroup);
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "scene-near", "scene-mid", "scene-far", "ungrouped", "gui-far",
                              "gui-offset", "gui-near", "EndScene"}));
}

TEST_F(ModelManagerTest, EqualKeysKeepCreationOrderWithinTheTolerance)
{
    // Scene ties: older first; overlay ties: newer first. Keys 1e-6 apart or closer are ties.
    Overlay("o1", 1.0f);
    // Differs from 1.0 by 5e-7 and so ties with o1 and o4, while o3 is 1e-5 larger and goes first
    // on its key alone.
    Overlay("o2", 1.0000005f);
    Overlay("o3", 1.00001f);
    Overlay("o4", 1.0f);
    Quad("s1", 0, 0, -5, ModelSceneGroup);
    Quad("s2", 0, 0, -5, ModelSceneGroup);
    Quad("s3", 0, 0, -5, ModelSceneGroup);
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "s1", "s2", "s3", "o3", "o4", "o2", "o1", "EndScene"}));
}

TEST_F(ModelManagerTest, TheOrderDoesNotDependOnSlotsOrAddresses)
{
    // A freed slot is reused by a later model: slot order differs from creation order.
    Model* early = Overlay("gone", 2.0f);
    Overlay("first", 2.0f);
    // Taken out of the registry before deletion, so the manager holds no dangling pointer and the
    // slot becomes free.
    models.models.Remove(early);
    delete early;
    Overlay("second", 2.0f);
    Overlay("third", 2.0f);
    ASSERT_EQ(models.models.GetSlots().size(), 3u);
    // "second" now sits in slot 0 ahead of the older "first", so a walk over the slots would give
    // second, first, third.
    EXPECT_GT(models.models.GetSlots()[0]->Serial(), models.models.GetSlots()[1]->Serial());
    EXPECT_EQ(Frame(), (Calls{"BeginScene", "third", "second", "first", "EndScene"}));
}

TEST_F(ModelManagerTest, SortsAreStableMergeSortsOverLongLists)
{
    std::vector<Model*> list;
    for (int i = 0; i < 40; ++i)
    {
        // The depths repeat as 0, 2, 4, 1, 3, which gives eight models on each of five keys and so
        // plenty of ties.
        Model* quad = Overlay("q" + std::to_string(i), static_cast<float>((i * 7) % 5));
        list.push_back(quad);
    }
    SortOverlayModels(list);
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        const Model& a = *list[i - 1];
        const Model& b = *list[i];
        EXPECT_TRUE(a.depth > b.depth || (a.depth == b.depth && a.Serial() > b.Serial())) << i;
    }
    // The input is now in overlay order, with the newest first in each tie. Keeping the input
    // order would fail here; serials have to decide.
    SortSceneModels(list);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_TRUE(list[i - 1]->depth < list[i]->depth ||
                    (list[i - 1]->depth == list[i]->depth && list[i - 1]->Serial() < list[i]->Serial()))
            << i;
}

TEST_F(ModelManagerTest, TheModelsOfAFrameShareOneCameraApplication)
{
    Camera* gui = cameras.CreateCamera(true);
    gui->orthoWidth = 800;
    gui->orthoHeight = 600;
    gui->nearPlane = -500;
    gui->farPlane = 500;
    // Runs again after the fields are set, so that the gui camera's device projection reflects
    // them.
    cameras.Update(800, 600);
    Quad("a", 0, 0, -5, ModelSceneGroup);
    Quad("b", 0, 0, -6, ModelSceneGroup);
    Model* hud = models.CreateQuadModel(ModelVisible | ModelOverlayGroup, 4, 4, nullptr, gui, false);
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        // i / 2 picks the column and i % 2 the row: (100,100), (100,150), (150,100), (150,150),
        // the same zigzag as Quad.
        SetVertexPosition(*hud->vertexBuffer, i, {100.0f + 50.0f * static_cast<float>(i / 2),
                                           100.0f + 50.0f * static_cast<float>(i % 2), 0.0f});
        SetIndex(*hud->indexBuffer, i, i);
    }
    hud->ComputeBoundingBox(hud->box);
    renderer.Name(*hud, "hud");
    renderer.TakeCalls();
    models.Render();
    const Calls calls = renderer.TakeCalls();
    Calls kept;
    for (const std::string& call : calls)
        if (call == "Projection" || call.rfind("Draw", 0) == 0)
            kept.push_back(call);
    // Two projections for three draws: a and b share the default camera, and hud brings its own.
    EXPECT_EQ(kept, (Calls{"Projection", "Draw a strip 2", "Draw b strip 2", "Projection", "Draw hud strip 2"}));
    EXPECT_EQ(renderer.projectionMatrix.m[0], gui->deviceProjection.m[0]);
}
