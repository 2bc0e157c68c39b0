#pragma once

#include "sample/scripts/Scripts.h"
#include "tests/support/files/BundleWriter.h"

namespace sample {
using namespace support;

namespace effects {
/// What a fountain's drop leaves where it lands.
inline constexpr const char* kSplash = "fx_splash";
}  // namespace effects

/// The particle effects of `effects` with the textures and models that they show, each after what
/// it names: a fountain whose drops bounce and splash, sparks that streak and fall, motes left
/// behind a moving creature, smoke that turns, swells and thins, and tumbling stone chunks.
void AddParticleEffects(BundleWriter& bundle);

}  // namespace sample
