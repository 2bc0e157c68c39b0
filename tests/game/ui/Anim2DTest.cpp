/*
 * Checks keyframed 2D animations by setting or parsing their keys, starting them, moving time on
 * and comparing the interpolated values with worked numbers. Time comes either from a direct
 * Advance call or from frames run by the core fixture, in which LineSegFloatThread advances the
 * animations it lists. That list is shared by the whole process, so the fixture checks after each
 * test that it is empty. The later tests cover the two ways of loading keys, text and stored
 * bytes, then copying, and the effect of the kinds on the Render2D state.
 */
#include "game/ui/Anim2DKinds.h"
#include "game/ui/LineSegFloatThread.h"

#include "core/tasks/TimeGroup.h"
#include "platform/kernel/Console.h"
#include "tests/support/core/CoreFixture.h"
#include "tests/support/files/ChunkWriter.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

using namespace support;

/// One channel: 1 for 0.5 s, then 0 for 0.5 s.
struct Fall : Anim2D {
    // One channel and two keys last 1 s in all, which is the total that the tests' times are
    // measured against.
    explicit Fall(int32_t loopKey = kNoLoop) : Anim2D(1, 2)
    {
        const float one = 1;
        const float zero = 0;
        SetKey(0, {&one, 1}, 0.5f);
        SetKey(1, {&zero, 1}, 0.5f);
        // Loop keys count from 1 while SetKey counts from 0, so loop key 1 means the key set above
        // with index 0.
        SetLoopStart(loopKey);
    }
};

// Works for animations of one channel, since the span has room for one float. The starting value
// is one that no test expects, so an Evaluate that writes nothing shows up as a mismatch.
float ValueOf(Anim2D& animation)
{
    float value = -99;
    animation.Evaluate({&value, 1});
    return value;
}

class Anim2DTest : public testing::Test {
protected:
    // Runs after the test body's own animations are destroyed but before core is, so it also
    // proves that destroying a running animation takes it off the list.
    ~Anim2DTest() override { EXPECT_EQ(LineSegFloatThread::GetCount(), 0); }

    CoreFixture core;
    host::ConsoleCapture log;
};

TEST_F(Anim2DTest, SegmentsRunLinearlyTowardsTheNextKey)
{
    // Without a loop the last segment holds still; with loop key 1 it runs back to key 1.
    const struct {
        float time, once, looping;
    } cases[] = {{0, 1, 1},           {0.25f, 0.5f, 0.5f}, {0.5f, 0, 0},    {0.75f, 0, 0.5f},
                 {0.999f, 0, 0.998f}, {1.25f, 0, 0.5f},    {2.75f, 0, 0.5f}};
    // Each row gets a fresh pair and passes its whole time in one Advance, so 2.75 s has to cross
    // several segments in a single call. For the loop that is two full rounds of 1 s plus 0.75 s,
    // halfway from 0 back to 1, hence 0.5.
    for (const auto& [time, once, looping] : cases) {
        Fall fall;
        Fall loop(1);
        fall.Start();
        loop.Start();
        fall.Advance(time);
        loop.Advance(time);
        EXPECT_NEAR(ValueOf(fall), once, 1e-5f) << time;
        EXPECT_NEAR(ValueOf(loop), looping, 1e-5f) << time;
        // The last segment counts towards the length even though its value holds still: at 0.999 s
        // the value has long been 0, yet the animation is not done.
        EXPECT_EQ(fall.IsDone(), time >= 1) << time;
        EXPECT_TRUE(loop.IsRunning()) << time;
    }
}

TEST_F(Anim2DTest, AFinishedAnimationShowsItsLastKeyAndLeavesTheThread)
{
    Fall fall;
    fall.Start();
    EXPECT_TRUE(LineSegFloatThread::Holds(fall));
    fall.Advance(3.0f);
    EXPECT_TRUE(fall.IsDone());
    // The current key also counts from 1, so 2 is the last of the two keys.
    EXPECT_EQ(fall.GetCurrentKey(), 2);
    EXPECT_FALSE(LineSegFloatThread::Holds(fall));
    EXPECT_EQ(ValueOf(fall), 0);

    // Stopping a finished animation must not turn it into a stopped one, or the Start below would
    // resume at the end instead of beginning again.
    fall.Stop();
    EXPECT_TRUE(fall.IsDone());
    fall.Start();  // from key 1 again
    EXPECT_TRUE(fall.IsRunning());
    EXPECT_EQ(ValueOf(fall), 1);
    fall.Advance(0.25f);
    fall.Stop();
    fall.Start();  // resumes where it stopped
    EXPECT_NEAR(ValueOf(fall), 0.5f, 1e-6f);
    fall.Stop();
}

