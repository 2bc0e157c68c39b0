/*
 * Plays flip-books of numbered pixmaps for scripts. Initial values are parsed or read into a frame
 * sequence, and each NTRenderTextureAnim keeps its own place in one. Starting a value registers
 * its address with a single shared thread, which advances it on every update until it stops, is
 * destroyed or runs out of frames. SetPlaying is the one place that registers and unregisters, so
 * m_playing must not be changed elsewhere.
 */
#include "natives/render/RenderTextureAnimNatives.h"

#include "core/math/Scalar.h"
#include "core/tasks/Thread.h"
#include "core/tasks/TimeGroup.h"
#include "files/resource/ResourceInput.h"
#include "script/ScriptNames.h"

#include <cstdio>

namespace qelNatives {
namespace {

/// Advances the values that are playing. There is one for as long as any does.
class NTRenderTextureAnimThread final : public Thread {
public:
    static void Register(NTRenderTextureAnim& value)
    {
        if (!s_running) {
            // Were it to run at once, it would find nothing to do, and stop.
            MakeRef<NTRenderTextureAnimThread>(AllocKind::QelThread)->Start(StartMode::NextFrame);
        }
        // Starting a value that already plays comes here again; a second entry would advance it
        // twice in each update.
        if (!s_running->m_values.Contains(&value)) {
            s_running->m_values.PushBack(&value);
        }
    }

    static void Unregister(NTRenderTextureAnim& value)
    {
        if (s_running) {
            s_running->m_values.Remove(&value);
        }
    }

    TimeGroup& GetTimeGroup() const override { return TimeGroups::Get().GetUI(); }
    const char* GetName() const override { return "NTRenderTextureAnimThread"; }

private:
    RunPhase OnStart(StartMode) override
    {
        // Register reads s_running as soon as Start returns, so it has to be set here and not in
        // the first update.
        s_running = this;
        return RunPhase::Update;
    }

    void OnStop() override { s_running = nullptr; }

    bool Update(float dt) override
    {
        // When the last value leaves, the thread lives on until its next update, and a value
        // started before then joins it.
        if (m_values.IsEmpty()) {
            Stop();
        }
        // Backwards, as a value that finishes leaves the list.
        for (uint32_t i = m_values.GetCount(); i-- > 0;) {
            m_values[i]->Advance(dt);
        }
        return false;
    }

    static inline NTRenderTextureAnimThread* s_running = nullptr;

