#pragma once

#include "core/Namespaces.h"

// Starts and stops the sound driver, and runs its passes. It stands above its three parts: the
// voices, the sample memory and the streams, which it starts, stops and services in that order.

namespace qelSound {

/// Does nothing when the driver is running. Returns 0.
int SND_Init();
void SND_Shutdown();

/// One pass of the driver: services voices and streams, and sends the batch.
void SND_Update(float frameTime);

}  // namespace qelSound
