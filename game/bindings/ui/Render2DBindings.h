/*
 * Declares the descriptors that make Render2D and the 2D animation kinds script value types.
 * Render2D has a class of its own, while the kinds share a template whose arguments are the native
 * type, the size in bytes and the script name. The aliases at the end settle those arguments once
 * per kind.
 */
#pragma once

#include "game/ui/Anim2DKinds.h"
#include "game/ui/Render2D.h"
#include "script/binding/Descriptor.h"

namespace game {

// The 1 stands where Anim2DDescriptor passes kSize, so the script value takes one byte.
class Render2DDescriptor final : public ValueDescriptor<Render2D, 1, 4> {
public:
    Render2DDescriptor() : ValueDescriptor("Render2D") {}

private:
    void Describe(Binder& bind) const override;
};

/// A 2D animation kind as a script value of `kSize` bytes; its text and stored forms are its
/// initial values.
template <class Kind, uint32_t kSize, const char* kName>
class Anim2DDescriptor final : public ValueDescriptor<Kind, kSize, 4, Kind> {
public:
    Anim2DDescriptor() : ValueDescriptor<Kind, kSize, 4, Kind>(kName) {}

private:
    void Describe(qelScript::Binder<Kind>& bind) const override;
};

// A string literal can't be a template argument, but a named array with linkage can. Being inline,
// each array has one address across all source files, so an alias means the same class everywhere.
inline constexpr char kAlphaAnim2D[] = "AlphaAnim2D";
inline constexpr char kTranslateXYAnim2D[] = "TranslateXYAnim2D";
inline constexpr char kRotateXYAnim2D[] = "RotateXYAnim2D";
inline constexpr char kScaleXYAnim2D[] = "ScaleXYAnim2D";
inline constexpr char kTranslateUVAnim2D[] = "TranslateUVAnim2D";
inline constexpr char kRotateUVAnim2D[] = "RotateUVAnim2D";
inline constexpr char kScaleUVAnim2D[] = "ScaleUVAnim2D";

using AlphaAnim2DDescriptor = Anim2DDescriptor<AlphaAnim2D, 48, kAlphaAnim2D>;
using TranslateXYAnim2DDescriptor = Anim2DDescriptor<TranslateXYAnim2D, 72, kTranslateXYAnim2D>;
using RotateXYAnim2DDescriptor = Anim2DDescriptor<RotateXYAnim2D, 76, kRotateXYAnim2D>;
using ScaleXYAnim2DDescriptor = Anim2DDescriptor<ScaleXYAnim2D, 80, kScaleXYAnim2D>;
using TranslateUVAnim2DDescriptor = Anim2DDescriptor<TranslateUVAnim2D, 72, kTranslateUVAnim2D>;
using RotateUVAnim2DDescriptor = Anim2DDescriptor<RotateUVAnim2D, 76, kRotateUVAnim2D>;
using ScaleUVAnim2DDescriptor = Anim2DDescriptor<ScaleUVAnim2D, 80, kScaleUVAnim2D>;

}  // namespace game
