/*
 * Checks that spreading work over threads or postponing it does not change what is drawn. Scenes
 * from fixed seeds are rendered plainly as a reference, then again with other thread counts, in
 * batches or with deferred frames, and their bytes and pixel counts are compared. Other tests pin
 * down the moment at which waiting draws and clears reach their surfaces: a flush, the end of a
 * batch, or the device's destruction. ThreadPool is also driven directly, with jobs whose pieces
 * are handed out through shared atomic counters.
 */
#include "RasterFixture.h"

#include "platform/raster/FrameStatistics.h"
#include "platform/raster/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>

using namespace RasterTest;

namespace
{

/// Depth-tested, alpha-blended drawing that counts each pixel's layers in the stencil.
void SetBlendedDepthStencil(RenderStates& states)
{
    states.depthEnable = true;
    states.blendEnable = true;
    // This blend depends on the order of the layers, so triangles written out of turn change the
    // colour.
    states.sourceBlend = BlendFactor::SourceAlpha;
    states.destinationBlend = BlendFactor::InverseSourceAlpha;
    // The count exposes a pixel that was drawn twice or missed even where the colour happens to
    // look right.
    states.stencilEnable = true;
    states.stencilPass = StencilOp::Increment;
}

struct Rendered
{
    // Colour and depth-stencil rows in turn, so a difference in either surface shows up in one
    // comparison.
    std::vector<std::uint8_t> bytes;
    std::uint64_t pixels = 0;
    std::uint64_t fastTriangles = 0;
};

/// Random overlapping, blended, depth-tested triangles on a target large enough to be split into bands;
/// `batched` draws them all in one batch (the small draws' set-up then waits for the batch's end, their
/// vertex and index arrays long gone).
Rendered Render(unsigned threads, bool batched)
{
    // Both surfaces are declared before the device and are therefore destroyed after it, since a
    // device may still write waiting draws as it goes.
    ColourSurface target(256, 200, ColourFormat::X8R8G8B8);
    DepthSurface depth(256, 200, DepthFormat::D24S8);
    Device device(threads);
    SetUpFlat(device, target);
    device.SetDepthStencil(&depth);
    if (batched)
        device.BeginBatch();
    device.Clear(ClearColour | ClearDepth | ClearStencil, 0xFF000000, 1.0f, 0);
    // A reference into the device: the changes made in the loop below apply to the draws that
    // follow them, without being set again.
    RenderStates& states = device.States();
    SetBlendedDepthStencil(states);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-40.0f, 296.0f);
    std::uniform_real_distribution<float> z(0.0f, 1.0f);
    for (int draw = 0; draw < 20; ++draw)
    {
        // A batch keeps each draw's states and runs a clear after the draws before it.
        states.blendEnable = draw % 3 != 0;
        if (draw == 10)
        {
            // The viewport limits the clear to a rectangle 100 wide and 90 high. It must wipe
            // draws 0 to 9 there and leave later ones alone, so a batch that moved it, or used the
            // viewport restored below, would give other bytes.
            device.SetViewport({40, 30, 100, 90, 0.0f, 1.0f});
            device.Clear(ClearColour, 0xFF204060, 1.0f, 0);
            device.SetViewport({0, 0, 256, 200, 0.0f, 1.0f});
        }
        std::vector<TestVertex> vertices;
        std::vector<std::uint16_t> indices;
        for (int i = 0; i < 30; ++i)
        {
            vertices.push_back({x(random), x(random) * 0.8f, z(random), std::uint32_t(random())});
            indices.push_back(std::uint16_t(i));
        }
        // A triangle with an index past the vertices is skipped.
        if (draw % 4 == 1)
            indices.insert(indices.end(), {0, 1, 30});
        DrawList(device, vertices, indices);
    }
    // One draw large enough to be set up over the threads: a culled strip whose triangles cross the
    // near and far planes, with some indices past the vertices.
    std::uniform_real_distribution<float> deep(-0.3f, 1.3f);
    std::vector<TestVertex> vertices;
    // Setting bit 30 keeps the alpha at 64 or more, so no vertex is fully transparent.
    for (int i = 0; i < 700; ++i)
        vertices.push_back({x(random), x(random) * 0.8f, deep(random), std::uint32_t(random()) | 0x40000000u});
    std::vector<std::uint16_t> indices;
    // Indices 700 to 709 lie past the vertices. In a strip one index belongs to up to three
    // neighbouring triangles, and all of those have to be skipped alike however the strip is
    // divided among the threads.
    for (int i = 0; i < 1500; ++i)
        indices.push_back(std::uint16_t(random() % 710));
    // Blending is still on here, left so by draw 19, as 19 % 3 is 1.
    states.cull = Cull::CounterClockwise;
    DrawList(device, vertices, indices, Primitive::TriangleStrip);
    // Has to come before the counters and rows are read, or they would lack the draws still
    // waiting.
    if (batched)
        device.EndBatch();
    Rendered out{{}, device.PixelsShaded(), device.FastPathTriangles()};
    for (int y = 0; y < 200; ++y)
    {
        out.bytes.insert(out.bytes.end(), target.Row(y), target.Row(y) + target.Pitch());
        out.bytes.insert(out.bytes.end(), depth.Row(y), depth.Row(y) + depth.Pitch());
    }
    return out;
}

} // namespace

