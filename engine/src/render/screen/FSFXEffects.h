#pragma once

#include "render/screen/FSFX.h"

// The full-screen effects. Each function starts one in the main render world; its parameters are in
// the order in which scripts give them. Distances are fractions of the screen, and 1 is full
// brightness or alpha.

namespace qelRender {

/// Ripples around a creature.
struct FSFXDistortParams {
    enum Mode : int32_t {
        kRadial = 0,
        kColumns = 1,
        kRows = 2,
        kShapeMask = 7,
        kNoFallOff = 1 << 8,  ///< As strong far from the centre as near it.
    };

    int32_t mode = kRadial;
    int32_t bone = 0;
    float amplitude = 0;
    float waveNumber = 0;
    float radius = 0;
    float speed = 0;
    float alpha = 1;
    float brightness = 1;
};
void StartFSFXDistort(FSFXTargetRef target, const FSFXDistortParams& params);

/// A ring that spreads from a creature, `speed` times a second.
struct FSFXImpulseParams {
    int32_t bone = 0;
    float amplitude = 0;
    float speed = 0;
    float width = 0;
    float waveNumber = 0;
    float alpha = 1;
    float brightness = 1;
};
void StartFSFXImpulse(FSFXTargetRef target, const FSFXImpulseParams& params);

/// A frozen picture that wobbles more and more as it fades.
struct FSFXFadeIllusionParams {
    float duration = 0;  ///< Seconds.
    float amplitude = 0;
    float waveNumber = 0;
    float speed = 0;
};
void StartFSFXFadeIllusion(const FSFXFadeIllusionParams& params);

// The rest mark their target, and draw around it rather than over it.

/// Streaks that trail away from a creature.
struct FSFXFlareParams {
    int32_t bone = 0;
    float strength = 0;
    float feedbackAlpha = 1;
    float feedbackBrightness = 1;
    float vertexAlpha = 1;
    float vertexBrightness = 1;
};
void StartFSFXFlare(FSFXTargetRef target, const FSFXFlareParams& params);

/// One enlarged image of a creature.
struct FSFXShadowParams {
    int32_t bone = 0;
    float strength = 0;
    float feedbackBrightness = 1;
    float feedbackAlpha = 1;
    float vertexAlpha = 1;
    float vertexBrightness = 1;
};
void StartFSFXShadow(FSFXTargetRef target, const FSFXShadowParams& params);

/// A trail that drifts sideways, by the square of the amplitude.
struct FSFXPhaseParams {
    int32_t flags = 0;  ///< Without effect.
    float amplitude = 0;
    float feedbackBrightness = 1;
    float feedbackAlpha = 1;
    float vertexAlpha = 1;
    float vertexBrightness = 1;
};
void StartFSFXPhase(FSFXTargetRef target, const FSFXPhaseParams& params);

/// A tinted trail that stays where the creature was.
struct FSFXSpeedParams {
    float feedbackAlpha = 1;
    float feedbackRed = 1;
    float feedbackGreen = 1;
    float feedbackBlue = 1;
    float vertexAlpha = 1;
    float vertexBrightness = 1;
};
void StartFSFXSpeed(FSFXTargetRef target, const FSFXSpeedParams& params);

}  // namespace qelRender
