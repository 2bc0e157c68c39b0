#pragma once

#include "platform/graphics/gs/PixelPipeline.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace host::gs {

/// The cores that this process may run on, at least one.
uint32_t CountUsableCores();

/// Draws primitives on several threads while more are being added. The target is cut into bands
/// of rows; a band is drawn by one thread at a time and in the order of adding, so the pixels do
/// not depend on the threads. Everything between two `Finish` calls must therefore agree on which
/// row a place in memory belongs to.
class Rasteriser {
public:
    Rasteriser() { SetThreadCount(0); }
    ~Rasteriser();

    /// Counts the calling thread, which draws during `Finish`; 0 for as many as suit the cores
    /// that the process may use. Threads start only as the work needs them.
    void SetThreadCount(uint32_t count);
    /// The threads started so far, the calling thread included.
    uint32_t GetStartedThreadCount() const { return static_cast<uint32_t>(m_workers.size()) + 1; }

    /// The primitive's state must stay as it is until `Finish`. One that covers no pixel is
    /// dropped before it is set up. With enough other threads to draw, they sort the primitives
    /// into bands and set them up; else this thread does so here.
    void Add(const Primitive& primitive);
    /// Draws the primitive on the calling thread, whole, once all that was added before it is
    /// drawn: for a target whose rows do not each keep to their own places in memory, as where the
    /// depth buffer overlaps the frame, so that the pixels depend neither on the bands nor on the
    /// threads.
    void DrawInOrder(const Primitive& primitive);
    /// Lets the other threads start on all that was added.
    void Submit();
    void Finish();

    /// True when so much is waiting that it is time to finish.
    bool IsFull() const { return m_usedBatches >= kMaxBatches; }

private:
    static constexpr int32_t kBandRows = 32;
    static constexpr int32_t kMaxRows = 2048;
    static constexpr int32_t kBandCount = kMaxRows / kBandRows;
    static constexpr size_t kBatchSize = 1024;
    static constexpr size_t kMaxBatches = 128;

    /// How far a piece of work that several threads may need has come. The first that needs it
    /// takes it from `Waiting` to `Started` and does it.
    enum class Progress : uint8_t { Waiting, Started, Done };

    /// A primitive that covers pixels, set up once for all the bands that it covers.
    class Drawable {
    public:
        /// Set up at once.
        Drawable(const Primitive& primitive, const Bounds& bounds);
        /// Set up by whichever thread that draws one of its bands comes to it first. The primitive
        /// must stay until then.
        Drawable(const Primitive* primitive, const Bounds& bounds);

        const Bounds& GetBounds() const { return m_bounds; }
        const DrawState& GetState() const { return *m_state; }
        /// Where another thread is setting the shape up at this moment, sets up a copy rather than
        /// wait: the result is the same.
        Shape GetShape();

    private:
        void SetUp(const Primitive& primitive, Shape& shape) const;

        const DrawState* m_state;
        const Primitive* m_primitive;  ///< Until the shape is set up.
        Bounds m_bounds;
        Progress m_progress;  ///< Taken atomically once the batch is shared.
        Shape m_shape;
    };

    /// Primitives in the order of adding, sorted into bands either as they are added or, where
    /// the threads that draw take that over, as a whole by the first that draws one of its bands.
    struct Batch {
        std::vector<Primitive> added;  ///< Those still to be sorted.
        std::vector<Drawable> drawables;
        std::array<std::vector<uint16_t>, kBandCount> indicesByBand;
        Progress sorting = Progress::Waiting;  ///< Taken atomically once the batch is shared.
        /// The rows of the vertices still to be sorted, in 12.4 fixed point, for the bands to
        /// wake.
        int32_t leastY = INT32_MAX;
        int32_t greatestY = INT32_MIN;
    };

    struct Band {
        std::deque<Batch*> waiting;
        bool scheduled = false;  ///< In the ready queue, or being drawn.
    };

    Batch& OpenBatch();
    void AddSetUp(Batch& batch, const Primitive& primitive);
    void AddToSort(Batch& batch, const Primitive& primitive);
    template <typename T>
    static const std::byte* GetLaterPlace(const std::vector<T>& list, size_t index);
    /// Hands the batch to the threads once the primitive at the index fills it.
    void SubmitIfFull(size_t index);
    /// Adds the drawable last made to the bands that it covers.
    static void Sort(Batch& batch);
    static void SortOnce(Batch& batch);
    /// Whether the band may have something of the batch to draw, as far as can be told before the
    /// batch is sorted.
    static bool MayCover(const Batch& batch, int32_t band);
    void StartWorkers(uint32_t bandsToDraw);
    void StopWorkers();
    void Work();
    void DrawReadyBand(std::unique_lock<std::mutex>& lock);
    void Draw(Batch& batch, int32_t band) const;

    const ShapeFiller m_fill = GetFastestShapeFiller();
    uint32_t m_threadCount = 1;
    std::vector<std::thread> m_workers;

    std::deque<Batch> m_batches;
    size_t m_usedBatches = 0;
    Batch* m_openBatch = nullptr;

    std::mutex m_mutex;  ///< Guards what follows.
    std::condition_variable m_bandReady;
    std::condition_variable m_allDrawn;
    std::array<Band, kBandCount> m_bands;
    std::deque<int32_t> m_readyBands;
    uint32_t m_scheduledCount = 0;
    bool m_stopping = false;
};

}  // namespace host::gs