TEST(RasterParallel, EveryThreadCountGivesTheSameBytesAndCountBatchedOrNot)
{
    const Rendered one = Render(1, false);
    // Guards against a scene that shades next to nothing, for which equal bytes would prove
    // little.
    EXPECT_GT(one.pixels, 100000u);
    // The first combination repeats the reference itself, which shows that the scene is
    // reproducible before anything else is varied.
    for (const bool batched : {false, true})
        for (const unsigned threads : {1u, 2u, 3u, 8u})
        {
            SCOPED_TRACE(testing::Message() << threads << (batched ? " batched" : ""));
            const Rendered other = Render(threads, batched);
            EXPECT_TRUE(other.bytes == one.bytes);
            EXPECT_EQ(other.pixels, one.pixels);
            EXPECT_EQ(other.fastTriangles, one.fastTriangles);
        }
}

TEST(RasterFrameStatistics, SumEveryDeviceUntilTheFrameEnds)
{
    namespace Statistics = Platform::Raster::FrameStatistics;
    // The counts are shared by all devices in the process, so this drops whatever earlier tests
    // have added.
    Statistics::EndFrame();
    ColourSurface first(32, 32, ColourFormat::X8R8G8B8);
    ColourSurface second(32, 32, ColourFormat::X8R8G8B8);
    Device one(1);
    Device four(4);
    SetUpFlat(one, first);
    SetUpFlat(four, second);
    DrawRect(one, 0, 0, 10, 10, 0xFFFFFFFF);
    DrawRect(four, 0, 0, 32, 32, 0xFFFFFFFF);
    EXPECT_EQ(Statistics::PixelsShadedThisFrame(), 100u + 1024u);
    Statistics::EndFrame();
    EXPECT_EQ(Statistics::PixelsShadedLastFrame(), 1124u);
    EXPECT_EQ(Statistics::PixelsShadedThisFrame(), 0u);
    // Device one has shaded 116 pixels in its life by now, but only the 16 since the last EndFrame
    // may count.
    DrawRect(one, 0, 0, 4, 4, 0xFFFFFFFF);
    Statistics::EndFrame();
    EXPECT_EQ(Statistics::PixelsShadedLastFrame(), 16u);
}

TEST(RasterBatch, PendingDrawsAreWrittenByFlushAllOrWhenTheDeviceGoes)
{
    ColourSurface first(32, 32, ColourFormat::X8R8G8B8);
    ColourSurface second(32, 32, ColourFormat::X8R8G8B8);
    // Held by pointer so that it can be destroyed in mid-test while its target is still there to
    // be read.
    auto one = std::make_unique<Device>(2);
    Device other(1);
    SetUpFlat(*one, first);
    SetUpFlat(other, second);
    one->BeginBatch();
    other.BeginBatch();
    DrawRect(*one, 0, 0, 10, 10, 0xFFFFFFFF);
    DrawRect(other, 0, 0, 4, 4, 0xFFFFFFFF);
    // Nothing has been shaded yet, although both rectangles have been submitted.
    EXPECT_EQ(one->PixelsShaded(), 0u);
    EXPECT_EQ(first.ReadRgb(5, 5), 0u);
    // Static, so one call reaches the open batches of both devices.
    Device::FlushAll();
    EXPECT_EQ(one->PixelsShaded(), 100u);
    EXPECT_EQ(other.PixelsShaded(), 16u);
    EXPECT_EQ(second.ReadRgb(1, 1), 0xFFFFFFu);
    DrawRect(*one, 20, 20, 30, 30, 0xFFFFFFFF);
    // No EndBatch was called for the last rectangle; destroying the device has to write it.
    one.reset();
    EXPECT_EQ(first.ReadRgb(25, 25), 0xFFFFFFu);
}

