#pragma once

#include "core/memory/Memory.h"

#include <memory>

namespace qelScene {

/// Where a creature files a component. Scripts know their modifiers and trackers by these numbers.
enum class ComponentKind : uint32_t {
    Shadow = 0,
    Player = 1,
    Lighting = 2,
    Hibernation = 3,
    Fade = 4,
    Detector = 5,
    Highlight = 6,
    Sound = 7,
    InitialPose = 8,
    Mover = 9,
    CameraTrack = 10,
    TextureBlend = 11,
    FirstBoneModifier = 12,
    LastBoneModifier = 16,
    FirstBoneTracker = 17,
    LastBoneTracker = 21,  ///< Also the one with which cinematics turn heads.
    BoneRibbons = 22,
    Surround = 23,
    Proximity = 24,
};

inline constexpr ComponentKind kBoneModifierKinds[] = {
    ComponentKind{12}, ComponentKind{13}, ComponentKind{14}, ComponentKind{15}, ComponentKind{16}};
inline constexpr ComponentKind kBoneTrackerKinds[] = {
    ComponentKind{17}, ComponentKind{18}, ComponentKind{19}, ComponentKind{20}, ComponentKind{21}};

/// An optional part of a creature, which owns it. A class that belongs under one kind names it as
/// `kKind`, and is then found by `creature.GetComponent<Class>()`.
class CreatureComponent {
public:
    CreatureComponent(const CreatureComponent&) = delete;
    CreatureComponent& operator=(const CreatureComponent&) = delete;
    virtual ~CreatureComponent() = default;

protected:
    CreatureComponent() = default;
};

using ComponentPtr = std::unique_ptr<CreatureComponent>;

template <class Component, class... Arguments>
std::unique_ptr<Component> MakeComponent(Arguments&&... arguments)
{
    return std::unique_ptr<Component>(new (AllocKind::Creature)
                                          Component(std::forward<Arguments>(arguments)...));
}

}  // namespace qelScene
