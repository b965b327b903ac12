/// @file
/// The software rasterizer's drawing context: a fixed-function pipeline with
/// Direct3D 7's conventions, knowing nothing of Windows. The Direct3D 7
/// stand-in owns one Device per Direct3D device and translates each call:
///
///   SetRenderTarget / SetViewport        -> SetRenderTarget, SetDepthStencil, SetViewport
///   SetRenderState(ZENABLE, ...)         -> States().depthEnable = ... (one field per state)
///   SetTransform(WORLD | VIEW | PROJ)    -> SetTransform
///   SetMaterial / SetLight / LightEnable -> SetMaterial, SetLight, EnableLight
///   SetTexture / SetTextureStageState    -> Stage(n).texture, filters, addressing; TEXTURE0+n -> Stage(n).transform
///   Clear                                -> Clear (clears the viewport)
///   DrawIndexedPrimitive                 -> DrawIndexed (16-bit indices; 32-bit for wide buffers)
///   BeginScene / EndScene                -> BeginBatch / EndBatch
///
/// Points are row vectors (p x World x View x Projection); clip space is
/// Direct3D's (0 <= z <= w). Pixel centres lie at integer screen coordinates
/// and the top-left fill rule decides pixels on an edge. Drawing reads the
/// vertex and index arrays during the call only. Output is deterministic and
/// the same at every thread count.
#pragma once

