/*
 * Google Test cases that drive ShaderManager from descriptors or material files to the render
 * states an instance sends. The manager turns a ShaderDescriptor into a ShaderUser, which points
 * at a texture set that can be shared and counts its users; Update then advances the animations
 * into the stages, and Apply pushes the stages to a renderer. Textures come from a device double,
 * while a recording renderer turns each state update into text, so tests can compare exact call
 * sequences. Apply compares against the renderer's cached values, so what a test expects depends
 * on what was applied before it.
 */
#include "ImageFixtures.h"
#include "TextureDeviceDouble.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/Random.h"
#include "formats/MaterialWriter.h"
#include "core/Config.h"
#include "render/GeometryBuffers.h"
#include "render/RenderSystem.h"
#include "render/Shader.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/TextureManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace Nerovane;
using namespace RenderTest;

namespace
{

/// Records every state the material sends, as "<operation> <stage>: <cached values>".
class RendererDouble : public RenderSystem
{
public:
    /// The device defaults: linear filter, wrap, identity transforms.
    explicit RendererDouble(std::uint32_t units) : RenderSystem(Settings(), false, false)
    {
        // The lists must exist for each unit before Apply reads them. Their starting values decide
        // what the first Apply sends: an identity stage produces no matrix call, while an address
        // mode of 0 differs from the 1 stored here and does.
        ResizeStageLists(units);
        stageFilters.assign(units, TextureFilterLinear);
        stageAddressU.assign(units, 1);
        stageAddressV.assign(units, 1);
        stageTransforms.assign(units, TextureTransform{});
    }

    void UpdateAlphaBlend() override { Record("AlphaBlend " + std::to_string(alphaBlend)); }
    void UpdateBlend() override
    {
        Record("Blend " + std::to_string(blendSource) + " " + std::to_string(blendDestination));
    }
    void UpdateTexture(std::uint32_t stage) override
    {
        // Only bound or unbound is recorded. Tests that care which texture is bound compare the
        // pointer in stageTextures instead.
        Record("Texture " + std::to_string(stage) + (stageTextures[stage] != nullptr ? " set" : " none"));
    }
    void UpdateTextureFilter(std::uint32_t stage) override
    {
        Record("Filter " + std::to_string(stage) + " " + std::to_string(stageFilters[stage]));
    }
    void UpdateTextureAdressU(std::uint32_t stage) override
    {
        Record("AddressU " + std::to_string(stage) + " " + std::to_string(stageAddressU[stage]));
    }
    void UpdateTextureAdressV(std::uint32_t stage) override
    {
        Record("AddressV " + std::to_string(stage) + " " + std::to_string(stageAddressV[stage]));
    }
    void UpdateTextureMatrix(std::uint32_t stage) override
    {
        const TextureTransform& t = stageTransforms[stage];
        char text[96];
        // %g drops trailing zeros, so a stage 1 transform with scaleU 2 and no offsets reads
        // "Matrix 1 2 1 0 0". Four such numbers and the stage index stay well under the 96 bytes.
        std::snprintf(text, sizeof text, "Matrix %u %g %g %g %g", stage, t.scaleU, t.scaleV, t.offsetU,
                      t.offsetV);
        Record(text);
    }

    // States materials never send.
    void TakeScreenshot(Image&) override {}
    // The creation overrides return empty pointers because this renderer only records; the manager
    // under test gets its textures from the DeviceDouble.
    std::unique_ptr<Texture2D> CreateTexture(const std::string&, std::unique_ptr<Image>, std::unique_ptr<Image>, bool,
                                             bool) override
    {
        return {};
    }
    std::unique_ptr<Texture2D> CreateTexture(const std::string&, const std::string&, const std::string&, bool,
                                             bool) override
    {
        return {};
    }
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t, bool, std::uint32_t) override { return {}; }
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t, bool, const VertexBuffer&) override { return {}; }
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(const VertexBuffer&) override { return {}; }
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t, std::uint32_t) override { return {}; }
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t, const IndexBuffer&) override { return {}; }
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(const IndexBuffer&) override { return {}; }
    void SetMaterial(const ColourRGBA&, const ColourRGBA&, const ColourRGBA&, const ColourRGBA&, float) override {}
    void UpdateProjectionMatrix() override {}
    void UpdateViewMatrix() override {}
    void UpdateWorldMatrix() override {}
    void UpdateAmbientColor() override {}
    void UpdateMaxTextureAnisotropy(std::uint32_t) override {}
    void UpdateCullMode() override {}
    void UpdateLighting() override {}
    void UpdatenormalizeNormals() override {}
    void UpdateZ() override {}
    void UpdateZWrite() override {}
    void UpdateStencil() override {}

    // Hands over the recorded calls and leaves the list empty, so each expectation covers only
    // what was sent since the previous TakeCalls.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

