#include "platform/graphics/gs/Rasteriser.h"

#include "platform/graphics/gs/DepthBounds.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace host::gs {
namespace {

/// The calling thread and one helper. The game thread sets the pace, and each further thread
/// cost more processor time than it saved: bands then move between the cores' caches, and on a
/// loaded machine the threads only take turns.
constexpr uint32_t kMaxDefaultThreads = 2;
constexpr size_t kPrefetchDistance = 16;
/// How long a thread looks for what it waits for before it sleeps: a few times what waking a
/// sleeping thread takes.
constexpr std::chrono::microseconds kSpinTime{200};

/// Asks `done` again and again without sleeping, until it comes true or the deadline passes.
template <typename Done>
void SpinUntil(Done done, std::chrono::steady_clock::time_point deadline)
{
    while (!done() && std::chrono::steady_clock::now() < deadline) {
#ifdef __x86_64__
        __builtin_ia32_pause();
#endif
    }
}

/// A batch was last read by other cores. Claiming its memory back ahead of the writes spares the
/// game thread a wait for each primitive. The size is a template argument, so that the loop unrolls
/// in a function that cannot be inlined into code built without the instruction, nor be dropped as
/// if it had no effect.
template <size_t kSize>
#ifdef __x86_64__
[[gnu::target("prfchw"), gnu::noipa]]
#endif
void PrepareToWrite(const std::byte* place)
{
    for (size_t offset = 0; offset < kSize; offset += kCacheLineBytes) {
        __builtin_prefetch(place + offset, true);
    }
}

template <typename T>
void Prefetch(const T* object)
{
    for (size_t offset = 0; offset < sizeof(T); offset += kCacheLineBytes) {
        __builtin_prefetch(reinterpret_cast<const std::byte*>(object) + offset);
    }
}

/// Takes in every pixel that a primitive's own bounds allow.
constexpr Bounds kNoClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

}  // namespace

uint32_t CountUsableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<uint32_t>(CPU_COUNT(&cores));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

Rasteriser::~Rasteriser()
{
    StopWorkers();
}

void Rasteriser::SetThreadCount(uint32_t count)
{
    Finish();
    StopWorkers();
    m_threadCount = count ? count : std::clamp(CountUsableCores(), 1u, kMaxDefaultThreads);
    m_bandRows = m_threadCount >= kThreadsThatShareSetUp ? kSharedBandRows : kSetUpBandRows;
    m_spins = m_threadCount >= kThreadsThatShareSetUp && m_threadCount <= CountUsableCores();
}

/// Inlined where a primitive is added, which has its place and bounds at hand.
[[gnu::always_inline]] inline void Rasteriser::Sort(Batch& batch, uint16_t index,
                                                    const Bounds& bounds)
{
    const int32_t lastBand = (std::min(bounds.bottom, kMaxRows) - 1) / kSetUpBandRows;
    for (int32_t band = bounds.top / kSetUpBandRows; band <= lastBand; ++band) {
        batch.indicesByBand[band].push_back(index);
    }
}

void Rasteriser::AddSetUp(Batch& batch, const Primitive& primitive, const Bounds& bounds)
{
    // Set up in its place, which is given back if the primitive is a line without length: that is
    // found on the way, and not worked out twice.
    const size_t index = batch.drawables.size();
    Drawable& drawable = batch.drawables.emplace_back(primitive.state);
    if (!drawable.shape.SetUpWithin(primitive, bounds)) {
        batch.drawables.pop_back();
        return;
    }
    const auto& [first, second, third] = primitive.vertices;
    Keep(batch, index, bounds, *primitive.state, primitive.kind, first, second, third);
}

void Rasteriser::AddTriangleSetUp(const DrawState& state, const Vertex& first, const Vertex& second,
                                  const Vertex& third, const Bounds& bounds)
{
    Batch& batch = *m_openBatch;
    const size_t index = batch.drawables.size();
    Drawable& drawable = batch.drawables.emplace_back(&state);
    if (!drawable.shape.SetUpTriangleWithin(state, first, second, third, bounds)) {
        batch.drawables.pop_back();
        return;
    }
    Keep(batch, index, bounds, state, PrimitiveKind::Triangle, first, second, third);
}

