/*
 * Checks single models: how animation poses become vertices and boxes, how flags combine, how
 * boxes and camera transforms decide culling, and which states and draws a render sends. Animated
 * cases write a hand-built record to a file, load it as a template and create registered instances
 * from it; static cases use quads filled in by hand. A test normally sets a position or flag,
 * calls Update to refresh geometry, box and draw count, then calls Render and reads the recorder.
 * The records use simple numbers, so expected values can be worked out by hand.
 */
#include "ModelFixture.h"

#include "render/AnimationControl.h"
#include "render/Camera.h"
#include "render/RenderMath.h"
#include "render/ShaderDescriptor.h"

#include <cmath>

using namespace Nerovane;
using namespace RenderTest;
using Formats::ModelRecord;
using Calls = std::vector<std::string>;

namespace
{

// The flags a model needs here to be drawn as part of the scene; tests add to them or leave one
// out.
constexpr std::uint32_t kDrawn = ModelVisible | ModelSceneGroup;

/// Three frames of one triangle: vertex v of frame f at (v + f, f, -5), normal (0, f, 1), u = f, v = v.
ModelRecord KeyFrames()
{
    ModelRecord model;
    model.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
    model.frameCount = 3;
    model.framesPerSecond = 4.0f;
    model.indices = {0, 1, 2};
    model.vertexCount = 3;
    // Vertices are stored frame after frame, so vertex v of frame f is entry 3 * f + v, nine in
    // all. Every coordinate is linear in f, which makes a correctly blended value equal to the
    // fractional position itself.
    for (int f = 0; f < 3; ++f)
    {
        const auto ff = static_cast<float>(f);
        for (int v = 0; v < 3; ++v)
        {
            const auto fv = static_cast<float>(v);
            model.vertices.push_back({ff, fv, {0.0f, ff, 1.0f}, {fv + ff, ff, -5.0f}});
        }
        // One box per frame, centred at (f + 1, f + 1, -4), so box blending can be checked with
        // the same f as the vertices.
        model.boxes.push_back({{ff, ff, -5.0f}, {ff + 2.0f, ff + 2.0f, -3.0f}});
    }
    return model;
}

/// One bone turning a quarter about z and moving 2 along x from frame 0 to frame 1; one vertex at (1, 0, 0)
/// wholly on it, one split half and half (the same bone twice).
ModelRecord Skeletal()
{
    ModelRecord model;
    model.flags = Formats::ModelSkeleton | Formats::ModelTriangleList;
    model.frameCount = 2;
    // The bone's box is centred on (0, 0, -5), in front of the default camera.
    model.bones = {{0, "arm", {}, {-1, -1, -6}, {1, 1, -4}, 0, 0}};
    model.keys.resize(2);
    model.keys[1].translation = {2, 0, 0};
    // A unit quaternion stored x, y, z, w: sine and cosine of 45 degrees, which is a turn of 90
    // degrees about z.
    model.keys[1].rotation = {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)};
    model.indices = {0, 1, 0};
    model.vertexCount = 2;
    // Each influence lists bone, weight, normal and position. The first vertex's normal lies along
    // the turning axis and so cannot show the rotation; the second one's normal points along x and
    // can.
    model.skinVertices = {{0, 0, {{0, 1.0f, {0, 0, 1}, {1, 0, 0}}}},
                          {0, 0, {{0, 0.5f, {1, 0, 0}, {1, 0, 0}}, {0, 0.5f, {1, 0, 0}, {1, 0, 0}}}}};
    model.boxes = {{}};
    return model;
}

void ExpectNear(const Vector3& actual, float x, float y, float z, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, z, 1e-5f) << what;
}

class ModelTest : public ModelWorld
{
protected:
    std::unique_ptr<Model> Template(const ModelRecord& record)
    {
        // The record goes through the writer and the loader, so these tests depend on both. Each
        // call overwrites the same file.
        Put("t.nvm", Formats::WriteModel(record));
        // The template belongs to the caller through a unique_ptr, unlike the instances made from
        // it, which the manager holds.
        auto model = models.LoadModel("t.nvm", 0, false);
        EXPECT_EQ(model->name, "t.nvm");
        return model;
    }