TEST_F(Anim2DTest, KeysThatTakeNoTimeArePassedAtOnce)
{
    Anim2D animation(1, 3);
    const float values[] = {5, 1, 0};
    animation.SetKey(0, {&values[0], 1}, 0);
    animation.SetKey(1, {&values[1], 1}, 1);
    animation.SetKey(2, {&values[2], 1}, 1);
    animation.Start();
    // Start itself passes the first key, whose duration is 0, before any time is advanced. The 0.5
    // s that follow are therefore spent wholly in the second key, halfway from 1 to 0.
    EXPECT_EQ(animation.GetCurrentKey(), 2);
    animation.Advance(0.5f);
    EXPECT_NEAR(ValueOf(animation), 0.5f, 1e-6f);
    animation.Stop();
}

// With a total loop length of 0, no amount of passing keys uses up the 0.5 s, so a search that
// waits for the time to run out would hang here. Which key it settles on is left open; the value
// just has to be one of the three, not a result of dividing by zero.
TEST_F(Anim2DTest, ALoopOfKeysThatTakeNoTimeEndsItsSearch)
{
    Anim2D animation(1, 3);
    const float values[] = {1, 2, 3};
    for (int key = 0; key < 3; ++key) {
        animation.SetKey(key, {&values[key], 1}, 0);
    }
    animation.SetLoopStart(1);
    animation.Start();
    animation.Advance(0.5f);
    EXPECT_TRUE(animation.IsRunning());
    const float value = ValueOf(animation);
    EXPECT_TRUE(value == 1 || value == 2 || value == 3) << value;
    animation.Stop();
}

TEST_F(Anim2DTest, KeysOfNegativeDurationTakeNoTimeEitherInALoop)
{
    // Looped keys of negative duration, alone or with a timed one, neither add time nor hold
    // Advance in its loop; once the keys are given time the segment shows the time passed.
    const float durations[][2] = {{-1, -1}, {-1, 0.5f}};
    for (const auto& [first, second] : durations) {
        Anim2D animation(1, 3);
        const float values[] = {1, 2, 3};
        animation.SetKey(0, {&values[0], 1}, 1);
        animation.SetKey(1, {&values[1], 1}, first);
        animation.SetKey(2, {&values[2], 1}, second);
        animation.SetLoopStart(1);
        animation.Start();
        // The first key uses 1 s, which leaves 0.25 s to spend among the looped keys.
        animation.Advance(1.25f);
        EXPECT_TRUE(animation.IsRunning()) << second;
        // Gives every key a duration of 1 while the animation is running, so the time held inside
        // the current segment becomes visible. Time that had been pushed up or below zero by the
        // negative durations would carry the value outside 1 to 3.
        for (int key = 0; key < 3; ++key) {
            animation.SetKey(key, {&values[key], 1}, 1);
        }
        const float value = ValueOf(animation);
        EXPECT_TRUE(value >= 1 && value <= 3) << first << " " << second << ": " << value;
        animation.Stop();
    }
}

TEST_F(Anim2DTest, OneThatFinishesAsItStartsIsNeverListed)
{
    {
        Anim2D animation(1, 1);
        const float value = 7;
        animation.SetKey(0, {&value, 1}, 0);
        animation.Start();
        EXPECT_TRUE(animation.IsDone());
        // Start has to notice that the single key takes no time and finish before listing the
        // animation. The count is checked again after the scope to catch an entry left behind by
        // the destructor.
        EXPECT_FALSE(LineSegFloatThread::Holds(animation));
    }
    EXPECT_EQ(LineSegFloatThread::GetCount(), 0);
}