#include "platform/raster/Clipper.h"
#include "platform/raster/Math.h"
#include "platform/raster/Rasterizer.h"
#include "platform/raster/States.h"
#include "platform/raster/Surface.h"
#include "platform/raster/ThreadPool.h"
#include "platform/raster/VertexProcessor.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Platform::Raster
{

class OverwrittenPlanes;

enum class Primitive
{
    TriangleList,
    /// Triangle k is (k, k+1, k+2), with the first two swapped when k is odd so that all keep one winding.
    TriangleStrip,
};

enum class TransformKind
{
    World,
    View,
    Projection,
};

enum ClearFlags : unsigned
{
    ClearColour = 1,
    ClearDepth = 2,
    ClearStencil = 4,
};

class Device
{
public:
    /// `threads`: rasterizing threads, 0 for one per processor the process may use.
    explicit Device(unsigned threads = 0);
    /// Rasterizes what is pending first.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// Surfaces are not owned and must outlive their use; null detaches. Setting a target
    /// also sets the viewport to the whole target.
    void SetRenderTarget(ColourSurface* target);
    void SetDepthStencil(DepthSurface* depthStencil);
    /// Drawing and clearing are limited to the viewport (and to the surfaces).
    void SetViewport(const Viewport& viewport);
    const Viewport& GetViewport() const { return viewport; }

    RenderStates& States() { return states; }
    const RenderStates& States() const { return states; }

    void SetTransform(TransformKind kind, const Matrix& matrix);
    const Matrix& GetTransform(TransformKind kind) const;
    void SetMaterial(const Material& newMaterial) { material = newMaterial; }
    const Material& GetMaterial() const { return material; }
    /// Lights are kept by index; a new light starts disabled.
    void SetLight(std::uint32_t index, const Light& light);
    void EnableLight(std::uint32_t index, bool enable);

    /// Clears the viewport: colour (A8R8G8B8, alpha dropped), depth (0 near ... 1 far) and/or stencil.
    void Clear(unsigned flags, std::uint32_t argb, float z, std::uint8_t stencil);

    /// Draws indexed triangles. The vertex count is vertices.size() / VertexStride(layout); a
    /// triangle with an index at or past it is skipped.
    void DrawIndexed(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                     std::span<const std::uint16_t> indices);
    void DrawIndexed(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                     std::span<const std::uint32_t> indices);

    /// Between BeginBatch and EndBatch a draw is set up at once but its pixels are written when the
    /// batch ends or at Flush (or early, when the batch holds many triangles), all pending draws
    /// together, band by band: the threads meet once per batch instead of once per draw. A Clear in a
    /// batch waits with the draws, so each band is cleared just before it is drawn. The pixels are
    /// those of drawing each at once. Until then the surfaces and textures of pending draws must stay
    /// alive and unchanged: whoever changes, reads or frees one calls Flush (or FlushAll or
    /// FlushAllUsing) first.
    /// Outside a batch every draw and clear is done at once, unless frames are deferred.
    void BeginBatch() { batching = true; }
    /// Flushes, unless frames are deferred.
    void EndBatch();
    void Flush();
    /// Flushes every device in the process.
    static void FlushAll();
    /// Flushes every device whose pending draws or clears use `resource` (a surface they draw on or clear, a
    /// texture they read): what whoever reads, changes or frees that one alone calls.
    static void FlushAllUsing(const void* resource);
    /// For runs whose presented frames nobody looks at (process-wide, off by default): draws and clears
    /// wait as in a batch, also past its end, until something reads or changes what they use (which flushes),
    /// and a clear drops the waiting draws and clears that it overwrites before anything read them, so
    /// that a frame never read is never rasterized. What any flush then writes is what drawing each at
    /// once would have left; only the pixel counts leave out the dropped draws.
    static void SetFramesDeferred(bool deferred);
    static bool FramesDeferred();

    /// Texture stage 0 or 1 (the index is clamped).
    StageState& Stage(int index) { return stages[index > 0 ? 1 : 0]; }

    /// Pixels that passed every test and were written since the last reset (the per-frame counter),
    /// counted when they are written (in a batch, when it is flushed);
    /// FrameStatistics sums them over every device per presented frame.
    std::uint64_t PixelsShaded() const { return pixelsShaded; }
    void ResetPixelsShaded() { pixelsShaded = 0; }

    /// Triangles drawn on a fast path since the device was made.
    std::uint64_t FastPathTriangles() const { return fastPathTriangles; }
    /// Fast paths are on by default; off, every pixel takes the general (reference) path.
    void EnableFastPaths(bool enable) { fastPaths = enable; }
    /// 256-bit vectors in the fast paths where the processor has them (on by default); off, the
    /// 128-bit loops run everywhere. The bytes are the same either way.
    void EnableWideVectors(bool enable) { wideVectors = enable; }

    unsigned ThreadCount() const { return pool->Size(); }
    /// 0 for one per processor the process may use.
    void SetThreadCount(unsigned threads);

private:
    struct LightSlot
    {
        Light light;
        bool enabled = false;
    };

    /// A triangle's rows, kept apart from its set-up so that finding a band's triangles reads little memory.
    struct TriangleRows
    {
        int minY = 0;
        int maxY = 0;
        const TriangleSetup* triangle = nullptr;
    };

    /// A clear of the viewport as it was: the rectangles (empty for a part not cleared) and values.
    struct QueuedClear
    {
        ColourSurface* colour = nullptr;
        DepthSurface* depth = nullptr;
        Scissor colourRect;
        Scissor depthRect;
        unsigned flags = 0;
        std::uint32_t argb = 0;
        float z = 0.0f;
        std::uint8_t stencil = 0;

        /// Clears the rows [y0, y1) of the rectangles.
        void Rows(int y0, int y1) const;
        /// Adds the planes the clear overwrites whole.
        void AddWhole(OverwrittenPlanes& planes) const;
        /// Whether every plane the clear writes is in `planes`.
        bool WritesOnly(const OverwrittenPlanes& planes) const;
    };

    /// What transforming a draw's vertices and setting up its triangles needs, copied as it was at the
    /// draw: a small draw in a batch is set up when the batch is written, together with the batch's
    /// other small draws over the threads, instead of on the calling thread alone.
    struct DeferredSetUp
    {
        VertexState vertexState;
        VertexLayout layout = VertexLayout::PositionNormalTexture;
        Primitive primitive = Primitive::TriangleList;
        std::vector<std::byte> vertices;
        std::vector<std::uint32_t> indices;
        Scissor scissor;
        Viewport viewport;
        Cull cull = Cull::None;
    };
    /// A draw set up and waiting for its pixels: its states as they were, its triangles in order; or
    /// a draw waiting for its set-up; or a clear waiting in a batch.
    struct PendingDraw
    {
        std::optional<QueuedClear> clear;
        /// The triangles are set up from `setUp` when the batch is written.
        bool deferred = false;
        DeferredSetUp setUp;
        /// Triangles of the deferred set-up that took a fast path.
        std::uint64_t fastTriangles = 0;
        PixelState state;
        /// One list per thread that set the triangles up, in draw order over the lists.
        std::vector<std::vector<TriangleSetup>> parts;
        /// Every triangle of the parts, in draw order.
        std::vector<TriangleRows> rows;
        std::int64_t area = 0;
        /// The rows the entry writes: [firstRow, lastRow].
        int firstRow = 0;
        int lastRow = 0;
    };

    template <typename Index>
    void Draw(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
              std::span<const Index> indices);
    void PrepareVertexState();
    /// What a draw's pixels need of the current states and surfaces.
    PixelState CurrentPixelState(bool useDepth) const;
    Scissor ComputeScissor(bool useDepth) const;
    /// Clips and sets up one triangle into `out`; returns how many of its pieces take a fast path.
    static std::uint64_t AddTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                                     const Scissor& scissor, const Viewport& viewport, Cull cull,
                                     const Clipper& clipper, const PixelState& pixelState,
                                     std::vector<TriangleSetup>& out);
    static ScreenVertex ToScreen(const ClipVertex& v, bool perspective, const Viewport& viewport);
    /// Queues a small draw of a batch for set-up when the batch is written, its data copied.
    template <typename Index>
    void Defer(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
               std::span<const Index> indices, const Scissor& scissor, const PixelState& pixelState,
               std::size_t triangleCount);
    static void SetUpDeferredDraw(PendingDraw& draw, VertexProcessor& processor);
    /// The draw's rows, area and bands from its set-up triangles.
    static void Summarise(PendingDraw& draw);
    /// Runs job(first row, end row) over rows 0 .. rows - 1, in bands over the threads when the area is large.
    void ForEachRowBand(int rows, std::int64_t area, const std::function<void(int, int)>& job);
    /// Runs job(thread, band) once for every band of `bandRows` rows from firstBand to lastBand, over the threads.
    void ShareBands(int bandRows, int firstBand, int lastBand, const std::function<void(unsigned, int)>& job) const;
    /// Bands of `bandRows` rows in the target.
    int TargetBands(int bandRows) const;
    /// The next pending draw's entry, emptied, with room for `parts` lists of triangles.
    PendingDraw& StartPendingDraw(const PixelState& pixelState, unsigned parts);
    /// Counts the set-up draw as pending (unless it covers nothing) and flushes outside a batch.
    void QueuePendingDraw(PendingDraw& draw);
    bool PendingUses(const void* resource) const;
    /// Draws and clears wait: in a batch, and always while frames are deferred.
    bool Waiting() const;
    /// Drops the pending entries whose every written surface `clear` wholly overwrites before a kept
    /// entry reads it.
    void DropOverwritten(const QueuedClear& clear);
    /// The area and rows of pending entries (an empty range when they write nothing).
    struct Extent
    {
        std::int64_t area = 0;
        int firstRow = INT_MAX;
        int lastRow = INT_MIN;
    };
    static Extent ExtentOf(std::span<const PendingDraw> draws);
    /// Rasterizes the pending draws, in row bands over the threads; returns the pixels written.
    std::uint64_t RasterizePending() const;
    /// Sets up the deferred draws among the pending ones and rasterizes them all, in one job over the threads.
    std::uint64_t SetUpAndRasterizePending();
    static std::uint64_t RasterizeBand(std::span<const PendingDraw> draws, int rowBegin, int rowEnd);

    ColourSurface* target = nullptr;
    DepthSurface* depthStencil = nullptr;
    Viewport viewport;
    RenderStates states;
    Matrix world;
    Matrix view;
    Matrix projection;
    Material material;
    std::map<std::uint32_t, LightSlot> lights;
    StageState stages[MaxStages];

    VertexState vertexState;
    VertexProcessor processor;
    /// One per thread, for the deferred set-ups.
    std::vector<VertexProcessor> setUpProcessors;
    /// The first pendingCount entries are waiting; the rest keep their memory for later draws.
    std::vector<PendingDraw> pending;
    std::size_t pendingCount = 0;
    std::size_t pendingTriangles = 0;
    bool batching = false;
    std::unique_ptr<ThreadPool> pool;
    std::uint64_t pixelsShaded = 0;
    std::uint64_t fastPathTriangles = 0;
    bool fastPaths = true;
    bool wideVectors = true;
};

} // namespace Platform::Raster
