/*
 * Tests the filters that sit on a layer and change bones after its clip: orientations, weighted
 * modifiers, local overrides and lip sync. The fixture holds the shoulder at 0.4 rad on layer 0,
 * and `Install` puts a filter that claims a single bone on a higher layer. A test then changes the
 * filter's settings and reads the hand through `Hand`, which updates the pose without moving time.
 * Lip sync is set up by `Speak`, which replaces the filter of a playing clip.
 */
#include "anim/filter/BoneModifierFilter.h"
#include "anim/filter/LipSyncFilter.h"
#include "tests/engine/anim/AnimTest.h"

namespace qelAnim {
namespace {

// Lives on the stack of a test, so its scope decides when the lip sync loses its voice. `Speak`
// registers channel 1, which makes `values[1]` the amplitude in use.
struct Voice final : RefCounted {
    float GetLipValue(int channel) const { return values[channel]; }
    float values[2] = {};
};

class LayerFilters : public AnimTest {
protected:
    LayerFilters()
    {
        LoadPose("raised", 0.4f);
        anim.LoadReel("jaw", ReelWriter(31).Ramp(TranslationKey(kHand, kZ), 0, -10));
        Start(
            {{Playing("raised", {"raised"}),
              Playing("blend", {.reel = "raised", .blend = BlendSpec{1}}),
              Playing("lipsync",
                      {.reel = "jaw", .out = 0.5f, .mask = MaskSpec{.animatedBonesOnly = true}})}});
    }

    // The returned reference is good only while the layer keeps the filter, because the local
    // pointer is released on return. Bones other than `boneId` are left to the layers below.
    template <class Filter>
    Filter& Install(int boneId, int layer = 3, int8_t priority = 10)
    {
        BoneMask mask{.defaultValue = kNoClaim};
        mask.SetValue(boneId, priority);
        const auto filter = MakeRef<Filter>(AllocKind::AnimationInst, inst->GetLayer(layer), &mask);
        inst->SetLayerFilter(filter, layer);
        return *filter;
    }

    void Speak(Voice& voice, int layer)
    {
        SetLipSyncGlobals({&voice, 1});
        // The clip has to play before the filter is made, as the filter takes its mask from the
        // layer's current clip.
        Play("lipsync", layer);
        AnimLayerPlayer& player = inst->GetLayer(layer);
        inst->SetLayerFilter(
            MakeRef<LipSyncFilter>(AllocKind::AnimationInst, player, player.GetClip().mask), layer);
    }

