/*
 * Implements the full-screen effects and the functions that start them. An effect is built on
 * BasicEffect, whose template arguments fix its kind, parameter type and pass shape; those that
 * mark their target add FSFXTargetedEffect in between. For a vertex of the pass's grid,
 * ComputeVertex chooses where the picture is sampled, through Shift, and its brightness and alpha,
 * through Tint. A start function builds a new effect and hands it to SetActiveFSFX, which installs
 * it or copies it into the running one of the same kind.
 */
#include "render/screen/FSFXEffects.h"

#include "render/ColourLevels.h"

#include <bit>
#include <cmath>

namespace qelRender {
namespace {

/// The answers in which the effects differ.
struct PassShape {
    // PassShape serves as a template argument, so its members must stay public and of types that
    // allow this.
    FullScreenSource source;
    int32_t halvings = 0;
    int32_t gridCells = 1;
};

/// The way from one point of the screen to another.
struct Heading {
    // Leaves x and y as a unit vector and length as the distance before that: 0.3 and 0.4 give
    // 0.6, 0.8 and length 0.5. On or very near the point itself the vector stays as short as it
    // is, which avoids a division by zero.
    Heading(float dx, float dy) : x(dx), y(dy), length(std::sqrt(dx * dx + dy * dy))
    {
        constexpr float kTooShortToNormalise = 0.001f;
        if (length > kTooShortToNormalise) {
            x /= length;
            y /= length;
        }
    }

    float x;
    float y;
    float length;
};

float GetEffectTime(float seconds)
{
    return seconds + GetFSFXTimeOffset();
}

void Shift(FullScreenVertex& vertex, float dx, float dy)
{
    // The offset moves the place that is sampled, not the vertex. With dx of 0.1 the vertex shows
    // what lies a tenth of the screen to its right, so the image seems to move left.
    vertex.u = vertex.x + dx;
    vertex.v = vertex.y + dy;
    vertex.q = 1;
}

void Tint(FullScreenVertex& vertex, float brightness, float alpha)
{
    vertex.red = vertex.green = vertex.blue = brightness;
    vertex.alpha = alpha;
}

/// An effect that is its parameters and its target.
template <FSFXKind Kind, class Params, PassShape Shape>
class BasicEffect : public FSFXEffect {
public:
    BasicEffect(FSFXTargetRef target, const Params& params)
        : m_target(std::move(target)), m_params(params)
    {
    }

    FSFXKind GetKind() const final { return Kind; }

    int32_t GetParameter(FullScreenCode code) const override
    {
        switch (code) {
        case FullScreenCode::Source:
            return static_cast<int32_t>(Shape.source);
        case FullScreenCode::Halvings:
            return Shape.halvings;
        case FullScreenCode::Columns:
        case FullScreenCode::Rows:
            return Shape.gridCells;
        case FullScreenCode::HasSettings:
            return true;
        default:
            // The vertex function comes from the base. Its own single column and row are not
            // reached, as the cases above answer for both.
            return FSFXEffect::GetParameter(code);
        }
    }

    void TakeOver(const FSFXEffect& newcomer) final
    {
        // The order matters: OnStop must still see the old target to unmark it, and OnStart must
        // see the new one. The cast relies on SetActiveFSFX calling this only for equal kinds, and
        // on each kind having one class.
        OnStop();
        *this = static_cast<const BasicEffect&>(newcomer);
        OnStart();
    }

protected:
    // Exists only for parameters that have a bone, so the template also serves effects without
    // one. The time passed on includes the global offset.
    ScreenPoint GetCentre(float seconds) const requires requires(Params params) { params.bone; }
    {
        return GetFSFXCentre(m_target, m_params.bone, GetEffectTime(seconds));
    }

    FSFXTargetRef m_target;
    Params m_params;
};

/// Marks its target. It draws only where the picture's alpha is clear, and by its copy's alpha.
template <FSFXKind Kind, class Params, PassShape Shape>
class FSFXTargetedEffect : public BasicEffect<Kind, Params, Shape> {
    using Base = BasicEffect<Kind, Params, Shape>;

public:
    using Base::Base;

    int32_t GetParameter(FullScreenCode code) const final
    {
        switch (code) {
        case FullScreenCode::DestinationAlphaTest:
            return 0;
        case FullScreenCode::SourceHasAlpha:
            return true;
        case FullScreenCode::FeedbackColour:
            // Answers are plain integers, so the colour travels as its bits. This compiles only
            // while ColourLevels has the size of an int32_t.
            return std::bit_cast<int32_t>(GetFeedbackColour(this->m_params));
        default:
            return Base::GetParameter(code);
        }
    }

