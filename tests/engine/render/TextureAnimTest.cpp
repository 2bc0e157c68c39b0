/*
 * Steps animations of texture frames and scrolls by a fixed time and checks what reaches a model
 * that only records it. The tests add tracks to a RenderAnimData, run frames of a sixteenth of a
 * second through the core, and compare the recorded values. Recorded frames start as -1, which
 * tells a track that was never set from one at frame 0.
 */
#include "render/textureanim/RenderAnimData.h"

#include "core/object/GarbageCollector.h"
#include "core/tasks/TimeGroup.h"
#include "tests/support/core/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace qelRender {
namespace {

using enum TextureAnimMode;
using Frames = std::vector<int>;

/// A power of two, so that sums of it are exact.
constexpr float kStep = 1.0f / 16;

/// Has three texture tracks: of 8 frames, of 4 and of none.
class Object final : public RefCounted, public TexturedModel {
public:
    int32_t GetTextureTrackCount() const override { return 3; }
    int32_t GetTrackFrameCount(int32_t track) const override
    {
        return track == 0 ? 8 : track == 1 ? 4 : 0;
    }
    // Throws for a track outside 0 to 2, so kAllTextureTracks must be split into single tracks
    // before it gets here.
    void SetTextureFrame(int32_t track, int32_t frame) override { frames.at(track) = frame; }
    void SetTextureScroll(int32_t track, float u, float) override { scrolls.at(track + 1) = u; }

    std::array<int, 3> frames{-1, -1, -1};
    std::array<float, 4> scrolls{};  ///< From the track that stands for all.
};

class TextureAnim : public testing::Test {
protected:
    TextureAnim() { GarbageCollector::Create(); }
    ~TextureAnim() override
    {
        anim->Stop();
        GarbageCollector::Destroy();
    }

    Frames Play(int steps, int track = 0)
    {
        Frames shown;
        while (steps-- > 0) {
            core.RunFrame(kStep);
            shown.push_back(object->frames[track]);
        }
        return shown;
    }

    support::CoreFixture core;
    RefPtr<Object> object = new Object;
    RefPtr<RenderAnimData> anim = new RenderAnimData(object.Get());
    const Symbol name{"clip"};
};

TEST_F(TextureAnim, PlaysAClipInEachMode)
{
    // At 16 frames a second a step moves one frame on. Ends are exclusive: -1 stands for the
    // track's frame count, and 99 is cut to the 8 there are. At 8 a second the first step reaches
    // 0.5, still frame 0, and as nothing changed the -1 stays. Track 7 does not exist, so nothing
    // is set.
    const struct {
        TextureClip clip;
        int track;
        Frames shown;
    } cases[] = {
        {{0, -1, 1, 16, Once}, 1, {1, 2, 3, 3, 3, 3}},
        {{0, 3, 0, 16, Loop}, 0, {1, 2, 0, 1, 2, 0}},
        {{5, 99, 0, 16, Loop}, 0, {6, 7, 5, 6, 7, 5}},
        {{1, 4, 0, 16, PingPong}, 0, {2, 3, 3, 2, 1, 0}},
        {{0, -1, kAllTextureTracks, 8, Loop}, 1, {-1, 1, 1, 2, 2, 3}},
        {{0, 4, 7, 16, Loop}, 0, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& [clip, track, shown] : cases) {
        object->frames.fill(-1);
        anim->AddFrameTrack(name, clip);
        EXPECT_EQ(Play(6, track), shown);
        anim->RemoveFrameTrack(name);
    }
}

TEST_F(TextureAnim, RandomModeNeverRepeatsAFrame)
{
    anim->AddFrameTrack(name, {2, 5, 0, 16, Random});
    int changes = 0;
    for (int previous = 2; int frame : Play(3 * 20)) {
        EXPECT_TRUE(frame >= 2 && frame < 5) << frame;
        changes += std::exchange(previous, frame) != frame;
    }
    // The position stays on one frame for a step at the top, once in every round of 7 or more.
    EXPECT_GE(changes, 60 - 60 / 7 - 1);
}

TEST_F(TextureAnim, AFinishedClipEndsItsWaitAndTheTaskEvenWhilePaused)
{
    TimeGroups::Get().SetPaused(true);
    anim->AddFrameTrack(name, {0, 2, 0, 16, Once});
    const TextureAnimWait& wait = *new TextureAnimWait(anim, name);
    Play(2);
    EXPECT_TRUE(wait.IsRunning());
    Play(1);
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_FALSE(anim->IsRunning());

    anim->AddFrameTrack(name, {0, 2, 0, 16, Once});
    object = nullptr;
    // Play would read through object, which is null now; the animation does not keep the model
    // alive.
    core.RunFrames(3, kStep);
    EXPECT_FALSE(anim->IsRunning());
    EXPECT_EQ(anim->GetTrackFrameCount(0), 0);
}

TEST_F(TextureAnim, ARunningClipIsChangedInPlace)
{
    anim->AddFrameTrack(name, {0, -1, 0, 16, Loop});
    anim->AddFrameTrack(name, {4, 7, 0, 16, Once});
    EXPECT_EQ(Play(1), Frames{5});
    anim->SetFrame(3, 0);
    EXPECT_EQ(Play(5), (Frames{4, 5, 6, 6, 6}));

    anim->SetFrame(5, kAllTextureTracks);
    // Frame 5 fits only the track of 8 frames; the others are left alone.
    EXPECT_EQ(object->frames, (std::array{5, -1, -1}));
}

TEST_F(TextureAnim, ScrollsInEachMode)
{
    for (const TextureAnimMode mode : {Once, Loop, PingPong}) {
        anim->AddScrollTrack({mode, static_cast<int32_t>(mode), 2, 1, 0});
    }
    Play(3 * 16);
    EXPECT_EQ(object->scrolls[1], 1);
    EXPECT_EQ(object->scrolls[2], 0.5f);
    EXPECT_FLOAT_EQ(object->scrolls[3], (1 - 0.01f) / 2);

    // After 3 s the loop of 2 s is 1 s in. The new values keep that time, so a second later it is
    // 2 s into 4, which gives 4; a fresh start would give 2.
    anim->AddScrollTrack({Loop, 1, 4, 8, 0});
    Play(16);
    EXPECT_EQ(object->scrolls[2], 8 * 2 / 4);
}

TEST_F(TextureAnim, AScrollOfAllTracksIsNarrowedByTheNext)
{
    anim->AddScrollTrack({Loop, kAllTextureTracks, 1, 16, 0});
    Play(1);
    // The scroll keeps its time, length and distance and only changes its track: two steps of 1 /
    // 16 of 16 make 2, and the fives go unused.
    anim->AddScrollTrack({Loop, 1, 5, 5, 5});
    Play(1);
    EXPECT_EQ(object->scrolls, (std::array{1.0f, 0.0f, 2.0f, 0.0f}));
}

}  // namespace
}  // namespace qelRender