[[gnu::always_inline]] inline void Rasteriser::Keep(Batch& batch, size_t index,
                                                    const Bounds& bounds, const DrawState& state,
                                                    PrimitiveKind kind, const Vertex& first,
                                                    const Vertex& second, const Vertex& third)
{
    // Only flat halves join. Most triangles are passed over at once, and the rest of a mesh's,
    // which are shaded, once asked whether they are flat.
    if (HalfRectangle::MayBeFound(kind, first, second, third) &&
        batch.drawables[index].shape.IsFlat()) {
        const Primitive primitive{&state, kind, {first, second, third}};
        if (const std::optional<HalfRectangle> half = HalfRectangle::Find(primitive);
            half && JoinsOpenHalf(batch, primitive, *half, index)) {
            batch.drawables.pop_back();
            return;
        }
    }
    Sort(batch, static_cast<uint16_t>(index), bounds);
    PrepareToWrite<sizeof(Drawable)>(GetLaterPlace(batch.drawables, index));
    SubmitIfFull(index);
}

bool Rasteriser::JoinsOpenHalf(Batch& batch, const Primitive& primitive, const HalfRectangle& half,
                               size_t index)
{
    // Primitives dropped since the open half drew nothing, and the two halves cover different
    // pixels: drawn together, each pixel is drawn as it would have been.
    if (m_openHalf && m_openHalf->index + 1 == index && half.IsRestOf(m_openHalf->rectangle)) {
        // Texels read from memory as it stands are only for the copies that the drawer found
        // would take them so, which a triangle never is.
        Drawable& first = batch.drawables[m_openHalf->index];
        if (first.state == primitive.state && !primitive.state->sampler.memoryWords &&
            first.shape.TakeOtherHalf(batch.drawables[index].shape, primitive.state->sampler)) {
            // The rectangle is whole: no third triangle is the rest of it.
            m_openHalf.reset();
            return true;
        }
    }
    m_openHalf = OpenHalf{half, index};
    return false;
}

void Rasteriser::AddToShare(Batch& batch, const Primitive& primitive)
{
    // The rows are taken before the copy, which the compiler would otherwise have to assume
    // changes them.
    const auto& [first, second, third] = primitive.vertices;
    const auto [leastY, greatestY] = std::minmax({first.y, second.y, third.y});
    const Rows rows = Rows::Of(primitive.kind, leastY, greatestY);
    const size_t index = batch.added.size();
    batch.added.push_back(primitive);
    batch.rowsAdded.push_back(rows);
    batch.rows.Take(rows);
    PrepareToWrite<sizeof(Primitive)>(GetLaterPlace(batch.added, index));
    PrepareToWrite<sizeof(Rows)>(GetLaterPlace(batch.rowsAdded, index));
    // The first primitive after a finish is handed over at once: the other threads then start on
    // it while the rest are added.
    if (index == 0 && m_usedBatches == 1) {
        Submit();
    }
    SubmitIfFull(index);
}

/// The batch's capacity is `kBatchSize` from the start, so this place lies in its storage, where
/// a later primitive goes.
template <typename T>
const std::byte* Rasteriser::GetLaterPlace(const std::vector<T>& list, size_t index)
{
    return reinterpret_cast<const std::byte*>(list.data() +
                                              (index + kPrefetchDistance) % kBatchSize);
}

void Rasteriser::SubmitIfFull(size_t index)
{
    if (index + 1 == kBatchSize) {
        Submit();
    }
}

bool Rasteriser::MayCover(const Batch& batch, int32_t band) const
{
    return !batch.indicesByBand[band].empty() || batch.rows.MayReach(band, m_bandRows);
}

Bounds Rasteriser::GetBandRows(int32_t band) const
{
    return {0, band * m_bandRows, INT32_MAX, (band + 1) * m_bandRows};
}