    void OnStart() final { Mark(true); }
    void OnStop() final { Mark(false); }

private:
    static ColourLevels GetFeedbackColour(const auto& params)
    {
        const float grey = params.feedbackBrightness;
        return ToColourLevels(grey, grey, grey, params.feedbackAlpha);
    }
    // Being no template, this overload wins over the one above for the speed effect, whose
    // feedback has separate red, green and blue.
    static ColourLevels GetFeedbackColour(const FSFXSpeedParams& params)
    {
        return ToColourLevels(params.feedbackRed, params.feedbackGreen, params.feedbackBlue,
                              params.feedbackAlpha);
    }

    void Mark(bool marked) const
    {
        // The target may have died while the effect ran; then there is no flag left to change.
        if (FSFXTarget* target = this->m_target.Get()) {
            target->SetFSFXMarked(marked);
        }
    }
};

constexpr PassShape kFullCopy{FullScreenSource::Copy};
// Shifts are worked out at the vertices only, so ripples need a grid of many cells: 16 each way
// make 256, and 32 make 1024.
constexpr PassShape kCoarseGrid{.source = FullScreenSource::Copy, .gridCells = 16};
constexpr PassShape kFineGrid{.source = FullScreenSource::Copy, .gridCells = 32};
constexpr PassShape kHalfSizeFeedback{.source = FullScreenSource::Feedback, .halvings = 1};
constexpr PassShape kHalfSizeFrozen{.source = FullScreenSource::Frozen, .halvings = 1};

class FSFXDistort final : public BasicEffect<FSFXKind::Distort, FSFXDistortParams, kCoarseGrid> {
public:
    using BasicEffect::BasicEffect;

    void ComputeVertex(FullScreenVertex& vertex, float seconds) const override
    {
        const ScreenPoint centre = GetCentre(seconds);
        const float dx = vertex.x - centre.x;
        const float dy = vertex.y - centre.y;
        // The mask separates the shape from the fall-off flag, which GetWave reads from the same
        // mode.
        switch (m_params.mode & FSFXDistortParams::kShapeMask) {
        case FSFXDistortParams::kRadial: {
            const Heading outwards(dx, dy);
            const float wave = GetWave(outwards.length, seconds);
            Shift(vertex, outwards.x * wave, outwards.y * wave);
            break;
        }
        case FSFXDistortParams::kColumns:
            // Only the horizontal distance counts, for the wave as for the radius, so a whole
            // column of vertices moves alike.
            Shift(vertex, GetWave(std::abs(dx), seconds), 0);
            break;
        case FSFXDistortParams::kRows:
            Shift(vertex, 0, GetWave(std::abs(dy), seconds));
            break;
        default:
            // An unknown shape leaves the picture in place, but it is still tinted.
            Shift(vertex, 0, 0);
        }
        Tint(vertex, m_params.brightness, m_params.alpha);
    }

private:
    float GetWave(float distance, float seconds) const
    {
        // Vertices beyond the radius do not move. Within it the wave weakens with distance, to
        // 0.75 of the amplitude at 0.25, unless the flag keeps it at full strength.
        if (m_params.radius < distance) {
            return 0;
        }
        const float fallOff = m_params.mode & FSFXDistortParams::kNoFallOff ? 1 : 1 - distance;
        return m_params.amplitude * fallOff *
               std::sin(Saturate(m_params.speed * GetEffectTime(seconds) +
                                 m_params.waveNumber * distance));
    }
};

class FSFXImpulse final : public BasicEffect<FSFXKind::Impulse, FSFXImpulseParams, kFineGrid> {
public:
    using BasicEffect::BasicEffect;

