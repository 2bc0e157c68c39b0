#pragma once

#include "core/object/RefPtr.h"
#include "core/object/WeakPtr.h"
#include "scene/CreatureHandle.h"
#include "scene/pivot/Pivot.h"

namespace qelScene {

class CreaturePivot;

/// Follows a joint of a creature whenever that is updated, and stays behind when it dies. It cannot
/// be moved by hand.
class CreatureBonePivot final : public Pivot {
public:
    CreatureBonePivot(Creature& creature, int bone);
    ~CreatureBonePivot() override;

    void SetMatrix(const Mat44&) override {}
    void SetPosition(const Vec4&) override {}
    void SetRotation(const Vec4&) override {}
    void SetTransform(const Vec4&, const Vec4&) override {}

    void Refresh();

private:
    RefPtr<CreaturePivot> m_task;
    WeakPtr<Creature> m_creature;
    int m_bone;
    Mat44 m_transform;
};

}  // namespace qelScene
