#pragma once

#include "game/creatures/Signals.h"

namespace game {

/// Finds the signal boxes, channels and groups by name, so that every script value of a name
/// shares one object. It keeps none alive: each takes its entry out as it dies.
class SignalManager {
public:
    /// At start-up; does nothing when it exists.
    static void Create();
    /// At shutdown. Objects that outlive it no longer touch it.
    static void Destroy();
    /// Null before `Create` and after `Destroy`.
    static SignalManager* Get() { return s_instance; }

    SignalboxObject* FindBox(const String& name) const { return Lookup(m_boxes, name); }
    RefPtr<SignalboxObject> CreateBox(const String& name);
    RefPtr<SignalboxObject> FindOrCreateBox(const String& name);

    SignalChannelObject* FindChannel(const Symbol& name) const { return Lookup(m_channels, name); }
    RefPtr<SignalChannelObject> CreateChannel(const Symbol& name);
    RefPtr<SignalChannelObject> FindOrCreateChannel(const Symbol& name);

    SignalGroupObject* FindGroup(const Symbol& name) const { return Lookup(m_groups, name); }
    RefPtr<SignalGroupObject> CreateGroup(const Symbol& name);
    RefPtr<SignalGroupObject> FindOrCreateGroup(const Symbol& name);

    void RemoveBox(SignalboxObject& box);
    void RemoveChannel(SignalChannelObject& channel);
    void RemoveGroup(SignalGroupObject& group);

    /// Appends every registered box.
    void CollectBoxes(Array<RefPtr<SignalboxObject>>& boxes) const;
    /// Takes the creature off every registered box, as before it is killed.
    void RemoveListenerEverywhere(const Creature* creature) const;

    /// Empties every box and forgets them all by name; they live on while values hold them.
    void ResetBoxes();
    /// The same for the channels' members, then the groups' channels.
    void ResetChannels();

private:
    SignalManager() = default;
    ~SignalManager();

    template <class MapType>
    static void UnregisterAll(MapType& map);

    static inline SignalManager* s_instance = nullptr;

    Map<String, SignalboxObject*> m_boxes;
    Map<Symbol, SignalChannelObject*> m_channels;
    Map<Symbol, SignalGroupObject*> m_groups;
};

/// Resets the signal registries, the first thing of a creature reset. Does nothing without them.
void ResetSignals();

}  // namespace game