private:
    // The base constructor needs a settings reference before any member of the derived class
    // exists, so the object is a function-local static, shared by all RendererDouble instances.
    static EngineSettings& Settings()
    {
        static EngineSettings settings;
        return settings;
    }
    void Record(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Members are built in declaration order and destroyed in reverse: the log is there before
// anything can write to it, and the device outlives the manager constructed from it. The renderer
// has two units, enough for the two-stage material and for checking that an unused second unit is
// cleared.
class MaterialTest : public ::testing::Test
{
protected:
    CapturedLog log;
    DeviceDouble device;
    ShaderManager manager{device};
    RendererDouble renderer{2};
};

// Builds a one-stage descriptor whose frames are separate numbered pictures starting at f0.tga,
// rather than cells of one atlas. The speed is in frames per second.
ShaderDescriptor Numbered(std::uint32_t frames, float speed)
{
    ShaderDescriptor descriptor;
    descriptor.AddStage(ShaderAnimationNumberedColour, "f0.tga", 0, 1, 1, frames, speed, "", 1);
    return descriptor;
}

// Counts what the manager's texture cache currently holds, which shows whether releasing a texture
// set also released its pictures.
std::size_t CachedTextures(const ShaderManager& manager)
{
    std::vector<Texture2D*> textures;
    manager.textureCache->GetTextures(textures);
    return textures.size();
}

} // namespace

TEST_F(MaterialTest, ShareableDescriptorsShareOneTextureSet)
{
    const ShaderDescriptor plain("cup.tga", "");
    ShaderDescriptor tinted("cup.tga", "32bit");
    // Neither the colour nor the differing second constructor argument prevents sharing; both
    // belong to the instance, not to the texture set.
    tinted.colours[0] = {1.0f, 0.0f, 0.0f, 1.0f};

    ShaderUser* first = manager.CreateShaderUser(plain, false);
    ShaderUser* second = manager.CreateShaderUser(tinted, false);
    EXPECT_EQ(first->shader, second->shader);
    EXPECT_EQ(first->shader->useCount, 2u);
    EXPECT_EQ(manager.shaderCount, 1u);
    EXPECT_EQ(CachedTextures(manager), 1u);
    EXPECT_EQ(second->colours[0].y, 0.0f) << "each instance keeps its own descriptor";

    // Another frame structure needs its own set, though the cache shares the picture.
    ShaderDescriptor atlas("", 1, 2, 2, 4, 1.0f, "cup.tga", true);
    atlas.stages[0].flags = ShaderStageNoTextures;
    // The flags changed after construction, so the hash has to be recomputed before the manager
    // uses the descriptor to look for a matching set.
    atlas.UpdateHash();
    ShaderUser* untextured = manager.CreateShaderUser(atlas, false);
    EXPECT_NE(untextured->shader, first->shader);
    EXPECT_EQ(untextured->shader->GetTexture(0, 0), nullptr);
    EXPECT_EQ(manager.shaderCount, 2u);

    // The set drops from two users to one and stays alive with its picture. Only the second
    // removal frees it, and the cache then empties even though the untextured instance still
    // exists, because that one holds no picture.
    manager.RemoveShaderUser(first);
    EXPECT_EQ(manager.shaderCount, 2u);
    EXPECT_EQ(CachedTextures(manager), 1u);
    manager.RemoveShaderUser(second);
    EXPECT_EQ(manager.shaderCount, 1u);
    EXPECT_EQ(CachedTextures(manager), 0u);
    manager.RemoveShaderUser(untextured);
    EXPECT_EQ(manager.shaderCount, 0u);
    EXPECT_TRUE(manager.users.empty());
}

