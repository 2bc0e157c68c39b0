/*
 * Delivers messages to a creature's behavior and script, and supplies a default for some of those
 * that neither takes. Contacts from the collision system come in here as messages too, and the
 * mover hears of them afterwards. Handlers may run scripts that let go of the creature, so code
 * that goes on after a message holds a reference to it. Sounds use the same path: a name may be
 * translated by a query message before it is looked up.
 */
#include "anim/AnimSeqHandle.h"
#include "qelSound/SoundDef.h"
#include "qelSound/SoundManager.h"
#include "scene/Creature.h"
#include "scene/CreatureMessage.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/Holders.h"
#include "scene/components/Records.h"
#include "scene/script/BaseCreatureScript.h"

// How messages reach a creature, and what the engine does with those that nobody takes.

namespace qelScene {
namespace {

/// Marks a sound's own name.
constexpr char kLiteralSoundMark = '$';

// A new fade or highlight begins at the tint the old one has reached, which avoids a jump. Without
// an old one it begins at an empty tint.
template <class Sequence>
Tint GetCurrentTint(const Creature& creature)
{
    const Sequence* sequence = creature.GetComponent<Sequence>();
    return sequence ? sequence->GetCurrent() : Tint{};
}

void StartFade(Creature& creature, const FadeMessage& fade)
{
    // The old component is read while the arguments are built, before SetComponent replaces it.
    creature.SetComponent(MakeComponent<FadeComponent>(
        fade.durations, fade.colours, GetCurrentTint<FadeComponent>(creature).colour, fade.end));
}

void StartHighlight(Creature& creature, const HiliteMessage& hilite)
{
    creature.SetComponent(MakeComponent<HighlightComponent>(
        hilite.durations, hilite.colours, hilite.values,
        GetCurrentTint<HighlightComponent>(creature), hilite.end));
}

void AcceptCollision(Creature& creature, const Mat44& resolved)
{
    // Names the base class on purpose: Creature::SetMatrix would also take the scale out of the
    // matrix, while here the creature's scale stays as it is.
    creature.SceneObject::SetMatrix(resolved);
    creature.SetPosition(resolved.GetTranslation());
    creature.SetRotation(MatrixToEuler(resolved));
}

bool SupplyAnimation(const Creature& creature, ExternAnimationMessage& request)
{
    const AnimationInst* animation = creature.GetAnimInst();
    if (animation) {
        request.answer = AnimSeqHandle::FromName(*animation, Symbol(request.name));
    }
    // True says that there was an animation to ask, not that the name was found.
    return animation != nullptr;
}

}  // namespace

bool Creature::SendMessage(CreatureMessage& message)
{
    // Before the start and while dying, messages are refused, and the caller sees them as
    // unhandled.
    if (!HasFlag(CreatureFlag::kStarted) || HasFlag(CreatureFlag::kDying)) {
        return false;
    }
    const RefPtr hold = this;
    // Runs before the handlers, so that they and Rebirth find the new birth data already stored.
    HandleEngineMessage(message);

    bool handled = m_behavior && !m_behavior->IsFinished() && m_behavior->HandleMessage(message);
    if (m_script) {
        // The script gets the message even when the behavior has taken it. Either of them can
        // suppress the default: a fade message that the script handles starts no FadeComponent.
        handled |= m_script->HandleMessage(message);
    }
    return handled || (!HasFlag(CreatureFlag::kDying) && HandleUnhandledMessage(message));
}

void Creature::HandleEngineMessage(CreatureMessage& message)
{
    if (const auto* birth = message.As<BirthDataMessage>(); birth && birth->replace) {
        m_introData = birth->data;
    }
}

bool Creature::HandleUnhandledMessage(CreatureMessage& message)
{
    switch (message.GetId()) {
    case MessageId::CollisionReport:
        // The cast is not checked for null, so a message with this id must be of this type; the
        // same goes for the cases below. A handler that takes the report decides for itself
        // whether the creature moves to the resolved matrix.
        AcceptCollision(*this, message.As<CollisionReportMessage>()->report.matrix);
        return true;
    case MessageId::SetHidden:
        SetHidden(message.As<SetHiddenMessage>()->hidden);
        return true;
    case MessageId::BirthData:
        Rebirth();
        return true;
    case MessageId::ExternAnimation:
        return SupplyAnimation(*this, *message.As<ExternAnimationMessage>());
    case MessageId::Fade:
        StartFade(*this, *message.As<FadeMessage>());
        return true;
    case MessageId::Hilite:
        StartHighlight(*this, *message.As<HiliteMessage>());
        return true;
    default:
        return false;
    }
}

bool Creature::Notify(uint32_t value)
{
    return SendMessage(NotifyMessage(value));
}

void Creature::OnCollisionReport(const SolidContactReport& report)
{
    const RefPtr hold = this;
    SendMessage(CollisionReportMessage(report));
    // Looked up after the message, because a handler may have replaced or removed the mover. It is
    // told of the first contact alone.
    auto* mover = GetComponent<MoverHolder>();
    if (mover && report.contacts && !report.contacts->IsEmpty()) {
        mover->OnSolidContact(report.contacts->Front());
    }
}

void Creature::OnContactReport(const ContactList& contacts)
{
    const RefPtr hold = this;
    SendMessage(ContactReportMessage(contacts));
    auto* mover = GetComponent<MoverHolder>();
    if (mover && !contacts.IsEmpty()) {
        mover->OnDetectorContact(contacts.Front());
    }
}

void Creature::PlaySound(const String& name, bool force)
{
    const auto* playing = GetComponent<SoundComponent>();
    if (name.IsEmpty() || (playing && playing->IsPlaying() && !force)) {
        return;
    }
    const RefPtr hold = this;
    // The old sound goes before the new name is looked up, so a forced call with an unknown name
    // still ends it.
    SetComponent<SoundComponent>(nullptr);

    SoundDef* sound = SoundManager::Get().FindSound(Symbol(TranslateSoundName(name)));
    SoundInst* instance = sound ? sound->CreateInstance() : nullptr;
    if (!instance) {
        return;
    }
    instance->SetPosition(m_position);
    instance->Start();
    // Stored before the message below, so that its handlers already find the sound on the
    // creature.
    SetComponent(MakeComponent<SoundComponent>(*instance));
    if (instance->AsLipStreamInst()) {
        SendMessage(SoundStartedMessage(instance));
    }
}

/// Empty when nobody knows the name.
String Creature::TranslateSoundName(const String& name)
{
    // "$door" gives "door" without asking anyone, while "door" goes out as a query. Reading the
    // first character needs a name that is not empty, which PlaySound has checked.
    if (name[0] == kLiteralSoundMark) {
        return name.Substr(1);
    }
    SoundNameQueryMessage query(name);
    return SendMessage(query) ? query.answer : String();
}

}  // namespace qelScene
