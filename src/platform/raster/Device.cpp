/// @file
/// The drawing context: state, clears, primitive assembly, clipping and the
/// hand-out of row bands to the rasterizing threads.
#include "platform/raster/Device.h"

#include "platform/raster/FastPath.h"
#include "platform/raster/FrameStatistics.h"
#include "platform/raster/PixelMath.h"
#include "platform/raster/TexturedSpans.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Platform::Raster
{

namespace
{

/// Screen positions stay within about this many pixels of the viewport.
constexpr float GuardBandPixels = 16384.0f;
/// Rows per band of a clear outside a batch: the unit of work one thread takes at a time.
constexpr int BandRows = 4;
/// Rows one thread draws together: they stay in its cache from one pending entry to the next.
constexpr int CacheRows = 32;
/// Bands of a batch per thread: enough that a thread held up leaves its share to the others, few enough
/// that a triangle is not entered afresh for every few of its rows.
constexpr int BandsPerThread = 8;
/// Draws covering fewer pixels than this are not worth waking the threads.
constexpr std::int64_t ParallelMinimumPixels = 8192;
/// Draws with fewer triangles than this are set up on the calling thread alone.
constexpr std::size_t ParallelMinimumTriangles = 1024;
/// A batch holding this many triangles is written out early, so its memory stays bounded (about 20 MiB).
constexpr std::size_t MaxPendingTriangles = 65536;
/// A small draw in a batch with vertices of at most this many bytes is set up when the batch is written,
/// over the threads; copying larger vertex arrays would cost more than sharing their set-up saves.
constexpr std::size_t MaxDeferredVertexBytes = 256 * 1024;

std::size_t TriangleCount(Primitive primitive, std::size_t indexCount)
{
    // Anything but a list is counted as a strip, here and in Corners.
    if (primitive == Primitive::TriangleList)
        return indexCount / 3;
    // Tested before subtracting, because 2 - 2 is a fair answer but 1 - 2 would wrap to a huge
    // unsigned count.
    return indexCount < 3 ? 0 : indexCount - 2;
}

/// The indices of triangle k.
template <typename Index>
std::array<Index, 3> Corners(Primitive primitive, std::span<const Index> indices, std::size_t k)
{
    if (primitive == Primitive::TriangleList)
        return {indices[3 * k], indices[3 * k + 1], indices[3 * k + 2]};
    if (k % 2 == 0)
        return {indices[k], indices[k + 1], indices[k + 2]};
    // Neighbouring strip triangles wind opposite ways, so the odd ones swap their first two
    // corners to face as the even ones do: triangle 1 is indices 1, 2, 3 taken as 2, 1, 3. Without
    // the swap, culling would remove half of a strip.
    return {indices[k + 1], indices[k], indices[k + 2]};
}

/// Rows per band when `rows` rows are shared over `threads` threads.
int BandRowsFor(int rows, unsigned threads)
{
    // With 4 threads the aim is 32 bands: 480 rows give bands of 15, while 100 rows would give 3
    // and are raised to BandRows, and 2160 rows would give 67 and are cut to CacheRows.
    return std::clamp(rows / int(threads * BandsPerThread), BandRows, CacheRows);
}

Clipper ViewportClipper(const Viewport& viewport)
{
    // The viewport spans 2w in clip space, so a pixel is 2 / width of w. A width of 640 gives a
    // guard of 51.2, which reaches 51.2 * 320 = 16384 pixels from the centre. The floor of 1 keeps
    // the band from cutting inside the viewport when it is very large. Width and height must be
    // above zero; Draw returns early otherwise.
    return Clipper(std::max(1.0f, 2.0f * GuardBandPixels / float(viewport.width)),
                   std::max(1.0f, 2.0f * GuardBandPixels / float(viewport.height)));
}

std::uint64_t Rasterize(const TriangleSetup& t, const PixelState& state, int rowBegin, int rowEnd)
{
    // The fast flag belongs to the triangle and was set by AddTriangle; the span flag belongs to
    // the whole draw. The triangle's flag is asked first, so one draw can mix both kinds.
    if (t.fast)
        return RasterizeRowsFast(t, state, rowBegin, rowEnd);
    return state.spans ? RasterizeRowsTextured(t, state, rowBegin, rowEnd) : RasterizeRows(t, state, rowBegin, rowEnd);
}

/// out[i] = (out[i] & keep) | set over `count` words, four at a time (not read at all when nothing is kept).
void MaskWords(std::uint32_t* out, std::size_t count, std::uint32_t keep, std::uint32_t set)
{
    using Four [[gnu::vector_size(16)]] = std::uint32_t;
    // Adding a scalar to a zero vector copies it into all four lanes.
    const Four set4 = Four{} + set;
    const Four keep4 = Four{} + keep;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Four words = set4;
        if (keep != 0)
        {
            // Loaded and stored through memcpy because a rectangle may start at any column, so the
            // address need not be a multiple of 16.
            std::memcpy(&words, out + i, sizeof(words));
            words = (words & keep4) | set4;
        }
        std::memcpy(out + i, &words, sizeof(words));
    }
    // The last words, three at most, when the width is not a multiple of four.
    for (; i < count; ++i)
        out[i] = (out[i] & keep) | set;
}

void ClearColourRows(ColourSurface& target, const Scissor& rect, int y0, int y1, std::uint32_t argb)
{
    // The unused top byte of a 32-bit pixel is written as zero, whatever alpha the caller passed.
    const std::uint32_t wide = argb & 0xFFFFFF;
    const std::uint16_t narrow = Pack565((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
    for (int y = y0; y < y1; ++y)
    {
        if (target.Format() == ColourFormat::X8R8G8B8)
        {
            // A rectangle with x1 below x0 would turn into an enormous size_t; it is held at zero
            // words instead.
            const std::size_t count = std::size_t(std::max(0, rect.x1 - rect.x0));
            MaskWords(reinterpret_cast<std::uint32_t*>(target.Row(y)) + rect.x0, count, 0, wide);
            continue;
        }
        for (int x = rect.x0; x < rect.x1; ++x)
            std::memcpy(target.Row(y) + std::size_t(x) * 2, &narrow, 2);
    }
}

void ClearDepthRows(DepthSurface& depthStencil, const Scissor& rect, int y0, int y1, unsigned flags, float z,
                    std::uint8_t stencil)
{
    // The largest depth value has all the depth bits set, so it also serves as the mask of those
    // bits in a packed word.
    const std::uint32_t depthMask = depthStencil.MaxDepth();
    const std::uint32_t depth = QuantiseDepth(z, depthMask);
    const bool depthToo = (flags & ClearDepth) != 0;
    // Asking for a stencil clear on a format without stencil is ignored, so the top byte is left
    // as it is.
    const bool stencilToo = (flags & ClearStencil) && depthStencil.HasStencil();
    const std::size_t count = std::size_t(std::max(0, rect.x1 - rect.x0));
    for (int y = y0; y < y1; ++y)
    {
        // Depth is all a D16 word holds, so there is nothing to preserve and the row is filled
        // outright.
        if (depthStencil.Format() == DepthFormat::D16)
        {
            if (depthToo)
                std::fill_n(reinterpret_cast<std::uint16_t*>(depthStencil.Row(y)) + rect.x0, count,
                            std::uint16_t(depth));
            continue;
        }
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(depthStencil.Row(y)) + rect.x0;
        // With a 24-bit depth mask, clearing depth alone keeps 0xFF000000 and clearing stencil
        // alone keeps 0x00FFFFFF. Clearing both keeps nothing, and MaskWords then skips reading
        // the old words.
        const std::uint32_t keep = (depthToo ? ~depthMask : 0xFFFFFFFFu) & (stencilToo ? 0xFFFFFFu : 0xFFFFFFFFu);
        const std::uint32_t set = (depthToo ? depth : 0) | (stencilToo ? std::uint32_t(stencil) << 24 : 0);
        MaskWords(row, count, keep, set);
    }
}

/// Bands of rows shared over the threads. Each thread starts on its own stretch of the target's bands, the same
/// from call to call, so the rows it touched last time are still in its cache; then it helps with the others'
/// stretches, so one slow thread does not hold the rest back.
class BandShare
{
public:
    explicit BandShare(unsigned threads) : stretches(threads) {}

    /// Shares bands firstBand .. lastBand (none when lastBand < firstBand) of a target `targetBands` high.
    void Plan(int firstBand, int lastBand, int targetBands)
    {
        // Stretches are cut from the whole target and then clamped to the requested bands, which
        // ties a thread to the same rows whatever is drawn. With 120 bands and 4 threads, a
        // request for bands 40 to 70 gives thread 1 bands 40 to 59 and thread 2 bands 60 to 70;
        // threads 0 and 3 get empty stretches and start by helping. firstBand may be at most
        // lastBand + 1, as clamp needs ordered bounds.
        const std::int64_t threads = std::int64_t(stretches.size());
        // The work can reach below the current target, for instance a taller depth surface or no
        // target at all, and those bands must be handed out too.
        const std::int64_t bands = std::max(lastBand + 1, targetBands);
        for (std::int64_t t = 0; t < threads; ++t)
        {
            stretches[t].next = std::clamp(int(bands * t / threads), firstBand, lastBand + 1);
            stretches[t].end = std::clamp(int(bands * (t + 1) / threads), firstBand, lastBand + 1);
        }
    }

    /// Calls job(band) for the bands this thread takes, until none is left.
    template <typename Job>
    void Take(unsigned thread, const Job& job)
    {
        const std::size_t threads = stretches.size();
        for (std::size_t k = 0; k < threads; ++k)
        {
            // The thread's own stretch comes first, then the following ones in a ring, so helpers
            // spread out instead of all going to stretch 0.
            Stretch& stretch = stretches[(thread + k) % threads];
            // The atomic increment gives a band to one thread alone. Threads that find the stretch
            // finished push `next` past `end`, which does no harm until Plan sets both again.
            // `end` is a plain int, so Plan must be complete, and visible to the thread, before
            // Take starts.
            for (int band = stretch.next++; band < stretch.end; band = stretch.next++)
                job(band);
        }
    }

private:
    // One cache line apiece, so that threads counting in different stretches do not slow each
    // other down.
    struct alignas(64) Stretch
    {
        std::atomic<int> next{0};
        int end = 0;
    };
    // Sized once by the constructor: a stretch holds an atomic, which cannot be moved, so the
    // vector must not grow.
    std::vector<Stretch> stretches;
};

/// Pixels written by one thread, apart from the others' counts.
struct alignas(64) PixelCount
{
    std::uint64_t value = 0;
};

// The counts are plain integers, so this is for after the pool's run, when no thread is adding to
// them.
std::uint64_t Sum(const std::vector<PixelCount>& counts)
{
    std::uint64_t total = 0;
    for (const PixelCount& c : counts)
        total += c.value;
    return total;
}

std::mutex& RegistryMutex()
{
    // Created on first use, like the registry below, so a device built during static
    // initialisation finds it ready.
    static std::mutex mutex;
    return mutex;
}

/// Every live device, for FlushAll.
std::vector<Device*>& Registry()
{
    static std::vector<Device*> devices;
    return devices;
}

// One switch for the whole process, read by every device through Waiting.
std::atomic<bool> framesDeferred{false};

bool Covers(const Scissor& rect, int width, int height)
{
    return rect.x0 <= 0 && rect.y0 <= 0 && rect.x1 >= width && rect.y1 >= height;
}

} // namespace

Device::Device(unsigned threads) : pool(std::make_unique<ThreadPool>(threads))
{
    const std::lock_guard lock(RegistryMutex());
    Registry().push_back(this);
}

Device::~Device()
{
    // Done while the pool and the queue still exist. The surfaces and textures of queued draws are
    // held by pointer, so they must outlive this call. It comes before the lock, so the drawing
    // does not hold up other devices.
    Flush();
    const std::lock_guard lock(RegistryMutex());
    std::erase(Registry(), this);
}

void Device::FlushAll()
{
    // Held over all the flushes, so no device can leave the registry while the loop stands on it.
    // The mutex is not recursive: nothing reached from Flush may create or destroy a device or
    // call back in here.
    const std::lock_guard lock(RegistryMutex());
    for (Device* device : Registry())
        device->Flush();
}

// A device with one matching entry writes its whole queue, because the entries must reach the
// surfaces in the order they were drawn. Devices that do not use the resource keep their batch.
void Device::FlushAllUsing(const void* resource)
{
    const std::lock_guard lock(RegistryMutex());
    for (Device* device : Registry())
        if (device->PendingUses(resource))
            device->Flush();
}

bool Device::PendingUses(const void* resource) const
{
    // Slots from pendingCount on are left from earlier batches and kept for their memory; what
    // they point at must not be considered.
    for (std::size_t i = 0; i < pendingCount; ++i)
    {
        const PendingDraw& entry = pending[i];
        if (entry.clear)
        {
            if (entry.clear->colour == resource || entry.clear->depth == resource)
                return true;
            // A clear is queued with an empty pixel state, so its surfaces are the ones in the
            // clear itself.
            continue;
        }
        if (entry.state.colour == resource || entry.state.depth == resource)
            return true;
        // Every stage counts, enabled or not: an unneeded flush costs time, a missed one would
        // cost a wrong picture.
        for (const StageState& stage : entry.state.stages)
            if (stage.texture == resource)
                return true;
    }
    return false;
}

void Device::SetFramesDeferred(bool deferred)
{
    // Turning this off writes nothing by itself; what is queued stays until the next flush.
    framesDeferred = deferred;
}

bool Device::FramesDeferred()
{
    return framesDeferred;
}

void Device::EndBatch()
{
    batching = false;
    // While frames are deferred the end of a batch is no reason to write it, and the queue goes on
    // growing across batches.
    if (!Waiting())
        Flush();
}

bool Device::Waiting() const
{
    return batching || FramesDeferred();
}

void Device::SetRenderTarget(ColourSurface* newTarget)
{
    // Queued entries carry the surface they were recorded with, so changing the target needs no
    // flush. The viewport falls back to its defaults, depth range included, and then covers the
    // new target.
    target = newTarget;
    viewport = {};
    if (target)
    {
        viewport.width = target->Width();
        viewport.height = target->Height();
    }
}

void Device::SetDepthStencil(DepthSurface* newDepthStencil)
{
    depthStencil = newDepthStencil;
}

void Device::SetViewport(const Viewport& newViewport)
{
    viewport = newViewport;
}

void Device::SetTransform(TransformKind kind, const Matrix& matrix)
{
    // The matrices are just stored. PrepareVertexState combines them at each draw, so the order in
    // which they are set does not matter.
    switch (kind)
    {
    case TransformKind::World:
        world = matrix;
        break;
    case TransformKind::View:
        view = matrix;
        break;
    case TransformKind::Projection:
        projection = matrix;
        break;
    }
}

const Matrix& Device::GetTransform(TransformKind kind) const
{
    switch (kind)
    {
    case TransformKind::World:
        return world;
    case TransformKind::View:
        return view;
    case TransformKind::Projection:
        break;
    }
    return projection;
}

void Device::SetLight(std::uint32_t index, const Light& light)
{
    // An unknown index gets a new slot. The enabled flag is left alone, so a light can be changed
    // while it is on.
    lights[index].light = light;
}

void Device::EnableLight(std::uint32_t index, bool enable)
{
    lights[index].enabled = enable;
}

void Device::SetThreadCount(unsigned threads)
{
    // Queued draws may stay queued: Flush asks the pool for its size when it runs, and a draw's
    // parts do not depend on the thread count.
    pool = std::make_unique<ThreadPool>(threads);
}

Scissor Device::ComputeScissor(bool useDepth) const
{
    // The left and top edges are held at 0 but not at the far side, so a viewport outside the
    // target gives x0 >= x1 or y0 >= y1; callers test for that. A viewport at x = -10, 100 wide,
    // gives columns 0 to 89.
    Scissor s{std::max(0, viewport.x), std::max(0, viewport.y), 0, 0};
    // 64-bit sums: a hostile viewport must not overflow.
    s.x1 = int(std::clamp<std::int64_t>(std::int64_t(viewport.x) + viewport.width, 0, target ? target->Width() : 0));
    s.y1 = int(std::clamp<std::int64_t>(std::int64_t(viewport.y) + viewport.height, 0, target ? target->Height() : 0));
    // Callers pass true only with a depth surface set. Pixels need a place in both surfaces, so
    // the smaller one limits the area.
    if (useDepth)
    {
        s.x1 = std::min(s.x1, depthStencil->Width());
        s.y1 = std::min(s.y1, depthStencil->Height());
    }
    return s;
}

void Device::Clear(unsigned flags, std::uint32_t argb, float z, std::uint8_t stencil)
{
    // A null surface in the job means that half of the clear is not wanted or has nothing to act
    // on; everything later tests the pointers.
    QueuedClear job{(flags & ClearColour) ? target : nullptr,
                    (flags & (ClearDepth | ClearStencil)) ? depthStencil : nullptr,
                    {},
                    {},
                    flags,
                    argb,
                    z,
                    stencil};
    if (job.colour)
        job.colourRect = ComputeScissor(false);
    if (job.depth)
    {
        // Taken from the depth surface's own size rather than through ComputeScissor, since the
        // target may be smaller or missing.
        job.depthRect = {std::max(0, viewport.x), std::max(0, viewport.y)};
        job.depthRect.x1 =
            int(std::clamp<std::int64_t>(std::int64_t(viewport.x) + viewport.width, 0, job.depth->Width()));
        job.depthRect.y1 =
            int(std::clamp<std::int64_t>(std::int64_t(viewport.y) + viewport.height, 0, job.depth->Height()));
    }
    // Must run before this clear is queued, or the clear would meet itself in the walk and be
    // dropped as overwritten.
    if (FramesDeferred())
        DropOverwritten(job);
    const int rows = std::max(job.colourRect.y1, job.depthRect.y1);
    // Measured from the top left corner, so it is an upper bound. It merely decides whether waking
    // the threads pays.
    const std::int64_t area = std::int64_t(std::max(job.colourRect.x1, job.depthRect.x1)) * rows;
    if (!Waiting())
    {
        // Earlier draws must land first, or they would be painted over the cleared surface.
        Flush();
        ForEachRowBand(rows, area, [&](int y0, int y1) { job.Rows(y0, y1); });
        return;
    }
    const auto empty = [](const Scissor& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; };
    const bool colour = job.colour && !empty(job.colourRect);
    const bool depth = job.depth && !empty(job.depthRect);
    if (!colour && !depth)
        return;
    PendingDraw& entry = StartPendingDraw(PixelState{}, 1);
    entry.clear = job;
    // StartPendingDraw leaves the row list of a reused slot alone and a clear does not go through
    // Summarise, so it is emptied here; DropOverwritten would otherwise count those old triangles.
    entry.rows.clear();
    entry.area = area;
    // An empty rectangle does not take part, so its top row cannot stretch the range. The last row
    // is inclusive, hence rows - 1.
    entry.firstRow = std::min(colour ? job.colourRect.y0 : INT_MAX, depth ? job.depthRect.y0 : INT_MAX);
    entry.lastRow = rows - 1;
    ++pendingCount;
}

void Device::QueuedClear::Rows(int y0, int y1) const
{
    // Bands are cut without regard to the rectangles. A band outside one ends up with its first
    // row at or past its end and clears nothing.
    if (colour)
        ClearColourRows(*colour, colourRect, std::max(y0, colourRect.y0), std::min(y1, colourRect.y1), argb);
    if (depth)
        ClearDepthRows(*depth, depthRect, std::max(y0, depthRect.y0), std::min(y1, depthRect.y1), flags, z, stencil);
}

/// What a pending entry writes or reads of a surface: a colour surface's pixels, a depth surface's depth or stencil.
struct Plane
{
    const void* surface = nullptr;
    bool stencil = false;

    bool operator==(const Plane&) const = default;
};

/// Planes whose contents nothing will read any more: the next thing done to each is a clear of all of it.
class OverwrittenPlanes
{
public:
    bool Holds(const Plane& plane) const
    {
        // No surface means nothing to preserve, so it counts as overwritten; a draw without depth
        // then depends on its colour plane alone.
        return plane.surface == nullptr || std::ranges::find(planes, plane) != planes.end();
    }
    void Add(const Plane& plane)
    {
        if (!Holds(plane))
            planes.push_back(plane);
    }
    void Remove(const Plane& plane) { std::erase(planes, plane); }
    bool Empty() const { return planes.empty(); }

private:
    std::vector<Plane> planes;
};

void Device::QueuedClear::AddWhole(OverwrittenPlanes& planes) const
{
    // A partial clear leaves old pixels visible around it, so it proves nothing about what came
    // before.
    if (colour != nullptr && Covers(colourRect, colour->Width(), colour->Height()))
        planes.Add({colour, false});
    if (depth == nullptr || !Covers(depthRect, depth->Width(), depth->Height()))
        return;
    if (flags & ClearDepth)
        planes.Add({depth, false});
    // A surface without stencil has no stencil contents to lose. Counting that plane as
    // overwritten lets a draw with the stencil test on still be dropped there.
    if ((flags & ClearStencil) || !depth->HasStencil())
        planes.Add({depth, true});
}

bool Device::QueuedClear::WritesOnly(const OverwrittenPlanes& planes) const
{
    // Parts the clear does not touch pass at once: a null colour surface, depth or stencil without
    // its flag, and stencil on a format that has none.
    return planes.Holds({colour, false}) && (!(flags & ClearDepth) || planes.Holds({depth, false})) &&
           (!(flags & ClearStencil) || !depth->HasStencil() || planes.Holds({depth, true}));
}

void Device::DropOverwritten(const QueuedClear& clear)
{
    // Walked from the newest entry back: a plane is overwritten while the next thing done to it is a whole clear.
    OverwrittenPlanes overwritten;
    clear.AddWhole(overwritten);
    if (overwritten.Empty())
        return;
    std::vector<bool> dropped(pendingCount);
    for (std::size_t i = pendingCount; i-- > 0;)
    {
        const PendingDraw& entry = pending[i];
        if (entry.clear)
        {
            // Judged before its own planes are added, since a clear would otherwise always prove
            // itself unneeded. Unlike a draw, a kept clear removes no planes: it reads nothing, so
            // what came before it is still overwritten.
            dropped[i] = entry.clear->WritesOnly(overwritten);
            entry.clear->AddWhole(overwritten);
            continue;
        }
        // A draw with a depth surface may test and write its depth; the stencil only when its test is on.
        const Plane used[] = {{entry.state.colour, false},
                              {entry.state.depth, false},
                              {entry.state.states.stencilEnable ? entry.state.depth : nullptr, true}};
        // One plane that survives is enough to keep the draw. When the new clear covers colour
        // alone, a draw with a depth surface stays, because later draws may test against the depth
        // it wrote.
        dropped[i] = std::ranges::all_of(used, [&](const Plane& plane) { return overwritten.Holds(plane); });
        // A kept draw reads what it uses (blending, depth and stencil tests): what came before it counts.
        if (!dropped[i])
            for (const Plane& plane : used)
                overwritten.Remove(plane);
    }
    // Kept entries move up in order; the dropped ones keep their memory for later draws.
    std::size_t kept = 0;
    // Counted afresh from the kept entries, so that the early-flush limit fits what is really
    // queued.
    pendingTriangles = 0;
    for (std::size_t i = 0; i < pendingCount; ++i)
    {
        if (dropped[i])
            continue;
        // Swapped, not copied: the row lists hold addresses of triangles in the entry's own
        // vectors, and those vectors hand over their storage whole.
        if (kept != i)
            std::swap(pending[kept], pending[i]);
        const PendingDraw& entry = pending[kept];
        // A deferred draw has no triangles set up yet, so it counts by its indices, just as Defer
        // counted it. The others count what survived clipping and culling.
        pendingTriangles +=
            entry.deferred ? TriangleCount(entry.setUp.primitive, entry.setUp.indices.size()) : entry.rows.size();
        ++kept;
    }
    pendingCount = kept;
}

void Device::ForEachRowBand(int rows, std::int64_t area, const std::function<void(int, int)>& job)
{
    if (pool->Size() == 1 || area < ParallelMinimumPixels)
    {
        job(0, rows);
        return;
    }
    // The last band may be short: 10 rows make bands 0 to 2, and band 2 covers rows 8 and 9.
    ShareBands(BandRows, 0, (rows - 1) / BandRows, [&](unsigned, int band) {
        job(band * BandRows, std::min(rows, band * BandRows + BandRows));
    });
}

void Device::ShareBands(int bandRows, int firstBand, int lastBand, const std::function<void(unsigned, int)>& job) const
{
    // The plan lives for this one run. The job also receives the thread's number, so callers can
    // keep a count per thread without locking.
    BandShare share(pool->Size());
    share.Plan(firstBand, lastBand, TargetBands(bandRows));
    pool->Run([&](unsigned thread) { share.Take(thread, [&](int band) { job(thread, band); }); });
}

int Device::TargetBands(int bandRows) const
{
    // Rounded up, so a last partial band counts: 481 rows in bands of 4 are 121 bands.
    return target ? (target->Height() + bandRows - 1) / bandRows : 0;
}

void Device::DrawIndexed(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                         std::span<const std::uint16_t> indices)
{
    Draw(primitive, layout, vertices, indices);
}

void Device::DrawIndexed(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                         std::span<const std::uint32_t> indices)
{
    Draw(primitive, layout, vertices, indices);
}

void Device::PrepareVertexState()
{
    // A snapshot of everything the vertices depend on. Defer copies it whole, so later state
    // changes cannot reach a queued draw.
    vertexState.world = world;
    vertexState.worldViewProjection = Multiply(Multiply(world, view), projection);
    vertexState.normalMatrix = NormalMatrix(world);
    vertexState.states = states;
    vertexState.material = material;
    for (int s = 0; s < MaxStages; ++s)
        vertexState.textureTransforms[s] = stages[s].transform;
    // Emptied before the lighting test, so an unlit draw does not carry the lights of the one
    // before.
    vertexState.lights.clear();
    if (!states.lighting)
        return;
    for (const auto& [index, slot] : lights)
    {
        if (!slot.enabled)
            continue;
        const Vector3 direction = Normalise(slot.light.direction);
        // The direction is turned round to point towards the light, and the cone angles become
        // cosines of their halves once per draw: a full angle of 60 degrees is stored as cos 30,
        // about 0.866.
        vertexState.lights.push_back({slot.light,
                                      {-direction.x, -direction.y, -direction.z},
                                      std::cos(slot.light.theta * 0.5f),
                                      std::cos(slot.light.phi * 0.5f)});
    }
}

PixelState Device::CurrentPixelState(bool useDepth) const
{
    PixelState pixelState;
    pixelState.colour = target;
    // Left null when neither depth nor stencil is in use, which also tells DropOverwritten that
    // the draw does not touch the surface.
    pixelState.depth = useDepth ? depthStencil : nullptr;
    pixelState.states = states;
    for (int s = 0; s < MaxStages; ++s)
        pixelState.stages[s] = stages[s];
    // Both choices look at the finished state, so they come after the surfaces, render states and
    // stages are filled in. With fast paths off, both fall back to the general rasterizer.
    pixelState.fast = fastPaths ? ClassifyDraw(pixelState) : FastBlend::None;
    pixelState.spans = fastPaths && FitsTexturedSpans(pixelState);
    pixelState.wideVectors = wideVectors;
    return pixelState;
}

template <typename Index>
void Device::Draw(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                  std::span<const Index> indices)
{
    // A stencil test on a surface without stencil is no reason to involve it, nor to shrink the
    // scissor to its size.
    const bool useDepth = depthStencil && (states.depthEnable || (states.stencilEnable && depthStencil->HasStencil()));
    const Scissor scissor = ComputeScissor(useDepth);
    if (!target || scissor.x0 >= scissor.x1 || scissor.y0 >= scissor.y1 || viewport.width <= 0 ||
        viewport.height <= 0)
        return;

    PrepareVertexState();
    const PixelState pixelState = CurrentPixelState(useDepth);
    const std::size_t triangleCount = TriangleCount(primitive, indices.size());
    // A large draw is split for set-up right away. A small one has a single part and is the only
    // kind that may be deferred.
    const unsigned parts = triangleCount >= ParallelMinimumTriangles ? pool->Size() : 1;
    // Deferring pays only when other threads can share the work later and the vertex copy is
    // small; a pool of one sets everything up here.
    if (Waiting() && pool->Size() > 1 && parts == 1 && vertices.size() <= MaxDeferredVertexBytes)
    {
        Defer(primitive, layout, vertices, indices, scissor, pixelState, triangleCount);
        return;
    }
    processor.Begin(vertexState, layout, vertices);
    const std::uint32_t count = processor.VertexCount();
    const Clipper clipper = ViewportClipper(viewport);
    const auto corners = [&](std::size_t k) { return Corners(primitive, indices, k); };
    // A triangle with an index past the vertex array is left out; the rest of the draw goes on.
    const auto valid = [count](const std::array<Index, 3>& c) {
        return c[0] < count && c[1] < count && c[2] < count;
    };
    PendingDraw& draw = StartPendingDraw(pixelState, parts);
    // One counter and one triangle list per part, so the assembling threads share nothing they
    // write and need no lock.
    std::vector<std::uint64_t> fastCounts(parts, 0);
    // Part k takes the k-th slice of the triangles, so the parts in order keep the draw's order.
    const auto assemble = [&](unsigned part) {
        std::vector<TriangleSetup>& out = draw.parts[part];
        // Multiplying before dividing spreads the remainder: 1030 triangles in 4 parts end at 257,
        // 515, 772 and 1030, with no gap and no overlap.
        const std::size_t end = triangleCount * (part + 1) / parts;
        for (std::size_t k = triangleCount * part / parts; k < end; ++k)
        {
            const std::array<Index, 3> c = corners(k);
            if (valid(c))
                fastCounts[part] +=
                    AddTriangle(processor.Get(c[0]), processor.Get(c[1]), processor.Get(c[2]), scissor, viewport,
                                states.cull, clipper, pixelState, out);
        }
    };
    if (parts == 1)
        assemble(0);
    else
    {
        // Vertices are marked on this thread, then processed in separate ranges, and that run ends
        // before assembly starts. Triangles in different parts can share a vertex, so leaving the
        // processing to assembly would bring two threads to the same one.
        for (std::size_t k = 0; k < triangleCount; ++k)
        {
            const std::array<Index, 3> c = corners(k);
            if (!valid(c))
                continue;
            for (const Index index : c)
                processor.Mark(index);
        }
        // Any thread takes any part, so one the system has put aside holds nobody up.
        std::atomic<unsigned> nextVertexPart{0};
        pool->Run([&](unsigned) {
            for (unsigned part = nextVertexPart++; part < parts; part = nextVertexPart++)
                processor.ProcessMarked(std::uint32_t(std::uint64_t(count) * part / parts),
                                        std::uint32_t(std::uint64_t(count) * (part + 1) / parts));
        });
        std::atomic<unsigned> nextPart{0};
        pool->Run([&](unsigned) {
            for (unsigned part = nextPart++; part < parts; part = nextPart++)
                assemble(part);
        });
    }
    for (const std::uint64_t n : fastCounts)
        fastPathTriangles += n;
    QueuePendingDraw(draw);
}

template <typename Index>
void Device::Defer(Primitive primitive, VertexLayout layout, std::span<const std::byte> vertices,
                   std::span<const Index> indices, const Scissor& scissor, const PixelState& pixelState,
                   std::size_t triangleCount)
{
    // The caller's vertex and index spans are good only for the length of the call, so everything
    // the set-up needs is copied into the slot. Vectors of a reused slot keep their capacity,
    // which spares most allocations.
    PendingDraw& draw = StartPendingDraw(pixelState, 1);
    draw.deferred = true;
    DeferredSetUp& setUp = draw.setUp;
    setUp.vertexState = vertexState;
    setUp.layout = layout;
    setUp.primitive = primitive;
    setUp.vertices.assign(vertices.begin(), vertices.end());
    // Widened to 32 bits whatever the caller's index type, so that SetUpDeferredDraw needs a
    // single form.
    setUp.indices.assign(indices.begin(), indices.end());
    setUp.scissor = scissor;
    setUp.viewport = viewport;
    setUp.cull = states.cull;
    // Queued before anyone knows whether a triangle is visible; the area and rows are filled in by
    // the set-up during Flush.
    ++pendingCount;
    pendingTriangles += triangleCount;
    if (pendingTriangles >= MaxPendingTriangles)
        Flush();
}

void Device::SetUpDeferredDraw(PendingDraw& draw, VertexProcessor& processor)
{
    // Runs on a pool thread next to others, so it writes to its own draw and its thread's
    // processor and nothing else. The fast count is therefore left in the draw for Flush to add
    // up.
    const DeferredSetUp& setUp = draw.setUp;
    processor.Begin(setUp.vertexState, setUp.layout, setUp.vertices);
    const std::uint32_t count = processor.VertexCount();
    const Clipper clipper = ViewportClipper(setUp.viewport);
    const std::span<const std::uint32_t> indices(setUp.indices);
    std::vector<TriangleSetup>& out = draw.parts[0];
    draw.fastTriangles = 0;
    const std::size_t triangles = TriangleCount(setUp.primitive, indices.size());
    for (std::size_t k = 0; k < triangles; ++k)
    {
        const std::array<std::uint32_t, 3> c = Corners(setUp.primitive, indices, k);
        if (c[0] < count && c[1] < count && c[2] < count)
            draw.fastTriangles += AddTriangle(processor.Get(c[0]), processor.Get(c[1]), processor.Get(c[2]),
                                              setUp.scissor, setUp.viewport, setUp.cull, clipper, draw.state, out);
    }
    // Comes after the last push_back: Summarise stores the addresses of the triangles, and a
    // growing list would move them.
    Summarise(draw);
}

Device::PendingDraw& Device::StartPendingDraw(const PixelState& pixelState, unsigned parts)
{
    // The slot is not counted until the caller raises pendingCount, so a draw that turns out empty
    // is simply abandoned and its slot used again. The returned reference holds until the queue
    // next grows.
    if (pendingCount == pending.size())
        pending.emplace_back();
    PendingDraw& draw = pending[pendingCount];
    draw.clear.reset();
    draw.deferred = false;
    draw.state = pixelState;
    if (draw.parts.size() < parts)
        draw.parts.resize(parts);
    // Lists beyond `parts` are emptied as well, because Summarise walks all of them and would pick
    // up triangles of an older, larger draw.
    for (std::vector<TriangleSetup>& list : draw.parts)
        list.clear();
    return draw;
}

void Device::QueuePendingDraw(PendingDraw& draw)
{
    Summarise(draw);
    // No area means no triangle survived, and the slot stays free. The flush below is still
    // considered, since earlier entries may be waiting.
    if (draw.area > 0)
    {
        ++pendingCount;
        pendingTriangles += draw.rows.size();
    }
    if (!Waiting() || pendingTriangles >= MaxPendingTriangles)
        Flush();
}

void Device::Summarise(PendingDraw& draw)
{
    draw.rows.clear();
    draw.area = 0;
    // A draw without triangles keeps this inverted range, so it overlaps no band and does not
    // widen the extent of the batch.
    draw.firstRow = INT_MAX;
    draw.lastRow = INT_MIN;
    for (const std::vector<TriangleSetup>& part : draw.parts)
        for (const TriangleSetup& t : part)
        {
            // The rows are copied beside the address so that RasterizeBand can pass over a
            // triangle without loading its full set-up.
            draw.rows.push_back({t.minY, t.maxY, &t});
            // The bounding box, with inclusive edges: columns 10 to 13 and rows 5 to 6 make 4 * 2
            // = 8. It overstates the pixels drawn, which is good enough for deciding on threads.
            draw.area += std::int64_t(t.maxX - t.minX + 1) * (t.maxY - t.minY + 1);
            draw.firstRow = std::min(draw.firstRow, t.minY);
            draw.lastRow = std::max(draw.lastRow, t.maxY);
        }
}

ScreenVertex Device::ToScreen(const ClipVertex& v, bool perspective, const Viewport& viewport)
{
    ScreenVertex s;
    // The clipper has kept w above zero by now, so the division is defined.
    s.invW = 1.0f / v.w;
    // Maps -1 .. 1 onto the viewport: x / w = 0.5 in a viewport 640 wide at 0 gives 1.5 * 320 =
    // 480. The y below is turned over, because clip space points up and rows count down.
    s.x = float(viewport.x) + (v.x * s.invW + 1.0f) * (float(viewport.width) * 0.5f);
    s.y = float(viewport.y) + (1.0f - v.y * s.invW) * (float(viewport.height) * 0.5f);
    s.z = viewport.minZ + v.z * s.invW * (viewport.maxZ - viewport.minZ);
    // A value divided by w changes linearly across the screen, which the value itself does not
    // under perspective. With equal w there is nothing to correct and the attributes go through
    // unscaled.
    const float scale = perspective ? s.invW : 1.0f;
    for (int i = 0; i < 4; ++i)
        s.colour[i] = v.colour[i] * scale;
    for (int stage = 0; stage < MaxStages; ++stage)
        for (int i = 0; i < 2; ++i)
            s.tex[stage][i] = v.tex[stage][i] * scale;
    return s;
}

std::uint64_t Device::AddTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                                 const Scissor& scissor, const Viewport& viewport, Cull cull, const Clipper& clipper,
                                 const PixelState& pixelState, std::vector<TriangleSetup>& out)
{
    ClippedPolygon polygon;
    if (!clipper.Clip(a, b, c, polygon))
        return 0;
    std::uint64_t fast = 0;
    const ClipVertex& first = polygon.vertices[0];
    // The clipped polygon is convex, so a fan from its first vertex covers it: 5 vertices make (0,
    // 1, 2), (0, 2, 3) and (0, 3, 4). Winding is kept, so culling treats the pieces alike.
    for (int i = 1; i + 1 < polygon.count; ++i)
    {
        const ClipVertex& second = polygon.vertices[i];
        const ClipVertex& third = polygon.vertices[i + 1];
        // The set-up interpolates affinely exactly when the three w agree; divide by w otherwise.
        const bool perspective = 1.0f / first.w != 1.0f / second.w || 1.0f / first.w != 1.0f / third.w;
        TriangleSetup setup;
        if (SetUpTriangle(ToScreen(first, perspective, viewport), ToScreen(second, perspective, viewport),
                          ToScreen(third, perspective, viewport), cull, scissor, setup))
        {
            ChooseTriangleLevels(setup, pixelState);
            // Asked after the texture levels are chosen, so the decision sees the set-up in its
            // final form. One draw may have triangles on either path.
            setup.fast = FitsFastPath(setup, pixelState);
            fast += setup.fast;
            out.push_back(setup);
        }
    }
    return fast;
}

void Device::Flush()
{
    if (pendingCount == 0)
        return;
    const auto deferred = [](const PendingDraw& draw) { return draw.deferred; };
    // Searches the live entries alone; an unused slot further on may still have its deferred flag
    // set.
    const bool setUp = std::any_of(pending.begin(), pending.begin() + std::ptrdiff_t(pendingCount), deferred);
    const std::uint64_t written = setUp ? SetUpAndRasterizePending() : RasterizePending();
    // Added up here, once the threads are done, because the member counter is not meant for
    // several writers.
    for (std::size_t i = 0; setUp && i < pendingCount; ++i)
        if (pending[i].deferred)
            fastPathTriangles += pending[i].fastTriangles;
    // The entries stay in the vector, so the next batch reuses their buffers.
    pendingCount = 0;
    pendingTriangles = 0;
    pixelsShaded += written;
    FrameStatistics::AddPixelsShaded(written);
}

Device::Extent Device::ExtentOf(std::span<const PendingDraw> draws)
{
    Extent extent;
    for (const PendingDraw& draw : draws)
    {
        // Overlapping draws count more than once, which is right for a measure of work.
        extent.area += draw.area;
        extent.firstRow = std::min(extent.firstRow, draw.firstRow);
        extent.lastRow = std::max(extent.lastRow, draw.lastRow);
    }
    return extent;
}

std::uint64_t Device::RasterizePending() const
{
    const std::span<const PendingDraw> draws(pending.data(), pendingCount);
    const Extent extent = ExtentOf(draws);
    const unsigned threads = pool->Size();
    if (threads == 1 || extent.area < ParallelMinimumPixels)
    {
        // A few bands at a time: the rows a clear or a draw leaves in the cache are still there for the next.
        std::uint64_t written = 0;
        // Rows 10 to 80 are done as 10 to 41, 42 to 73 and 74 to 80, with the full list of draws
        // replayed for each slice.
        for (int row = extent.firstRow; row <= extent.lastRow; row += CacheRows)
            written += RasterizeBand(draws, row, std::min(extent.lastRow + 1, row + CacheRows));
        return written;
    }
    // Inside a band the draws and their triangles keep their order, so the pixels do not depend on which
    // thread drew them, nor on how high the bands are.
    const int bandRows = BandRowsFor(extent.lastRow - extent.firstRow + 1, threads);
    std::vector<PixelCount> counts(threads);
    // Band numbers count from row 0 of the surface, not from the first row drawn, so with equal
    // band heights a band is the same rows in every batch.
    ShareBands(bandRows, extent.firstRow / bandRows, extent.lastRow / bandRows, [&](unsigned thread, int band) {
        counts[thread].value += RasterizeBand(draws, band * bandRows, band * bandRows + bandRows);
    });
    return Sum(counts);
}

std::uint64_t Device::SetUpAndRasterizePending()
{
    // One job for the batch: the threads set the deferred draws up, the one that finishes the last plans the
    // bands, and all draw them, so the threads meet once.
    const unsigned threads = pool->Size();
    // One processor per thread, sized before the run, since growing the vector during it would
    // move processors in use.
    setUpProcessors.resize(threads);
    const std::span<const PendingDraw> draws(pending.data(), pendingCount);
    // `next` hands out entries, while `left` counts deferred draws not yet finished. Flush comes
    // here only with at least one of those; with none, nobody would plan and the threads would
    // wait for good.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> left{std::size_t(
        std::count_if(draws.begin(), draws.end(), [](const PendingDraw& draw) { return draw.deferred; }))};
    std::atomic<int> planned{0};
    BandShare share(threads);
    int bandRows = CacheRows;
    const auto plan = [&] {
        const Extent extent = ExtentOf(draws);
        // When nothing is visible the stretches keep their initial 0 .. 0, so Take finds no band
        // and the run ends without drawing.
        if (extent.area > 0)
        {
            bandRows = BandRowsFor(extent.lastRow - extent.firstRow + 1, threads);
            share.Plan(extent.firstRow / bandRows, extent.lastRow / bandRows, TargetBands(bandRows));
        }
        // The release store publishes the band height and the stretches, which are plain data. It
        // happens after an empty plan too, because the other threads are waiting for it.
        planned.store(1, std::memory_order_release);
        planned.notify_all();
    };
    std::vector<PixelCount> counts(threads);
    pool->Run([&](unsigned thread) {
        for (std::size_t i = next++; i < pendingCount; i = next++)
        {
            if (!pending[i].deferred)
                continue;
            SetUpDeferredDraw(pending[i], setUpProcessors[thread]);
            // The thread that brings the count to zero plans. Acquire and release make the draws
            // finished by the others visible to it before it reads their extents.
            if (left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                plan();
        }
        // No thread may draw before the plan is out: the row lists of draws set up elsewhere, the
        // band height and the stretches are not ready until then.
        pool->AwaitFlag(planned);
        share.Take(thread, [&](int band) {
            counts[thread].value += RasterizeBand(draws, band * bandRows, band * bandRows + bandRows);
        });
    });
    return Sum(counts);
}

std::uint64_t Device::RasterizeBand(std::span<const PendingDraw> draws, int rowBegin, int rowEnd)
{
    std::uint64_t written = 0;
    for (const PendingDraw& draw : draws)
    {
        // The draw's last row is inclusive and rowEnd is not, hence the different comparisons; the
        // triangle test below follows the same rule.
        if (draw.lastRow < rowBegin || draw.firstRow >= rowEnd)
            continue;
        if (draw.clear)
        {
            // A clear takes its turn among the draws, so it covers what came before it in this
            // band and nothing after. Its pixels are not added to the count.
            draw.clear->Rows(rowBegin, rowEnd);
            continue;
        }
        for (const TriangleRows& t : draw.rows)
            if (t.maxY >= rowBegin && t.minY < rowEnd)
                written += Rasterize(*t.triangle, draw.state, rowBegin, rowEnd);
    }
    return written;
}

} // namespace Platform::Raster