    /// A registered strip quad over [x, x + 1] x [y, y + 1] at depth z, its box computed.
    Model* Quad(float x, float y, float z, std::uint32_t flags, Camera* camera = nullptr)
    {
        // Flags are passed on unchanged; unlike the helper in the manager tests, ModelVisible is
        // not added.
        Model* quad = models.CreateQuadModel(flags, 4, 4, nullptr, camera, false);
        const Vector3 corners[4] = {{x, y, z}, {x, y + 1, z}, {x + 1, y, z}, {x + 1, y + 1, z}};
        // Lock takes a first element and a count, here all four.
        quad->vertexBuffer->Lock(0, 4);
        quad->indexBuffer->Lock(0, 4);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetVertexPosition(*quad->vertexBuffer, i, corners[i]);
            SetIndex(*quad->indexBuffer, i, i);
        }
        quad->indexBuffer->Unlock();
        quad->vertexBuffer->Unlock();
        // Comes after the writes because the box is built from the vertex positions.
        quad->ComputeBoundingBox(quad->box);
        return quad;
    }
};

} // namespace

TEST_F(ModelTest, KeyFrameModelBlendsVerticesAndBoxesAtChosenPositions)
{
    const auto source = Template(KeyFrames());
    Model* model = models.CreateModel(*source, nullptr, kDrawn);
    struct Case
    {
        float position;
        float a, b, blend;
    };
    // Position 1.5 lies halfway between frames 1 and 2, so f = 1.5 and vertex 0 lands at (1.5,
    // 1.5, -5). Position 2 is the last frame, which has no successor and is used unblended.
    for (const Case c : {Case{0.25f, 0, 1, 0.25f}, Case{1.5f, 1, 2, 0.5f}, Case{2.0f, 2, 2, 0.0f}})
    {
        model->animation->position = c.position;
        model->Update(true);
        const float f = c.a + (c.b - c.a) * c.blend;
        const std::string what = "position " + std::to_string(c.position);
        for (std::uint32_t v = 0; v < 3; ++v)
        {
            ExpectNear(VertexPosition(*model->vertexBuffer, v), static_cast<float>(v) + f, f, -5.0f, what);
            ExpectNear(VertexNormal(*model->vertexBuffer, v), 0.0f, f, 1.0f, what);
            EXPECT_NEAR(VertexTexCoord(*model->vertexBuffer, v).x, f, 1e-5f) << what;
        }
        ExpectNear(model->box.center, f + 1.0f, f + 1.0f, -4.0f, what);
        // One triangle gives 1. The same model is updated three times, so the value is set anew by
        // each update and does not add up.
        EXPECT_EQ(model->drawCount, 1u) << what;
    }
}

TEST_F(ModelTest, SkeletalModelSkinsToThePosedBones)
{
    const auto source = Template(Skeletal());
    Model* model = models.CreateModel(*source, nullptr, kDrawn);
    const float h = std::sqrt(0.5f);
    struct Case
    {
        float position;
        Vector3 expected;
        Vector3 normal;
    };
    // At 0.5 the bone has turned 45 degrees and moved 1: (1, 0, 0) turns to (h, h, 0) and shifts
    // to (1 + h, h, 0). At 1.0 it turns to (0, 1, 0) and shifts to (2, 1, 0). Normals turn but do
    // not shift.
    for (const Case& c : {Case{0.0f, {1, 0, 0}, {1, 0, 0}}, Case{0.5f, {1 + h, h, 0}, {h, h, 0}},
                          Case{1.0f, {2, 1, 0}, {0, 1, 0}}})
    {
        model->animation->position = c.position;
        model->Update(true);
        const std::string what = "position " + std::to_string(c.position);
        ExpectNear(VertexPosition(*model->vertexBuffer, 0), c.expected.x, c.expected.y, c.expected.z, what);
        // Two half weights on the same bone must add up to the result of one full weight.
        ExpectNear(VertexPosition(*model->vertexBuffer, 1), c.expected.x, c.expected.y, c.expected.z, what);
        ExpectNear(VertexNormal(*model->vertexBuffer, 1), c.normal.x, c.normal.y, c.normal.z, what);
    }
    // The bone's box moved with it: translated 2 along x at the last frame.
    EXPECT_NEAR(model->box.center.x, 2.0f, 1e-5f);
}

