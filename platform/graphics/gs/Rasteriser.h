#pragma once

#include "platform/graphics/gs/PixelPipeline.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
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

    /// The primitive's state must stay as it is until `Finish`. With enough other threads to
    /// draw, this thread only copies the primitive, and each thread that draws one of its bands
    /// sets it up for that band; else this thread sets it up here, once for all its bands, drops
    /// one that lies between pixels before, or one without area or length on the way, and draws
    /// the two triangles of a rectangle as one where each pixel is the same either way.
    /// Inline, as a model's smallest triangles mostly lie between pixels and are dropped at once.
    void Add(const Primitive& primitive)
    {
        const auto& [first, second, third] = primitive.vertices;
        Add(*primitive.state, primitive.kind, first, second, third);
    }
    /// The same for the primitive that these corners make, which is copied whole only where each
    /// band's thread sets it up, or where it is no triangle or may be half of a rectangle.
    void Add(const DrawState& state, PrimitiveKind kind, const Vertex& first, const Vertex& second,
             const Vertex& third)
    {
        Batch& batch = m_openBatch ? *m_openBatch : OpenBatch();
        if (m_threadCount >= kThreadsThatShareSetUp) {
            AddToShare(batch, {&state, kind, {first, second, third}});
        } else if (const Bounds bounds = Primitive::GetBounds(state, kind, first, second, third);
                   !bounds.IsEmpty()) {
            if (kind == PrimitiveKind::Triangle) {
                AddTriangleSetUp(state, first, second, third, bounds);
            } else {
                AddSetUp(batch, {&state, kind, {first, second, third}}, bounds);
            }
        }
    }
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
    /// Sorting primitives into bands and setting them up cost least on the thread that adds them,
    /// where their vertices are at hand. From this many threads on, that thread would keep the
    /// others waiting, and each sets up what it draws.
    static constexpr uint32_t kThreadsThatShareSetUp = 4;
    /// Where the adding thread sets primitives up, each once for all its bands, taller bands take
    /// fewer fill calls. Where each thread sets up what it draws, lower bands cost little more,
    /// and the last of a frame's work, which lies in the few bands that its last primitives cover,
    /// is shared out among more threads.
    static constexpr int32_t kSetUpBandRows = 64;
    static constexpr int32_t kSharedBandRows = 16;
    static constexpr int32_t kMaxRows = 2048;
    static constexpr int32_t kBandCount = kMaxRows / kSharedBandRows;
    static constexpr size_t kBatchSize = 1024;
    static constexpr size_t kMaxBatches = 128;

    /// A primitive set up once for all the bands that it covers.
    struct Drawable {
        explicit Drawable(const DrawState* state) : state(state) {}

        const DrawState* state;
        Shape shape;
    };

    /// The rows of pixels from `top` up to but not including `bottom` that a primitive's bounds,
    /// or those of several, take in before the scissor.
    struct Rows {
        int32_t top = INT32_MAX;
        int32_t bottom = INT32_MIN;

        /// Those of a primitive of `kind` whose vertices' least and greatest y, in 12.4 fixed
        /// point, are these.
        static Rows Of(PrimitiveKind kind, int32_t leastY, int32_t greatestY);
        void Take(const Rows& other);
        /// Whether a primitive within these rows may cover a pixel of the band.
        bool MayReach(int32_t band, int32_t bandRows) const
        {
            return band * bandRows < bottom && (band + 1) * bandRows > top;
        }
    };

    /// Primitives in the order of adding: either set up and sorted into bands as they are added,
    /// or kept as they came for each band's thread to set up what it draws of them.
    struct Batch {
        std::vector<Drawable> drawables;
        std::array<std::vector<uint16_t>, kBandCount> indicesByBand;  ///< Of the drawables.
        std::vector<Primitive> added;
        std::vector<Rows> rowsAdded;  ///< Of each primitive added, for a band to pass over those
                                      ///< that miss it without reading them.
        Rows rows;                    ///< Of all that were added.
    };

    struct Band {
        std::deque<Batch*> waiting;
        bool scheduled = false;  ///< In the ready queue, or being drawn.
    };

    /// A drawable of the open batch that is a flat half of a rectangle, which the next drawable
    /// may be the rest of: the one that follows it.
    struct OpenHalf {
        HalfRectangle rectangle;
        size_t index;
    };

    Batch& OpenBatch();
    void AddSetUp(Batch& batch, const Primitive& primitive, const Bounds& bounds);
    /// The same for a triangle of these corners in the open batch, which `Add` has opened, and
    /// which is made only where it may be a flat half of a rectangle. The batch is not passed, as a
    /// seventh argument would go on the stack for every triangle drawn.
    void AddTriangleSetUp(const DrawState& state, const Vertex& first, const Vertex& second,
                          const Vertex& third, const Bounds& bounds);
    /// Sorts the primitive set up at the index into its bands, unless it joins the open half.
    inline void Keep(Batch& batch, size_t index, const Bounds& bounds, const DrawState& state,
                     PrimitiveKind kind, const Vertex& first, const Vertex& second,
                     const Vertex& third);
    /// Whether the primitive, a flat half of a rectangle set up as the drawable at `index`, is the
    /// rest of the open half's rectangle and joins that drawable, which it follows, to draw as one
    /// rectangle. A sprite's two triangles then cost one shape, and the groups along their
    /// diagonal are drawn once.
    bool JoinsOpenHalf(Batch& batch, const Primitive& primitive, const HalfRectangle& half,
                       size_t index);
    void AddToShare(Batch& batch, const Primitive& primitive);
    template <typename T>
    static const std::byte* GetLaterPlace(const std::vector<T>& list, size_t index);
    /// Hands the batch to the threads once the primitive at the index fills it.
    void SubmitIfFull(size_t index);
    /// Adds the drawable at the index to the bands that its bounds cover.
    static void Sort(Batch& batch, uint16_t index, const Bounds& bounds);
    /// Whether the band may have something of the batch to draw.
    bool MayCover(const Batch& batch, int32_t band) const;
    Bounds GetBandRows(int32_t band) const;
    void StartWorkers(uint32_t bandsToDraw);
    void StopWorkers();
    /// Whether a thread that waits, for work or in `Finish` for the others, first looks again and
    /// again for a while before it sleeps: where the threads share set-up, work mostly comes
    /// sooner than a sleeping thread wakes, which on a loaded or virtual machine takes tens of
    /// microseconds, while every other thread may be waiting for it. That pays only where each
    /// thread has a core of its own: elsewhere a spinning thread takes the time of one that works.
    bool SpinsBeforeSleeping() const { return m_spins; }
    void Work();
    /// Returns with the lock held once there is a band to draw or the threads are stopping.
    void AwaitReadyBand(std::unique_lock<std::mutex>& lock);
    void DrawReadyBand(std::unique_lock<std::mutex>& lock);
    void Draw(const Batch& batch, int32_t band) const;
    void DrawSetUp(const Batch& batch, int32_t band, const Bounds& rows) const;
    void DrawAdded(const Batch& batch, int32_t band, const Bounds& rows) const;
    /// Fills the shape, unless the state's depth bounds show that it would draw nothing.
    void Fill(const DrawState& state, const Shape& shape) const;

    const ShapeFiller m_fill = GetFastestShapeFiller();
    uint32_t m_threadCount = 1;
    int32_t m_bandRows = kSetUpBandRows;
    std::vector<std::thread> m_workers;

    std::deque<Batch> m_batches;
    size_t m_usedBatches = 0;
    Batch* m_openBatch = nullptr;
    std::optional<OpenHalf> m_openHalf;

    /// Guards what follows. On a line of its own, as the threads that draw take it in turn while
    /// the adding thread reads what comes before.
    alignas(kCacheLineBytes) std::mutex m_mutex;
    std::condition_variable m_bandReady;
    std::condition_variable m_allDrawn;
    std::array<Band, kBandCount> m_bands;
    std::deque<int32_t> m_readyBands;
    /// The size of `m_readyBands`, the bands scheduled and whether the threads stop: changed only
    /// under the mutex, read without it by the threads that spin.
    std::atomic<size_t> m_readyCount = 0;
    std::atomic<uint32_t> m_scheduledCount = 0;
    std::atomic<bool> m_stopping = false;
    bool m_spins = false;
};

}  // namespace host::gs
