#include "platform/graphics/gs/Rasteriser.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

namespace host::gs {
namespace {

/// The calling thread and one helper. The game thread sets the pace, and each further thread
/// cost more processor time than it saved: bands then move between the cores' caches, and on a
/// loaded machine the threads only take turns.
constexpr uint32_t kMaxDefaultThreads = 2;
/// Sorting primitives into bands and setting them up cost least on the thread that adds them,
/// where their vertices are at hand. From this many threads on, that thread would keep the others
/// waiting, and they take the work over.
constexpr uint32_t kThreadsThatShareSetUp = 4;
constexpr size_t kPrefetchDistance = 16;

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
}

void Rasteriser::Add(const Primitive& primitive)
{
    Batch& batch = m_openBatch ? *m_openBatch : OpenBatch();
    if (m_threadCount >= kThreadsThatShareSetUp) {
        AddToSort(batch, primitive);
    } else {
        AddSetUp(batch, primitive);
    }
}

void Rasteriser::AddSetUp(Batch& batch, const Primitive& primitive)
{
    const Bounds bounds = primitive.GetCoveredBounds();
    if (bounds.IsEmpty()) {
        return;
    }
    const size_t index = batch.drawables.size();
    batch.drawables.emplace_back(primitive, bounds);
    Sort(batch);
    PrepareToWrite<sizeof(Drawable)>(GetLaterPlace(batch.drawables, index));
    SubmitIfFull(index);
}

void Rasteriser::AddToSort(Batch& batch, const Primitive& primitive)
{
    // The rows are taken before the copy, which the compiler would otherwise have to assume
    // changes them.
    const auto& [first, second, third] = primitive.vertices;
    const auto [leastY, greatestY] = std::minmax({first.y, second.y, third.y});
    const size_t index = batch.added.size();
    batch.added.push_back(primitive);
    batch.leastY = std::min(batch.leastY, leastY);
    batch.greatestY = std::max(batch.greatestY, greatestY);
    PrepareToWrite<sizeof(Primitive)>(GetLaterPlace(batch.added, index));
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

void Rasteriser::Sort(Batch& batch)
{
    const auto index = static_cast<uint16_t>(batch.drawables.size() - 1);
    const Bounds& bounds = batch.drawables.back().GetBounds();
    const int32_t lastBand = (std::min(bounds.bottom, kMaxRows) - 1) / kBandRows;
    for (int32_t band = bounds.top / kBandRows; band <= lastBand; ++band) {
        batch.indicesByBand[band].push_back(index);
    }
}

bool Rasteriser::MayCover(const Batch& batch, int32_t band)
{
    if (batch.sorting == Progress::Done) {
        return !batch.indicesByBand[band].empty();
    }
    // A line reaches a pixel beyond its vertices, and bounds round up to whole pixels.
    const int32_t top = (batch.leastY >> kSubpixelBits) - 1;
    const int32_t bottom = (batch.greatestY >> kSubpixelBits) + 2;
    return band * kBandRows < bottom && (band + 1) * kBandRows > top;
}

/// Where another thread is sorting the batch, waits for it: every band needs the whole of it.
void Rasteriser::SortOnce(Batch& batch)
{
    // The batch reached this thread through the mutex, after its primitives were written.
    std::atomic_ref sorting(batch.sorting);
    Progress seen = sorting.load(std::memory_order_acquire);
    if (seen == Progress::Waiting &&
        sorting.compare_exchange_strong(seen, Progress::Started, std::memory_order_acquire)) {
        for (const Primitive& primitive : batch.added) {
            if (const Bounds bounds = primitive.GetCoveredBounds(); !bounds.IsEmpty()) {
                batch.drawables.emplace_back(&primitive, bounds);
                Sort(batch);
            }
        }
        sorting.store(Progress::Done, std::memory_order_release);
        sorting.notify_all();
        return;
    }
    while (seen != Progress::Done) {
        sorting.wait(seen, std::memory_order_acquire);
        seen = sorting.load(std::memory_order_acquire);
    }
}

void Rasteriser::DrawInOrder(const Primitive& primitive)
{
    Finish();
    Shape shape;
    if (shape.SetUp(primitive, kNoClip)) {
        shape.bounds = shape.bounds.Intersect({0, 0, INT32_MAX, kMaxRows});
        m_fill(*primitive.state, shape);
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
                ++m_scheduledCount;
            }
        }
        bandsToDraw = m_scheduledCount;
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
    m_allDrawn.wait(lock, [this] { return m_scheduledCount == 0; });
    m_usedBatches = 0;
}

Rasteriser::Batch& Rasteriser::OpenBatch()
{
    if (m_usedBatches == m_batches.size()) {
        Batch& batch = m_batches.emplace_back();
        batch.added.reserve(kBatchSize);
        batch.drawables.reserve(kBatchSize);
    }
    m_openBatch = &m_batches[m_usedBatches++];
    m_openBatch->added.clear();
    m_openBatch->drawables.clear();
    for (auto& indices : m_openBatch->indicesByBand) {
        indices.clear();
    }
    m_openBatch->sorting =
        m_threadCount < kThreadsThatShareSetUp ? Progress::Done : Progress::Waiting;
    m_openBatch->leastY = INT32_MAX;
    m_openBatch->greatestY = INT32_MIN;
    return *m_openBatch;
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
        m_bandReady.wait(lock, [this] { return m_stopping || !m_readyBands.empty(); });
        if (m_stopping) {
            return;
        }
        DrawReadyBand(lock);
    }
}

