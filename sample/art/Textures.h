#pragma once

#include "sample/art/Paint.h"
#include "tests/support/render/TextureWriter.h"

#include <map>

namespace sample {

namespace textures {
// These repeat. The pale ones take their colour from the mesh.
inline constexpr const char* kAshlar = "ashlar";
inline constexpr const char* kTiles = "tiles";
inline constexpr const char* kMarble = "marble";
inline constexpr const char* kFluting = "fluting";
inline constexpr const char* kStarVault = "starvault";
inline constexpr const char* kPlanks = "planks";
inline constexpr const char* kCarpet = "carpet";
inline constexpr const char* kRock = "rock";
inline constexpr const char* kCobbles = "cobbles";
inline constexpr const char* kLeaves = "leaves";
inline constexpr const char* kWater = "water";
inline constexpr const char* kSpray = "spray";
// These are shown once.
inline constexpr const char* kRoseWindow = "rosewindow";
inline constexpr const char* kBanner = "banner";
inline constexpr const char* kWing = "wing";
/// White in the middle and black at the rim, to be added to the picture.
inline constexpr const char* kGlow = "glow";
/// Black, and transparent at the rim.
inline constexpr const char* kShade = "shade";
}  // namespace textures

/// All of them, by name.
const std::map<std::string, TextureWriter>& GetTextures();

}  // namespace sample
