/*
 * Loads keyed animations from text or from a resource, steps them through time and blends between
 * neighbouring keys. Parse and Read fill a float table that copies share by a count kept in its
 * first element. Start puts an animation on the LineSegFloatThread's list, Advance moves it from
 * key to key, and Evaluate gives the values for the present moment. Whatever ends a run, Stop or
 * Advance, must also take the animation off that list, which holds it by address.
 */
#include "game/ui/Anim2D.h"

#include "core/log/Log.h"
#include "files/resource/ResourceInput.h"
#include "game/ui/LineSegFloatThread.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace game {
namespace {

/// The longest name the text form takes.
constexpr size_t kMaxNameLength = 63;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p)) {
        ++p;
    }
    return p;
}

/// Reads a whole number as "%d" does: after blanks, with an optional sign. Null when there is none.
const char* ReadInt(const char* p, int32_t& value)
{
    // std::from_chars takes neither leading blanks nor a plus sign, so both are skipped here. The
    // plus in "+-5" is left in place, which makes the read fail instead of giving -5. A number too
    // large for 32 bits gives null as well.
    p = SkipBlanks(p);
    if (*p == '+' && p[1] != '-') {
        ++p;
    }
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), value);
    return error == std::errc{} ? end : nullptr;
}

/// Reads a number as "%f" does: after blanks, in any of its forms, and one out of range or not
/// finite as it comes. Null when there is none.
const char* ReadFloat(const char* p, float& value)
{
    char* end = nullptr;
    // strtof skips blanks itself and leaves end at p only when it found no number.
    value = std::strtof(p, &end);
    return end == p ? nullptr : end;
}

/// Null when the text has no such character.
const char* Find(const char* p, char c)
{
    return std::strchr(p, c);
}

}  // namespace

/// Reads the text form, keeping the position for the messages.
struct Anim2D::Parser {
    const char* text;
    const char* p;

    void Missing(const char* item) const
    {
        LogError("Anim2D: %s create\n.....at ======>%s missing %s\n", text, p, item);
    }

    /// Reads "{name count,loop": the comma after the loop key is not needed. False when it falls
    /// short.
    bool ReadHead(char (&name)[kMaxNameLength + 1], int32_t& count, int32_t& loop)
    {
        if (*p != '{') {
            return false;
        }
        // The name runs to the next blank, so a blank must part it from the count, while the comma
        // must follow the count directly. From "{slide 3,-1," this takes slide, 3 and -1. The
        // position moves only on success, so after a failure the messages still show where the
        // head began.
        const char* start = SkipBlanks(p + 1);
        const char* end = start;
        while (*end && !IsBlank(*end)) {
            ++end;
        }
        if (end == start || static_cast<size_t>(end - start) > kMaxNameLength) {
            return false;
        }
        std::memcpy(name, start, end - start);
        name[end - start] = '\0';
        const char* q = ReadInt(end, count);
        if (!q || *q != ',') {
            return false;
        }
        q = ReadInt(q + 1, loop);
        if (!q) {
            return false;
        }
        p = q;
        return true;
    }
};

Anim2D::Anim2D(int32_t channelCount, int32_t segmentCount)
    : m_segmentCount(segmentCount), m_channelCount(channelCount)
{
    AllocateTable(channelCount, segmentCount);
}

Anim2D::Anim2D(Anim2DKind kind, const Anim2D& other)
    : m_kind(kind),
      m_name(other.m_name),
      m_segmentCount(other.m_segmentCount),
      m_loopKey(other.m_loopKey),
      m_channelCount(other.m_channelCount),
      m_keys(other.m_keys)
{
    // The new animation is one more owner of the table. Its state, key and elapsed time keep their
    // defaults, so it starts stopped at key 1 even if the other is running.
    if (m_keys) {
        m_keys[0] += kTableShare;
    }
}

Anim2D::~Anim2D()
{
    // Must come first: a running animation is listed by address, and the list would otherwise keep
    // one that is gone.
    Stop();
    ReleaseTable();
}

void Anim2D::AssignFrom(const Anim2D& other)
{
    Stop();
    m_name = other.m_name;
    m_segmentCount = other.m_segmentCount;
    m_loopKey = other.m_loopKey;
    m_channelCount = other.m_channelCount;
    m_state = State::Stopped;
    m_currentKey = 1;
    m_elapsed = 0;
    // With the same table on both sides, as in self-assignment, the count is already right.
    // Releasing first could then delete the very table about to be taken.
    if (m_keys.Get() != other.m_keys.Get()) {
        ReleaseTable();
        m_keys = other.m_keys;
        if (m_keys) {
            m_keys[0] += kTableShare;
        }
    }
}

// Overwrites m_keys without releasing it, so the caller must hold no table. Three segments of two
// channels take 1 + 3 * (2 + 1) = 10 floats: the share count, then three records. A count below 1
// makes no table.
void Anim2D::AllocateTable(int32_t channelCount, int32_t segmentCount)
{
    if (channelCount < 1 || segmentCount < 1) {
        return;
    }
    const size_t size = 1 + static_cast<size_t>(segmentCount) * (channelCount + 1);
    float* table = new (AllocKind::Game) float[size];
    if (table) {
        std::fill_n(table, size, 0.0f);
        table[0] = kTableShare;
        m_keys = table;
    }
}