void Rasteriser::DrawReadyBand(std::unique_lock<std::mutex>& lock)
{
    const int32_t index = m_readyBands.front();
    m_readyBands.pop_front();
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
    if (--m_scheduledCount == 0) {
        m_allDrawn.notify_one();
    }
}

void Rasteriser::Draw(Batch& batch, int32_t band) const
{
    const Bounds rows{0, band * kBandRows, INT32_MAX, (band + 1) * kBandRows};
    SortOnce(batch);
    const std::vector<uint16_t>& indices = batch.indicesByBand[band];
    for (size_t i = 0; i < indices.size(); ++i) {
        // The game thread wrote these on another core: the next one is fetched while this one
        // is filled.
        if (i + 1 < indices.size()) {
            Prefetch(&batch.drawables[indices[i + 1]]);
        }
        Drawable& drawable = batch.drawables[indices[i]];
        Shape shape = drawable.GetShape();
        shape.bounds = shape.bounds.Intersect(rows);
        m_fill(drawable.GetState(), shape);
    }
}

Rasteriser::Drawable::Drawable(const Primitive& primitive, const Bounds& bounds)
    : m_state(primitive.state), m_primitive(nullptr), m_bounds(bounds), m_progress(Progress::Done)
{
    SetUp(primitive, m_shape);
}

Rasteriser::Drawable::Drawable(const Primitive* primitive, const Bounds& bounds)
    : m_state(primitive->state),
      m_primitive(primitive),
      m_bounds(bounds),
      m_progress(Progress::Waiting)
{
}

Shape Rasteriser::Drawable::GetShape()
{
    // The batch was sorted, which made the drawable, before any band was drawn.
    std::atomic_ref progress(m_progress);
    Progress seen = progress.load(std::memory_order_acquire);
    if (seen == Progress::Waiting &&
        progress.compare_exchange_strong(seen, Progress::Started, std::memory_order_acquire)) {
        SetUp(*m_primitive, m_shape);
        progress.store(Progress::Done, std::memory_order_release);
        return m_shape;
    }
    if (seen == Progress::Done) {
        return m_shape;
    }
    Shape shape;
    SetUp(*m_primitive, shape);
    return shape;
}

void Rasteriser::Drawable::SetUp(const Primitive& primitive, Shape& shape) const
{
    [[maybe_unused]] const bool covers = shape.SetUpWithin(primitive, m_bounds);
    assert(covers);
}

}  // namespace host::gs