TEST_F(Anim2DTest, TheThreadMadeAtStartUpRunsWhileItHasWorkAndLastsUntilShutdown)
{
    LineSegFloatThread::Create();
    LineSegFloatThread* thread = LineSegFloatThread::Get();
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->IsRunning());
    {
        Fall fall;
        fall.Start();
        EXPECT_TRUE(thread->IsRunning());
        // Twelve frames of 0.1 s make 1.2 s, past the 1 s that the animation lasts.
        CoreFixture::RunFrames(12, 0.1f);
        EXPECT_TRUE(fall.IsDone()) << "advanced in the frames";
    }
    // The thread gets a frame with nothing listed before it is expected to be idle. Being idle
    // does not remove a thread made by Create; that takes Destroy.
    CoreFixture::RunFrames(1);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(LineSegFloatThread::Get(), thread);
    LineSegFloatThread::Destroy();
    EXPECT_EQ(LineSegFloatThread::Get(), nullptr);

    // Without it, the first animation makes one that goes when it stops.
    Fall fall;
    fall.Start();
    ASSERT_NE(LineSegFloatThread::Get(), nullptr);
    fall.Stop();
    CoreFixture::RunFrames(1);
    EXPECT_EQ(LineSegFloatThread::Get(), nullptr);
}

TEST_F(Anim2DTest, KeyZeroAndStoredLoopKeysBeyondTheTableAreSafe)
{
    Fall fall;
    // Keys count from 1, so a reset to key 0 is expected to land on key 1.
    fall.Reset(0);
    EXPECT_EQ(fall.GetCurrentKey(), 1);
    EXPECT_EQ(ValueOf(fall), 1);

    // Stored: two keys, one channel, and a loop key past the last: no loop.
    const ChunkWriter stored =
        ChunkWriter().S32(2).S32(1).S32(5).Float(1).Float(0.5f).Float(0).Float(0.5f);
    MemoryInput input(stored);
    AlphaAnim2D read = AlphaAnim2D::Read(input);
    ASSERT_FALSE(input.HasFailed());
    read.Start();
    // At 0.75 s the second segment is half over. Holding at 0 shows that loop key 5 was dropped,
    // as a loop back to key 1 would give 0.5 here.
    read.Advance(0.75f);
    EXPECT_EQ(ValueOf(read), 0);
    read.Advance(1);
    EXPECT_TRUE(read.IsDone());
}

TEST_F(Anim2DTest, AStoppedAnimationAtATimelessKeyShowsThatKey)
{
    Anim2D animation(1, 2);
    const float values[] = {0.25f, 1};
    animation.SetKey(0, {&values[0], 1}, 0);
    animation.SetKey(1, {&values[1], 1}, 1);
    // Evaluated without Start, so the animation still stands on a key of duration 0. The result
    // must be that key's own value, not a fraction of time over zero.
    EXPECT_EQ(ValueOf(animation), 0.25f);
}

