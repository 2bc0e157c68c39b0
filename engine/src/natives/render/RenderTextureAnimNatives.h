#pragma once

#include "natives/render/FrameSequence.h"
#include "script/binding/Descriptor.h"

namespace qelNatives {

struct RenderTextureAnimInit {
    /// "{first, last, pattern}", perhaps with the word "transparent" after the pattern.
    static std::optional<RenderTextureAnimInit> ParseText(const char* text);
    static RenderTextureAnimInit Read(ResourceInput& input);

    RefPtr<const FrameSequence> frames;
    bool transparent = false;
};

/// A flip-book of pixmaps for the scripts' own drawing. It plays on while the game is paused. A
/// thread knows its address for as long as it plays.
class NTRenderTextureAnim {
public:
    NTRenderTextureAnim() = default;
    explicit NTRenderTextureAnim(const RenderTextureAnimInit& initial);
    NTRenderTextureAnim(const NTRenderTextureAnim& other) { *this = other; }
    /// The copy plays on by itself, from where the other is.
    NTRenderTextureAnim& operator=(const NTRenderTextureAnim& other);
    ~NTRenderTextureAnim() { Stop(); }

    /// That of the current frame; null for none.
    Pixmap* GetPixmap() const { return m_pixmap.Get(); }
    Pixmap* GetNativeTarget() const { return GetPixmap(); }
    bool IsTransparent() const { return m_transparent; }

    /// From the current frame. After the last it goes on at `loopTo`, or stays if that is negative;
    /// any other number outside the range leaves that choice as it was.
    void Start(float secondsPerFrame, int32_t loopTo);
    void Stop() { SetPlaying(false); }
    /// Back to the first frame, though the pixmap changes only with the next one.
    void Reset() { m_progress.frame = GetFirstFrame(); }
    void Advance(float dt);

private:
    static constexpr int32_t kNoLoop = -1;

    struct Progress {
        int32_t frame = 0;
        int32_t loopTo = 0;
        float secondsPerFrame = 0;
        float time = 0;  ///< Since the frame was due.
    };

    int32_t GetFirstFrame() const { return m_frames ? m_frames->GetFirst() : 0; }
    int32_t GetLastFrame() const { return m_frames ? m_frames->GetLast() : 0; }
    void SetPlaying(bool playing);
    /// The number of frames whose time has passed, which is taken off the clock.
    int32_t TakeDueFrames();
    void SetFrameTexture();

    RefPtr<Pixmap> m_pixmap;
    RefPtr<const FrameSequence> m_frames;
    Progress m_progress;
    bool m_playing = false;
    bool m_transparent = false;
};

class RenderTextureAnimDescriptor final
    : public ValueDescriptor<NTRenderTextureAnim, 40, 4, RenderTextureAnimInit> {
public:
    RenderTextureAnimDescriptor() : ValueDescriptor("RenderTextureAnim") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
