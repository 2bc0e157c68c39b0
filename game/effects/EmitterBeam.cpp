/*
 * Lays and draws the beam. Starting the emitter or a due event only sets a pending flag, which the
 * end of the update answers by laying particles from the far end back to the start. Drawing walks
 * the particle list, makes a quad of each neighbouring pair and hands the strip to the render
 * device. Texture, colour and width are kept on the emitter: the reset must choose them before
 * anything is drawn, and timed frame steps then change the texture.
 */
#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "core/math/Scalar.h"
#include "core/memory/Scratchpad.h"
#include "game/effects/BeamHitTask.h"
#include "game/effects/EffectModules.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/PackedColour.h"
#include "render/RenderDevice.h"
#include "render/view/View.h"
#include "scene/script/CreatureScript.h"

// The emitter's beams: a line of particles, drawn as one strip that faces the camera.

namespace game {

using namespace effectlevel;

namespace {

constexpr float kShortestBeam = 0.1f;
/// One float step below pi: an offset turns by less than half a circle.
constexpr float kOffsetTurn = 3.1415925f;
constexpr uint32_t kBeamProbeMask = 0x20;
constexpr uint32_t kBeamProbeMode = 2;
constexpr size_t kQuadBytes = 4 * sizeof(PrimitiveVertex);
constexpr float kNearZero = 1e-4f;

bool IsNearZero(const Vec4& v)
{
    return std::abs(v.x) < kNearZero && std::abs(v.y) < kNearZero && std::abs(v.z) < kNearZero;
}

}  // namespace

void GameEffectEmitter::ResetBeamLook()
{
    const BeamDraw& draw = Get<BeamDraw>();
    const int32_t frameCount = draw.frames.GetCount();
    m_beamTexture = nullptr;
    if (frameCount > 0) {
        // A frame step of 0 marks random choice, so StepBeamFrame draws a new index each time; the
        // modes from Loop on start at frame 0 and move by 1.
        if (draw.animation < BeamDraw::Animation::Loop) {
            m_beamFrame = RandomIndex(frameCount);
            m_beamFrameStep = 0;
        } else {
            m_beamFrame = 0;
            m_beamFrameStep = 1;
        }
        m_beamTexture = draw.frames[m_beamFrame];
    }
    const Float4& colour = draw.colour;
    m_beamColour = PackColour(colour[0], colour[1], colour[2], colour[3]);
    m_beamWidth = RandomInRange(draw.width[0], draw.width[1]);
}

void GameEffectEmitter::StartBeam(float age)
{
    if (Has<BeamDraw>() && Get<BeamDraw>().animation > BeamDraw::Animation::None) {
        ScheduleBeamFrame(age);
    }
    if (Has<BeamEmitter>()) {
        const BeamEmitter& beam = Get<BeamEmitter>();
        if (beam.relative && !IsRelative()) {
            m_state.m_beamEnd = MatrixTransformPoint(GetTransform(), beam.endPoint);
        }
        m_beamEmitPending = true;
        if (beam.interval[1] > 0) {
            ScheduleBeamEmission(age);
        }
    }
}

void GameEffectEmitter::ScheduleBeamFrame(float time)
{
    const BeamDraw& draw = Get<BeamDraw>();
    // A rate of 20 gives a period of 0.05. The lower limit makes the next event later than this
    // one; without it RunEvents could keep meeting frame events at one moment.
    const float period = SafeDivide(1.0f, RandomInRange(draw.frameRate[0], draw.frameRate[1]));
    Schedule(EffectModuleId::BeamDraw, time + (period <= kShortestDelay ? kShortestDelay : period));
}

void GameEffectEmitter::StepBeamFrame(float time)
{
    const BeamDraw& draw = Get<BeamDraw>();
    const int32_t frameCount = draw.frames.GetCount();
    if (m_beamFrameStep == 0) {
        m_beamFrame = RandomIndex(frameCount);
    } else {
        m_beamFrame += m_beamFrameStep;
        // With three frames a ping-pong shows 0, 1, 2, 1, 0, 1: reaching 3 turns it to 1 with a
        // step of -1, and reaching -1 turns it to 1 with a step of 1. Other modes wrap to 0.
        if (m_beamFrame >= frameCount) {
            const bool isPingPong = draw.animation == BeamDraw::Animation::PingPong;
            m_beamFrame = isPingPong ? frameCount - 2 : 0;
            m_beamFrameStep = isPingPong ? -1 : m_beamFrameStep;
        }
        if (m_beamFrame < 0) {
            m_beamFrame = 1;
            m_beamFrameStep = 1;
        }
    }
    // With one frame a ping-pong steps off the list, and with none there is nothing to show.
    m_beamFrame = std::clamp(m_beamFrame, 0, std::max(frameCount - 1, 0));
    m_beamTexture = frameCount > 0 ? draw.frames[m_beamFrame].Get() : nullptr;
    ScheduleBeamFrame(time);
}

void GameEffectEmitter::ScheduleBeamEmission(float time)
{
    const Range& interval = Get<BeamEmitter>().interval;
    Schedule(EffectModuleId::BeamEmitter,
             time + std::max(RandomInRange(interval[0], interval[1]), kShortestDelay));
}

Vec4 GameEffectEmitter::ProbeBeamEnd(const Vec4& end)
{
    const Vec4 start = GetTransform().GetTranslation();
    Vec4 stop = MatrixTransformPoint(GetTransform(), end);
    Creature* const source = GetTrackedCreature();
    // The tracked creature's own collision is passed as the one to ignore, since the beam may
    // start inside it.
    const CollisionOwner* ignored = source ? source->GetCollisionOwner() : nullptr;
    CollisionHit hit;
    if (CollisionSystem::Exists() &&
        CollisionRayCast(start, stop, ignored, &hit, kBeamProbeMask, kBeamProbeMode)) {
        if (Creature* target = CollideableToCreature(hit.owner); CreatureScript::Of(target)) {
            BeamHitTask::Launch(source, *target, stop);
        }
    }
    return IsRelative() ? AsPoint(stop - start) : stop;
}

void GameEffectEmitter::LayBeam(float age)
{
    const BeamEmitter& beam = Get<BeamEmitter>();
    // One beam answers all emissions that came due in the step, since events only set this flag.
    m_beamEmitPending = false;
    if (beam.resetEachEmission) {
        KillAllParticles();
    }
    const Vec4 end = beam.collides ? ProbeBeamEnd(m_state.m_beamEnd) : m_state.m_beamEnd;
    const Vec4 start = IsRelative() ? Vec4{0, 0, 0, 1} : GetTransform().GetTranslation();

    const Vec4 span = AsDirection(end - start);
    float length = Length(span);
    Vec4 direction{0, 0, 1, 0};
    if (length > kShortestBeam) {
        direction = span / length;
    } else {
        // So short a beam gets the Z direction set above. Its length of 0.1 is under the loop's
        // limit of 1, so only the particle at the start is laid.
        length = kShortestBeam;
    }

    Vec4 across;
    Vec4 up;
    const bool hasOffset = beam.offset > 0;
    if (hasOffset) {
        // The offset needs a vector across the beam. For a beam along (0, 0, 1) the cross product
        // with Z would be zero, so Y is used and gives (1, 0, 0).
        const bool isSteep = direction.x < direction.z && direction.y < direction.z;
        const Vec4 axis = isSteep ? Vec4{0, 1, 0, 0} : Vec4{0, 0, 1, 0};
        const Vec4 side = Cross(axis, direction);
        across = side * beam.offset;
        up = Cross(direction, side) * beam.offset;
    }
    const auto place = [&](const Vec4& point) {
        if (!hasOffset) {
            return point;
        }
        const float turn = RandomUnit() * kOffsetTurn;
        return AsPoint(point + across * std::cos(turn) + up * std::sin(turn));
    };

    // A segment of no length or less lays the next particle as far out or further; no more than
    // the type's particles are laid, which also ends a beam whose segments never shorten it.
    const EffectType& type = GetType();
    // With a length of 10 and segments of 3, particles lie at 10, 7 and 4; the next length of 1
    // ends the loop and the one at the start follows, four in all.
    for (int32_t laid = 0; length > 1 && laid < type.GetMaxParticles(); ++laid) {
        SpawnParticle(type, place(AsPoint(start + direction * length)), direction, age, 0);
        length -= RandomInRange(beam.segmentLength[0], beam.segmentLength[1]);
    }
    SpawnParticle(type, place(start), direction, age, 0);
}

void GameEffectEmitter::DrawBeam()
{
    const int32_t count = GetParticleCount();
    // The strip faces the main view's camera: without a main view there is none to face.
    const View* mainView = GetMainView();
    if (!Has<BeamDraw>() || !m_beamTexture || count < 2 || !RenderDevice::Exists() || !mainView) {
        return;
    }
    // Kept so that the vertices can be given back once they are drawn. The loop and the last write
    // below fill one quad fewer than there are particles, which is the size taken.
    const uint32_t cursor = Scratchpad::GetCursor();
    auto* const vertices =
        static_cast<PrimitiveVertex*>(Scratchpad::Take((count - 1) * kQuadBytes));
    if (!vertices) {
        return;
    }
    const BeamDraw& draw = Get<BeamDraw>();
    // Five particles stretch the texture over the strip in steps of 0.25; otherwise each quad
    // shows it from 0 to 1.
    const float sStep = draw.textureMode == BeamDraw::TextureMode::Stretch
                            ? 1.0f / static_cast<float>(count - 1)
                            : 1.0f;
    // The main view's camera, whichever view is being drawn.
    const Vec4 camera = mainView->GetCamera()->GetPosition();
    const auto toWorld = [this](const Particle& particle) {
        // Undoes the choice of frame made in Emit: positions are held in the emitter's full frame,
        // relative to its place but not its rotation, or in the world.
        if (IsRotRelative()) {
            return MatrixTransformPoint(GetTransform(), particle.GetPosition());
        }
        if (IsRelative()) {
            return AsPoint(particle.GetPosition() + GetTransform().GetTranslation());
        }
        return particle.GetPosition();
    };
    const auto side = [&](const Vec4& from, const Vec4& to) {
        const Vec4 cross = Cross(to - from, camera - from);
        // The side is perpendicular to the segment and to the line towards the camera. A segment
        // pointing at the camera has no such side, so Z stands in. The width counts from the
        // middle line, so the strip is twice m_beamWidth across.
        return (IsNearZero(cross) ? Vec4{0, 0, 1, 0} : Normalize(cross)) * m_beamWidth;
    };
    PrimitiveVertex* out = vertices;
    const auto writeQuad = [&](const Vec4& a, const Vec4& aSide, const Vec4& b, const Vec4& bSide,
                               float s0, float s1) {
        const Vec4 corners[4] = {a + aSide, b + bSide, b - bSide, a - aSide};
        const float s[4] = {s0, s1, s1, s0};
        const float t[4] = {0, 0, 1, 1};
        for (int corner = 0; corner < 4; ++corner) {
            *out++ = {corners[corner].x,
                      corners[corner].y,
                      corners[corner].z,
                      m_beamColour,
                      s[corner],
                      t[corner],
                      {}};
        }
    };

    const Particle* particle = GetFirstParticle();
    Vec4 a = toWorld(*particle);
    particle = particle->GetNext();
    Vec4 b = toWorld(*particle);
    Vec4 aSide = side(a, b);
    float s0 = 0;
    float s1 = sStep;
    for (particle = particle->GetNext(); particle; particle = particle->GetNext()) {
        const Vec4 next = toWorld(*particle);
        const Vec4 bSide = side(b, next);
        // The quads that meet here share one averaged side, so no gap opens at the bend. Sides
        // that cancel out leave nothing to normalise, and the newer one is used.
        Vec4 joint = aSide * 0.5f + bSide * 0.5f;
        joint = IsNearZero(joint) ? bSide : Normalize(joint) * m_beamWidth;
        writeQuad(a, aSide, b, joint, s0, s1);
        a = b;
        b = next;
        aSide = joint;
        if (draw.textureMode == BeamDraw::TextureMode::Stretch) {
            s0 = s1;
            s1 = std::min(s1 + sStep, 1.0f);
        }
    }
    // The last particle has no segment after it, so this quad ends with the side it began with.
    // With two particles it is the only quad.
    writeQuad(a, aSide, b, aSide, s0, s1);
    const MaterialFlags blend = draw.blend == 0 ? Material::kAlphaBlend : Material::kAdditive;
    RenderDevice::Get().DrawQuads(m_beamTexture->GetTexture(), vertices, count - 1, blend);
    Scratchpad::Restore(cursor);
}

}  // namespace game