TEST_F(ModelTest, VerticesAreRewrittenOnlyWhenThePoseChanges)
{
    const auto source = Template(KeyFrames());
    Model* model = models.CreateModel(*source, nullptr, kDrawn);
    // Plants a value no pose produces. If it survives an update, the vertices were not rewritten;
    // if it is gone, they were.
    const auto poke = [&] { SetVertexPosition(*model->vertexBuffer, 0, {99, 99, 99}); };
    model->animation->position = 0.5f;
    model->Update(true);
    poke();
    model->animation->position = 0.50005f;
    model->Update(true);
    EXPECT_EQ(VertexPosition(*model->vertexBuffer, 0).x, 99.0f) << "within 0.0001 of the last blend";
    model->animation->position = 0.6f;
    model->Update(true);
    EXPECT_NEAR(VertexPosition(*model->vertexBuffer, 0).x, 0.6f, 1e-4f);
    // The update to 0.6 overwrote the marker, so it is planted again before the next check.
    poke();
    model->animateGeometry = false;
    model->animation->position = 1.2f;
    model->Update(true);
    EXPECT_EQ(VertexPosition(*model->vertexBuffer, 0).x, 99.0f) << "geometry animation off";
}

TEST_F(ModelTest, AnInvisibleModelAdvancesItsAnimationButKeepsItsBoxAndDrawCount)
{
    const auto source = Template(KeyFrames());
    // Created without ModelVisible, which is the condition under test; `animation->frame` still
    // has to reach 1 from position 1.5.
    Model* model = models.CreateModel(*source, nullptr, ModelSceneGroup);
    model->animation->playing = true;
    model->animation->position = 1.5f;
    const BoundingBox before = model->box;
    model->Update(true);
    EXPECT_EQ(model->animation->frame, 1u);
    EXPECT_EQ(model->box.center.x, before.center.x);
    EXPECT_EQ(model->drawCount, 0u);
}

TEST_F(ModelTest, SetFlagsKeepsOneDrawGroupAndOneCullMode)
{
    struct Case
    {
        std::uint32_t start, given, expected;
    };
    // The flags given to SetFlags win over the earlier group or cull mode, even when two cull bits
    // were set at the start. The last row shows that flags outside those sets are simply added.
    const Case cases[] = {
        {ModelSceneGroup, ModelOverlayGroup, ModelOverlayGroup},
        {ModelOverlayGroup, ModelSceneGroup, ModelSceneGroup},
        {ModelTwoSided | ModelCullCounterClockwise, ModelCullClockwise, ModelCullClockwise},
        {ModelCullClockwise | ModelTwoSided, ModelCullCounterClockwise, ModelCullCounterClockwise},
        {ModelCullClockwise | ModelCullCounterClockwise, ModelTwoSided, ModelTwoSided},
        {ModelLit, ModelVisible, ModelLit | ModelVisible},
    };
    for (const Case& c : cases)
    {
        Model* quad = models.CreateQuadModel(c.start, 4, 4, nullptr, nullptr, false);
        quad->SetFlags(c.given);
        EXPECT_EQ(quad->flags, c.expected) << std::hex << c.start << " + " << c.given;
    }
    // Creating a quad with no flags yields ModelVertexKind rather than zero.
    EXPECT_EQ(models.CreateQuadModel(0, 4, 4, nullptr, nullptr, false)->flags, ModelVertexKind);
}

