#pragma once

#include "tests/support/anim/AnimFixture.h"
#include "tests/support/core/MathMatchers.h"
#include "tests/support/files/ResourceFixture.h"

#include <functional>

namespace qelAnim {

using namespace support;

/// An arm along x: the root (id 0), a shoulder (id 5) at x = 1 and a hand (id 2) at x = 2.
class AnimTest : public testing::Test {
protected:
    static constexpr uint16_t kShoulder = 5;
    static constexpr uint16_t kHand = 2;

    ~AnimTest() override
    {
        s_fired = std::string();
        s_onEvent = nullptr;
    }

    /// An event that appends its letter to `s_fired`.
    static EventSpec Note(float time, const char* letter, bool mustFire = false)
    {
        return {time, 0, {letter}, mustFire};
    }

    /// A reel that holds the shoulder at an angle.
    void LoadPose(const char* name, float angle)
    {
        anim.LoadReel(name, ReelWriter(31).Ramp(RotationKey(kShoulder, kZ), angle, angle));
    }

    void Start(const AnimDefSpec& definition)
    {
        const std::string name = "def" + std::to_string(m_definitions++);
        inst = AnimationInst::Create(anim.LoadDef(name.c_str(), definition), skeleton.get());
    }

    /// One update. Returns the time that it left.
    float Step(float dt)
    {
        inst->Update(dt, &motion, nullptr);
        inst->UpdateSkeleton();
        return dt;
    }

    bool Play(const char* state, int layer = 0)
    {
        return inst->PlaySequenceByName(Symbol(state), nullptr, layer);
    }
    std::string StateOf(int layer = 0) const
    {
        return inst->FindLayer(layer)->GetActiveState()->name.GetText();
    }
    float TimeOf(int layer = 0) const { return inst->FindLayer(layer)->GetTime(); }
    Vec4 PositionOf(int boneId) const { return inst->GetBonePosition(inst->FindBone(boneId)); }
    BoneTransform LocalOf(int boneId) const
    {
        return inst->GetBoneLocalTransform(inst->FindBone(boneId));
    }

    /// Where the hand is with the shoulder at this angle.
    static Vec4 HandAt(float angle) { return {1 + std::cos(angle), std::sin(angle), 0}; }

    static void OnEvent(AnimParams params, AnimOwner*, float, float)
    {
        s_fired += params.GetText();
        if (s_onEvent) {
            s_onEvent();
        }
    }

    static inline std::string s_fired;
    static inline std::function<void()> s_onEvent;
    static constexpr AnimEventFunction kEvents[] = {OnEvent};
    static constexpr AnimFunctionTable kFunctions{{.events = kEvents}};

    ResourceFixture resources;
    AnimFixture anim{&kFunctions};
    std::unique_ptr<Skeleton> skeleton =
        MakeSkeleton({{0}, {kShoulder, 0, {1, 0, 0}}, {kHand, 1, {2, 0, 0}}});
    RefPtr<AnimationInst> inst;
    RootMotion motion;

private:
    int m_definitions = 0;
};

}  // namespace qelAnim