TEST_F(MaterialTest, RemovingUsers)
{
    // Removing null is accepted and does nothing.
    manager.RemoveShaderUser(nullptr);

    // An instance whose stages changed after creation is still found.
    ShaderUser* renamed = manager.CreateShaderUser(ShaderDescriptor("a.tga", ""), false);
    renamed->stages[0].colourFile = "zzz.tga";
    // The hash now differs from the one the instance was created with, so removal cannot depend on
    // looking it up by its current hash.
    renamed->UpdateHash();
    manager.RemoveShaderUser(renamed);
    EXPECT_TRUE(manager.users.empty());

    // A second manager on the same device: the descriptor is ordinary, and only the owner differs.
    // The failed removal must leave the instance in its own manager.
    ShaderManager other(device);
    ShaderUser* foreign = other.CreateShaderUser(ShaderDescriptor("a.tga", ""), false);
    try
    {
        manager.RemoveShaderUser(foreign);
        ADD_FAILURE() << "removed an instance the manager does not hold";
    }
    catch (const FatalError& error)
    {
        EXPECT_EQ(error.message, "Shader Manager: Failed to remove shader");
    }
    EXPECT_TRUE(log.Contains("PROGRAM ABORTING: Shader Manager: Failed to remove shader"));
    EXPECT_EQ(other.users.size(), 1u);
}

TEST_F(MaterialTest, MipMappingModeOverridesRequests)
{
    struct Case
    {
        std::uint32_t mode;
        bool wanted;
        bool expected;
    };
    // Mode 0 follows the caller's request, 1 turns mip mapping on even when not wanted, and 2
    // turns it off even when wanted.
    const Case cases[] = {{0, true, true}, {0, false, false}, {1, false, true}, {2, true, false}};
    for (const Case& c : cases)
    {
        // Packs both inputs into one number for failure messages: mode 2 with mip mapping wanted
        // shows as 21.
        SCOPED_TRACE(c.mode * 10 + c.wanted);
        manager.mipMappingMode = c.mode;
        ShaderUser* user = manager.CreateShaderUser(ShaderDescriptor("m.tga", ""), c.wanted);
        EXPECT_EQ(user->shader->GetTexture(0, 0)->image->mipMapping, c.expected);
        // Releasing the user drops its texture set, so the next mode builds m.tga again instead of
        // meeting a texture made under the previous mode.
        manager.RemoveShaderUser(user);
    }
}

TEST_F(MaterialTest, AtlasCellsFromTheAnimation)
{
    struct Case
    {
        std::uint32_t columns;
        std::uint32_t rows;
        float frame;
        float scaleU;
        float scaleV;
        float offsetU;
        float offsetV;
    };
    // Each cell is 0.999 of its share, so a 4x2 atlas gives 0.999 / 4 = 0.24975 by 0.999 / 2 =
    // 0.4995, with a 0.0005 inset scaled the same way. Frame 5 is column 5 % 4 = 1, row 5 / 4 = 1.
    // V counts from the opposite edge, so row 1 gets V index 0 and row 0 gets V index 1.
    const Case cases[] = {
        {4, 2, 5.0f, 0.24975f, 0.4995f, 1.0005f * 0.24975f / 0.999f, 0.0005f * 0.4995f / 0.999f},
        {4, 2, 0.0f, 0.24975f, 0.4995f, 0.0005f * 0.24975f / 0.999f, 1.0005f * 0.4995f / 0.999f},
        {0, 0, 0.0f, 0.999f, 0.999f, 0.0005f, 0.0005f}, // no cells given: one cell
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        ShaderUser* user = manager.CreateShaderUser(
            ShaderDescriptor("", 1, c.columns, c.rows, 8, 0.0f, "fire.tga", false), false);
        // With speed 0 and a zero time step, Update cannot move the animation; it only converts
        // this position into a cell.
        user->animations[0]->position = c.frame;
        user->Update(0.0f);
        const ShaderStage& stage = user->stages[0];
        EXPECT_FLOAT_EQ(stage.scaleU, c.scaleU);
        EXPECT_FLOAT_EQ(stage.scaleV, c.scaleV);
        EXPECT_FLOAT_EQ(stage.offsetU, c.offsetU);
        EXPECT_FLOAT_EQ(stage.offsetV, c.offsetV);
        // Atlas frames move the texture transform. The index into the stage's texture list stays
        // 0, since there is only one picture.
        EXPECT_EQ(stage.currentFrame, 0u);
        manager.RemoveShaderUser(user);
    }
}