TEST_F(ModelTest, BoxGeometryFollowsItsFaceTable)
{
    const auto box = models.CreateBoxModel({-1, -2, -3}, {1, 2, 3}, ModelColours);
    EXPECT_EQ(box->name, "box");
    EXPECT_EQ(box->flags, 0x422C9u | ModelColours);
    EXPECT_FALSE(box->strip);
    EXPECT_EQ(box->primitiveCount, 12u);
    // Six faces with four vertices each. Corners are not shared between faces, because each face
    // has its own normal and texture coordinates.
    ASSERT_EQ(box->vertexBuffer->vertexCount, 24u);
    EXPECT_TRUE(box->vertexBuffer->hasColours);
    EXPECT_EQ(VertexColour(*box->vertexBuffer, 5), 0xFFFFFFFFu);
    // Face 0 (-z): corners (n,n,n) (n,x,n) (x,x,n) (x,n,n), u, v (1,0) (1,1) (0,1) (0,0).
    ExpectNear(VertexPosition(*box->vertexBuffer, 1), -1, 2, -3, "face 0");
    ExpectNear(VertexNormal(*box->vertexBuffer, 1), 0, 0, -1, "face 0");
    EXPECT_EQ(VertexTexCoord(*box->vertexBuffer, 0).x, 1.0f);
    // Face 5 (-x), vertex 20: (n,x,n).
    ExpectNear(VertexPosition(*box->vertexBuffer, 20), -1, 2, -3, "face 5");
    ExpectNear(VertexNormal(*box->vertexBuffer, 22), -1, 0, 0, "face 5");
    // Each face uses the pattern 0, 1, 2, 2, 3, 0 shifted by four times its number; face 1
    // therefore starts at vertex 4 and at index 6.
    const std::uint32_t face1[] = {4, 5, 6, 6, 7, 4};
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(box->indexBuffer->IndexAt(6 + i), face1[i]);
    // The box is ready straight after creation, without a call to ComputeBoundingBox.
    EXPECT_EQ(box->box.worldMin.y, -2.0f);
    EXPECT_EQ(box->box.worldMax.z, 3.0f);
}

TEST_F(ModelTest, AQuadBoxLeftAtItsDefaultIsAlwaysCulled)
{
    // Positions and box are left untouched, so despite its visible and scene flags the quad does
    // not count as drawn.
    Model* quad = models.CreateQuadModel(kDrawn, 4, 4, nullptr, nullptr, false);
    quad->Update(true);
    EXPECT_EQ(quad->drawCount, 0u);
    Model* computed = Quad(0, 0, -5, kDrawn);
    computed->Update(true);
    // The draw count is in primitives: two triangles for the strip, and zero when the model is
    // culled.
    EXPECT_EQ(computed->drawCount, 2u);
    // Depth is measured along the view axis. The straight distance to the box centre (0.5, 0.5,
    // -5) would be about 5.05.
    EXPECT_NEAR(computed->depth, 5.0f, 1e-5f);
}

TEST_F(ModelTest, TheCameraExtraTransformsPlaceTheDrawAndTheCulling)
{
    Model* quad = Quad(0, 0, -5, kDrawn);
    Matrix4 move = Matrix4::Identity();
    // Row 2, column 3 is the z translation, so the quad moves from z = -5 to 95, behind the
    // camera.
    move.At(2, 3) = 100.0f;
    Matrix4 scale = Matrix4::Identity();
    scale.At(0, 0) = 2.0f;
    quad->MultiplyTransform(scale);
    Camera& camera = *cameras.currentCamera;
    camera.extraTransform = true;
    camera.extraLeft = move;
    // The camera's left matrix is applied after the model's own transform, hence the order of the
    // product.
    EXPECT_TRUE(MatrixNearlyEqual(quad->GetDrawMatrix(), MatrixProduct(move, scale)));
    quad->Update(true);
    EXPECT_EQ(quad->drawCount, 0u) << "moved behind the camera";
    camera.extraLeft = Matrix4::Identity();
    // The translation now acts before the model's scale. That scale changes x alone, so z still
    // ends at 95.
    camera.extraRight = move;
    quad->Update(true);
    EXPECT_EQ(quad->drawCount, 0u) << "translation on the right scales with the model";
    // `extraRight` still holds the translation, so the quad drawn again shows that the switch
    // alone disables both matrices.
    camera.extraTransform = false;
    quad->Update(true);
    EXPECT_EQ(quad->drawCount, 2u);
    // Undoes the doubling in x and refreshes the world box at once, with no Update in between: the
    // right edge goes from 2 back to 1.
    quad->ResetTransform();
    EXPECT_EQ(quad->box.worldMax.x, 1.0f);
}

