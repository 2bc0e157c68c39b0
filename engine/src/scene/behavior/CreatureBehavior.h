#pragma once

#include "scene/CreatureMessage.h"
#include "scene/behavior/Behavior.h"

namespace qelScene {

/// The base of every actor's behaviour. It has a handler for each of the engine's messages, which
/// returns whether it has handled it.
class CreatureBehavior : public Behavior {
public:
    bool HandleMessage(CreatureMessage& message) override;

    virtual bool OnCollisionReport(CollisionReportMessage&) { return false; }
    virtual bool OnBirthData(BirthDataMessage&) { return false; }
    virtual bool OnContactReport(ContactReportMessage&) { return false; }
    virtual bool OnMessage40002(CreatureMessage&) { return false; }
    virtual bool OnNotify(NotifyMessage&) { return false; }
    virtual bool OnMessage40001(CreatureMessage&) { return false; }
    /// The payload is the planner's.
    virtual bool OnPlanQuery(CreatureMessage&) { return false; }
    virtual bool OnExternAnimation(ExternAnimationMessage&) { return false; }
    virtual bool OnSoundNameQuery(SoundNameQueryMessage&) { return false; }
    virtual bool OnResetStart(CreatureMessage&) { return false; }
    virtual bool OnResetCleared(CreatureMessage&) { return false; }
    virtual bool OnResetDone(CreatureMessage&) { return false; }
    virtual bool OnScreenCut(ScreenCutMessage&) { return false; }
    virtual bool OnMessage40009(SetHiddenMessage&) { return false; }
    virtual bool OnHibernate(CreatureMessage&) { return false; }
    virtual bool OnUnhibernate(CreatureMessage&) { return false; }
    virtual bool OnMessage40005(CreatureMessage&) { return false; }
    virtual bool OnRegionChange(RegionChangeMessage&) { return false; }
    virtual bool OnFade(FadeMessage&) { return false; }
    virtual bool OnHilite(HiliteMessage&) { return false; }
    virtual bool OnSoundStarted(SoundStartedMessage&) { return false; }
};

using CreatureMessageForwarder = bool (*)(CreatureBehavior& behavior, CreatureMessage& message);

/// For one of the engine's messages.
void RegisterCreatureMessageHandler(MessageId id, CreatureMessageForwarder forwarder);

/// Leads each of the engine's messages to its handler.
void InitCreatureMessageTable();

}  // namespace qelScene
