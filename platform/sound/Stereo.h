#pragma once

#include <cstdint>

namespace host {

/// One instant of finished sound.
struct StereoFrame {
    int16_t left = 0;
    int16_t right = 0;

    bool operator==(const StereoFrame&) const = default;
};

/// A signal on its way through the mixer, on the scale of 16-bit samples, or a pair of gains.
struct Stereo {
    float left = 0;
    float right = 0;

    Stereo& operator+=(Stereo other)
    {
        left += other.left;
        right += other.right;
        return *this;
    }
    friend Stereo operator*(Stereo a, Stereo b) { return {a.left * b.left, a.right * b.right}; }
    friend Stereo operator*(Stereo a, float gain) { return {a.left * gain, a.right * gain}; }
};

}  // namespace host