void Anim2D::ReleaseTable()
{
    // The last owner deletes the table; the others only give up their share. Either way this
    // animation has no keys afterwards.
    if (float* table = m_keys.Get()) {
        table[0] -= kTableShare;
        if (table[0] <= 0) {
            delete[] table;
        }
        m_keys = nullptr;
    }
}

bool Anim2D::Parse(const char* text, int32_t channelCount)
{
    Stop();
    ReleaseTable();
    m_state = State::Stopped;
    m_currentKey = 1;
    m_elapsed = 0;
    m_channelCount = channelCount;

    Parser parser{text, text};
    char name[kMaxNameLength + 1] = {};
    if (!parser.ReadHead(name, m_segmentCount, m_loopKey)) {
        LogError("Anim2D: %s  is missing  name segCount, loop,\n", text);
        return false;
    }
    m_name = Symbol(name);
    // A negative loop key passes and means no loop. The last key is refused, as it would be both
    // start and end of the loop.
    if (m_loopKey >= m_segmentCount || m_loopKey == 0) {
        LogError("Anim2D: %s  %d must be less than %d and not 0,\n", text, m_loopKey,
                 m_segmentCount);
        return false;
    }
    // The keys follow the second comma: in "{slide 3,-1, (" the first ends the count and the
    // second the loop key.
    const char* first = Find(text, ',');
    const char* second = first ? Find(first + 1, ',') : nullptr;
    if (!second) {
        return false;
    }
    // Every key takes at least its two brackets, so a longer table cannot be meant.
    if (static_cast<size_t>(m_segmentCount) <= std::strlen(text) / 2) {
        AllocateTable(channelCount, m_segmentCount);
    }
    if (channelCount > kMaxChannels) {
        return true;
    }
    parser.p = second + 1;
    // Element 0 takes the duration, although the text gives it last in each key.
    float record[kMaxChannels + 1];
    for (int32_t key = 0; key < m_segmentCount; ++key) {
        const char* open = Find(parser.p, '(');
        if (!open) {
            parser.Missing("( did you forget an anim set?");
            return false;
        }
        parser.p = open + 1;
        const char* close = Find(parser.p, ')');
        for (int32_t channel = 0; channel < channelCount; ++channel) {
            const char* end = ReadFloat(parser.p, record[1 + channel]);
            const char* comma = end ? Find(end, ',') : nullptr;
            // A comma beyond the closing bracket belongs to a later key, so this one has too few
            // values. With two channels, "(0.2,0.5)" fails at 0.5, which has no comma before the
            // bracket.
            if (!comma || (close && comma > close)) {
                parser.Missing("anim float value and','");
                return false;
            }
            parser.p = comma + 1;
        }
        const char* end = ReadFloat(parser.p, record[0]);
        if (!end) {
            parser.Missing("time float value");
            return false;
        }
        parser.p = end;
        SetKey(key, {record + 1, static_cast<size_t>(channelCount)}, record[0]);
        close = Find(parser.p, ')');
        if (!close) {
            return false;
        }
        parser.p = close + 1;
        // The comma between keys may be left out. In "(0,0,1) (1,0,1)" the next bracket comes
        // before the next comma, so reading goes on at the bracket; otherwise it goes on after the
        // comma.
        if (key + 1 < m_segmentCount) {
            if (const char* comma = Find(parser.p, ',')) {
                const char* next = Find(parser.p, '(');
                parser.p = next && next < comma ? next : comma + 1;
            }
        }
    }
    if (!Find(parser.p, '}')) {
        parser.Missing("}");
        return false;
    }
    return true;
}

void Anim2D::Read(ResourceInput& input, int32_t channelCount)
{
    Stop();
    ReleaseTable();
    m_state = State::Stopped;
    m_currentKey = 1;
    m_elapsed = 0;
    const int32_t segmentCount = input.ReadS32();
    const int32_t storedChannels = input.ReadS32();
    m_loopKey = input.ReadS32();
    // The size of one stored key, its values and its duration, by which CheckCount judges the
    // segment count before a table is allocated for it. channelCount must not exceed kMaxChannels,
    // the size of the buffer below.
    const uint32_t recordSize = (channelCount + 1) * sizeof(float);
    if (!input.Require(storedChannels == channelCount && segmentCount >= 0) ||
        input.CheckCount(segmentCount, recordSize) != static_cast<uint32_t>(segmentCount)) {
        m_segmentCount = 0;
        m_channelCount = channelCount;
        return;
    }
    m_segmentCount = segmentCount;
    m_channelCount = channelCount;
    AllocateTable(channelCount, segmentCount);
    float values[kMaxChannels];
    for (int32_t key = 0; key < segmentCount; ++key) {
        input.ReadFloats({values, static_cast<size_t>(channelCount)});
        SetKey(key, {values, static_cast<size_t>(channelCount)}, input.ReadFloat());
    }
}