    void ComputeVertex(FullScreenVertex& vertex, float seconds) const override
    {
        const ScreenPoint centre = GetCentre(seconds);
        const Heading inwards(centre.x - vertex.x, centre.y - vertex.y);
        const float rings = m_params.speed * GetEffectTime(seconds);
        // The fraction of rings is the ring's radius, which grows from 0 towards 1 and starts
        // again. Speed 0.5 at time 3 gives 1.5, a radius of 0.5; a vertex 0.45 from the centre is
        // then 0.05 inside the ring. Outside it the value is negative.
        const float insideRing = rings - std::floor(rings) - inwards.length;
        // The strict comparison is false for a width of zero, so the division below is not reached
        // then.
        const bool onRing = std::abs(insideRing) < m_params.width;
        const float wave =
            onRing
                ? m_params.amplitude * std::sin(m_params.waveNumber * (insideRing / m_params.width))
                : 0;
        Shift(vertex, inwards.x * wave, inwards.y * wave);
        // Off the ring both the shift and the alpha are zero.
        Tint(vertex, m_params.brightness, onRing ? m_params.alpha : 0);
    }
};

class FSFXFadeIllusion final
    : public BasicEffect<FSFXKind::FadeIllusion, FSFXFadeIllusionParams, kHalfSizeFrozen> {
public:
    using BasicEffect::BasicEffect;

    void ComputeVertex(FullScreenVertex& vertex, float seconds) const override
    {
        const float time = GetEffectTime(seconds);
        // Once the time is over, the picture is unshifted with alpha 0, but the effect stays
        // active until it is replaced or ended.
        if (m_params.duration < time) {
            Shift(vertex, 0, 0);
            Tint(vertex, 1, 0);
            return;
        }
        // A duration of zero gets here at time zero, hence the guarded division. With duration 4
        // and time 1, progress is 0.25: a quarter of the amplitude, and alpha 0.75.
        const float progress = SafeDivide(time, m_params.duration);
        const float wave =
            std::sin(Saturate(m_params.waveNumber * vertex.y + m_params.speed * time));
        Shift(vertex, m_params.amplitude * progress * wave, 0);
        Tint(vertex, 1, 1 - progress);
    }
};

/// Samples nearer to the target, which moves the image away from it.
template <FSFXKind Kind, class Params, PassShape Shape>
class SpreadingEffect final : public FSFXTargetedEffect<Kind, Params, Shape> {
public:
    using FSFXTargetedEffect<Kind, Params, Shape>::FSFXTargetedEffect;

    void ComputeVertex(FullScreenVertex& vertex, float seconds) const override
    {
        const Params& params = this->m_params;
        const ScreenPoint centre = this->GetCentre(seconds);
        const Heading inwards(centre.x - vertex.x, centre.y - vertex.y);
        // The heading has unit length, so the shift is equally long at any distance but the very
        // centre. Strength 0.02 along 0.6, 0.8 shifts by 0.012 and 0.016.
        Shift(vertex, params.strength * inwards.x, params.strength * inwards.y);
        Tint(vertex, params.vertexBrightness, params.vertexAlpha);
    }
};
using FSFXFlare = SpreadingEffect<FSFXKind::Flare, FSFXFlareParams, kHalfSizeFeedback>;
using FSFXShadow = SpreadingEffect<FSFXKind::Shadow, FSFXShadowParams, kFullCopy>;

class FSFXPhase final
    : public FSFXTargetedEffect<FSFXKind::Phase, FSFXPhaseParams, kHalfSizeFeedback> {
public:
    using FSFXTargetedEffect::FSFXTargetedEffect;

    void ComputeVertex(FullScreenVertex& vertex, float) const override
    {
        // The same sideways shift for the whole picture, whatever the time. Squaring makes the
        // amplitude's sign irrelevant: 0.1 and -0.1 both give 0.01.
        Shift(vertex, Square(m_params.amplitude), 0);
        Tint(vertex, m_params.vertexBrightness, m_params.vertexAlpha);
    }
};

class FSFXSpeed final
    : public FSFXTargetedEffect<FSFXKind::Speed, FSFXSpeedParams, kHalfSizeFeedback> {
public:
    using FSFXTargetedEffect::FSFXTargetedEffect;

    void ComputeVertex(FullScreenVertex& vertex, float) const override
    {
        // Nothing moves, but the vertex's u and v still have to be set.
        Shift(vertex, 0, 0);
        Tint(vertex, m_params.vertexBrightness, m_params.vertexAlpha);
    }
};

template <class Effect>
void Start(FSFXTargetRef target, const auto& params)
{
    // No world is named, so the effect goes to the main one; while there is none, it is discarded.
    SetActiveFSFX(std::make_unique<Effect>(std::move(target), params));
}

}  // namespace

void StartFSFXDistort(FSFXTargetRef target, const FSFXDistortParams& params)
{
    Start<FSFXDistort>(std::move(target), params);
}

void StartFSFXImpulse(FSFXTargetRef target, const FSFXImpulseParams& params)
{
    Start<FSFXImpulse>(std::move(target), params);
}

void StartFSFXFadeIllusion(const FSFXFadeIllusionParams& params)
{
    // The fade neither marks a target nor asks for a centre, so it can do with an empty reference.
    Start<FSFXFadeIllusion>(nullptr, params);
}

void StartFSFXFlare(FSFXTargetRef target, const FSFXFlareParams& params)
{
    Start<FSFXFlare>(std::move(target), params);
}

void StartFSFXShadow(FSFXTargetRef target, const FSFXShadowParams& params)
{
    Start<FSFXShadow>(std::move(target), params);
}

void StartFSFXPhase(FSFXTargetRef target, const FSFXPhaseParams& params)
{
    Start<FSFXPhase>(std::move(target), params);
}

void StartFSFXSpeed(FSFXTargetRef target, const FSFXSpeedParams& params)
{
    Start<FSFXSpeed>(std::move(target), params);
}

}  // namespace qelRender
