#pragma once

#include "core/text/Symbol.h"

namespace qelRender {

/// A texture track's number that stands for all of a model's.
inline constexpr int32_t kAllTextureTracks = -1;

/// What texture animation asks of a model instance.
class TexturedModel {
public:
    virtual int32_t GetTextureTrackCount() const = 0;
    /// 0 for a track that does not exist; for a negative one, the least of all tracks.
    virtual int32_t GetTrackFrameCount(int32_t track) const = 0;
    virtual void SetTextureFrame(int32_t track, int32_t frame) = 0;
    virtual void SetTextureScroll(int32_t track, float u, float v) = 0;

protected:
    ~TexturedModel() = default;
};

/// A model as the tracks see it: one that is gone has no textures, and takes no notice.
class TextureAnimTarget {
public:
    explicit TextureAnimTarget(TexturedModel* model) : m_model(model) {}

    int32_t GetObjectTextureTrackCount() const;
    int32_t GetObjectTrackFrameCount(int32_t track) const;
    /// A negative track sets all those that have such a frame.
    void SetObjectTextureFrame(int32_t track, int32_t frame) const;
    void SetObjectTextureScroll(int32_t track, float u, float v) const;

private:
    TexturedModel* m_model;
};

/// Scripts give these by number. Any other number plays as `PingPong`, as does `Random` for a
/// scroll.
enum class TextureAnimMode : int32_t { Once, Loop, PingPong, Random };

/// A run of frames of one texture track, and how to play it.
struct TextureClip {
    int32_t start = 0;
    int32_t end = -1;  ///< The frames below it are played; one below `start` stands for all.
    int32_t track = 0;
    float rate = 1;  ///< Frames per second; negative runs backwards.
    TextureAnimMode mode = TextureAnimMode::Loop;
};

/// Flips a texture track through its frames.
class TextureFrameTrack {
public:
    /// A negative track stands for the last one that has frames.
    TextureFrameTrack(TextureAnimTarget target, const Symbol& name, const TextureClip& clip);

    /// Takes the clip's mode and rate, and those of its ends that lie within its track.
    void Change(TextureAnimTarget target, const TextureClip& clip);
    void SetFrame(TextureAnimTarget target, int32_t frame);
    /// Returns whether the frame changed.
    bool Update(TextureAnimTarget target, float dt);

    const Symbol& GetName() const { return m_name; }
    int32_t GetTrack() const { return m_track; }
    bool IsActive() const { return m_active; }

private:
    void PassEnd();
    int32_t DrawOtherFrame(int32_t fallback) const;

    float m_rate;
    float m_position;
    int32_t m_first;
    int32_t m_track;
    TextureAnimMode m_mode;
    int32_t m_end;
    int32_t m_shown;
    Symbol m_name;
    bool m_active = true;
};

struct TextureScroll {
    TextureAnimMode mode = TextureAnimMode::Loop;
    int32_t track = 0;
    float period = 1;  ///< Seconds.
    float u = 0;       ///< The offset at the end of a period.
    float v = 0;
};

/// Slides a texture track's coordinates.
class TextureScrollTrack {
public:
    explicit TextureScrollTrack(const TextureScroll& scroll) : m_scroll(scroll) {}

    /// Goes on forwards from the time that it has reached.
    void Change(const TextureScroll& scroll);
    /// False when it had stopped already.
    bool Update(TextureAnimTarget target, float dt);

    int32_t GetTrack() const { return m_scroll.track; }
    void SetTrack(int32_t track) { m_scroll.track = track; }

private:
    void PassEnd();

    TextureScroll m_scroll;
    float m_time = 0;
    float m_rate = 1;
};

}  // namespace qelRender