TEST_F(MaterialTest, NumberedFramesPlayAndLoop)
{
    ShaderUser* user = manager.CreateShaderUser(Numbered(4, 10.0f), false);
    ASSERT_EQ(user->shader->stages[0].frameCount, 4u);
    EXPECT_TRUE(user->animations[0]->playing);
    EXPECT_TRUE(user->animations[0]->repeat);
    // At 10 frames per second, 0.25 s puts the position at 2.5, shown as frame 2. The next steps
    // reach 3.5 and then 4.5, which passes the end of the range at 4 and wraps to 0.5, frame 0.
    user->Update(0.25f);
    EXPECT_EQ(user->stages[0].currentFrame, 2u);
    user->Update(0.1f);
    EXPECT_EQ(user->stages[0].currentFrame, 3u) << "the last frame shows as long as the others";
    user->Update(0.1f);
    EXPECT_EQ(user->stages[0].currentFrame, 0u) << "wrapped at the range's end";

    // One frame (or none given) loops on its only frame.
    for (const std::uint32_t frames : {1u, 0u})
    {
        ShaderUser* single = manager.CreateShaderUser(Numbered(frames, 30.0f), false);
        EXPECT_EQ(single->shader->stages[0].frameCount, 1u);
        // Each step advances 3 frames at speed 30, well past a one-frame range, so every update
        // has to wrap back to frame 0.
        for (int i = 0; i < 5; ++i)
            single->Update(0.1f);
        EXPECT_EQ(single->stages[0].currentFrame, 0u);
        single->Apply(renderer);
        EXPECT_EQ(renderer.stageTextures[0], single->shader->GetTexture(0, 0));
        // Keeps the comparison above from passing merely because both pointers are null.
        EXPECT_NE(renderer.stageTextures[0], nullptr);
    }

    // A frame beyond the stage's textures shows frame 0.
    user->stages[0].currentFrame = 9;
    user->Apply(renderer);
    EXPECT_EQ(renderer.stageTextures[0], user->shader->GetTexture(0, 0));

    // Picture stages stay on frame 0 without animating.
    ShaderUser* still = manager.CreateShaderUser(ShaderDescriptor("still.tga", ""), false);
    // A stale frame index is planted so that the check proves Update resets it, not just that it
    // started at 0.
    still->stages[0].currentFrame = 3;
    still->Update(1.0f);
    EXPECT_EQ(still->stages[0].currentFrame, 0u);
}

TEST_F(MaterialTest, RandomStartDrawsItsPosition)
{
    // The generator is global, so its seed is saved here and put back at the end to leave other
    // tests' sequences alone.
    const std::uint32_t saved = GetRandomSeed();
    SetRandomSeed(777);
    // Creating the instance uses the third number of the sequence for the start position, so two
    // draws are discarded. The seed is then set again so that creation sees the same sequence.
    RandomFloat();
    RandomFloat();
    const float u3 = RandomFloat();
    SetRandomSeed(777);
    ShaderDescriptor descriptor = Numbered(9, 1.0f);
    descriptor.stages[0].flags = ShaderStageRandomStart;
    ShaderUser* user = manager.CreateShaderUser(descriptor, false);
    // The start is drawn over frames - 1: 9 frames give 8 * u3.
    EXPECT_FLOAT_EQ(user->animations[0]->position, 8.0f * u3);
    EXPECT_TRUE(user->animations[0]->playing);
    SetRandomSeed(saved);
}

TEST_F(MaterialTest, ApplySendsOnlyWhatChanged)
{
    ShaderDescriptor descriptor("A.tga", "32bit");
    descriptor.AddStage(ShaderAnimationNone, "B.tga", 0, 1, 1, 0, 0.0f, "", 0);
    descriptor.stages[1].scaleU = 2.0f;
    ShaderUser* two = manager.CreateShaderUser(descriptor, true);
    // A nonzero idle count lets the later check show that Apply marks the texture as used by
    // resetting it to 0.
    two->shader->GetTexture(0, 0)->idleFrames = 5;

    two->Apply(renderer);
    // Stage 0 has no matrix call because its identity transform equals the cached one; stage 1
    // sends its scaleU of 2.
    EXPECT_EQ(renderer.TakeCalls(), (Calls{"AlphaBlend 1", "Blend 4 5", "Texture 0 set", "Filter 0 2",
                                           "AddressU 0 0", "AddressV 0 0", "Texture 1 set", "Filter 1 2",
                                           "AddressU 1 0", "AddressV 1 0", "Matrix 1 2 1 0 0"}));
    EXPECT_EQ(two->shader->GetTexture(0, 0)->idleFrames, 0u);

    two->Apply(renderer);
    EXPECT_EQ(renderer.TakeCalls(), Calls{});
    // The matrix is resent only when it differs noticeably from the cached one; a shift of 0.00005
    // counts as equal.
    two->stages[1].offsetU = 0.00005f; // within the transform tolerance
    two->Apply(renderer);
    EXPECT_EQ(renderer.TakeCalls(), Calls{});

    renderer.force = true;
    two->Apply(renderer);
    // Forcing bypasses the comparison, so the 11 calls of the first Apply return along with the
    // identity matrix of stage 0, making 12.
    EXPECT_EQ(renderer.TakeCalls().size(), 12u);
    renderer.force = false;

    // One stage, no blending: unit 1 loses the previous object's texture.
    ShaderUser* one = manager.CreateShaderUser(ShaderDescriptor("c.tga", ""), false);
    one->stages[0].addressU = 1;
    one->Apply(renderer);
    // With blending off, the blend factors are not sent. AddressV is already 0 from the previous
    // material, so only the changed U mode appears.
    EXPECT_EQ(renderer.TakeCalls(),
              (Calls{"AlphaBlend 0", "Texture 0 set", "Filter 0 1", "AddressU 0 1", "Texture 1 none"}));
    EXPECT_EQ(renderer.stageTextures[1], nullptr);

    // A stage without textures unbinds its unit and sets nothing else.
    ShaderDescriptor bare("d.tga", "");
    bare.stages[0].flags = ShaderStageNoTextures;
    manager.CreateShaderUser(bare, false)->Apply(renderer);
    // Blending is already off and unit 1 already empty, which leaves the unbinding of unit 0 as
    // the only change.
    EXPECT_EQ(renderer.TakeCalls(), Calls{"Texture 0 none"});
}

