/*
 * Routes the engine's messages to virtual handlers through a table indexed by message number.
 * `InitCreatureMessageTable` fills the table; until then each slot is null and `HandleMessage`
 * reports messages as not handled. A derived behaviour only overrides the handlers it needs, as
 * the calls are virtual.
 */
#include "scene/behavior/CreatureBehavior.h"

#include <array>

namespace qelScene {
namespace {

// `SoundStarted` must stay the highest number that is routed. A message added above it needs this
// bound raised.
constexpr uint32_t kMessageCount = GetMessageNumber(MessageId::SoundStarted) + 1;

constinit std::array<CreatureMessageForwarder, kMessageCount> s_forwarders{};

// Deduces the payload type from the handler's signature. The cast is unchecked, so an id must be
// paired with a handler that takes the type its messages really have.
template <class Message>
Message& PayloadOf(bool (CreatureBehavior::*)(Message&), CreatureMessage& message)
{
    return static_cast<Message&>(message);
}

// The handler is a template argument, so the lambda captures nothing and converts to a plain
// function pointer.
template <auto kHandler>
void Route(MessageId id)
{
    RegisterCreatureMessageHandler(id, [](CreatureBehavior& behavior, CreatureMessage& message) {
        return (behavior.*kHandler)(PayloadOf(kHandler, message));
    });
}

}  // namespace

bool CreatureBehavior::HandleMessage(CreatureMessage& message)
{
    const uint32_t number = GetMessageNumber(message.GetId());
    // The number is tested against the table's size before it is used as an index.
    if (!message.IsEngineMessage() || number >= kMessageCount || !s_forwarders[number]) {
        return false;
    }
    return s_forwarders[number](*this, message);
}

void RegisterCreatureMessageHandler(MessageId id, CreatureMessageForwarder forwarder)
{
    assert(GetMessageNumber(id) < kMessageCount);
    // A second registration for the same id replaces the first.
    s_forwarders[GetMessageNumber(id)] = forwarder;
}

void InitCreatureMessageTable()
{
    using enum MessageId;
    Route<&CreatureBehavior::OnNotify>(Notify);
    Route<&CreatureBehavior::OnMessage40001>(Message40001);
    Route<&CreatureBehavior::OnMessage40002>(Message40002);
    Route<&CreatureBehavior::OnCollisionReport>(CollisionReport);
    Route<&CreatureBehavior::OnContactReport>(ContactReport);
    Route<&CreatureBehavior::OnMessage40005>(Message40005);
    Route<&CreatureBehavior::OnSoundNameQuery>(SoundNameQuery);
    Route<&CreatureBehavior::OnPlanQuery>(PlanQuery);
    Route<&CreatureBehavior::OnMessage40009>(SetHidden);
    Route<&CreatureBehavior::OnBirthData>(BirthData);
    Route<&CreatureBehavior::OnResetDone>(ResetDone);
    Route<&CreatureBehavior::OnUnhibernate>(Unhibernate);
    Route<&CreatureBehavior::OnHibernate>(Hibernate);
    Route<&CreatureBehavior::OnResetStart>(ResetStart);
    Route<&CreatureBehavior::OnRegionChange>(RegionChange);
    Route<&CreatureBehavior::OnExternAnimation>(ExternAnimation);
    Route<&CreatureBehavior::OnResetCleared>(ResetCleared);
    Route<&CreatureBehavior::OnFade>(Fade);
    Route<&CreatureBehavior::OnHilite>(Hilite);
    Route<&CreatureBehavior::OnScreenCut>(ScreenCut);
    Route<&CreatureBehavior::OnSoundStarted>(SoundStarted);
}

}  // namespace qelScene
