#pragma once

#include <cstdint>

// Pad scripts and the frame limit count the frames that the game reports. Game thread only.

namespace host {

/// Called after each pass of the frame loop, and after each picture of a movie.
void CountFrame();

/// The number of the frame in progress, from 0.
uint64_t GetFrameNumber();

using FrameListener = void (*)();

/// Called at the end of every frame, once it is counted: where one frame's work ends and the next
/// one's begins, for watching the frames from outside the game. Null for nobody.
void SetFrameListener(FrameListener listener);

/// Called once, at the end of the first frame counted after a quit was requested: what the screen
/// shows then is the run's last picture, before shutting down clears it. Null for nobody.
void SetLastFrameListener(FrameListener listener);

/// Requests a quit once this many frames have been counted; 0 for no limit.
void SetFrameLimit(uint64_t frames);

}  // namespace host
