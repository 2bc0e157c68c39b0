#include "scene/Creature.h"
#include "scene/components/FadeComponent.h"
#include "scene/components/Holders.h"
#include "scene/components/Records.h"
#include "scene/components/ShadowComponents.h"

// A creature's table of components. One leaves the table before it dies, so that its destructor
// finds the creature in order.

namespace qelScene {
namespace {

/// The flag that spares each update the search for a component of this kind; 0 for none.
constexpr uint32_t GetPresenceFlag(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Shadow:
        return CreatureFlag::kHasShadow;
    case ComponentKind::Mover:
        return CreatureFlag::kHasMover;
    case ComponentKind::Surround:
        return CreatureFlag::kHasSurround;
    case ComponentKind::Proximity:
        return CreatureFlag::kHasProximity;
    default:
        return 0;
    }
}

}  // namespace

CreatureComponent* Creature::GetComponent(ComponentKind kind) const
{
    const ComponentEntry* entry = std::ranges::find(m_components, kind, &ComponentEntry::kind);
    return entry != m_components.end() ? entry->component.get() : nullptr;
}

void Creature::SetComponent(ComponentKind kind, ComponentPtr component)
{
    SetFlag(GetPresenceFlag(kind), component != nullptr);
    ComponentEntry* entry = std::ranges::find(m_components, kind, &ComponentEntry::kind);
    if (entry == m_components.end()) {
        AddComponent(kind, std::move(component));
        return;
    }
    // The entry keeps its place, even for none; the one before dies once it is out of the table.
    const ComponentPtr replaced = std::exchange(entry->component, std::move(component));
}

void Creature::AddComponent(ComponentKind kind, ComponentPtr component)
{
    SetFlag(GetPresenceFlag(kind), component != nullptr);
    m_components.PushBack({kind, std::move(component)});
}

ComponentPtr Creature::RemoveComponent(ComponentKind kind)
{
    ComponentEntry* entry = std::ranges::find(m_components, kind, &ComponentEntry::kind);
    if (entry == m_components.end()) {
        return nullptr;
    }
    ComponentPtr component = std::move(entry->component);
    m_components.RemoveAt(static_cast<uint32_t>(entry - m_components.begin()));
    SetFlag(GetPresenceFlag(kind), false);
    return component;
}

void Creature::DestroyComponents()
{
    while (!m_components.IsEmpty()) {
        RemoveComponent(m_components.Front().kind);
    }
}

/// A fade or a highlight starts the thread, but not at once: an update without time would end a
/// highlight that starts from nothing.
void Creature::PrepareForComponent(ComponentKind kind, bool isSet)
{
    switch (kind) {
    case ComponentKind::Fade:
    case ComponentKind::Highlight:
        if (isSet) {
            GetThread().Start(StartMode::NextFrame);
        }
        break;
    case ComponentKind::Sound:
        if (auto* playing = GetComponent<SoundComponent>()) {
            playing->Stop();
        }
        break;
    default:
        break;
    }
}

bool Creature::NotifyPhysicsController(ProximityEntry& entry)
{
    auto* mover = GetComponent<MoverHolder>();
    return mover && mover->OnProximity(entry);
}

}  // namespace qelScene