TEST_F(ModelTest, RenderSendsItsStatesThroughTheCacheAndDrawsEachPass)
{
    Model* quad = Quad(0, 0, -5, kDrawn | ModelLit | ModelDepthTest | ModelNoDepthWrite | ModelTwoSided);
    renderer.Name(*quad, "quad");
    quad->Update(true);
    renderer.TakeCalls();
    quad->Render(renderer);
    // Camera, lighting and world matrix come before depth and cull states. A two-sided model is
    // drawn twice, once with each cull mode.
    EXPECT_EQ(renderer.TakeCalls(), (Calls{"Projection", "View", "Lighting 1", "Normalize 1", "World", "Z 1",
                                          "ZWrite 0", "Cull 2", "Draw quad strip 2", "Cull 1", "Draw quad strip 2"}));
    // Drawn again with nothing changed: the camera is not re-applied and no state is re-sent.
    quad->Render(renderer);
    // The first render left cull mode 1 set, so the first pass has to send 2 again; the other
    // states still match the cache.
    EXPECT_EQ(renderer.TakeCalls(), (Calls{"Cull 2", "Draw quad strip 2", "Cull 1", "Draw quad strip 2"}));
    // ModelCullClockwise replaces ModelTwoSided, so one pass remains, and its cull mode is already
    // set. The depth bias shows up as a new projection.
    quad->SetFlags(ModelDepthBias | ModelCullClockwise);
    quad->Render(renderer);
    EXPECT_EQ(renderer.TakeCalls(), (Calls{"Projection", "Draw quad strip 2"}));
    quad->MultiplyTransform(Matrix4::Identity());
    // Written straight into the matrix, yet the next render notices the new value and sends the
    // world matrix alone.
    quad->worldMatrix.At(0, 3) = 0.5f;
    quad->Render(renderer);
    EXPECT_EQ(renderer.TakeCalls(), (Calls{"World", "Draw quad strip 2"}));
}

TEST_F(ModelTest, RenderSkipsWhatTheDeviceCannotDraw)
{
    ShaderDescriptor twoStages;
    // Two calls make a material that needs two texture units, one more than the one-unit case
    // offers.
    twoStages.AddStage(0, "a.tga", 0, 1, 1, 1, 0.0f, "", 1);
    twoStages.AddStage(0, "b.tga", 0, 1, 1, 1, 0.0f, "", 1);
    struct Case
    {
        const char* what;
        std::uint32_t flags;
        bool twoStageMaterial;
        bool stencilPresent;
        std::uint32_t units;
        bool drawn;
    };
    const Case cases[] = {
        {"plain", kDrawn, false, false, 2, true},
        {"invisible", ModelSceneGroup, false, false, 2, false},
        {"stencil without a stencil buffer", kDrawn | ModelStencil, false, false, 2, false},
        {"stencil with one", kDrawn | ModelStencil, false, true, 2, true},
        {"two stages on a one-unit device", kDrawn, true, false, 1, false},
        {"two stages on two units", kDrawn, true, false, 2, true},
    };
    for (const Case& c : cases)
    {
        Model* quad = Quad(0, 0, -5, c.flags);
        if (c.twoStageMaterial)
            quad->SetShader(twoStages);
        renderer.Name(*quad, "quad");
        renderer.stencilPresent = c.stencilPresent;
        // Changes how many units the renderer reports. The recorder was built with two stages, and
        // the cases stay within that.
        renderer.stageCount = c.units;
        quad->Update(true);
        renderer.TakeCalls();
        quad->Render(renderer);
        EXPECT_EQ(renderer.TakeCalls("Draw").size(), c.drawn ? 1u : 0u) << c.what;
        // Removed before deletion so the registry keeps no pointer to it when the next case
        // creates its quad.
        models.models.Remove(quad);
        delete quad;
    }
}

