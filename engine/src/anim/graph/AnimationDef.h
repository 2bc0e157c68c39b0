#pragma once

#include "anim/graph/AnimGraph.h"

namespace qelAnim {

/// How one kind of object plays its reels: a graph of states, sequences and clips. Its instances
/// hold it; the manager only knows its name.
class AnimationDef final : public RefCounted {
public:
    /// Not a state, and not the -1 that stops a layer either.
    static constexpr int kUnknownState = -2;

    /// Null when the leading markers are not zero, and for damaged data, which fails the input.
    /// The reels that the definition names must have been loaded.
    static RefPtr<AnimationDef> Load(ResourceInput& input);
    /// One state that plays the whole reel.
    static RefPtr<AnimationDef> FromReel(AnimReel& reel);

    AnimationDef(const AnimationDef&) = delete;
    AnimationDef& operator=(const AnimationDef&) = delete;
    ~AnimationDef() override;

    const AnimDefData& GetData() const { return m_data; }

    /// In a definition whose first reel belongs to a cell group, "default" stands for state 0.
    int FindStateIndex(const Symbol& name) const;
    /// Null for an unknown name or number.
    const AnimState* FindState(const Symbol& name) const { return FindState(FindStateIndex(name)); }
    const AnimState* FindState(int index) const { return FindRecord(m_data.states, index); }
    const BoneMask* FindMask(const Symbol& name) const;

private:
    AnimationDef() = default;

    void AdoptRecords();

    AnimDefData m_data;
};

}  // namespace qelAnim