    Array<NTRenderTextureAnim*> m_values{AllocKind::QelThread};
};

RefPtr<const FrameSequence> MakeFrames(const Symbol& pattern, int32_t first, int32_t last)
{
    return MakeRef<FrameSequence>(AllocKind::Misc, pattern, first, last);
}

Symbol UpToBrace(std::string_view word)
{
    // The scan splits only at white space, so the closing brace sticks to the last word:
    // "water%02d}" becomes "water%02d". A word without a brace is kept whole.
    return Symbol(String(word.substr(0, word.find('}'))));
}

void Native_startanimfps(NTRenderTextureAnim& self, float framesPerSecond, int32_t loopTo)
{
    // The rate is turned into a period: 25 frames per second make 0.04 seconds per frame.
    self.Start(SafeDivide(1, framesPerSecond), loopTo);
}

}  // namespace

std::optional<RenderTextureAnimInit> RenderTextureAnimInit::ParseText(const char* text)
{
    int first = 0;
    int last = 0;
    char nameWord[512] = "";
    char flagWord[128] = "";
    // Three matches are enough, as the flag is optional. The widths in the format leave room for
    // the final zero in each buffer, and must change along with the sizes.
    if (std::sscanf(text, "{%d, %d, %511s %127s}", &first, &last, nameWord, flagWord) < 3 ||
        last < first || !FrameSequence::IsSoundRange(first, last)) {
        return std::nullopt;
    }
    return RenderTextureAnimInit{MakeFrames(UpToBrace(nameWord), first, last),
                                 UpToBrace(flagWord) == names::kTransparent};
}

RenderTextureAnimInit RenderTextureAnimInit::Read(ResourceInput& input)
{
    const Symbol pattern = input.ReadSymbol();
    const int32_t first = input.ReadS32();
    const int32_t last = input.ReadS32();
    const bool transparent = input.ReadS32() != 0;
    if (!input.Require(FrameSequence::IsSoundRange(first, last))) {
        // The frames must not be null even on failure, since the constructor of
        // NTRenderTextureAnim reads them unchecked.
        return {MakeFrames(kEmptySymbol, 0, 0)};
    }
    return {MakeFrames(pattern, first, last), transparent};
}

/// It makes a sequence of its own, to hold the frames that were loaded after its class as well.
NTRenderTextureAnim::NTRenderTextureAnim(const RenderTextureAnimInit& initial)
    : m_frames(MakeFrames(initial.frames->GetPattern(), initial.frames->GetFirst(),
                          initial.frames->GetLast())),
      m_progress{.frame = GetFirstFrame(), .loopTo = kNoLoop},
      m_transparent(initial.transparent)
{
    SetFrameTexture();
}

NTRenderTextureAnim& NTRenderTextureAnim::operator=(const NTRenderTextureAnim& other)
{
    m_pixmap = other.m_pixmap;
    m_frames = other.m_frames;
    m_progress = other.m_progress;
    m_transparent = other.m_transparent;
    // The flag can't just be copied: the thread knows values by address, so this one must be
    // registered, or unregistered, on its own account.
    SetPlaying(other.m_playing);
    return *this;
}

void NTRenderTextureAnim::Start(float secondsPerFrame, int32_t loopTo)
{
    // An accepted `loopTo` is negative or inside the range. Advance relies on this for a divisor
    // of at least 1.
    if (loopTo < 0 || (loopTo >= GetFirstFrame() && loopTo <= GetLastFrame())) {
        m_progress.loopTo = loopTo;
    }
    m_progress.secondsPerFrame = secondsPerFrame;
    m_progress.time = 0;
    SetPlaying(true);
}

void NTRenderTextureAnim::SetPlaying(bool playing)
{
    if (playing) {
        NTRenderTextureAnimThread::Register(*this);
    } else if (m_playing) {
        NTRenderTextureAnimThread::Unregister(*this);
    }
    m_playing = playing;
}

void NTRenderTextureAnim::Advance(float dt)
{
    m_progress.time += dt;
    // After a long update several frames may be due at once; with none due the pixmap stays
    // untouched.
    const int32_t due = TakeDueFrames();
    if (due == 0) {
        return;
    }

    const int64_t end = int64_t{GetLastFrame()} + 1;
    // How far the frame lands beyond the range, 0 being the first step past the last frame. The
    // sum is made in 64 bits, as the frame number plus the frames due may not fit in 32.
    const int64_t pastEnd = int64_t{m_progress.frame} + due - end;
    if (pastEnd < 0) {
        m_progress.frame += due;
    } else if (const int32_t loopTo = m_progress.loopTo; loopTo >= 0) {
        // The remainder covers any number of whole loops. With frames 0 to 9, frame 8, three due
        // and `loopTo` 4, `pastEnd` is 1 and the result 4 + 1 % 6 = 5, by way of 9 and 4.
        m_progress.frame = loopTo + static_cast<int32_t>(pastEnd % (end - loopTo));
    } else {
        m_progress.frame = GetLastFrame();
        // This takes the value off the thread's list while the thread is walking it. The pixmap of
        // the last frame is still set below.
        Stop();
    }
    SetFrameTexture();
}

int32_t NTRenderTextureAnim::TakeDueFrames()
{
    const float period = m_progress.secondsPerFrame;
    if (period <= 0) {
        // Without a positive period there is nothing to divide by, so each update moves one frame
        // on.
        return 1;
    }
    const float time = std::exchange(m_progress.time, std::fmod(m_progress.time, period));
    // The clock keeps the remainder and the rest is a whole number of periods: 0.35 at 0.1 leaves
    // 0.05, and 0.3 / 0.1 gives 3. Rounding matters because the float quotient may fall just short
    // of 3.
    return FloatToInt(std::round((time - m_progress.time) / period));
}

void NTRenderTextureAnim::SetFrameTexture()
{
    if (m_frames) {
        // The lookup is made anew for each frame change, so a pixmap loaded after the sequence was
        // made can still appear.
        m_pixmap = m_frames->FindFrame(m_progress.frame);
    }
}

void RenderTextureAnimDescriptor::Describe(Binder& bind) const
{
    // The size is that of the current frame's pixmap, so it may change as the animation plays.
    bind.Native<&Pixmap::GetWidth>("getwidth");
    bind.Native<&Pixmap::GetHeight>("getheight");
    bind.Native<&Native_startanimfps>("startanimfps");
    bind.Native<&NTRenderTextureAnim::Start>("startanimspf");
    bind.Native<&NTRenderTextureAnim::Stop>("stopanim");
    bind.Native<&NTRenderTextureAnim::Reset>("resetanim");
}

}  // namespace qelNatives