TEST_F(ModelTest, IndicesBeyondTheVerticesAreNotDrawnAndLoggedOnce)
{
    Model* quad = Quad(0, 0, -5, kDrawn);
    quad->indexBuffer->Lock(3, 1);
    // With four vertices the highest valid index is 3, so 4 is the first one out of range.
    SetIndex(*quad->indexBuffer, 3, 4);
    quad->indexBuffer->Unlock();
    renderer.Name(*quad, "quad");
    quad->Update(true);
    quad->Render(renderer);
    // The second render is what proves the message is not repeated.
    quad->Render(renderer);
    EXPECT_TRUE(renderer.TakeCalls("Draw").empty());
    EXPECT_EQ(log.Count("index 4 beyond its 4 vertices"), 1u);
}

TEST_F(ModelTest, AnInstanceOwnsCopiesAndMergesFlags)
{
    const auto source = Template(KeyFrames());
    Camera* gui = cameras.CreateCamera(true);
    source->camera = gui;
    shaders.mipMappingMode = MipMappingAlways;
    // A null camera argument keeps the template's camera, while the second instance replaces it
    // with the one passed in.
    Model* first = models.CreateModel(*source, nullptr, ModelVisible);
    Model* second = models.CreateModel(*source, cameras.currentCamera, ModelColours);
    EXPECT_EQ(first->flags, source->flags | ModelVisible);
    EXPECT_EQ(first->camera, gui);
    EXPECT_EQ(second->camera, cameras.currentCamera);
    EXPECT_NE(first->vertexBuffer.get(), source->vertexBuffer.get());
    // Three frames of three vertices: the instance has the full set of key frames, not just the
    // current pose.
    EXPECT_EQ(first->vertexFrames.size(), 9u);
    EXPECT_EQ(first->animation->frameCount, 3u);
    EXPECT_EQ(first->primitiveCount, 1u);
    EXPECT_LT(first->Serial(), second->Serial());
    // Writing to the instance must leave the template untouched, which shows that the buffers are
    // separate copies.
    SetVertexPosition(*first->vertexBuffer, 0, {7, 7, 7});
    EXPECT_NE(VertexPosition(*source->vertexBuffer, 0).x, 7.0f);
    EXPECT_NE(first->shaderUser, source->shaderUser);
}

TEST_F(ModelTest, AModelWithoutAMaterialDrawsWithNoTextureBound)
{
    Model* textured = Quad(0, 0, -5, kDrawn);
    textured->SetShader(ShaderDescriptor("cup.tga", ""));
    // Farther away than the textured quad, so it is drawn second, when a texture is still bound
    // from the first draw.
    Model* bare = Quad(0, 0, -6, kDrawn);
    // The pointer is cleared right after the removal, so the model does not refer to a user the
    // manager has let go.
    shaders.RemoveShaderUser(bare->shaderUser);
    bare->shaderUser = nullptr;
    renderer.TakeCalls();
    models.Render();
    // The first call binds the textured quad's image and the second clears the stage for the bare
    // one.
    EXPECT_EQ(renderer.TakeCalls("Texture"), (Calls{"Texture 0", "Texture 0"}));
    EXPECT_EQ(renderer.stageTextures[0], nullptr);
}