TEST(RasterBatch, ABatchOfVeryManyTrianglesIsWrittenEarlyWithTheSameBytes)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(-2.0f, 18.0f);
    std::vector<TestVertex> vertices;
    for (int i = 0; i < 300; ++i)
        vertices.push_back({position(random), position(random), 0.0f, std::uint32_t(random()) | 0x20000000u});
    std::vector<std::uint16_t> indices;
    // 40000 triangles per draw, 80000 in the batch, all built from the same 300 vertices.
    for (int i = 0; i < 3 * 40000; ++i)
        indices.push_back(std::uint16_t(random() % 300));
    const auto render = [&](bool batched, std::uint64_t& shadedBeforeTheEnd) {
        ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
        Device device(2);
        SetUpFlat(device, target);
        device.States().blendEnable = true;
        device.States().sourceBlend = BlendFactor::SourceAlpha;
        device.States().destinationBlend = BlendFactor::InverseSourceAlpha;
        if (batched)
            device.BeginBatch();
        DrawList(device, vertices, indices);
        DrawList(device, vertices, indices);
        // Read before EndBatch on purpose. A batch still waiting would report fewer pixels than
        // the immediate run, so the equality checked at the end shows that both draws had already
        // been written.
        shadedBeforeTheEnd = device.PixelsShaded();
        // Also runs in the unbatched case, where no batch was begun.
        device.EndBatch();
        return Capture(target).pixels;
    };
    std::uint64_t immediate = 0;
    std::uint64_t batched = 0;
    // The operands may be evaluated in either order; each call has its own target and device and
    // only reads the shared arrays.
    EXPECT_TRUE(render(true, batched) == render(false, immediate));
    EXPECT_EQ(batched, immediate);
}

TEST(RasterBatch, AClearWaitsWithTheDrawsAndKeepsItsTargetAndViewport)
{
    ColourSurface first(40, 40, ColourFormat::X8R8G8B8);
    ColourSurface second(40, 40, ColourFormat::X8R8G8B8);
    DepthSurface depth(40, 40, DepthFormat::D16);
    Device device(1);
    SetUpFlat(device, first);
    device.SetDepthStencil(&depth);
    device.BeginBatch();
    DrawRect(device, 0, 0, 40, 40, 0xFF0000FF);
    device.SetViewport({10, 10, 20, 20, 0.0f, 1.0f});
    device.Clear(ClearColour | ClearDepth, 0xFF00FF00, 0.5f, 0);
    // Neither the rectangle nor the clear has been written, so the pixel still has its initial
    // value.
    EXPECT_EQ(first.ReadRgb(15, 15), 0u);
    // The target changes while work for the first one is waiting. The earlier draw and clear must
    // still go to first, and the next draw to second.
    device.SetRenderTarget(&second);
    DrawRect(device, 0, 0, 40, 40, 0xFFFF0000);
    device.EndBatch();
    EXPECT_EQ(first.ReadRgb(5, 5), 0x0000FFu);
    EXPECT_EQ(first.ReadRgb(15, 15), 0x00FF00u);
    EXPECT_EQ(first.ReadRgb(30, 30), 0x0000FFu);
    // Half of 65535 is 32767.5, which rounds up to 0x8000. The pixel at 5, 5 lies outside the
    // clear's viewport and keeps depth 0.
    EXPECT_EQ(depth.ReadDepth(15, 15), 0x8000u);
    EXPECT_EQ(depth.ReadDepth(5, 5), 0u);
    EXPECT_EQ(second.ReadRgb(15, 15), 0xFF0000u);
}

