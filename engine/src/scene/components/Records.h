#pragma once

#include "core/math/Mat44.h"
#include "core/object/WeakPtr.h"
#include "qelSound/SoundInst.h"
#include "scene/components/CreatureComponent.h"

// The components that only keep something for their creature.

namespace qelScene {

/// Where a hibernated creature will come back.
struct HibernationComponent final : CreatureComponent {
    static constexpr ComponentKind kKind = ComponentKind::Hibernation;

    explicit HibernationComponent(const Vec4& position) : position(position) {}

    Vec4 position;
};

/// Where the creature was placed.
struct InitialPoseComponent final : CreatureComponent {
    static constexpr ComponentKind kKind = ComponentKind::InitialPose;

    explicit InitialPoseComponent(const Mat44& matrix) : matrix(matrix) {}

    Mat44 matrix;
};

/// The one sound that a creature makes at a time.
class SoundComponent final : public CreatureComponent {
public:
    static constexpr ComponentKind kKind = ComponentKind::Sound;

    /// Leaves the started instance to the sound manager, and watches it.
    explicit SoundComponent(SoundInst& instance);
    /// Lets the sound ring out.
    ~SoundComponent() override;

    /// Null once it is gone.
    SoundInst* GetInstance() const { return m_instance; }
    bool IsPlaying() const { return m_instance && m_instance->IsPlaying(); }
    /// Ends the sound at once.
    void Stop();

private:
    WeakPtr<SoundInst> m_instance;
};

}  // namespace qelScene