/// The rows of `Primitive::GetBounds`, but that any line takes its pixel's margin above and below,
/// as if wide.
Rasteriser::Rows Rasteriser::Rows::Of(PrimitiveKind kind, int32_t leastY, int32_t greatestY)
{
    const int32_t margin = kind == PrimitiveKind::Line ? int32_t{kSubpixels} : 0;
    return {CeilToPixel(leastY - margin), CeilToPixel(greatestY + margin)};
}

void Rasteriser::Rows::Take(const Rows& other)
{
    top = std::min(top, other.top);
    bottom = std::max(bottom, other.bottom);
}

void Rasteriser::DrawInOrder(const Primitive& primitive)
{
    Finish();
    Shape shape;
    if (shape.SetUp(primitive, kNoClip)) {
        shape.bounds = shape.bounds.Intersect({0, 0, INT32_MAX, kMaxRows});
        Fill(*primitive.state, shape);
    }
}

void Rasteriser::Submit()
{
    Batch* batch = std::exchange(m_openBatch, nullptr);
    if (!batch) {
        return;
    }
    uint32_t bandsToDraw = 0;
    {
        const std::lock_guard lock(m_mutex);
        for (int32_t index = 0; index < kBandCount; ++index) {
            if (!MayCover(*batch, index)) {
                continue;
            }
            Band& band = m_bands[index];
            band.waiting.push_back(batch);
            if (!std::exchange(band.scheduled, true)) {
                m_readyBands.push_back(index);
                m_scheduledCount.fetch_add(1, std::memory_order_relaxed);
            }
        }
        m_readyCount.store(m_readyBands.size(), std::memory_order_relaxed);
        bandsToDraw = m_scheduledCount.load(std::memory_order_relaxed);
    }
    StartWorkers(bandsToDraw);
    m_bandReady.notify_one();
}

void Rasteriser::Finish()
{
    Submit();
    std::unique_lock lock(m_mutex);
    while (!m_readyBands.empty()) {
        DrawReadyBand(lock);
    }
    const auto allDrawn = [this] { return m_scheduledCount.load(std::memory_order_relaxed) == 0; };
    if (SpinsBeforeSleeping() && !allDrawn()) {
        lock.unlock();
        SpinUntil(allDrawn, std::chrono::steady_clock::now() + kSpinTime);
        lock.lock();
    }
    m_allDrawn.wait(lock, allDrawn);
    m_usedBatches = 0;
}

Rasteriser::Batch& Rasteriser::OpenBatch()
{
    if (m_usedBatches == m_batches.size()) {
        m_batches.emplace_back();
    }
    Batch& batch = m_batches[m_usedBatches++];
    // Only the lists that this thread count fills take room, each its whole capacity at once.
    if (m_threadCount >= kThreadsThatShareSetUp) {
        batch.added.reserve(kBatchSize);
        batch.rowsAdded.reserve(kBatchSize);
    } else {
        batch.drawables.reserve(kBatchSize);
    }
    batch.drawables.clear();
    for (auto& indices : batch.indicesByBand) {
        indices.clear();
    }
    batch.added.clear();
    batch.rowsAdded.clear();
    batch.rows = {};
    m_openBatch = &batch;
    m_openHalf.reset();
    return batch;
}

/// Starts no more threads than there are bands to share out, which the calling thread takes part
/// in.
void Rasteriser::StartWorkers(uint32_t bandsToDraw)
{
    const uint32_t wanted = std::min(m_threadCount, bandsToDraw);
    while (m_workers.size() + 1 < wanted) {
        m_workers.emplace_back(&Rasteriser::Work, this);
    }
}

void Rasteriser::StopWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_bandReady.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
    m_workers.clear();
    m_stopping = false;
}

void Rasteriser::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        AwaitReadyBand(lock);
        if (m_stopping) {
            return;
        }
        DrawReadyBand(lock);
    }
}

void Rasteriser::AwaitReadyBand(std::unique_lock<std::mutex>& lock)
{
    const auto ready = [this] { return m_stopping || !m_readyBands.empty(); };
    if (SpinsBeforeSleeping()) {
        // Another thread may take the band that ended the spin: this one then spins on.
        const auto deadline = std::chrono::steady_clock::now() + kSpinTime;
        const auto seen = [this] {
            return m_readyCount.load(std::memory_order_relaxed) != 0 ||
                   m_stopping.load(std::memory_order_relaxed);
        };
        while (!ready() && std::chrono::steady_clock::now() < deadline) {
            lock.unlock();
            SpinUntil(seen, deadline);
            lock.lock();
        }
    }
    m_bandReady.wait(lock, ready);
}

