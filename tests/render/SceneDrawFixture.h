// A 640 x 480 Direct3D 7 renderer with the managers a drawn scene needs
// (materials, cameras, lights, models), created and destroyed in the engine's
// order, for the tests that compare drawn pictures.
#pragma once

#include "RenderSystemFixture.h"

#include "render/CameraManager.h"
#include "render/LightManager.h"
#include "render/ModelManager.h"
#include "render/ShaderManager.h"

#include <memory>

namespace RenderSystemTesting
{

class SceneDrawFixture : public RenderSystemFixture
{
protected:
    void SetUp() override
    {
        RenderSystemFixture::SetUp();
        Nerovane::RenderSystem_D3D7& device = Make("640x480x32");
        Nerovane::RenderSystem::Publish(&device);
        shaders = std::make_unique<Nerovane::ShaderManager>(device.TextureDevice());
        Nerovane::ShaderManager::Publish(shaders.get());
        cameras = std::make_unique<Nerovane::CameraManager>();
        Nerovane::CameraManager::Publish(cameras.get());
        lights = std::make_unique<Nerovane::LightManager>();
        Nerovane::LightManager::Publish(lights.get());
        models = std::make_unique<Nerovane::ModelManager>();
        Nerovane::ModelManager::Publish(models.get());
    }

    void TearDown() override
    {
        models.reset();
        lights.reset();
        cameras.reset();
        shaders.reset();
        RenderSystemFixture::TearDown();
    }

    std::unique_ptr<Nerovane::ShaderManager> shaders;
    std::unique_ptr<Nerovane::CameraManager> cameras;
    std::unique_ptr<Nerovane::LightManager> lights;
    std::unique_ptr<Nerovane::ModelManager> models;
};

} // namespace RenderSystemTesting
