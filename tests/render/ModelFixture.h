/// @file
/// A small world for model tests: a game folder with a file manager, a log,
/// materials over a texture double, and a renderer double that records every
/// state it is sent and every draw (named after the model that drew it).
#pragma once

#include "ImageFixtures.h"
#include "TextureDeviceDouble.h"

#include "core/Config.h"
#include "core/FileManager.h"
#include "formats/ModelWriter.h"
#include "render/CameraManager.h"
#include "render/GeometryAccess.h"
#include "render/LightManager.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderManager.h"
#include "render/GeometryAccess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace RenderTest
{

// Each recording override appends one string to a shared list, and the state overrides that print
// a value read it from the renderer at the moment of the call, so a test can check order and
// values together. Buffer creation is not recorded; it hands out real buffer objects, which lets
// tests read back the vertices and indices a model wrote.
class RecordingRenderer : public Nerovane::RenderSystem
{
public:
    explicit RecordingRenderer(std::uint32_t units) : RenderSystem(Settings(), false, false)
    {
        ResizeStageLists(units);
        // ModelManager::Render skips the whole frame while this is false, so the double has to
        // start out ready.
        ready = true;
    }

    /// Draws of this model's buffers are recorded under `label`.
    void Name(const Nerovane::Model& model, const std::string& label) { names[model.vertexBuffer.get()] = label; }

    void BeginScene() override { Record("BeginScene"); }
    void EndScene() override { Record("EndScene"); }
    void DrawIndexedPrimitive(bool strip, Nerovane::IndexBuffer& indices, Nerovane::VertexBuffer& vertices,
                              std::uint32_t primitives) override
    {
        // The lookup goes by buffer address, so a model given another vertex buffer after Name
        // must be named again.
        const auto name = names.find(&vertices);
        // A two-triangle strip labelled `a` gives "Draw a strip 2". Tests compare or cut up this
        // text, so its word order matters to them.
        Record("Draw " + (name != names.end() ? name->second : std::string("?")) + (strip ? " strip " : " list ") +
               std::to_string(primitives) + (indices.wide ? " wide" : ""));
    }
    void UpdateProjectionMatrix() override { Record("Projection"); }
    void UpdateViewMatrix() override { Record("View"); }
    void UpdateWorldMatrix() override { Record("World"); }
    void UpdateCullMode() override { Record("Cull " + std::to_string(cullMode)); }
    void UpdateLighting() override { Record("Lighting " + std::to_string(lighting)); }
    void UpdatenormalizeNormals() override { Record("Normalize " + std::to_string(normalizeNormals)); }
    void UpdateZ() override { Record("Z " + std::to_string(depthTest)); }
    void UpdateZWrite() override { Record("ZWrite " + std::to_string(depthWrite)); }
    void UpdateStencil() override { Record("Stencil " + std::to_string(stencil)); }
    void UpdateTexture(std::uint32_t stage) override { Record("Texture " + std::to_string(stage)); }

    std::unique_ptr<Nerovane::VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool colours,
                                                               std::uint32_t count) override
    {
        return std::make_unique<Nerovane::VertexBuffer_D3D7>(kind, colours, count);
    }
    // The new buffer takes its kind and colour choice from the arguments and its size from the
    // source. Positions, normals and texture coordinates go across one vertex at a time through
    // the accessors, so the two layouts need not match.
    std::unique_ptr<Nerovane::VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool colours,
                                                               const Nerovane::VertexBuffer& source) override
    {
        auto copy = std::make_unique<Nerovane::VertexBuffer_D3D7>(kind, colours, source.vertexCount);
        for (std::uint32_t i = 0; i < source.vertexCount; ++i)
        {
            Nerovane::SetVertexPosition(*copy, i, Nerovane::VertexPosition(source, i));
            Nerovane::SetVertexNormal(*copy, i, Nerovane::VertexNormal(source, i));
            Nerovane::SetVertexTexCoord(*copy, i, Nerovane::VertexTexCoord(source, i));
        }
        return copy;
    }
    std::unique_ptr<Nerovane::VertexBuffer> CreateVertexBuffer(const Nerovane::VertexBuffer& source) override
    {
        return CreateVertexBuffer(source.kind, source.hasColours != 0, source);
    }
    std::unique_ptr<Nerovane::IndexBuffer> CreateIndexBuffer(std::int32_t kind, std::uint32_t count) override
    {
        return std::make_unique<Nerovane::IndexBuffer_D3D7>(count, kind);
    }
    std::unique_ptr<Nerovane::IndexBuffer> CreateIndexBuffer(std::int32_t kind,
                                                             const Nerovane::IndexBuffer& source) override
    {
        // The constructor receives the capacity, so the number of indices in use has to be set
        // separately on the next line.
        auto copy = std::make_unique<Nerovane::IndexBuffer_D3D7>(source.capacity, kind);
        copy->indexCount = source.indexCount;
        // Runs to the capacity rather than to `indexCount`, so entries beyond the used range are
        // carried over too.
        for (std::uint32_t i = 0; i < source.capacity; ++i)
            Nerovane::SetIndex(*copy, i, source.IndexAt(i));
        return copy;
    }
    std::unique_ptr<Nerovane::IndexBuffer> CreateIndexBuffer(const Nerovane::IndexBuffer& source) override
    {
        return CreateIndexBuffer(source.kind, source);
    }
    /// Materials take their textures from the texture double, not from here.
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string&, std::unique_ptr<Nerovane::Image>,
                                                       std::unique_ptr<Nerovane::Image>, bool, bool) override
    {
        return {};
    }
    std::unique_ptr<Nerovane::Texture2D> CreateTexture(const std::string&, const std::string&, const std::string&,
                                                       bool, bool) override
    {
        return {};
    }
    void TakeScreenshot(Nerovane::Image&) override {}
    void SetMaterial(const Nerovane::ColourRGBA&, const Nerovane::ColourRGBA&, const Nerovane::ColourRGBA&,
                     const Nerovane::ColourRGBA&, float) override
    {
    }
    // Changes to these states leave no trace in the call list, so the exact sequences that tests
    // expect do not mention them.
    void UpdateAmbientColor() override {}
    void UpdateAlphaBlend() override {}
    void UpdateBlend() override {}
    void UpdateMaxTextureAnisotropy(std::uint32_t) override {}
    void UpdateTextureFilter(std::uint32_t) override {}
    void UpdateTextureAdressU(std::uint32_t) override {}
    void UpdateTextureAdressV(std::uint32_t) override {}
    void UpdateTextureMatrix(std::uint32_t) override {}

    // Taking the calls also empties the list, so each take covers just what happened since the one
    // before.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
    /// Only the recorded calls that start with `prefix`, in order.
    std::vector<std::string> TakeCalls(const std::string& prefix)
    {
        std::vector<std::string> kept;
        // The whole list is emptied here, so calls that do not match the prefix are dropped and
        // cannot be fetched afterwards.
        for (const std::string& call : TakeCalls())
            if (call.rfind(prefix, 0) == 0)
                kept.push_back(call);
        return kept;
    }

