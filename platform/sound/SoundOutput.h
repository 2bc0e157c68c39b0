#pragma once

#include "platform/sound/Stereo.h"

#include <memory>
#include <span>
#include <string>

namespace host {

/// Where mixed sound goes. Destroying an output finishes it.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    /// Takes the frames that follow the last ones written. Never waits.
    virtual void Write(std::span<const StereoFrame> frames) = 0;
};

/// The machine's default audio device. Without one, says so on the console and returns null.
std::unique_ptr<SoundOutput> OpenAudioDevice();

/// Whether `CreateWavFile` could replace what is at the path; makes nothing. On failure `error`
/// says why.
bool CheckWavFile(const std::string& path, std::string& error);

/// A WAV file, which is replaced when the output ends. Null, with the reason in `error`, when it
/// cannot be made.
std::unique_ptr<SoundOutput> CreateWavFile(const std::string& path, std::string& error);

}  // namespace host
