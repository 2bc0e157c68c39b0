/*
 * Binds the natives of three signalling value types: boxes, channels and groups. No events or
 * members are registered, so scripts work with these values through native calls alone. Most rows
 * point straight at a method; sendtocreature goes through a local wrapper.
 */
#include "game/bindings/creatures/SignalBindings.h"

#include "scene/script/BaseCreatureScript.h"

namespace game {
namespace {

/// The creature is not looked at: the box's own listeners hear it, even when it is missing.
void Native_sendtocreature(Signalbox& box, Creature*, int32_t value)
{
    box.Send(value);
}

}  // namespace

void SignalboxDescriptor::Describe(Binder& bind) const
{
    bind.Native<&Signalbox::Listen>("listen");
    bind.Native<&Signalbox::AttachListener>("attachlistener");
    bind.Native<&Signalbox::SetName>("setname");
    bind.Native<&Signalbox::SendTo>("sendto");
    // Guard::None is given only here, because the wrapper has to run even when the creature is
    // missing. That works since it never touches the pointer.
    bind.Native<&Native_sendtocreature, Guard::None>("sendtocreature");
    bind.Native<&Signalbox::BroadcastToListeners>("broadcasttolisteners");
    bind.Native<&Signalbox::GetId>("getid");
}

void SignalChannelDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SignalChannel::SetName>("setname");
    bind.Native<&SignalChannel::GetName>("getname");
    bind.Native<&SignalChannel::ReceiveOwnMessages>("receiveownmessages");
    bind.Native<&SignalChannel::Broadcast>("broadcast");
    bind.Native<&SignalChannel::BroadcastRange>("broadcastrange");
    // The group side has a matching native, addsignalchannel, so a channel and a group can be
    // joined from either type.
    bind.Native<&SignalChannel::AddToGroup>("addtogroup");
    bind.Native<&SignalChannel::GetId>("getid");
    bind.Native<&SignalChannel::GetLastSendCreature>("getlastsendcreature");
}

void SignalGroupDescriptor::Describe(Binder& bind) const
{
    bind.Native<&SignalGroup::SetName>("setname");
    bind.Native<&SignalGroup::AddSignalChannel>("addsignalchannel");
    bind.Native<&SignalGroup::Broadcast>("broadcast");
    bind.Native<&SignalGroup::GetId>("getid");
}

}  // namespace game
