/*
 * Builds an animation definition from a resource or from a single reel, and looks up its records
 * by name. Both factories fill the data first and adopt the records last, because a layer's hold
 * on a record goes through the definition pointer that adoption sets. Destroying a definition
 * takes it off the manager, if that still exists.
 */
#include "anim/graph/AnimationDef.h"

#include "anim/AnimManager.h"
#include "anim/graph/AnimDefReader.h"
#include "files/resource/ResourceInput.h"

namespace qelAnim {

RefPtr<AnimationDef> AnimationDef::Load(ResourceInput& input)
{
    const uint32_t markersAt = input.GetPosition();
    const uint32_t firstMarker = input.ReadU32();
    const uint32_t secondMarker = input.ReadU32();
    if (firstMarker != 0 || secondMarker != 0) {
        input.ReportDamage("an animation whose leading words are not zero, which is left out",
                           markersAt);
        return nullptr;
    }
    const RefPtr<AnimationDef> definition = new (AllocKind::Animation) AnimationDef;
    if (!ReadAnimDefData(input, AnimManager::Get(), definition->m_data)) {
        return nullptr;
    }
    definition->AdoptRecords();
    return definition;
}

RefPtr<AnimationDef> AnimationDef::FromReel(AnimReel& reel)
{
    const RefPtr<AnimationDef> definition = new (AllocKind::Animation) AnimationDef;
    AnimDefData& data = definition->m_data;

    AnimClip& clip = data.clips.EmplaceBack();
    clip.in = 0;
    clip.out = reel.GetLength();
    clip.reel = &reel;
    clip.name = reel.GetName();

    // The second step keeps its null clip and so ends the sequence. Both exist before
    // sequence.steps takes their address, since a later resize could move them.
    data.steps.Resize(2);
    data.steps[0].clip = &clip;
    AnimSequence& sequence = data.sequences.EmplaceBack();
    sequence.steps = data.steps.GetData();

    AnimTransition& transition = data.states.EmplaceBack().transitions.EmplaceBack();
    transition.condition.function = AnimFunctionTable().GetCondition(kConditionAlways);
    transition.actions.PushBack({.type = ActionType::PlaySequence, .sequence = &sequence});

    definition->AdoptRecords();
    return definition;
}

AnimationDef::~AnimationDef()
{
    if (AnimManager::Exists()) {
        AnimManager::Get().RemoveAnimation(*this);
    }
}

void AnimationDef::AdoptRecords()
{
    const auto adopt = [this](auto& records) {
        for (SharedRecord& record : records) {
            // A raw pointer, since a counted one would make the definition hold itself and never
            // be freed.
            record.definition = this;
        }
    };
    adopt(m_data.states);
    adopt(m_data.sequences);
    adopt(m_data.clips);
    adopt(m_data.blends);
}

int AnimationDef::FindStateIndex(const Symbol& name) const
{
    if (const uint32_t* index = Find(m_data.stateNames, name)) {
        return static_cast<int>(*index);
    }
    // A definition made by FromReel has neither state names nor an entry in reels, so no name
    // finds its state; index 0 does.
    const AnimReel* first = m_data.reels.IsEmpty() ? nullptr : m_data.reels[0].Get();
    const bool hasDefault = first && !first->GetCellGroup().IsEmpty();
    return hasDefault && std::string_view(name.GetText()) == "default" ? 0 : kUnknownState;
}

const BoneMask* AnimationDef::FindMask(const Symbol& name) const
{
    const MaskName* found = std::ranges::find(m_data.maskNames, name, &MaskName::name);
    return found == m_data.maskNames.end() ? nullptr : FindRecord(m_data.masks, found->value);
}

}  // namespace qelAnim
