#pragma once

#include "core/memory/Ptr32.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"

#include <memory>
#include <span>

namespace qelResource {
class ResourceInput;
}

namespace game {

/// Which of the kinds an animation is. Apply, Restore and deletion go by it, since a value lies in
/// the scripts' memory and has no room for a virtual table.
enum class Anim2DKind : uint8_t {
    Plain,
    Alpha,
    TranslateXY,
    ScaleXY,
    RotateXY,
    TranslateUV,
    ScaleUV,
    RotateUV,
    /// Drives a meter's value (game/ui/widgets/UIRectScripts.h).
    MeterValue,
};

/// A keyed, piecewise-linear animation of 1 to 10 float channels, advanced in real time by the
/// `LineSegFloatThread` while it runs. Each key holds the channels' values at the start of its
/// segment and the segment's duration in seconds; a segment runs linearly towards the next key.
///
/// Copies share the key table, and start stopped at the first key. A running animation is listed
/// by its address, so it is never moved bytewise. Only whole kinds can be copied.
class Anim2D {
public:
    enum class State : int32_t { Stopped = 0, Running = 1, Done = 2 };

    static constexpr int kMaxChannels = 10;
    /// Keys are 1-based; a loop key outside 1 to the last key but one means no loop.
    static constexpr int32_t kNoLoop = -1;

    /// No keys at all.
    Anim2D() = default;
    /// Stopped at key 1 with no loop, and a fresh table whose keys the caller fills.
    Anim2D(int32_t channelCount, int32_t segmentCount);
    Anim2D(const Anim2D&) = delete;
    Anim2D& operator=(const Anim2D&) = delete;
    ~Anim2D();

    /// Reads the text form, e.g. {slide 3,-1, (0.0,0.0,0.5), (0.2,0.0,0.5), (0.2,0.1,0.25)}.
    /// Returns whether it was complete; what it read so far stays. Errors go to the log.
    bool Parse(const char* text, int32_t channelCount);
    /// Reads the stored form; a damaged one, or one with another channel count than `channelCount`,
    /// fails the input.
    void Read(ResourceInput& input, int32_t channelCount);

    /// The key's record, its duration first and then its values; empty when there is no such key
    /// (0-based).
    std::span<float> GetKey(int32_t index) const;
    void SetKey(int32_t index, std::span<const float> values, float duration);

    /// Resumes a stopped animation, and restarts a done one from key 1.
    void Start();
    void Stop();
    /// Goes to a key (0 reads as 1) at its start; a done animation becomes stopped.
    void Reset(int32_t key);
    /// Ignored for a key at or beyond the last.
    void SetLoopStart(int32_t key);

    void Advance(float dt);
    /// Writes `channelCount` values, unless there are no keys. Returns `State::Done` when done.
    State Evaluate(std::span<float> out);

    bool IsStopped() const { return m_state == State::Stopped; }
    bool IsRunning() const { return m_state == State::Running; }
    bool IsDone() const { return m_state == State::Done; }
    /// As scripts see it: any loop key of 0 or more.
    bool IsLooping() const { return m_loopKey >= 0; }

    Anim2DKind GetKind() const { return m_kind; }
    const Symbol& GetName() const { return m_name; }
    void SetName(const Symbol& name) { m_name = name; }
    int32_t GetChannelCount() const { return m_channelCount; }
    int32_t GetSegmentCount() const { return m_segmentCount; }
    int32_t GetLoopKey() const { return m_loopKey; }
    int32_t GetCurrentKey() const { return m_currentKey; }
    float GetElapsed() const { return m_elapsed; }

    /// The kind's effect on the 2D drawing state, and its undoing.
    void Apply();
    void Restore();

protected:
    explicit Anim2D(Anim2DKind kind) : m_kind(kind) {}
    Anim2D(Anim2DKind kind, const Anim2D& other);
    /// Stops this one first.
    void AssignFrom(const Anim2D& other);

private:
    /// What `Parse` found, where it stood, and whether it failed.
    struct Parser;

    static constexpr float kTableShare = 1.0f;

    bool HasLoop() const { return m_loopKey >= 1 && m_loopKey < m_segmentCount; }
    bool HasKey(int32_t key) const { return m_keys && key >= 1 && key <= m_segmentCount; }
    int32_t GetNextKey() const;
    void AllocateTable(int32_t channelCount, int32_t segmentCount);
    void ReleaseTable();

    Anim2DKind m_kind = Anim2DKind::Plain;
    Symbol m_name;
    State m_state = State::Stopped;
    int32_t m_segmentCount = 0;
    int32_t m_loopKey = kNoLoop;
    int32_t m_channelCount = 0;
    int32_t m_currentKey = 1;
    float m_elapsed = 0;
    /// Element 0 counts the animations that share it; then a record per key.
    Ptr32<float> m_keys;
};

/// Deletes a heap animation as its kind.
struct Anim2DDeleter {
    void operator()(Anim2D* animation) const;
};
using Anim2DPtr = std::unique_ptr<Anim2D, Anim2DDeleter>;

}  // namespace game
