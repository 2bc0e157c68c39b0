#pragma once

#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundProcessor.h"

#include <memory>

// The machine's one sound processor, running with the clock: it mixes what has come due at every
// vertical blank and whenever it is looked at, with or without an output. Game thread only.

namespace host {

/// Finishes the previous output; null leaves the sound unheard. The last output is finished by the
/// exit handlers.
void SetSoundOutput(std::unique_ptr<SoundOutput> output);

/// The processor as it stands at this moment.
SoundProcessor& GetSoundProcessor();

}  // namespace host
