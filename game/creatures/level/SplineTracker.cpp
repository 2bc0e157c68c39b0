/*
 * Finds a spline at start, spawns a row of creatures on it and moves each one's record by the
 * speed every tick, placing the creature at the resulting point. Positions, ranges and speed are
 * fractions of the spline's length, so the length must be known before the members are normalised,
 * and they must be normalised before the row is spawned. Without a usable spline no row is made
 * and ticks move nothing.
 */
#include "game/creatures/level/SplineTracker.h"

#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "core/math/Scalar.h"
#include "world/splines/SplineManager.h"

#include <algorithm>

namespace game {

void SplineTracker::StartObject()
{
    BaseCreatureScript::StartObject();
    if (!GetData() || !SplineManager::Exists()) {
        return;
    }
    RefPtr<Spline> spline = SplineManager::Get().FindSpline(s_spline(*this));
    if (!spline || spline->GetPointCount() < 2) {
        return;
    }
    m_spline = std::move(spline);
    m_length = m_spline->GetLength();
    SpawnRow(NormaliseMembers());
    if (Creature* creature = GetCreature()) {
        creature->SetUpdateInterval(0);
    }
}

int32_t SplineTracker::NormaliseMembers()
{
    float& spacing = s_spacing(*this);
    float& initialOffset = s_initialOffset(*this);
    float& motionRange = s_motionRange(*this);
    // Zero is left alone on purpose of the branch below, which then spreads the row evenly.
    if (spacing < 0) {
        spacing = kLeastSpacing;
    }
    initialOffset = std::clamp(initialOffset, 0.0f, kLastFraction);
    motionRange = std::max(motionRange, 0.0f);
    // An offset of 0.8 with a range of 0.5 would pass the end, so the range shrinks to 0.19999.
    if (initialOffset + motionRange > kLastFraction) {
        motionRange = kLastFraction - initialOffset;
    }
    // The results are written back to the script's members, so a second run would divide them
    // again. The offset and range are already fractions. A speed of 5 on a length of 100 becomes
    // 0.05.
    spacing = SafeDivide(spacing, m_length);
    s_speed(*this) = SafeDivide(s_speed(*this), m_length);

    const int32_t maxCreatures = s_maxCreatures(*this);
    if (spacing != 0) {
        // A range of 0.5 with a spacing of 0.125 has 4 gaps, hence 5 creatures, unless the maximum
        // is lower.
        return std::min(maxCreatures, FloatToInt(motionRange / spacing) + 1);
    }
    // A range of 0.5 for 4 creatures gives 0.125, so the last one starts one gap short of the
    // range's end.
    spacing = SafeDivide(motionRange, float(maxCreatures));
    return maxCreatures;
}

void SplineTracker::SpawnRow(int32_t count)
{
    NTCreatureSpawner& spawner = s_spawner(*this);
    for (int32_t i = 0; i < count; ++i) {
        spawner.SpawnCreature();
    }
    const float spacing = s_spacing(*this);
    const float range = s_motionRange(*this);
    const float initialOffset = s_initialOffset(*this);
    const Mode mode = Mode(s_mode(*this));
    float t = initialOffset;
    for (const WeakPtr<Creature>& spawned : spawner.GetSpawned()) {
        Creature* creature = spawned.Get();
        if (!creature) {
            continue;
        }
        Record record{.creature = creature, .t = t};
        // Each creature gets its own stretch, shortened by the row's length. With a range of 0.5
        // and 3 creatures 0.1 apart, each travels 0.3, and the last one ends exactly at the end of
        // the range.
        if (mode == Mode::Once || mode == Mode::PingPong) {
            record.min = t;
            record.max = t + range - float(count - 1) * spacing;
        } else if (mode == Mode::Wrap) {
            record.min = initialOffset;
            record.max = initialOffset + range;
        }
        m_records.PushBack(record);
        if (Thread* thread = GetThread()) {
            thread->Link(creature->GetThread());
        }
        Place(*creature, t);
        t += spacing;
    }
}

bool SplineTracker::Tick(float dt)
{
    Update(dt);
    if (!m_spline || m_finished) {
        return false;
    }
    for (uint32_t i = 0; i < m_records.GetCount();) {
        Record& record = m_records[i];
        Creature* creature = record.creature.Get();
        if (!creature) {
            // The index stays put, as removal brings another record into this slot.
            m_records.RemoveAt(i);
            continue;
        }
        // The first record to run out stops the whole row, and its creature stays at its last
        // place in range.
        if (!Advance(record, dt)) {
            m_finished = true;
            break;
        }
        Place(*creature, record.t);
        ++i;
    }
    return false;
}

bool SplineTracker::Advance(Record& record, float dt)
{
    record.t += record.direction * s_speed(*this) * dt;
    switch (Mode(s_mode(*this))) {
    case Mode::Once:
        return record.t <= record.max && record.t >= record.min;
    case Mode::Wrap:
        // The overshoot is carried over: with a range from 0.1 to 0.6, 0.62 becomes 0.12.
        if (record.t >= record.max) {
            record.t = record.min + (record.t - record.max);
        } else if (record.t < record.min) {
            record.t = record.max - (record.min - record.t);
        }
        return true;
    case Mode::PingPong:
        // The overshoot is reflected: with a maximum of 0.6, 0.62 becomes 0.58 and the direction
        // flips.
        if (record.t >= record.max) {
            record.t = record.max - (record.t - record.max);
            record.direction = -record.direction;
        } else if (record.t < record.min) {
            record.t = record.min + (record.min - record.t);
            record.direction = -record.direction;
        }
        return true;
    }
    return true;
}

/// The offset is in the creature's own frame, turned to the spline's heading and slope.
void SplineTracker::Place(Creature& creature, float t) const
{
    const SplinePoint point = m_spline->PointAtDistance(t * m_length);
    const Vec4 d = point.direction;
    Mat44 m = MatrixIdentity();
    MatrixTranslate(m, s_offset(*this));
    if (s_useYaw(*this)) {
        const Vec4 flat{d.x, d.y, 0, 0};
        // Yaw is measured from +y. The arc cosine cannot tell left from right, so the sign of x
        // decides: a direction along +x gives -90 degrees.
        float yaw = SafeAcos(SafeDivide(flat.y, Length(flat)));
        if (d.x > 0) {
            yaw = -yaw;
        }
        m = MatrixMultiply(AxisAngleToMatrix({0, 0, 1, 0}, yaw), m);
    }
    if (s_usePitch(*this)) {
        const float pitch = SafeAsin(SafeDivide(d.z, Length(d)));
        // The axis is level and at right angles to the spline in world space, so pitch has to be
        // applied after yaw.
        const Vec4 axis = Normalize(Cross(d, {0, 0, 1, 0}));
        m = MatrixMultiply(AxisAngleToMatrix(axis, pitch), m);
    }
    MatrixTranslate(m, point.position);
    creature.SetPosition(m[3]);
    creature.SetRotation(MatrixToEuler(m));
}

}  // namespace game