private:
    // The base constructor needs settings before this class's own members exist, so they live in a
    // function-local static, built on first use and shared by every recorder in the process.
    static Nerovane::EngineSettings& Settings()
    {
        static Nerovane::EngineSettings settings;
        return settings;
    }
    void Record(const std::string& call) { calls.push_back(call); }

    // Entries are not removed when a model is deleted; a label stays until Name is called for a
    // buffer at the same address.
    std::map<const Nerovane::VertexBuffer*, std::string> names;
    std::vector<std::string> calls;
};

/// Every engine service a model reaches, published; the default camera looks down -z from the origin.
class ModelWorld : public ::testing::Test
{
protected:
    // The members are fully built before this body runs, so each published pointer refers to a
    // finished object. Every test gets a new fixture, and publishing again points the services at
    // that test's own world.
    ModelWorld()
    {
        Nerovane::FileManager::Publish(&files);
        Nerovane::ShaderManager::Publish(&shaders);
        Nerovane::RenderSystem::Publish(&renderer);
        Nerovane::CameraManager::Publish(&cameras);
        Nerovane::LightManager::Publish(&lights);
        Nerovane::ModelManager::Publish(&models);
        cameras.Update(800, 600);
    }

    // Writes below "data/", the folder name `files` is given, so a test can then load the file by
    // its bare name. The string is built from an iterator range, which keeps zero bytes.
    void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        temp.Write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // Declaration order matters from here on: `files` calls temp.DrivePath() and `shaders` takes
    // `device` while they are being constructed.
    TestSupport::TempFolder temp;
    CapturedLog log;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
    DeviceDouble device;
    Nerovane::ShaderManager shaders{device};
    RecordingRenderer renderer{2};
    Nerovane::CameraManager cameras;
    Nerovane::LightManager lights;
    // Declared last and so destroyed first, while the renderer, shaders and cameras still exist.
    Nerovane::ModelManager models;
};

} // namespace RenderTest
