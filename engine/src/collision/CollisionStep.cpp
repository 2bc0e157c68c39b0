/*
 * Moves the dynamic bodies through one frame and tells owners what was touched. `Run` gathers the
 * motions, files detector impacts without any response, and then works through solid impacts in
 * order of time: advance to the earliest, file it, change the motions of its bodies and test those
 * again for the time left. Both phases share `m_impacts`, so each has to leave it empty. Contacts
 * wait in two mails until the bodies have ended their step, because the owners' callbacks may
 * create and destroy bodies.
 */
#include "collision/CollisionStep.h"

#include "collision/BodyTests.h"
#include "collision/CollisionSystem.h"

namespace qelScene {
namespace {

/// A part whose bone index has none of these bits is on the root.
constexpr uint16_t kBoneIndexBits = 0x8fff;

bool CanCollide(const Collideable& a, const Collideable& b, uint32_t mode)
{
    // One side's mask is enough for the pair to meet: flags 01 on a and mask 01 on b will do, even
    // if a's own mask is 0. Likewise one side's user word is enough to part them in solid mode.
    const bool categoriesMeet = (a.GetFlags() & b.GetMask()) || (b.GetFlags() & a.GetMask());
    const bool oneIgnores = (a.GetFlags() & b.GetUserWord()) || (b.GetFlags() & a.GetUserWord());
    return b.CanBeHit() && categoriesMeet && !(mode == ProbeMode::kSolid && oneIgnores) &&
           PassesKindGate(mode, a.GetModel().GetKinds(), b.GetModel().GetKinds());
}

bool HasChanged(const BodyMotion& before, const BodyMotion& after)
{
    return !VectorIsNearZero(after.velocity - before.velocity) ||
           !VectorIsNearZero(after.angularVelocity - before.angularVelocity);
}

/// Of two bodies that go the same way along the normal, the one behind may follow at the speed of
/// the slower. Returns that speed, towards b.
float GetSharedSpeed(const Collideable& a, const Collideable& b, const Vec4& normal)
{
    const float speedA = Dot(a.GetVelocity(), normal);
    const float speedB = Dot(b.GetVelocity(), normal);
    // The normal points towards a, so -5 for a and -2 for b is a chase towards b, and gives 2.
    // With -5 and 3 they meet head on, and there is no speed to share.
    if ((-speedA >= 0.0f) == (speedB >= 0.0f)) {
        return 0.0f;
    }
    return -(std::abs(speedA) < std::abs(speedB) ? speedA : speedB);
}

/// Takes a sphere that has been found inside a face out of it along the normal. The small moves
/// that keep a body's gap from what it touches go where no sweep looks, and a body held in a
/// corner would otherwise sink into a wall by them, frame after frame, until it went through.
void LeaveFace(const ImpactRecord& impact)
{
    // Written as a negation so that a NaN overlap returns here too.
    if (!(impact.overlap > 0.0f)) {
        return;
    }
    // The side without the face is the one that moves: a along the normal, or a dynamic b against
    // it. If neither side has a face, nothing shifts.
    if (impact.b.face) {
        impact.a.body->AsDynamic()->Shift(impact.normal * impact.overlap);
    } else if (DynamicCollideable* sphereSide = impact.b.body->AsDynamic();
               sphereSide && impact.a.face) {
        sphereSide->Shift(-impact.normal * impact.overlap);
    }
}

/// Makes both bodies slide along the impact's plane. If that changes nothing, both stop.
void Respond(const ImpactRecord& impact)
{
    // Side a must be dynamic, and is used unchecked; only b may be static.
    DynamicCollideable& a = *impact.a.body->AsDynamic();
    Collideable& b = *impact.b.body;
    DynamicCollideable* dynamicB = b.AsDynamic();
    const BodyMotion motionA = a.GetMotion();
    const BodyMotion motionB = b.GetMotion();

    const float shared = dynamicB ? GetSharedSpeed(a, b, impact.normal) : 0.0f;
    // Each body gets the normal that points to itself. A shared speed of 2 becomes 2 plus its
    // allowance for a, and -2 plus its allowance for b.
    a.AddContact({impact.normal, shared + impact.a.allowance});
    a.ClampSleep();
    if (dynamicB) {
        dynamicB->AddContact({-impact.normal, -shared + impact.b.allowance});
        dynamicB->ClampSleep();
    }

    // With unchanged motions the next test could find the same impact again, and use up the passes
    // without getting anywhere.
    if (!HasChanged(motionA, a.GetMotion()) && !HasChanged(motionB, b.GetMotion())) {
        a.ResetMotion();
        b.ResetMotion();
    }
}

SolidContactReport MakeReport(const CollisionOwner& owner, const ContactList& contacts)
{
    const Collideable& body = *owner.GetFirstCollideable();
    SolidContactReport report = {body.GetResolvedTransform(), body.GetVelocity(),
                                 body.GetAngularVelocity(), &contacts};
    // A bone of 0x1000 has none of the bits, so nothing is shifted. 0xffff does pass, but as -1 it
    // names the root, so its offset is zero.
    if (const uint16_t bone = body.GetModel().GetBinding().bone; bone & kBoneIndexBits) {
        // The body sits at its part, but the report speaks of the root. With the root at 10, the
        // bone at 12 and the body at 13, it says 11. Only the position is shifted; the rotation
        // stays the body's.
        const Vec4 toRoot = owner.GetPartMatrix(CollisionOwner::kRootBone).GetTranslation() -
                            owner.GetPartMatrix(static_cast<int16_t>(bone)).GetTranslation();
        report.matrix.SetTranslation(report.matrix.GetTranslation() + toRoot);
    }
    return report;
}

}  // namespace

void ContactMail::FileForA(const ImpactRecord& impact)
{
    // The impact's normal points towards a, so it is reversed to make a's own side face outwards.
    File(impact.a, impact.b, -impact.normal);
}

void ContactMail::FileForB(const ImpactRecord& impact)
{
    File(impact.b, impact.a, impact.normal);
}

void ContactMail::File(const ImpactSide& self, const ImpactSide& other, const Vec4& normal)
{
    CollisionOwner* owner = self.body->GetOwner();
    const std::span<Box> boxes = GetBoxesInUse();
    const size_t index = std::ranges::find(boxes, owner, &Box::owner) - boxes.begin();
    if (index == m_boxesInUse) {
        // Boxes beyond the count in use are taken over before new ones are made. With 2 in use of
        // 5, the count becomes 3 and box 2 is reused, hence the clearing below; with 5 of 5, one
        // is added.
        Box& box = ++m_boxesInUse > m_boxes.GetCount() ? m_boxes.EmplaceBack() : m_boxes[index];
        box.owner = owner;
        box.contacts.Clear();
    }
    // Indexes `m_boxes` afresh, since adding a box may have moved the storage under `boxes`.
    m_boxes[index].contacts.PushBack(
        {ContactSide::From(self, normal), ContactSide::From(other, -normal)});
}

void ContactMail::Forget(const CollisionOwner& owner)
{
    // Blanks entries instead of removing them, so that no box or contact changes place, even
    // during a delivery. A contact's other side keeps just its normal.
    for (Box& box : GetBoxesInUse()) {
        if (box.owner == &owner) {
            box.owner = nullptr;
        }
        for (CollisionContact& contact : box.contacts) {
            if (contact.other.owner == &owner) {
                contact.other = {.normal = contact.other.normal};
            }
        }
    }
}

void CollisionStep::Run(float dt)
{
    m_time = 0.0f;
    m_endTime = dt;
    GatherMotion();
    CollideDetectors();
    CollideSolid();
    for (DynamicCollideable* body : m_moved) {
        body->EndStep();
    }
    // Emptied before delivery, as a callback may destroy a body that the list points to.
    m_moved.Clear();
    Deliver();
}

void CollisionStep::Forget(const CollisionOwner& owner)
{
    m_detectorMail.Forget(owner);
    m_solidMail.Forget(owner);
}

void CollisionStep::GatherMotion()
{
    for (DynamicCollideable* body : m_system.GetDynamicBodies()) {
        body->BeginStep(m_endTime);
        if (!body->IsResting()) {
            m_moved.PushBack(body);
        }
    }
    // A loop of its own, so that no box is swept before all bodies have begun the step.
    for (DynamicCollideable* body : m_moved) {
        m_system.GetExtents().SweepBox(*body, m_endTime);
    }
}

void CollisionStep::CollideDetectors()
{
    // Uses the motions from the start of the frame, so a detector can report a touch that a solid
    // impact then prevents.
    CheckCollisions(m_moved, ProbeMode::kDetector);
    for (const ImpactRecord& impact : m_impacts) {
        m_detectorMail.FileForA(impact);
        m_detectorMail.FileForB(impact);
    }
    m_impacts.Clear();
}

void CollisionStep::CollideSolid()
{
    CheckCollisions(m_moved, ProbeMode::kSolid);
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (m_impacts.IsEmpty()) {
            AdvanceTo(m_endTime, nullptr);
            return;
        }
        // A copy, because `Resolve` removes this very impact from the list.
        const ImpactRecord impact = *std::ranges::min_element(m_impacts, {}, &ImpactRecord::time);
        AdvanceTo(impact.time, &impact);
        Resolve(impact);
    }
    // Out of passes, the bodies stay where the last impact left them. The remaining impacts are
    // dropped so that the next step does not begin with them.
    m_impacts.Clear();
}

