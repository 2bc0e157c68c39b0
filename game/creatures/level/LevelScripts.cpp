/*
 * Moves riders along conveyor splines, ties winds to their splines, and reports creatures that
 * touch a face. The casts from script objects to native classes go through one type check. The
 * face keeps a list of recent crossers: contacts add to it and start the thread, ticks age it, and
 * an empty list means that no more ticks are wanted.
 */
#include "game/creatures/level/LevelScripts.h"

#include "collision/CollisionOwner.h"
#include "core/tasks/TimeGroup.h"
#include "game/app/math/CreatureQueries.h"
#include "game/creatures/senses/DetectorVisibility.h"
#include "scene/Creature.h"
#include "scene/CreatureMessage.h"
#include "script/NativeTypeDescriptor.h"
#include "script/binding/BoundDescriptor.h"
#include "world/splines/Spline.h"

namespace game {
namespace {

const Symbol kBaseConveyorScript = "baseconveyorscript"_sym;
const Symbol kBaseWindScript = "basewindscript"_sym;

/// Whether that native type made the object: a package may declare a plain script class of the
/// type's name, whose objects have its members but are not of its native class.
bool IsOfNativeType(const ScriptObject& object, const Symbol& typeKey)
{
    const NativeTypeDescriptor* type = object.GetClass()->GetDescriptor();
    return object.IsA(typeKey) && type && type->GetClassName().key == typeKey;
}

}  // namespace

BaseConveyorScript* BaseConveyorScript::From(ScriptObject* object)
{
    return object && IsOfNativeType(*object, kBaseConveyorScript)
               ? static_cast<BaseConveyorScript*>(object)
               : nullptr;
}

void BaseConveyorScript::StartObject()
{
    if (const Creature* creature = GetCreature(); !m_spline && creature) {
        m_spline = FindSplineByModelProperty(creature->GetCollisionModel(), Symbol(kSplineKey));
    }
    CreatureScript::StartObject();
}

void BaseConveyorScript::MoveAlongSpline(const Vec4& position, Vec4& movedPosition,
                                         const Vec4& rotation, Vec4& movedRotation, float dt) const
{
    movedRotation = rotation;
    if (!m_spline) {
        movedPosition = position;
        return;
    }
    // Only the direction is taken from the spline, so the rider keeps its distance from it instead
    // of being pulled onto it. With a direction of length 1, a speed of 4 and a dt of 0.5 it moves
    // 2 units.
    const SplineNearest nearest = m_spline->FindNearest(position);
    movedPosition = AsPoint(position + AsDirection(nearest.direction) * (s_speed.Get(*this) * dt));
}

BaseWindScript::BaseWindScript(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    // Read once here: changing the member later does not move the wind to another spline.
    m_spline = FindSpline(s_spline.Get(*this));
}

BaseWindScript* BaseWindScript::New(const Symbol& className, const Symbol& packageName)
{
    ScriptObject* object = NewObjectOfType("basewindscript", "native", className, packageName);
    if (object && !IsOfNativeType(*object, kBaseWindScript)) {
        // Nothing holds it, so the collector takes it.
        return nullptr;
    }
    return static_cast<BaseWindScript*>(object);
}

bool SignalFaceScript::Tick(float dt)
{
    Age(dt);
    Update(dt);
    return false;
}

/// Forgets those whose timeout has passed; the order of the rest does not matter.
void SignalFaceScript::Age(float dt)
{
    const float timeout = s_rehitTimeout.Get(*this);
    // Going backwards, the entry that fills a removed slot has already been aged, so none is
    // skipped or aged twice. The test comes before the decrement, so the unsigned index ends at 0
    // without wrapping.
    for (uint32_t i = m_crossers.GetCount(); i-- > 0;) {
        m_crossers[i].seconds += dt;
        if (m_crossers[i].seconds > timeout) {
            m_crossers.RemoveAtUnordered(i);
        }
    }
}

bool SignalFaceScript::HasCrossedLately(const Creature* creature) const
{
    const float timeout = s_rehitTimeout.Get(*this);
    for (const Crosser& crosser : m_crossers) {
        // An entry at exactly the timeout still counts, which matches the strict comparison in
        // Age. Entries whose creature is gone match no live creature and simply age out.
        if (crosser.creature.Get() == creature && crosser.seconds <= timeout) {
            return true;
        }
    }
    return false;
}

bool SignalFaceScript::HandleMessage(CreatureMessage& message)
{
    switch (message.GetId()) {
    case MessageId::ContactReport:
        OnContacts(static_cast<ContactReportMessage&>(message).contacts);
        return true;
    case MessageId::ResetCleared:
        // Leaves the switch instead of returning, so that the base class handles the reset too;
        // contact reports stop here.
        m_crossers.Clear();
        break;
    default:
        break;
    }
    return CreatureScript::HandleMessage(message);
}

void SignalFaceScript::OnContacts(const ContactList& contacts)
{
    const GCPin pin(this);
    for (const CollisionContact& contact : contacts) {
        // The script may be told of a creature that its event destroys.
        const RefPtr<Creature> creature = CollideableToCreature(contact.other.owner);
        if (!creature || HasCrossedLately(creature.Get())) {
            continue;
        }
        if (GetDetectorVisibility(creature.Get()) & DetectorVisibility::kHero) {
            Send_onplayercrossed(*this, creature.Get());
        } else {
            Send_oncreaturecrossed(*this, creature.Get());
        }
        // Added at once, so further contacts of the same creature in this list are skipped and it
        // is reported once.
        m_crossers.PushBack({creature.Get(), 0});
        // The list is no longer empty, so ticks are wanted again; without them no entry would ever
        // age.
        if (Thread* thread = GetThread()) {
            thread->Start(StartMode::NextFrame);
        }
    }
}

NodePlacer::NodePlacer(ScriptClass* scriptClass) : BaseScript(scriptClass)
{
    SetTimeScaleGroup(TimeGroups::Get().GetEdit());
}

}  // namespace game
