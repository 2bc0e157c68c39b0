/*
 * Gives a creature its bodies in the collision system and answers questions about them. An adaptor
 * object stands between the two: the system asks it for matrices and motions, and it passes
 * contacts on to the creature. The queries about parts look at the first body and give an empty
 * answer when there is none. Velocities come from comparing an earlier matrix with the present
 * one.
 */
#include "collision/CollisionQueries.h"
#include "collision/CollisionSystem.h"
#include "core/math/Angle.h"
#include "core/math/Quat.h"
#include "core/time/FrameNumber.h"
#include "scene/Creature.h"
#include "scene/classes/EtpData.h"

// A creature's bodies in the collision system.

namespace qelScene {
namespace {

class CreatureCollisionOwner final : public CollisionOwner {
public:
    explicit CreatureCollisionOwner(Creature& creature) : m_creature(creature) {}

    Mat44 GetPartMatrix(int16_t bone) const override { return m_creature.GetBoneMatrix(bone); }

    BodyMotion GetMotion(PartBinding part, const Mat44& resolved, float dt) override
    {
        return m_creature.GetPartVelocity(part, resolved, dt);
    }

    void OnSolidContacts(const SolidContactReport& report) override
    {
        if (IsListening()) {
            m_creature.OnCollisionReport(report);
        }
    }

    void OnDetectorContacts(const ContactList& contacts) override
    {
        if (IsListening()) {
            m_creature.OnContactReport(contacts);
        }
    }

    CollisionOwnerKind GetKind() const override { return m_creature.GetKind(); }
    Creature* GetCreature() const override { return &m_creature; }

private:
    // OnCollisionReport and OnContactReport would still tell the mover of a contact that
    // SendMessage turns down, so contacts before the start or during dying are stopped here.
    bool IsListening() const
    {
        return m_creature.HasFlag(CreatureFlag::kStarted) &&
               !m_creature.HasFlag(CreatureFlag::kDying);
    }

    Creature& m_creature;
};

}  // namespace

bool Creature::HasOrdinaryCollision() const
{
    const CollisionModel* model = GetCollisionModel();
    // A model with nothing but the separate kind leaves 0 here and gets no bodies from
    // CreateBodies.
    return model && (model->GetKinds() & ~GeometryKind::kSeparate) != 0;
}

void Creature::CreateBodies()
{
    SetFlag(CreatureFlag::kProbeClone, HasClassFlag(EtpFlag::ProbeClone));
    // The owner is made even when no body follows: Hibernate hands it to the collision system
    // without asking whether there are bodies.
    m_collisionOwner.reset(new (AllocKind::CollMisc) CreatureCollisionOwner(*this));
    if (!HasOrdinaryCollision()) {
        return;
    }

    // The order of the tests matters: a class that is both static and an obstruction becomes
    // static, and one with none of these flags becomes a mover.
    CollideableMode mode = CollideableMode::Mover;
    if (HasClassFlag(EtpFlag::Static) || HasClassFlag(EtpFlag::NotDynamic)) {
        mode = CollideableMode::Static;
    } else if (HasClassFlag(EtpFlag::Obstruction)) {
        mode = CollideableMode::Obstruction;
    }
    CreateCollideables(m_collisionOwner.get(), GetCollisionModel(), mode, m_name,
                       {.makeProbeClone = HasFlag(CreatureFlag::kProbeClone),
                        .probeFlags = HasClassFlag(EtpFlag::Probed),
                        .stopOnContact = HasClassFlag(EtpFlag::StopOnContact)});
}

Collideable* Creature::GetFirstCollideable() const
{
    return m_collisionOwner ? m_collisionOwner->GetFirstCollideable() : nullptr;
}

const CollisionSphere* Creature::GetCollisionPart(uint32_t partId, Vec4& centre) const
{
    const Collideable* body = GetFirstCollideable();
    return body ? body->GetModel().FindPart(partId, GetAnimInst(), GetWorldMatrix(), centre)
                : nullptr;
}

bool Creature::GetCollisionPartBit(uint32_t partId) const
{
    const Collideable* body = GetFirstCollideable();
    return body && body->TestPartBit(partId);
}

void Creature::SetCollisionPartBit(uint32_t partId, bool clear)
{
    if (Collideable* body = GetFirstCollideable()) {
        clear ? body->ClearPartBit(partId) : body->SetPartBit(partId);
    }
}

BodyMotion Creature::GetPartVelocity(PartBinding part, const Mat44& previous, float dt) const
{
    // Creature::Update sets m_lastUpdateFrame before it checks the distance, so a creature skipped
    // for being far away still counts as updated. One that did not run in this frame reports no
    // motion.
    if (m_lastUpdateFrame != g_frameNumber) {
        return {};
    }
    return ComputeVelocity(previous, part.animated ? GetBoneMatrix(part.bone) : GetWorldMatrix(),
                           dt);
}

void Creature::DropToGround(float height)
{
    constexpr float kHeadroom = 12;
    Vec4 stop = m_position;
    // The sweep comes down from above to the creature's position, and stop then holds where it
    // ended. With a height of 10 it starts 22 above; if it stops 14 above, the creature ends up 4
    // higher. When nothing is hit, the creature stays where it is.
    if (CollisionSweepSphere(m_position + kAxisZ * (height + kHeadroom), stop, GetCollisionOwner(),
                             nullptr, CollisionFlag::kAll, ProbeMode::kSolid, height)) {
        SetTransform(stop - kAxisZ * height, m_rotation);
    }
}

BodyMotion ComputeVelocity(const Mat44& previous, const Mat44& current, float dt)
{
    // Below this, Euler angles are as good as an axis times its angle.
    constexpr float kSmallAngle = 0.03f;

    // previous * turn gives current, so this is the rotation made between the two.
    const Mat44 turn = MatrixInverse(previous) * current;
    Vec4 angles = MatrixToEuler(turn);
    if (std::max({std::fabs(angles.x), std::fabs(angles.y), std::fabs(angles.z)}) >= kSmallAngle) {
        auto [axis, angle] = MatrixToAxisAngle(turn);
        // Takes the short way round: a turn of 350 degrees counts as 10 degrees the other way.
        WrapAnglePi(angle);
        angles = Normalize(axis) * angle;
    }
    // Both parts are rates: 0.6 radians in a dt of 0.1 come out as 6 per second.
    return {SafeDivide(AsDirection(current.GetTranslation() - previous.GetTranslation()), dt),
            SafeDivide(angles, dt)};
}

}  // namespace qelScene
