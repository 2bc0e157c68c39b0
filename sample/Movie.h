#pragma once

#include "sample/art/Paint.h"
#include "tests/support/files/ChunkWriter.h"

namespace sample {

inline constexpr const char* kMovieName = "title";

/// Dawn comes up behind mountains, and a gleam uncovers the game's name while bells ring.
Bytes MakeMovie();

}  // namespace sample
