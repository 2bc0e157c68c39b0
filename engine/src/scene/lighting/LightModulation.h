#pragma once

#include "core/math/Vec4.h"

// The one colour by which all lit drawing is scaled: red, green, blue and alpha, white at first.
namespace qelScene::NTLighting {

/// Ends any animation.
void SetGlobalLightModulation(const Vec4& colour);
/// The colour that the render device was last given.
const Vec4& GetGlobalLightModulation();
/// In game time, and in place of any other animation. Nothing changes before its first update.
void AnimateGlobalLightModulation(const Vec4& from, const Vec4& to, float seconds);
/// Whether an animation is running, or the colour is other than white.
bool IsGlobalLightModulated();

}  // namespace qelScene::NTLighting