TEST(RasterThreadPool, EveryPieceOfASharedJobIsDoneOnceWhicheverWorkersJoin)
{
    for (const unsigned threads : {2u, 4u, 8u})
    {
        ThreadPool pool(threads);
        for (int round = 0; round < 500; ++round)
        {
            // The job captures these locals by reference and they die with the round, so Run may
            // not return while a worker is still inside the job.
            std::atomic<unsigned> next{0};
            std::vector<std::atomic<int>> done(37);
            std::vector<std::atomic<int>> calls(threads);
            pool.Run([&](unsigned thread) {
                ++calls[thread];
                // The increment returns the old value, so each index goes to exactly one thread. A
                // thread that arrives after the last piece was taken leaves at once.
                for (unsigned piece = next++; piece < done.size(); piece = next++)
                    ++done[piece];
            });
            for (std::size_t i = 0; i < done.size(); ++i)
                ASSERT_EQ(done[i].load(), 1) << threads << " threads, round " << round << ", piece " << i;
            // Thread 0 must run the job in every round. Another worker may come too late to join,
            // but must never run the same job twice.
            ASSERT_EQ(calls[0].load(), 1);
            for (unsigned t = 1; t < threads; ++t)
                ASSERT_LE(calls[t].load(), 1) << threads << " threads, round " << round;
        }
    }
}

TEST(RasterThreadPool, ThreadsWaitingInsideAJobGoOnOnlyOnceTheLastPieceOfItsFirstPartIsDone)
{
    // 16 threads are more than most machines have: their pool sleeps instead of watching.
    for (const unsigned threads : {2u, 8u, 16u})
    {
        ThreadPool pool(threads);
        for (int round = 0; round < 200; ++round)
        {
            std::atomic<unsigned> next{0};
            // Counts finished pieces, apart from next, which counts those handed out: when the
            // last piece is taken, others may still be in progress.
            std::atomic<unsigned> left{23};
            std::atomic<int> finished{0};
            std::atomic<int> early{0};
            pool.Run([&](unsigned) {
                for (unsigned piece = next++; piece < 23; piece = next++)
                    if (left.fetch_sub(1) == 1)
                    {
                        // Stored before the notification; a waiter woken first would still see 0
                        // and go back to sleep. fetch_sub returns the value before the
                        // subtraction, so 1 singles out the thread that finished the last piece.
                        finished.store(1);
                        finished.notify_all();
                    }
                // The thread that set the flag passes straight through. One that found no pieces
                // left comes here directly, which is the case most likely to go on too soon.
                pool.AwaitFlag(finished);
                early += left.load() != 0;
            });
            ASSERT_EQ(early.load(), 0) << threads << " threads, round " << round;
        }
    }
}

namespace
{

/// Frames as a flipping presentation draws them: two colour targets in turn over one depth buffer, each frame a
/// batch starting with a clear. Some clears leave parts of what came before: the depth buffer (frame 3), the
/// edges of the target (frame 4, a viewport's rectangle). The bytes of every surface at each read are returned,
/// and the pixels shaded in all and by the end of frame 0.
std::vector<std::uint8_t> RenderFrames(bool deferred, unsigned threads, std::uint64_t& pixels,
                                       std::uint64_t& firstFramePixels)
{
    // A setting for all devices, not this one alone, which is why it is put back before returning.
    Device::SetFramesDeferred(deferred);
    ColourSurface targets[2] = {{64, 48, ColourFormat::X8R8G8B8}, {64, 48, ColourFormat::X8R8G8B8}};
    DepthSurface depth(64, 48, DepthFormat::D24S8);
    Device device(threads);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(-8.0f, 72.0f);
    std::uniform_real_distribution<float> z(0.0f, 1.0f);
    const unsigned everything = ClearColour | ClearDepth | ClearStencil;
    const unsigned clears[] = {everything, everything, everything, ClearColour, everything, everything};
    std::vector<std::uint8_t> bytes;
    for (int frame = 0; frame < 6; ++frame)
    {
        // Frames 0, 2 and 4 go to one target and 1, 3 and 5 to the other, so a frame's colours
        // stay until the next but one clears them.
        ColourSurface& target = targets[frame % 2];
        SetUpFlat(device, target);
        device.SetDepthStencil(&depth);
        device.BeginBatch();
        if (frame == 4)
            device.SetViewport({2, 2, 60, 44, 0.0f, 1.0f});
        // The grey differs from frame to frame, 0x303030 in frame 3 for instance, so a clear that
        // was lost or taken from another frame shows in the bytes.
        device.Clear(clears[frame], 0xFF000000u + std::uint32_t(frame) * 0x101010u, 1.0f, 0);
        // Restored before the draws, so in frame 4 only the clear is confined to the smaller
        // rectangle.
        device.SetViewport({0, 0, 64, 48, 0.0f, 1.0f});
        SetBlendedDepthStencil(device.States());
        for (int draw = 0; draw < 4; ++draw)
        {
            std::vector<TestVertex> vertices;
            std::vector<std::uint16_t> indices;
            for (int i = 0; i < 12; ++i)
            {
                vertices.push_back({x(random), x(random) * 0.75f, z(random), std::uint32_t(random())});
                indices.push_back(std::uint16_t(i));
            }
            DrawList(device, vertices, indices);
        }
        device.EndBatch();
        // Equals the pixels of frame 0 only when frames are not deferred; otherwise its draws may
        // still be waiting, and the deferred caller ignores the value.
        if (frame == 0)
            firstFramePixels = device.PixelsShaded();
        // Read after frames 2 and 5 only, as a screenshot would be: the others are never looked at.
        if (frame != 2 && frame != 5)
            continue;
        // Rows are read directly from the surfaces, so waiting work has to be written first. After
        // frame 2 the second target still holds frame 1, whose draws must therefore survive.
        Device::FlushAll();
        for (const ColourSurface& surface : targets)
            for (int y = 0; y < surface.Height(); ++y)
                bytes.insert(bytes.end(), surface.Row(y), surface.Row(y) + surface.Pitch());
        for (int y = 0; y < depth.Height(); ++y)
            bytes.insert(bytes.end(), depth.Row(y), depth.Row(y) + depth.Pitch());
    }
    // The flush after frame 5 has already run, so nothing is waiting and the total is final.
    pixels = device.PixelsShaded();
    Device::SetFramesDeferred(false);
    return bytes;
}

} // namespace