    Vec4 Hand()
    {
        // A step of zero length applies changed settings while the clips stand still.
        Step(0);
        return PositionOf(kHand);
    }
};

TEST_F(LayerFilters, OrientationsAreInTheWorldAndLimitsInTheParent)
{
    BoneOrient& orient = Install<BoneArrayFilter>(kHand).GetOrient(kHand);
    orient.orientation = EulerToQuat({0.3f, 0, 0.9f});
    // The shoulder already turns 0.4 about z, so a world angle of 0.9 leaves 0.5 in the hand's own
    // frame. The limits then act on that local result: y rises from 0 to 0.1 and z falls from 0.5
    // to 0.2.
    EXPECT_TRUE(Near(LocalOf(kHand).rotation, {0.3f, 0, 0.5f}));
    orient = {kHand, orient.orientation, true, {-1, 0.1f, -1}, {1, 1, 0.2f}};
    EXPECT_TRUE(Near(LocalOf(kHand).rotation, {0.3f, 0.1f, 0.2f}));
}

TEST_F(LayerFilters, AModifierTurnsABoneByItsWeight)
{
    auto& modifier = Install<BoneModifierFilter>(kShoulder);
    modifier.SetAllOrientations(EulerToQuat({0, 0, 0.2f}));
    const struct {
        float entryWeight, weight;
        bool additive;
        float angle;
    } cases[] = {{1, 0, false, 0.4f},
                 {0.5f, 1, false, 0.3f},
                 {1, 1, false, 0.2f},
                 {0.5f, 0.5f, true, 0.45f}};
    for (const auto& [entryWeight, weight, additive, angle] : cases) {
        modifier.GetEntry(kShoulder).weight = entryWeight;
        modifier.SetWeight(weight);
        modifier.SetAdditive(additive);
        EXPECT_TRUE(Near(Hand(), HandAt(angle))) << angle;
    }

    // The blend must start from the clip's pose without the modifier. Otherwise its 0.05 would
    // count twice, giving 0.5.
    Play("blend");
    EXPECT_TRUE(Near(Hand(), HandAt(0.45f)));
}

TEST_F(LayerFilters, AFullModifierIgnoresTheParentsTurn)
{
    Install<BoneModifierFilter>(kShoulder).SetAllOrientations(kIdentityQuat);
    inst->SetWorldMatrix(EulerToMatrix({0, 0, kHalfPi}));
    // The world turn carries the shoulder to (0, 1, 0), but its orientation is fixed in the world,
    // so the hand still lies one unit along x.
    EXPECT_TRUE(Near(Hand(), {1, 1, 0}));
}

TEST_F(LayerFilters, ModifiersStackAndDieWithTheirLayer)
{
    const auto add = [&](int layer, int8_t priority) -> WeakPtr<BoneModifierFilter> {
        auto& modifier = Install<BoneModifierFilter>(kShoulder, layer, priority);
        modifier.SetAdditive(true);
        modifier.SetAllOrientations(EulerToQuat({0, 0, 0.05f}));
        return &modifier;
    };
    const WeakPtr<BoneModifierFilter> lower = add(3, 10);
    add(2, 20);
    // Both additions count, 0.4 + 0.05 + 0.05, although the two filters have different priorities.
    EXPECT_TRUE(Near(Hand(), HandAt(0.5f)));
    inst->GetFilterMgr().RemoveLayerFilter(3);
    EXPECT_FALSE(lower);
    EXPECT_TRUE(Near(Hand(), HandAt(0.45f)));
    // Starting a clip gives layer 2 a new filter, which drops the modifier there.
    Play("raised", 2);
    EXPECT_TRUE(Near(Hand(), HandAt(0.4f)));
}

TEST_F(LayerFilters, AnOverrideReplacesTheLocalTransform)
{
    auto& overrides = Install<BoneOverrideFilter>(kShoulder).GetOverrides();
    // A fresh override is the identity, so even the shoulder's offset of 1 is gone. Overrides are
    // indexed by bone index, not by id.
    EXPECT_TRUE(Near(Hand(), {1, 0, 0}));
    overrides[inst->FindBone(kShoulder).index] = {
        EulerToQuat({0, 0, kHalfPi}), {0, 0, 3}, {2, 1, 1}};
    // The hand's offset (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by 3 along
    // z.
    EXPECT_TRUE(Near(Hand(), {0, 2, 3}));
}

TEST_F(LayerFilters, LipSyncScrubsItsClipUntilTheLineEnds)
{
    Voice voice;
    Speak(voice, 9);
    // The amplitude picks the time within the clip's 0.5 s, over which the jaw drops 5: 0.4 gives
    // 2. A value above 1 is held at the end.
    for (const auto& [amplitude, drop] : {std::pair{0.4f, 2.0f}, {1.7f, 5.0f}, {0.0f, 0.0f}}) {
        voice.values[1] = amplitude;
        EXPECT_TRUE(Near(Hand(), WithZ(HandAt(0.4f), -drop)));
    }
    // A negative amplitude ends the line, and the layer is then removed.
    voice.values[1] = -1;
    EXPECT_EQ(Step(5), 0);
    EXPECT_EQ(inst->GetLayerResult(9), kClipStarted | kSequenceEnded | kNothingPlaying);
    EXPECT_EQ(inst->FindLayer(9), nullptr);
}

TEST_F(LayerFilters, LipSyncEndsWithItsVoiceButCannotStopTheFirstLayer)
{
    {
        Voice voice;
        Speak(voice, 0);
    }
    Step(0.1f);
    // The voice died before the update, which ends the sequence as well. Layer 0 cannot be
    // removed, so it stays with its filter still in charge.
    EXPECT_EQ(inst->GetLayerResult(0), kClipStarted | kSequenceEnded | kNothingPlaying);
    EXPECT_TRUE(inst->FindLayer(0)->IsFilterDriven());
}

}  // namespace
}  // namespace qelAnim
