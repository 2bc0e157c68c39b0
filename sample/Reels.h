#pragma once

#include "tests/support/anim/ReelWriter.h"
#include "tests/support/anim/SkeletonWriter.h"

#include <string>
#include <vector>

// The sample's animations: loops of a second, in which channels swing.

namespace sample {
using namespace support;

using Joints = std::vector<JointSpec>;

/// A channel that swings about `middle`, `beats` times in the loop. The phase is in turns.
struct Swing {
    ChannelKey key;
    float amplitude;
    float middle = 0;
    int beats = 1;
    float phase = 0;
};

struct Move {
    std::string name;
    std::vector<Swing> swings;
};

/// Joints whose place no swing gives stay at their pivots.
ReelWriter MakeReel(const Joints& joints, const Move& move);

}  // namespace sample
