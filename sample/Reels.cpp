/*
 * Turns a move into a reel of one second: swung channels are sampled as sine waves, and the
 * remaining translations are held at the joints' pivots.
 */
#include "sample/Reels.h"

#include <algorithm>
#include <cmath>

namespace sample {

ReelWriter MakeReel(const Joints& joints, const Move& move)
{
    constexpr int kFrameRate = 30;

    // One frame more than the rate, so that the last repeats the first and the loop closes: with 2
    // beats and a phase of 0.25, frame 30 stands at 2.25 turns, the same sine as 0.25.
    ReelWriter reel(kFrameRate + 1, kFrameRate);
    for (const JointSpec& joint : joints) {
        for (const Axis axis : {kX, kY, kZ}) {
            const ChannelKey key = TranslationKey(joint.id, axis);
            if (std::ranges::count(move.swings, key, &Swing::key) == 0) {
                reel.Constant(key, joint.pivot[axis]);
            }
        }
    }
    for (const auto& [key, amplitude, middle, beats, phase] : move.swings) {
        std::vector<float> values;
        for (int frame = 0; frame <= kFrameRate; ++frame) {
            const float turns = float(beats * frame) / kFrameRate + phase;
            values.push_back(middle + amplitude * std::sin(kTwoPi * turns));
        }
        reel.Uncompressed(key, values);
    }
    return reel;
}

}  // namespace sample