std::span<float> Anim2D::GetKey(int32_t index) const
{
    if (!m_keys || index < 0 || index >= m_segmentCount) {
        return {};
    }
    // Element 0 of the table is the share count, so records begin at 1. With two channels the
    // stride is 3, and index 1 covers elements 4 to 6.
    const size_t stride = m_channelCount + 1;
    return {m_keys.Get() + 1 + index * stride, stride};
}

void Anim2D::SetKey(int32_t index, std::span<const float> values, float duration)
{
    const std::span<float> record = GetKey(index);
    if (record.empty()) {
        return;
    }
    // Writes into the shared table, so every animation sharing it sees the change. Surplus values
    // are dropped, and missing ones leave the old values standing.
    record[0] = duration;
    std::copy_n(values.begin(), std::min(values.size(), record.size() - 1), record.begin() + 1);
}

void Anim2D::Start()
{
    if (IsRunning()) {
        return;
    }
    if (IsDone()) {
        Reset(1);
    }
    m_state = State::Running;
    // Passes leading keys that take no time. This may already end the animation, so it joins the
    // list only if it is still running afterwards.
    Advance(0);
    if (IsRunning()) {
        LineSegFloatThread::Add(*this);
    }
}

void Anim2D::Stop()
{
    if (IsRunning()) {
        // The key and elapsed time stay, so Start resumes from the same point.
        m_state = State::Stopped;
        LineSegFloatThread::Remove(*this);
    }
}

void Anim2D::Reset(int32_t key)
{
    // A key out of range leaves the current key as it is, but the elapsed time still returns to 0.
    // A running animation keeps running.
    if (key >= 0 && key <= m_segmentCount) {
        m_currentKey = std::max(key, 1);
    }
    m_elapsed = 0;
    if (IsDone()) {
        m_state = State::Stopped;
    }
    Advance(0);
}

void Anim2D::SetLoopStart(int32_t key)
{
    // A key of 0 or less is accepted and ends the looping.
    if (key < m_segmentCount) {
        m_loopKey = key;
    }
}

void Anim2D::Advance(float dt)
{
    if (!IsRunning() || !HasKey(m_currentKey)) {
        return;
    }
    m_elapsed += dt;
    // Keys that take no time (a duration of 0 or less) are passed at once and give no time back,
    // and a whole pass of them ends the search.
    int32_t timelessKeys = 0;
    // Time left over carries into the next key. With durations 0.5, 0.5 and 0.25, advancing by 0.7
    // from the start leaves key 2 with 0.2 elapsed; a further 0.6 passes keys 2 and 3 and, without
    // a loop, ends at Done.
    for (float duration; (duration = GetKey(m_currentKey - 1)[0]) <= m_elapsed;) {
        const float before = m_elapsed;
        m_elapsed -= std::max(duration, 0.0f);
        timelessKeys = m_elapsed == before ? timelessKeys + 1 : 0;
        if (timelessKeys > m_segmentCount) {
            m_elapsed = before;
            return;
        }
        if (++m_currentKey > m_segmentCount) {
            if (!HasLoop()) {
                m_state = State::Done;
                // Stays on the last key so that Evaluate still has a valid key to read, whose
                // values it then gives unblended.
                m_currentKey = m_segmentCount;
                LineSegFloatThread::Remove(*this);
                return;
            }
            // Keys before the loop key play only once: with three keys and loop key 2 the order is
            // 1, 2, 3, 2, 3.
            m_currentKey = m_loopKey;
        }
    }
}

int32_t Anim2D::GetNextKey() const
{
    if (m_currentKey < m_segmentCount) {
        return m_currentKey + 1;
    }
    // Without a loop the last key is its own successor, so its values hold still for its duration.
    // With one, it blends towards the loop key.
    return HasLoop() ? m_loopKey : m_segmentCount;
}

Anim2D::State Anim2D::Evaluate(std::span<float> out)
{
    if (!HasKey(m_currentKey)) {
        return m_state;
    }
    // Advancing by nothing passes the timeless keys, unless all of a loop's are.
    if (IsRunning() && GetKey(m_currentKey - 1)[0] <= 0) {
        Advance(0);
    }
    const std::span<const float> current = GetKey(m_currentKey - 1);
    const size_t count = std::min(out.size(), current.size() - 1);
    std::copy_n(current.begin() + 1, count, out.begin());
    const float duration = current[0];
    // A done animation rests on its key's own values. The test on the duration also keeps the
    // division below from dividing by zero.
    if (IsDone() || duration <= 0) {
        return m_state;
    }
    const std::span<const float> next = GetKey(GetNextKey() - 1);
    // At 0.2 seconds into a key of 0.5 the share is 0.4, so a channel going from 0 to 0.1 gives
    // 0.04. A stopped animation is blended in the same way, at the point where it stopped.
    const float share = m_elapsed / duration;
    for (size_t c = 0; c < count; ++c) {
        out[c] = out[c] + share * (next[1 + c] - out[c]);
    }
    return m_state;
}

}  // namespace game