TEST_F(MaterialTest, ApplyOnThePublishedRenderer)
{
    ShaderUser* user = manager.CreateShaderUser(ShaderDescriptor("e.tga", "x_mask.tga"), false);
    // This call has to come before Publish, because Apply without an argument uses whichever
    // renderer is published.
    user->Apply(); // no renderer: nothing happens
    RenderSystem::Publish(&renderer);
    user->Apply();
    EXPECT_NE(renderer.stageTextures[0], nullptr);
    EXPECT_TRUE(renderer.alphaBlend);
}

TEST_F(MaterialTest, LoadedMaterialsFallBackToTheDefault)
{
    TestSupport::TempFolder game;
    FileManager files("data", 0, game.DrivePath(), false);
    // Material loading reads through the published file manager, so this must happen before the
    // first LoadShaderUser.
    FileManager::Publish(&files);
    const auto put = [&game](const std::string& name, const ::Formats::MaterialRecord& record)
    {
        const std::vector<std::uint8_t> bytes = ::Formats::WriteMaterial(record);
        game.Write("data/fx/" + name, std::string(bytes.begin(), bytes.end()));
    };
    ::Formats::MaterialRecord fire;
    fire.flags = 1;
    fire.sourceBlend = 4;
    fire.destinationBlend = 2;
    fire.stages.resize(1);
    fire.stages[0].colourFile = "fire.png";
    put("fire.nvs", fire);
    ::Formats::MaterialRecord three = fire;
    // Three stages are more than a material may have, so the file is well written but rejected on
    // load as an incorrect format.
    three.stages.resize(3);
    put("three.nvs", three);

    // Missing pictures still give an instance, textured with the stand-in picture; the reason is logged.
    ShaderUser* loaded = manager.LoadShaderUser("fx\\fire.nvs", false);
    ASSERT_EQ(loaded->stageCount, 1u);
    // The record stores only "fire.png"; loading prefixes the folder of the material file, so
    // pictures are looked up beside it.
    EXPECT_EQ(loaded->stages[0].colourFile, "fx\\fire.png");
    EXPECT_EQ(loaded->destinationBlend, 2u);
    EXPECT_NE(loaded->shader->GetTexture(0, 0), nullptr);
    EXPECT_TRUE(log.Contains("fire.png"));

    for (const char* bad : {"fx\\missing.nvs", "fx\\three.nvs"})
    {
        SCOPED_TRACE(bad);
        // A missing file and a rejected one end the same way: a usable instance with no stages and
        // no flags, not a null pointer or an exception. Applying it leaves blending off and unit 0
        // empty.
        ShaderUser* fallback = manager.LoadShaderUser(bad, true);
        EXPECT_EQ(fallback->stageCount, 0u);
        EXPECT_EQ(fallback->flags, 0u);
        fallback->Apply(renderer);
        EXPECT_FALSE(renderer.alphaBlend);
        EXPECT_EQ(renderer.stageTextures[0], nullptr);
    }
    EXPECT_TRUE(log.Contains("Failed to open"));
    EXPECT_TRUE(log.Contains("Incorrect \"fx\\three.nvs\" file format"));
}