void Rasteriser::DrawReadyBand(std::unique_lock<std::mutex>& lock)
{
    // The band with the most batches waiting, the first of those in the queue: the longest runs of
    // work start first, so that the last to end, while other threads wait, are short ones.
    const auto longest = std::ranges::max_element(
        m_readyBands, std::less(), [this](int32_t ready) { return m_bands[ready].waiting.size(); });
    const int32_t index = *longest;
    m_readyBands.erase(longest);
    m_readyCount.store(m_readyBands.size(), std::memory_order_relaxed);
    Band& band = m_bands[index];
    while (!band.waiting.empty()) {
        Batch& batch = *band.waiting.front();
        band.waiting.pop_front();
        const bool moreReady = !m_readyBands.empty();
        lock.unlock();
        // Each thread wakes the next, which spares the game thread most of the waking.
        if (moreReady) {
            m_bandReady.notify_one();
        }
        Draw(batch, index);
        lock.lock();
    }
    band.scheduled = false;
    if (m_scheduledCount.fetch_sub(1, std::memory_order_relaxed) == 1) {
        m_allDrawn.notify_one();
    }
}

/// A batch holds primitives of one kind only: the threads are counted afresh only after a
/// `Finish`.
void Rasteriser::Draw(const Batch& batch, int32_t band) const
{
    const Bounds rows = GetBandRows(band);
    if (batch.added.empty()) {
        DrawSetUp(batch, band, rows);
    } else {
        DrawAdded(batch, band, rows);
    }
}

void Rasteriser::DrawSetUp(const Batch& batch, int32_t band, const Bounds& rows) const
{
    const std::vector<uint16_t>& indices = batch.indicesByBand[band];
    for (size_t i = 0; i < indices.size(); ++i) {
        // The game thread wrote these on another core: the next one is fetched while this one
        // is filled.
        if (i + 1 < indices.size()) {
            Prefetch(&batch.drawables[indices[i + 1]]);
        }
        const Drawable& drawable = batch.drawables[indices[i]];
        // Most lie within one band, and are drawn as they were set up, without a copy.
        const Bounds& bounds = drawable.shape.bounds;
        if (bounds.left >= rows.left && bounds.top >= rows.top && bounds.bottom <= rows.bottom) {
            Fill(*drawable.state, drawable.shape);
            continue;
        }
        Shape shape = drawable.shape;
        shape.bounds = bounds.Intersect(rows);
        Fill(*drawable.state, shape);
    }
}

/// Sets up here what this band draws. One that reaches into another band is set up there as well,
/// which costs less than handing a shape from one core to another: the shape depends on the
/// primitive alone, and so do the pixels that it gives each band.
void Rasteriser::DrawAdded(const Batch& batch, int32_t band, const Bounds& rows) const
{
    std::array<uint16_t, kBatchSize> reaching;
    size_t count = 0;
    for (size_t index = 0; index < batch.rowsAdded.size(); ++index) {
        reaching[count] = static_cast<uint16_t>(index);
        count += batch.rowsAdded[index].MayReach(band, m_bandRows);
    }
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count) {
            Prefetch(&batch.added[reaching[i + 1]]);
        }
        const Primitive& primitive = batch.added[reaching[i]];
        if (Shape shape; shape.SetUp(primitive, rows)) {
            Fill(*primitive.state, shape);
        }
    }
}

void Rasteriser::Fill(const DrawState& state, const Shape& shape) const
{
    // Each block's depth bound is then kept by one thread alone.
    static_assert(kSetUpBandRows % BufferLayout<32>::kBlockHeight == 0 &&
                  kSharedBandRows % BufferLayout<32>::kBlockHeight == 0);
    if (!state.depthBounds || !state.depthBounds->Hides(state, shape)) {
        m_fill(state, shape);
    }
}

}  // namespace host::gs
