// The GUI model seam as the engine serves it: a keeper's loaded model wrapped as a window's source, the
// window's own instance with its animation and material, and the GUI camera.
#include "engine/Engine.h"

#include "gui/GUIManager.h"
#include "gui/GUIModelService.h"
#include "render/Camera.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using Nerovane::GUIManager;
using Nerovane::GUIWindow;
using Nerovane::Model;
using Nerovane::ModelManager;
using Nerovane::ServedGUIModel;
using Nerovane::ShaderManager;

// Each test starts with a running engine, an 800 x 600 GUI and one loaded model that stands as the
// template. Members are destroyed in reverse order, so the template goes first, then the engine,
// then the folder it reads from and last the session, which must outlive them all.
class ServedSeam : public ::testing::Test
{
protected:
    ServedSeam()
    {
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        // The files are written before the engine is constructed, and the quad has three frames so
        // that the tests can tell its animation from a still model.
        TestSupport::WriteQuadModel(temp.Path() / "Data", "quad", 3);
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        engine = std::make_unique<Nerovane::Engine>(parameters);
        gui().SetSize(800.0f, 600.0f);
        // The manager is reached through its global accessor, so the load has to follow the
        // engine's construction. The fixture owns the result.
        source = ModelManager::Get()->LoadModel("quad.nvm", 0, false);
    }

    static GUIManager& gui() { return *GUIManager::Get(); }
    static std::int32_t ModelCount() { return ModelManager::Get()->models.GetCount(); }
    static std::size_t MaterialCount() { return ShaderManager::Get()->users.size(); }

    Testing::HeadlessSession session;
    const TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<Model> source;
};

TEST_F(ServedSeam, AWindowFromAWrappedTemplateDrawsItsOwnInstanceAndLeavesTheTemplateWhole)
{
    ASSERT_EQ(source->animation->frameCount, 3u);
    // Both counts are taken after the template is loaded and before wrapping, so wrapping must add
    // no model, the window must add exactly one, and deleting the window must bring both numbers
    // back.
    const std::int32_t models = ModelCount();
    const std::size_t materials = MaterialCount();
    const std::unique_ptr<Nerovane::GUIModel> wrapped = gui().WrapModel(*source);
    EXPECT_EQ(ModelCount(), models);

    GUIWindow* window = gui().CreateWindow(0x1 | 0x2, {0, 0}, {1, 1}, wrapped.get(), nullptr, nullptr);
    // The cast to a reference throws std::bad_cast if the window's quad is of another type, which
    // fails the test at this point.
    auto& quad = dynamic_cast<ServedGUIModel&>(*window->GetQuad());
    Model& instance = quad.GetModel();
    ASSERT_NE(&instance, source.get());
    EXPECT_EQ(ModelCount(), models + 1);
    const std::vector<Model*>& slots = ModelManager::Get()->models.GetSlots();
    EXPECT_NE(std::find(slots.begin(), slots.end(), &instance), slots.end());
    EXPECT_EQ(instance.camera, gui().GetCamera());

    // The instance plays the template's frames on its own clock and starts with its box.
    EXPECT_EQ(quad.GetAnimation(), instance.animation.get());
    EXPECT_EQ(quad.GetAnimation()->frameCount, 3u);
    // Moving only the instance to frame position 2 while the template stays at 0 proves that they
    // do not share animation state.
    quad.GetAnimation()->position = 2.0f;
    EXPECT_EQ(source->animation->position, 0.0f);
    const Nerovane::GUIBounds bounds = quad.GetBounds();
    EXPECT_FLOAT_EQ(bounds.minX, source->box.worldMin.x);
    EXPECT_FLOAT_EQ(bounds.maxX, source->box.worldMax.x);
    EXPECT_FLOAT_EQ(bounds.minY, source->box.worldMin.y);
    EXPECT_FLOAT_EQ(bounds.maxY, source->box.worldMax.y);

    // Its material is an instance of its own over the template's.
    ASSERT_NE(quad.GetMaterial(), nullptr);
    EXPECT_EQ(quad.GetMaterial(), instance.shaderUser);
    EXPECT_NE(quad.GetMaterial(), source->shaderUser);
    // Different pointers with equal hashes: the instance has its own material object, yet it
    // matches the template's.
    EXPECT_EQ(quad.GetMaterial()->hash, source->shaderUser->hash);

    // The window leaves the manager's list before it is deleted, so the list holds no dangling
    // pointer when the frame below runs.
    gui().GetWindows().Remove(window);
    delete window;
    EXPECT_EQ(ModelCount(), models);
    EXPECT_EQ(MaterialCount(), materials);
    EXPECT_EQ(source->animation->frameCount, 3u);
    EXPECT_NE(source->shaderUser, nullptr);
    engine->Update();
    engine->EndFrame();
}

TEST_F(ServedSeam, ASetMaterialReplacesTheInstanceInPlace)
{
    const std::unique_ptr<Nerovane::GUIModel> wrapped = gui().WrapModel(*source);
    GUIWindow* window = gui().CreateWindow(0x1 | 0x2, {0, 0}, {1, 1}, wrapped.get(), nullptr, nullptr);
    // Counted once the window already has its material, so an equal count at the end means that
    // the new material took the old one's place instead of joining it.
    const std::size_t materials = MaterialCount();
    // Starting from a copy of the current material leaves everything but the blending fields as it
    // was.
    Nerovane::ShaderDescriptor blended(*window->GetQuad()->GetMaterial());
    blended.flags |= 1u;
    blended.sourceBlend = 4;
    blended.destinationBlend = 5;
    window->GetQuad()->SetMaterial(blended);
    // The pointer is fetched again after the change, since one taken earlier need not refer to the
    // current material.
    Nerovane::ShaderUser* material = window->GetQuad()->GetMaterial();
    EXPECT_EQ(material, dynamic_cast<ServedGUIModel&>(*window->GetQuad()).GetModel().shaderUser);
    EXPECT_EQ(material->sourceBlend, 4u);
    EXPECT_EQ(material->destinationBlend, 5u);
    EXPECT_EQ(MaterialCount(), materials);
    gui().GetWindows().Remove(window);
    delete window;
}

TEST_F(ServedSeam, TheGUICameraIsOrthographicOverTheGUISpace)
{
    Nerovane::Camera* camera = gui().GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(camera->orthoWidth, 800.0f);
    EXPECT_EQ(camera->orthoHeight, 600.0f);
}

} // namespace