TEST(RasterDeferredFrames, OnlyDrawsOverwrittenUnreadAreDroppedAndWhatIsReadHasTheSameBytes)
{
    std::uint64_t everyPixel = 0;
    std::uint64_t firstFrame = 0;
    const std::vector<std::uint8_t> drawn = RenderFrames(false, 1, everyPixel, firstFrame);
    // If frame 0 had shaded nothing, the subtraction below could not tell a dropped frame from a
    // drawn one.
    ASSERT_GT(firstFrame, 0u);
    for (const unsigned threads : {1u, 3u})
    {
        std::uint64_t pixels = 0;
        std::uint64_t unused = 0;
        EXPECT_TRUE(RenderFrames(true, threads, pixels, unused) == drawn) << threads;
        // Only frame 0 is overwritten whole (by frame 2's clear) before anything reads it. Frame 3's draws stay:
        // frame 4 tests their depth; and frame 4's, whose clear leaves the target's edges.
        EXPECT_EQ(pixels, everyPixel - firstFrame) << threads;
    }
}

TEST(RasterDeferredFrames, WaitingDrawsAreWrittenWhenWhatTheyUseIsFlushedOrTheDeviceGoes)
{
    // With frames deferred, EndBatch no longer writes the draws by itself.
    Device::SetFramesDeferred(true);
    ColourSurface target(16, 16, ColourFormat::X8R8G8B8);
    ColourSurface other(16, 16, ColourFormat::X8R8G8B8);
    auto device = std::make_unique<Device>(1);
    SetUpFlat(*device, target);
    device->BeginBatch();
    DrawRect(*device, 0, 0, 8, 8, 0xFFFFFFFF);
    device->EndBatch();
    // Outside a batch too.
    DrawRect(*device, 8, 8, 16, 16, 0xFF00FF00);
    // No waiting draw uses this surface, so the flush must leave the ones for target alone.
    Device::FlushAllUsing(&other);
    EXPECT_EQ(target.ReadRgb(4, 4), 0u);
    // Writes both waiting draws, the one from the ended batch and the one made outside a batch.
    Device::FlushAllUsing(&target);
    EXPECT_EQ(target.ReadRgb(4, 4), 0xFFFFFFu);
    EXPECT_EQ(target.ReadRgb(12, 12), 0x00FF00u);
    DrawRect(*device, 0, 0, 16, 16, 0xFF0000FF);
    device.reset();
    EXPECT_EQ(target.ReadRgb(4, 4), 0x0000FFu);
    // Put back for the tests that run later in the same process.
    Device::SetFramesDeferred(false);
}