/// Gathers the bodies' impacts over the rest of the frame, testing each pair once.
void CollisionStep::CheckCollisions(std::span<DynamicCollideable* const> bodies, uint32_t mode)
{
    // Marks for all bodies come before any check. Two of these bodies share a pair as twins, and
    // marking the second after checking the first would test it twice.
    for (DynamicCollideable* body : bodies) {
        body->ClampSleep();
        CollisionSystem::MarkPairs(*body);
    }
    for (DynamicCollideable* body : bodies) {
        if (TakesPartIn(mode, body->GetModel().GetKinds())) {
            CheckBody(*body, mode);
        }
    }
}

void CollisionStep::CheckBody(DynamicCollideable& body, uint32_t mode)
{
    // Also for a body that has just come to rest, as others may now run into it.
    for (PairRecord* pair = body.GetPairs(); pair; pair = pair->next) {
        if (std::exchange(pair->marked, false)) {
            pair->twin->marked = false;
            CheckPair(body, *pair->other, mode);
        }
    }
    if (!body.IsResting() && m_system.HasStaticTrees()) {
        const Box3 sweep = ExtentsLists::GetSweptBounds(body, m_endTime - m_time);
        m_system.AnyStaticBodyNear(sweep, [&](Collideable& other) {
            CheckPair(body, other, mode);
            return false;
        });
    }
}

