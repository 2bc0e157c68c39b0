/*
 * Places a carried flashlight model and draws a cone of light from a creature's bone. Both scripts
 * link their thread to the creature's, sync with it in each tick and then work out their matrix
 * from its bones. For the beam, the tick sets the start, direction and matrix, and drawing reads
 * them later to find the visible length, update the player sensor and build the triangles.
 * Attaching has to come before the beam can be drawn from the cells, and finalizing undoes both
 * the link and the cell entry.
 */
#include "game/creatures/level/LightScripts.h"

#include "collision/CollisionFlags.h"
#include "collision/CollisionQueries.h"
#include "core/math/Angle.h"
#include "game/creatures/senses/PlayerSensor.h"
#include "render/RenderDevice.h"
#include "render/pixmap/Pixmap.h"
#include "render/view/View.h"
#include "scene/Creature.h"
#include "scene/attachment/ModelAttachment.h"

#include <array>

namespace game {
namespace {

/// The beam's thread runs a little less often than its drawable follows it.
constexpr float kBeamTickInterval = 0.05f + 0.001f;

// The render device's blend modes of the glow at the beam's start.
constexpr MaterialFlags kGlowBlend = 10;
constexpr MaterialFlags kBrightGlowBlend = 11;

/// ARGB, a channel beyond 0 to 1 held at its end.
uint32_t PackColour(const Vec4& colour)
{
    // Without the clamp a value of 2 would become 510 and spill into the bits of the next channel.
    const auto channel = [](float value, int shift) {
        return static_cast<uint32_t>(std::clamp(FloatToInt(value * 255), 0, 255)) << shift;
    };
    return channel(colour.w, 24) | channel(colour.x, 16) | channel(colour.y, 8) |
           channel(colour.z, 0);
}

/// One cut of the cone's cross-section: the points of a quarter ring, and where they fall on the
/// texture's width, from 0 to 1.
struct Cut {
    // At least 2, since the angle step divides by one less than this, and no more than the entries
    // filled in below.
    int points;
    std::array<float, 6> u;
};

constexpr Cut kCoarseCut = {3, {0, 0.5f, 1}};
constexpr Cut kMediumCut = {4, {0, 0.33333f, 0.66666f, 1}};
// The vertex buffer is sized from this cut: 6 points leave 5 gaps of two triangles, 30 vertices. A
// cut with more points than this one would overrun it.
constexpr Cut kFineCut = {6, {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}};

/// The quarters of the ring in the order drawn: their signs on the two cross axes, and the span of
/// the texture's width that each covers.
struct Quarter {
    float side, up;
    float uFrom, uTo;
};
constexpr Quarter kQuarters[] = {
    {1, 1, 0, 0.25f}, {-1, 1, 1, 0.75f}, {-1, -1, 0.5f, 0.75f}, {1, -1, 0.5f, 0.25f}};

/// The vertices of the strip between two quarter rings, as triangles.
constexpr int kMostStripVertices = (kFineCut.points - 1) * 2 * 3;

/// The member's variable, or null for an object that has lost its data.
template <class T>
const T* Find(const ScriptMember<T>& member, const ScriptObject& object)
{
    return object.GetData() ? &member(object) : nullptr;
}

}  // namespace

FlashLightScript::FlashLightScript(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    Send_initbeams(*this);
}

void FlashLightScript::Finalize()
{
    Unlink();
    BaseScript::Finalize();
}

float FlashLightScript::GetTickInterval() const
{
    const Creature* creature = m_creature.Get();
    return creature ? creature->GetThread().GetInterval() : kDefaultTickInterval;
}

// Works from m_linked, not m_creature, because attaching can record a creature without linking to
// it.
void FlashLightScript::Unlink()
{
    Creature* linked = m_linked.Get();
    if (Thread* thread = GetThread(); linked && thread) {
        thread->Unlink(linked->GetThread());
    }
    m_linked = nullptr;
}

void FlashLightScript::AttachToCreature(Creature* creature, int32_t fromBone, int32_t toBone,
                                        float offset)
{
    // Comes before the early return below, so a failed attachment leaves no link to the former
    // creature.
    Unlink();
    m_creature = creature;
    m_fromBone = fromBone;
    m_toBone = toBone;
    m_offset = offset;
    const NTModel* model = Find(s_flashlightModel, *this);
    ModelAttachment* attachment = model ? model->GetAttachment() : nullptr;
    // For a creature without a loaded model, the creature and bones stay recorded and ticks go on
    // placing the matrix; only the link is not made.
    if (!creature || !attachment || !attachment->GetModel()) {
        return;
    }
    Place();
    attachment->SetMatrix(m_matrix);
    if (Thread* thread = GetThread()) {
        thread->Link(creature->GetThread());
        m_linked = creature;
    }
}

void FlashLightScript::Move(int32_t fromBone, int32_t toBone, float offset)
{
    m_fromBone = fromBone;
    m_toBone = toBone;
    m_offset = offset;
    Place();
}

void FlashLightScript::Place()
{
    const Creature* creature = m_creature.Get();
    if (!creature) {
        m_matrix = g_identityMatrix;
        return;
    }
    const Vec4 from = creature->GetBonePosition(m_fromBone);
    Vec4 direction;
    // With one bone the matrix keeps that bone's full orientation, roll included; with two it is
    // built from the direction between them alone.
    if (m_toBone < 0) {
        m_matrix = creature->GetBoneMatrix(m_fromBone);
        direction = MatrixTransformDirection(m_matrix, kAxisX);
    } else {
        direction = Normalize(creature->GetBonePosition(m_toBone) - from);
        m_matrix = MatrixFromDirection(direction);
    }
    // The offset runs along the light, but the translation is added on the world's axes. From the
    // origin along x, an offset of 2 and a translation of (0, 0, 1) give (2, 0, 1).
    m_matrix.SetTranslation(from + direction * m_offset + AsDirection(s_translation.Get(*this)));
}

/// After its creature has moved.
bool FlashLightScript::Tick(float dt)
{
    if (Creature* creature = m_creature.Get()) {
        creature->GetThread().Sync();
    }
    Place();
    if (const NTModel* model = Find(s_flashlightModel, *this)) {
        if (ModelAttachment* attachment = model->GetAttachment()) {
            attachment->SetMatrix(m_matrix);
        }
    }
    return BaseScript::Tick(dt);
}

LightBeamScript::LightBeamScript(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    // The drawable is given the matrix's address once, so PlaceDrawable moves it by writing to
    // m_drawMatrix.
    m_drawable.SetTransform(&m_drawMatrix);
}

void LightBeamScript::Finalize()
{
    Unlink();
    m_drawable.GetAttr(false);
    // The drawable refers back to this script, so it must be out of the cells before the script
    // goes.
    m_drawable.RemoveFromCells();
    BaseScript::Finalize();
}

void LightBeamScript::Unlink()
{
    Creature* linked = m_linked.Get();
    if (Thread* thread = GetThread(); linked && thread) {
        thread->Unlink(linked->GetThread());
    }
    m_linked = nullptr;
}

float LightBeamScript::GetTickInterval() const
{
    return kBeamTickInterval;
}

Creature* LightBeamScript::GetCreature() const
{
    const WeakPtr<Creature>* creature = Find(s_attachCreature, *this);
    return creature ? creature->Get() : nullptr;
}

float LightBeamScript::GetFullLength() const
{
    return s_beamSegmentLength.Get(*this) * static_cast<float>(s_beamSegmentCount.Get(*this));
}

void LightBeamScript::AimFor(float length)
{
    const Creature* creature = GetCreature();
    if (!creature) {
        // Without a creature the beam is a unit length along x from the origin, whatever length
        // was asked for.
        m_start = kOrigin;
        m_direction = kAxisX;
        m_end = {1, 0, 0, 1};
        m_matrix = g_identityMatrix;
        return;
    }
    m_start = creature->GetBonePosition(s_aimFromBone.Get(*this));
    if (const int32_t toBone = s_aimToBone.Get(*this); toBone < 0) {
        m_matrix = creature->GetBoneMatrix(s_aimFromBone.Get(*this));
        m_direction = Normalize(MatrixTransformDirection(m_matrix, kAxisX));
    } else {
        m_direction = Normalize(creature->GetBonePosition(toBone) - m_start);
        m_matrix = MatrixFromDirection(m_direction);
    }
    // The offset shifts the whole beam and does not shorten it: from a bone at x 10 pointing along
    // x, an offset of 2 and a length of 100 run from 12 to 112.
    m_start = AsPoint(m_start + m_direction * s_startOffset.Get(*this));
    m_end = AsPoint(m_start + m_direction * length);
    // Set after the offset, so that points local to this matrix, such as the corners of the start
    // light, are measured from the beam's start.
    m_matrix.SetTranslation(m_start);
}

void LightBeamScript::PlaceDrawable(const Vec4& position, float radius)
{
    m_drawMatrix = MatrixTranslation(AsDirection(position));
    // Centred on the local origin because the matrix already carries the position.
    m_drawable.SetBounds(kOrigin, radius);
}

void LightBeamScript::CreatureAttached()
{
    Creature* creature = GetCreature();
    if (!creature) {
        return;
    }
    const float length = GetFullLength();
    AimFor(length);
    PlaceDrawable(m_start, length);
    m_drawable.GetAttr(false);
    m_drawable.GetAttr(true);
    m_drawable.PlaceInCells();
    // Drops the link to any former creature first, so that the thread is tied to one creature at a
    // time.
    Unlink();
    if (Thread* thread = GetThread()) {
        thread->Link(creature->GetThread());
        m_linked = creature;
    }
}

void LightBeamScript::UpdatePlayerSensor(const PlayerSensorValue& sensor)
{
    m_sensor = sensor.GetNativeTarget();
}

/// After its creature has moved.
bool LightBeamScript::Tick(float dt)
{
    if (Creature* creature = GetCreature()) {
        creature->GetThread().Sync();
    }
    // Kept for ScrollTexture, since drawing is given no time step.
    m_lastStep = dt;
    AimFor(GetFullLength());
    // The translation shifts only the drawable; the cone's points still start at m_start. The
    // radius stays as it was set on attaching.
    PlaceDrawable(m_start + AsDirection(s_translation.Get(*this)), m_drawable.GetRadius());
    return BaseScript::Tick(dt);
}

void LightBeamScript::Drawable::Draw(int32_t frame)
{
    SetLastFrame(frame);
    m_owner.Draw();
}

Vec4 LightBeamScript::CutByWorld(const Creature& creature, float length) const
{
    constexpr float kLeastCosine = 0.001f;
    // A copy, because the ray cast moves it back to the hit while m_end keeps the full reach.
    Vec4 end = m_end;
    CollisionHit hit;
    if (!CollisionRayCast(m_start, end, creature.GetCollisionOwner(), &hit, CollisionFlag::kSolid,
                          ProbeMode::kSolid)) {
        return m_end;
    }
    // 1 when the light strikes the surface head on, near 0 when it grazes it; grazing hits are
    // left out below because the slope divides by this.
    const float cosine = Dot(hit.normal, -m_direction);
    if (s_penetrate.Get(*this) && cosine > kLeastCosine) {
        // The light's edge reaches into the surface as far as its radius there allows.
        const float radius =
            s_startRadius.Get(*this) +
            Distance(m_start, end) * std::tan(DegreesToRadians(s_beamAngle.Get(*this)));
        // The tangent of the angle between beam and normal. At 45 degrees it is 1, so a radius of
        // 10 carries the light 10 units further; at 60 degrees it is about 1.73, which gives about
        // 5.8.
        const float slope = SafeSqrt(1 - cosine * cosine) / cosine;
        end = AsPoint(end + m_direction * std::min(length, SafeDivide(radius, slope)));
    }
    return end;
}

void LightBeamScript::Draw()
{
    const Creature* creature = GetCreature();
    const int32_t segments = s_beamSegmentCount.Get(*this);
    const float segmentLength = s_beamSegmentLength.Get(*this);
    // A segment length above zero is also what lets the loop in DrawCone come to an end.
    if (!s_on.Get(*this) || !creature || segments <= 0 || segmentLength <= 0) {
        return;
    }
    const float length = GetFullLength();
    // Worked out again because the segment members may have changed since the last tick, and
    // before CutByWorld, which casts its ray to this point.
    m_end = AsPoint(m_start + m_direction * length);
    const Vec4 end = s_doCollision.Get(*this) ? CutByWorld(*creature, length) : m_end;
    m_visibleLength = Distance(m_start, end);
    // Done before the tests below, so the sensor's cone follows the light even when the divisions
    // or a lacking device stop the drawing.
    if (PlayerSensor* sensor = m_sensor.Get()) {
        sensor->SetCone(m_start, m_start + m_direction, m_visibleLength,
                        DegreesToRadians(s_beamAngle.Get(*this)), sensor->HasConeRayTest());
    }
    const auto divisions = static_cast<Divisions>(s_beamDivisions.Get(*this));
    // Checked here because DrawCone takes whatever is neither coarse nor medium as fine.
    if (divisions != Divisions::Coarse && divisions != Divisions::Medium &&
        divisions != Divisions::Fine) {
        return;
    }
    const View* view = GetMainView();
    // -1 when the beam points straight against the camera's forward axis, 0 when it is side on.
    // Without a view, 0 gives full alpha and no start light.
    const float facing = view ? Dot(m_direction, view->GetCamera()->GetForward()) : 0;
    if (!RenderDevice::Exists()) {
        return;
    }
    if (const NTTexture* texture = Find(s_beamTexture, *this); texture && texture->GetPixmap()) {
        ScrollTexture(facing);
    }
    if (s_useStartLight.Get(*this) && facing < 0) {
        DrawStartLight(facing);
    }
    DrawCone(divisions, facing);
}

float LightBeamScript::GetCameraFade(float facing) const
{
    if (facing >= 0) {
        return 1;
    }
    const float cosine = std::cos(DegreesToRadians(s_cameraFaceFadeAngle.Get(*this)));
    if (!(cosine < -facing)) {
        return 1;
    }
    // With a fade angle of 60 degrees the cosine is 0.5. A facing of -0.4 returned 1 above; -0.8
    // gives 0.2 / 0.5 = 0.4, and a fade stop of 0.25 lifts that to 0.4 + 0.6 * 0.25 = 0.55. At -1
    // just the stop is left.
    const float fade = SafeDivide(1 + facing, cosine);
    return fade + (1 - fade) * s_cameraFaceAlphaFadeStop.Get(*this);
}

/// The texture drifts across the beam as it turns from the camera, and along it as it faces it.
void LightBeamScript::ScrollTexture(float facing)
{
    constexpr float kRate = 0.075f;
    constexpr float kWrap = 4;
    const auto scroll = [&](float& offset, float share) {
        // Seen side on, u drifts by 0.075 a second and v by 0.015; the 0.2 keeps both moving at
        // any angle.
        offset += m_lastStep * kRate * (0.8f * share + 0.2f);
        if (offset >= kWrap) {
            // Taking off whole repeats causes no jump in a repeating texture. One subtraction is
            // enough for steps below about 53 seconds.
            offset -= kWrap;
        }
    };
    scroll(m_scrollU, 1 - std::abs(facing));
    scroll(m_scrollV, std::abs(facing));
}

void LightBeamScript::DrawStartLight(float facing)
{
    constexpr float kCloseFacing = -0.5f;
    float halfSize = s_startLightRadius.Get(*this);
    MaterialFlags blend = kGlowBlend;
    if (facing <= kCloseFacing) {
        // At a facing of -0.8, a radius of 10 and a scale of 3 give a half size of 24.
        halfSize *= -facing * s_startLightRadiusScale.Get(*this);
        blend = kBrightGlowBlend;
    }
    Vec4 colour = s_startLightColor.Get(*this);
    // Replaces the alpha of the member's colour: 0.3 at a facing of -0.1, and full from a third
    // onwards.
    colour.w = std::min(1.0f, -3 * facing);
    const uint32_t packed = PackColour(colour);
    const float along = s_startLightOffset.Get(*this);
    const struct {
        float side, up, u, v;
    } corners[] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    PrimitiveVertex vertices[std::size(corners)];
    for (size_t i = 0; i < std::size(corners); ++i) {
        // The quad lies across the beam, at a fixed distance along the matrix's x axis.
        const Vec4 local{along, corners[i].side * halfSize, corners[i].up * halfSize, 1};
        const Vec4 point = MatrixTransformPoint(m_matrix, local);
        vertices[i] = {point.x, point.y, point.z, packed, corners[i].u, corners[i].v, {}};
    }
    const NTTexture* texture = Find(s_startLightTexture, *this);
    const Pixmap* pixmap = texture ? texture->GetPixmap() : nullptr;
    RenderDevice::Get().DrawQuads(pixmap ? pixmap->GetTexture() : nullptr, vertices, 1, blend);
}

LightBeamScript::Ring LightBeamScript::RingAt(float distance, float fade) const
{
    const float length = GetFullLength();
    // Measured against the full length, not the visible one, so a wall cuts the colour gradient
    // off instead of squeezing it.
    const float share = SafeDivide(distance, length);
    Vec4 colour = Lerp(s_startColor.Get(*this), s_endColor.Get(*this), share);
    colour.w *= fade;
    // For a start radius of 2 and an angle of 30 degrees, the radius at distance 100 is 52. With
    // segments of 50 and a v step of 0.5, v there is 1 plus the scroll.
    return {.distance = distance,
            .radius = s_startRadius.Get(*this) +
                      distance * std::sin(DegreesToRadians(s_beamAngle.Get(*this))),
            .colour = colour,
            .v = SafeDivide(distance, s_beamSegmentLength.Get(*this)) * s_vSegmentInc.Get(*this) +
                 m_scrollV};
}

/// Four quarter shells, each a strip of quarter rings a segment apart, the last one where the
/// light ends.
void LightBeamScript::DrawCone(Divisions divisions, float facing)
{
    const Cut& cut = divisions == Divisions::Coarse   ? kCoarseCut
                     : divisions == Divisions::Medium ? kMediumCut
                                                      : kFineCut;
    const float fade = GetCameraFade(facing);
    const float segmentLength = s_beamSegmentLength.Get(*this);
    const NTTexture* texture = Find(s_beamTexture, *this);
    const Pixmap* pixmap = texture ? texture->GetPixmap() : nullptr;
    const MaterialFlags blend =
        s_briteBeam.Get(*this) ? Material::kAdditive : Material::kAlphaBlend;
    const Vec4 side = AsDirection(m_matrix[1]);
    const Vec4 up = AsDirection(m_matrix[2]);

    for (const Quarter& quarter : kQuarters) {
        const auto pointOf = [&](const Ring& ring, int k) {
            // Spreads the points evenly over a quarter turn: 4 points fall at 0, 30, 60 and 90
            // degrees.
            const float angle =
                kHalfPi * static_cast<float>(k) / static_cast<float>(cut.points - 1);
            const Vec4 centre = m_start + m_direction * ring.distance;
            const Vec4 point = centre + side * (quarter.side * std::cos(angle) * ring.radius) +
                               up * (quarter.up * std::sin(angle) * ring.radius);
            // A span may run backwards: in the second quarter the medium cut's point 1 gets 1 -
            // 0.25 * 0.33333, about 0.917, before the scroll.
            const float u = quarter.uFrom + (quarter.uTo - quarter.uFrom) * cut.u[k] + m_scrollU;
            return PrimitiveVertex{point.x, point.y, point.z, PackColour(ring.colour),
                                   u,       ring.v,  {}};
        };
        Ring near = RingAt(0, fade);
        // A visible length of 120 with segments of 50 puts rings at 50, 100 and 120. The last is
        // held at exactly the visible length, which ends the loop; a visible length of 0 draws
        // nothing.
        for (float distance = segmentLength; near.distance < m_visibleLength;
             distance += segmentLength) {
            const Ring far = RingAt(std::min(distance, m_visibleLength), fade);
            PrimitiveVertex vertices[kMostStripVertices];
            int count = 0;
            // Each gap between neighbouring points gives two triangles, so the coarse cut's 3
            // points make 12 vertices, passed on as 4 triangles.
            for (int k = 0; k + 1 < cut.points; ++k) {
                // The strip's order, near and far rings alternating, as triangles.
                const std::pair<const Ring*, int> corners[] = {{&near, k},     {&far, k},
                                                               {&near, k + 1}, {&far, k},
                                                               {&near, k + 1}, {&far, k + 1}};
                for (const auto& [ring, point] : corners) {
                    vertices[count++] = pointOf(*ring, point);
                }
            }
            RenderDevice::Get().DrawTriangles(pixmap ? pixmap->GetTexture() : nullptr, vertices,
                                              count / 3, blend);
            // The next strip starts from this very ring, so no gap opens between segments.
            near = far;
        }
    }
}

}  // namespace game
