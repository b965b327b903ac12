// The GUI model seam as the in-memory models answer it: loaded models wrapped as window sources, the
// models' own animation and material instances.
#include "GUIFixture.h"

#include "render/Model.h"
#include "render/ShaderUser.h"
#include "support/ResourceFixtures.h"

#include <memory>

namespace
{

using Nerovane::GUIMemoryModel;
using Nerovane::GUIWindow;
using Nerovane::ShaderDescriptor;

// Loaded and plain quads are made into windows here so their animation and material can be
// compared. The windows live in the fixture, not in the test body, so a window outlives the
// template and the wrapper that a test holds as locals.
class MemorySeam : public GUITesting::GUIFixture
{
protected:
    /// A key-framed quad of three frames, read as the keeper reads its models.
    std::unique_ptr<Nerovane::Model> LoadTemplate()
    {
        // The file has to exist before the next line, because the model is read by name in its
        // constructor.
        WriteBytes("quad.nvm", TestSupport::KeyFramedQuad(3));
        return std::make_unique<Nerovane::Model>("quad.nvm", 0u, false);
    }

    GUIWindow& Window(const Nerovane::GUIModel* source, const ShaderDescriptor* material)
    {
        // Ownership stays in the list; the caller gets a plain reference that is good until the
        // fixture is destroyed. A source makes the quad an instance of that model, while a
        // material alone makes a quad with no animation.
        made.push_back(std::make_unique<GUIWindow>(models, nullptr, nullptr, 0x1 | 0x2, std::pair{0.0f, 0.0f},
                                                   std::pair{1.0f, 1.0f}, source, material));
        return *made.back();
    }

    static ShaderDescriptor Blended()
    {
        // Source and destination blend get different values, 4 and 5, so a copy that mixed the two
        // up would fail the checks.
        ShaderDescriptor material;
        material.flags |= 1u;
        material.sourceBlend = 4;
        material.destinationBlend = 5;
        return material;
    }

    // Held through pointers so that references returned earlier stay valid when a later window
    // makes the vector grow.
    std::vector<std::unique_ptr<GUIWindow>> made;
};

TEST_F(MemorySeam, AWindowFromAWrappedTemplateHasTheTemplatesFramesAndBoxInItsOwnInstance)
{
    const std::unique_ptr<Nerovane::Model> source = LoadTemplate();
    const std::unique_ptr<Nerovane::GUIModel> wrapped = models.Wrap(*source);
    GUIWindow& window = Window(wrapped.get(), nullptr);

    GUIMemoryModel& quad = Memory(window.GetQuad());
    // The quad must be a model of its own with its own animation object; sharing either would let
    // one window drive another's playback.
    ASSERT_NE(&quad, wrapped.get());
    ASSERT_NE(quad.GetAnimation(), nullptr);
    EXPECT_EQ(quad.GetAnimation()->frameCount, 3u);
    EXPECT_EQ(quad.GetAnimationFrameCount(), 3u);
    EXPECT_NE(quad.GetAnimation(), wrapped->GetAnimation());
    // The box is compared with the template's world box rather than with fixed numbers, so the
    // check holds whatever size the quad in the file has.
    const Nerovane::GUIBounds bounds = quad.GetBounds();
    EXPECT_EQ(bounds.minX, source->box.worldMin.x);
    EXPECT_EQ(bounds.maxX, source->box.worldMax.x);
    EXPECT_EQ(bounds.minY, source->box.worldMin.y);
    EXPECT_EQ(bounds.maxY, source->box.worldMax.y);
    EXPECT_EQ(quad.Vertices().size(), 4u);
    EXPECT_EQ(quad.GetIndexCount(), 6u);

    // Playing the window's instance leaves the template's clock alone.
    quad.SetAnimationPosition(2.0f);
    EXPECT_EQ(quad.GetAnimation()->position, 2.0f);
    // Both clocks are read: 2 on the instance and 0 on the template show that the position is
    // state of the instance.
    EXPECT_EQ(source->animation->position, 0.0f);
}

TEST_F(MemorySeam, OnlyAModelGivenFramesHasAnAnimation)
{
    const ShaderDescriptor material;
    GUIWindow& plain = Window(nullptr, &material);
    EXPECT_EQ(plain.GetQuad()->GetAnimation(), nullptr);
    // Frames given after construction are enough: the same quad answers null before this call and
    // a four-frame animation after it.
    Memory(plain.GetQuad()).GiveAnimation(4);
    ASSERT_NE(plain.GetQuad()->GetAnimation(), nullptr);
    EXPECT_EQ(plain.GetQuad()->GetAnimation()->frameCount, 4u);
}

TEST_F(MemorySeam, EveryModelHasItsOwnMaterialInstance)
{
    const ShaderDescriptor blended = Blended();
    GUIWindow& source = Window(nullptr, &blended);
    Nerovane::ShaderUser* sourceMaterial = source.GetQuad()->GetMaterial();
    ASSERT_NE(sourceMaterial, nullptr);
    EXPECT_EQ(sourceMaterial->sourceBlend, 4u);
    EXPECT_EQ(sourceMaterial->destinationBlend, 5u);

    // An instance copies the material into one of its own; changing either leaves the other.
    GUIWindow& instance = Window(source.GetQuad(), nullptr);
    Nerovane::ShaderUser* instanceMaterial = instance.GetQuad()->GetMaterial();
    ASSERT_NE(instanceMaterial, nullptr);
    // Equal contents would not prove separate ownership, so the pointers are compared first and
    // then one side is written to.
    EXPECT_NE(instanceMaterial, sourceMaterial);
    instanceMaterial->destinationBlend = 2;
    EXPECT_EQ(sourceMaterial->destinationBlend, 5u);

    // A material set later replaces the instance and is recorded.
    ShaderDescriptor other;
    other.sourceBlend = 2;
    // Taken as a baseline, since building the window may already have counted a change; only the
    // increase by one matters.
    const std::uint32_t changes = Memory(instance.GetQuad()).materialChanges;
    instance.GetQuad()->SetMaterial(other);
    EXPECT_EQ(Memory(instance.GetQuad()).materialChanges, changes + 1);
    EXPECT_EQ(instance.GetQuad()->GetMaterial()->sourceBlend, 2u);
    // The descriptor is changed after it was set. The model still answers 2, so it took a copy and
    // the caller's descriptor may be altered or dropped.
    other.sourceBlend = 3;
    EXPECT_EQ(instance.GetQuad()->GetMaterial()->sourceBlend, 2u);
}

} // namespace