TEST_F(Anim2DTest, TheTextFormGivesNameCountsAndKeys)
{
    TranslateXYAnim2D slide;
    ASSERT_TRUE(slide.Parse("{slide 3,-1, (0.0,0.0,0.5), (0.2,-0.1,0.5), (+0.2,1e-1,0.25)}", 2));
    EXPECT_STREQ(slide.GetName().GetText(), "slide");
    EXPECT_EQ(slide.GetSegmentCount(), 3);
    EXPECT_EQ(slide.GetChannelCount(), 2);
    EXPECT_FALSE(slide.IsLooping());
    // The text puts the duration last in each bracket, but a key's record holds it first:
    // (0.2,-0.1,0.5) becomes 0.5, 0.2, -0.1.
    const float expected[3][3] = {{0.5f, 0, 0}, {0.5f, 0.2f, -0.1f}, {0.25f, 0.2f, 0.1f}};
    for (int key = 0; key < 3; ++key) {
        const std::span<const float> record = slide.GetKey(key);
        ASSERT_EQ(record.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(record[i], expected[key][i]) << key << " " << i;
        }
    }
    EXPECT_TRUE(log.GetText().empty()) << log.GetText();

    AlphaAnim2D wide;
    EXPECT_TRUE(wide.Parse("{wide 1,-1, (1,2,3,4,5,6,7,8,9,10,11,0.5)}", 11));
    EXPECT_EQ(wide.GetKey(0)[0], 0);  // the head only

    // The head needs no comma after the loop key; numbers come as "%f" reads them, however big,
    // small or unending.
    AlphaAnim2D odd;
    // 1e40 is beyond the float range and becomes infinity, 1e-50 is below the smallest float and
    // ends up at or near 0, and the hexadecimal 0x1p2 is 1 times 2 squared, or 4.
    ASSERT_TRUE(odd.Parse("{odd 2,-1 , (1e40,1e-50), (-inf,0x1p2)}", 1)) << log.GetText();
    EXPECT_EQ(odd.GetKey(0)[1], std::numeric_limits<float>::infinity());
    EXPECT_LT(odd.GetKey(0)[0], 1e-30f);
    EXPECT_EQ(odd.GetKey(1)[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(odd.GetKey(1)[0], 4.0f);
}

TEST_F(Anim2DTest, BadTextsFailWithTheirMessages)
{
    const std::string longName(80, 'n');
    const struct {
        std::string text;
        const char* message;  ///< null: fails without one
        int keysStored;
    } cases[] = {
        {"fade 2,-1, (0,1), (1,1)}", "is missing  name segCount, loop", 0},
        {"{fade 2 -1, (0,1), (1,1)}", "is missing  name segCount, loop", 0},
        {"{" + longName + " 2,-1, (0,1), (1,1)}", "is missing  name segCount, loop", 0},
        {"{fade 2,0, (0,1), (1,1)}", "0 must be less than 2 and not 0", 0},
        {"{fade 2,2, (0,1), (1,1)}", "2 must be less than 2 and not 0", 0},
        {"{fade 2,-1, (0,1) }", "missing ( did you forget an anim set?", 1},
        {"{fade 2,-1, (0,1), (x,1)}", "missing anim float value and','", 1},
        {"{fade 2,-1, (0,1), (1) , 3}", "missing anim float value and','", 1},
        {"{fade 2,-1, (0,1), (1,x)}", "missing time float value", 1},
        {"{fade 2,-1, (0,1), (1,1)", "missing }", 2},
        {"{fade 2,-1, (0,1), (1,1", nullptr, 2},  // the key is stored before its bracket is sought
    };
    for (const auto& [text, message, keysStored] : cases) {
        // Cleared for each row, so a message from the row before cannot satisfy this one.
        log.Clear();
        AlphaAnim2D fade;
        EXPECT_FALSE(fade.Parse(text.c_str(), 1)) << text;
        if (message) {
            EXPECT_TRUE(log.Contains(message)) << text << "\n" << log.GetText();
        } else {
            EXPECT_TRUE(log.GetText().empty()) << text << "\n" << log.GetText();
        }
        int stored = 0;
        for (int key = 0; key < fade.GetSegmentCount(); ++key) {
            // Every complete key in the table has duration 1, and the duration is the record's
            // first float. A key that was not stored may have an empty record, so that is tested
            // before indexing.
            stored += !fade.GetKey(key).empty() && fade.GetKey(key)[0] == 1 ? 1 : 0;
        }
        EXPECT_EQ(stored, keysStored) << text;
        EXPECT_FALSE(AlphaAnim2D::ParseText(text.c_str())) << text;
    }
}

TEST_F(Anim2DTest, AStoredValueIsCheckedAgainstItsKindAndItsBytes)
{
    // One key of one channel: value 0.5, duration 2, no loop, spelled out.
    const Bytes bytes = {1,    0,    0, 0, 1, 0,    0, 0, 0xff, 0xff,
                         0xff, 0xff, 0, 0, 0, 0x3f, 0, 0, 0,    0x40};
    MemoryInput good(bytes);
    AlphaAnim2D alpha = AlphaAnim2D::Read(good);
    ASSERT_FALSE(good.HasFailed());
    // The four 0xff bytes read as a signed 32-bit number are -1, which stands for no loop.
    EXPECT_EQ(alpha.GetLoopKey(), -1);
    EXPECT_EQ(alpha.GetKey(0)[0], 2.0f);
    EXPECT_EQ(alpha.GetKey(0)[1], 0.5f);

    MemoryInput otherKind(bytes);
    // The same bytes declare one channel, which does not fit a kind that moves in x and y, so the
    // read fails and leaves no keys.
    TranslateXYAnim2D translate = TranslateXYAnim2D::Read(otherKind);
    EXPECT_TRUE(otherKind.HasFailed());
    EXPECT_TRUE(translate.GetKey(0).empty());

    // Claims 1000 keys but carries the 8 bytes of one, so the count has to be checked against the
    // bytes that remain.
    MemoryInput tooMany(ChunkWriter().S32(1000).S32(1).S32(-1).Float(1).Float(1));
    AlphaAnim2D cut = AlphaAnim2D::Read(tooMany);
    EXPECT_TRUE(tooMany.HasFailed());
    EXPECT_TRUE(cut.GetKey(0).empty());
}

TEST_F(Anim2DTest, CopiesShareKeysButRunOnTheirOwn)
{
    AlphaAnim2D source = *AlphaAnim2D::ParseText("{fade 2,-1, (1,0.5), (0,0.5)}");
    source.Start();
    source.Advance(0.25f);
    // Taken in mid-run at 0.25 s: the copy takes over neither the running state nor the position,
    // but its key data is at the same address as the source's.
    AlphaAnim2D copy = source;
    EXPECT_TRUE(copy.IsStopped());
    EXPECT_EQ(copy.GetCurrentKey(), 1);
    EXPECT_EQ(copy.GetKey(0).data(), source.GetKey(0).data());

    AlphaAnim2D target = *AlphaAnim2D::ParseText("{other 1,-1, (3,1)}");
    target.Start();
    target = source;  // stopped first, so the thread forgets it
    EXPECT_FALSE(LineSegFloatThread::Holds(target));
    EXPECT_TRUE(target.IsStopped());
    EXPECT_STREQ(target.GetName().GetText(), "fade");
    target.Start();
    EXPECT_EQ(AlphaValue(target), 1);
    // The source is still halfway through its first segment, so starting the assigned target at
    // key 1 has not disturbed it.
    EXPECT_NEAR(AlphaValue(source), 0.5f, 1e-6f);
    source.Stop();
    target.Stop();
}

TEST_F(Anim2DTest, TheThreadAdvancesThemWhileTheGameIsPaused)
{
    AlphaAnim2D fade = *AlphaAnim2D::ParseText("{fade 2,-1, (1,0.5), (0,0.5)}");
    // Pausing must not hold back this fade, which needs 1 s of frame time to finish.
    TimeGroups::Get().SetPaused(true);
    fade.Start();
    CoreFixture::RunFrames(60);
    TimeGroups::Get().SetPaused(false);
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(AlphaValue(fade), 0);
    CoreFixture::RunFrames(2);
    EXPECT_EQ(LineSegFloatThread::GetCount(), 0);
}

TEST_F(Anim2DTest, KindsApplyTheirValuesAndRestoreTheState)
{
    // Render2D's state outlives a test, so it is reset here and again at the end.
    Render2D::Reset();
    Render2D::SetAlpha(0.5f);
    AlphaAnim2D alpha = *AlphaAnim2D::ParseText("{a 1,-1, (0.25,1)}");
    alpha.Apply();
    EXPECT_EQ(Render2D::GetAlpha(), 0.25f);  // replaced, not multiplied
    alpha.Restore();
    EXPECT_EQ(Render2D::GetAlpha(), 0.5f);

    TranslateXYAnim2D move = *TranslateXYAnim2D::ParseText("{m 1,-1, (0.1,0.2,1)}");
    ScaleXYAnim2D grow = *ScaleXYAnim2D::ParseText("{g 1,-1, (2,3,1)}");
    grow.SetOrigin(0.5f, 0.5f);
    RotateXYAnim2D turn = *RotateXYAnim2D::ParseText("{t 1,-1, (90,1)}");
    move.Apply();
    grow.Apply();
    turn.Apply();
    // Translate, then scale about (0.5, 0.5), then a quarter turn: (x, y) -> (0.1 + 0.5 + 2 (y -
    // 0.5)... worked through: the point (1, 0) turns to (0, 1) first.
    const UITransform::Matrix m = Render2D::GetXYTransform();
    const auto map = [&](float x, float y) {
        return std::pair{m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
    };
    const auto [x, y] = map(1, 0);
    // Rotation: (1, 0) -> (0, 1); scale about the origin (0.5, 0.5): (0.5 + 2 (0 - 0.5),
    // 0.5 + 3 (1 - 0.5)) = (-0.5, 2); translation: (-0.4, 2.2).
    EXPECT_NEAR(x, -0.4f, 1e-5f);
    EXPECT_NEAR(y, 2.2f, 1e-5f);
    // Restored in the reverse order of the Apply calls, so that each one puts back the state it
    // found.
    turn.Restore();
    grow.Restore();
    move.Restore();
    EXPECT_TRUE(Render2D::IsXYIdentity());

    ScaleUVAnim2D still = *ScaleUVAnim2D::ParseText("{s 1,-1, (1,1,1)}");
    still.Apply();
    EXPECT_TRUE(Render2D::IsUVIdentity());  // a scale of exactly 1 changes nothing
    still.Restore();
    Render2D::Reset();
}

}  // namespace
}  // namespace game