void CollisionStep::CheckPair(DynamicCollideable& a, Collideable& b, uint32_t mode)
{
    ImpactRecord impact;
    if (CanCollide(a, b, mode) && !(a.GetMotion().IsStill() && b.GetMotion().IsStill()) &&
        PairTest(a, b, impact, {mode}, m_endTime - m_time)) {
        // The test counts from now, the list from the start of the frame, which keeps impacts of
        // different passes comparable: 0.25 found at 0.5 is stored as 0.75.
        impact.time += m_time;
        m_impacts.PushBack(impact);
    }
}

void CollisionStep::AdvanceTo(float time, const ImpactRecord* impact)
{
    const float step = time - m_time;
    // Leaves `m_time` alone as well, so the skipped sliver is made up by the next longer advance.
    if (step < kShortestAdvance) {
        return;
    }
    const ImpactRecord ahead = impact ? *impact : ImpactRecord();
    const Vec4 normalOfB = -ahead.normal;
    for (DynamicCollideable* body : m_moved) {
        if (!body->IsResting()) {
            body->Advance(step, body == ahead.a.body   ? &ahead.normal
                                : body == ahead.b.body ? &normalOfB
                                                       : nullptr);
        }
    }
    m_time = time;
}

/// Changes the bodies' motions, and replaces the impacts that were found for the old ones.
void CollisionStep::Resolve(const ImpactRecord& impact)
{
    DynamicCollideable* const both[] = {impact.a.body->AsDynamic(), impact.b.body->AsDynamic()};
    const auto changed = std::span(both).first(both[1] ? 2 : 1);

    // Filed before the motions change, so that the contact is made from the bodies as they met.
    m_solidMail.FileForA(impact);
    if (both[1]) {
        m_solidMail.FileForB(impact);
    }
    if (impact.kind == ImpactKind::Jammed) {
        impact.a.body->ResetMotion();
        impact.b.body->ResetMotion();
    } else {
        LeaveFace(impact);
        Respond(impact);
    }

    for (DynamicCollideable* body : changed) {
        m_system.GetExtents().SweepBox(*body, m_endTime - m_time);
        // Other bodies' impacts still hold, as their motions and times are unchanged. After a hit
        // of a and b, one of b and c is dropped and looked for again, while one of c and d stays.
        m_impacts.RemoveIf([body](const ImpactRecord& other) {
            return other.a.body == body || other.b.body == body;
        });
    }
    CheckCollisions(changed, ProbeMode::kSolid);
}

void CollisionStep::Deliver()
{
    m_detectorMail.DeliverAll([](CollisionOwner& owner, const ContactList& contacts) {
        owner.OnDetectorContacts(contacts);
    });
    m_solidMail.DeliverAll([](CollisionOwner& owner, const ContactList& contacts) {
        // The report is made at delivery, so it gives the body's state after the step and not at
        // the impact.
        owner.OnSolidContacts(MakeReport(owner, contacts));
    });
}

}  // namespace qelScene
