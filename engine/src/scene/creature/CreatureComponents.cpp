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
    RemoveComponent(kind);
    if (component) {
        AddComponent(kind, std::move(component));
    }
}

void Creature::AddComponent(ComponentKind kind, ComponentPtr component)
{
    m_components.PushBack({kind, std::move(component)});
    SetFlag(GetPresenceFlag(kind), true);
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

void Creature::SetComponent0(std::unique_ptr<ShadowComponent> shadow)
{
    SetComponent(ComponentKind::Shadow, std::move(shadow));
}

void Creature::SetFadeComponent(std::unique_ptr<FadeComponent> fade)
{
    SetTimedComponent(ComponentKind::Fade, std::move(fade));
}

void Creature::SetHighlightComponent(std::unique_ptr<HighlightComponent> highlight)
{
    SetTimedComponent(ComponentKind::Highlight, std::move(highlight));
}

/// Not at once: an update without time would end a highlight that starts from nothing.
void Creature::SetTimedComponent(ComponentKind kind, ComponentPtr component)
{
    if (component) {
        GetThread().Start(StartMode::NextFrame);
    }
    SetComponent(kind, std::move(component));
}

void Creature::SetPhysicsController(std::unique_ptr<MoverHolder> mover)
{
    SetComponent(ComponentKind::Mover, std::move(mover));
}

void Creature::SetSurroundComponent(std::unique_ptr<SurroundHolder> surround)
{
    SetComponent(ComponentKind::Surround, std::move(surround));
}

void Creature::SetProximityComponent(std::unique_ptr<ProximityHolder> proximity)
{
    SetComponent(ComponentKind::Proximity, std::move(proximity));
}

void Creature::SetSoundComponent(std::unique_ptr<SoundComponent> sound)
{
    if (auto* playing = GetComponent<SoundComponent>()) {
        playing->Stop();
    }
    SetComponent(ComponentKind::Sound, std::move(sound));
}

bool Creature::NotifyPhysicsController(ProximityEntry& entry)
{
    auto* mover = GetComponent<MoverHolder>();
    return mover && mover->OnProximity(entry);
}

}  // namespace qelScene
