#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundRegisters.h"
#include "platform/storage/HostDescriptor.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace host {
namespace {

constexpr Uint16 kDeviceBufferFrames = 512;

/// Sound arrives a frame's worth at a time, so the device is kept this far behind the game...
constexpr size_t kCushionFrames = kSoundRate / 20;
/// ...but no further than this, after a stall or because its clock runs slower than ours.
constexpr size_t kMaxQueuedFrames = kSoundRate / 5;

class AudioDevice final : public SoundOutput {
public:
    explicit AudioDevice(SDL_AudioDeviceID device) : m_device(device)
    {
        SDL_PauseAudioDevice(m_device, SDL_FALSE);
    }

    ~AudioDevice() override
    {
        const HostHeapScope hostHeap;
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Write(std::span<const StereoFrame> frames) override
    {
        const HostHeapScope hostHeap;
        const size_t queued = SDL_GetQueuedAudioSize(m_device) / sizeof(StereoFrame);
        if (queued == 0 || queued > kMaxQueuedFrames) {
            static constexpr std::array<StereoFrame, kCushionFrames> kCushion{};
            SDL_ClearQueuedAudio(m_device);
            Queue(kCushion);
        }
        Queue(frames);
    }

private:
    void Queue(std::span<const StereoFrame> frames)
    {
        SDL_QueueAudio(m_device, frames.data(), static_cast<Uint32>(frames.size_bytes()));
    }

    SDL_AudioDeviceID m_device;
};

/// Discards what is written to the standard error stream during its lifetime.
class MutedErrorStream {
public:
    MutedErrorStream() : m_original(dup(STDERR_FILENO))
    {
        if (const HostDescriptor nowhere(open("/dev/null", O_WRONLY)); nowhere && m_original) {
            dup2(nowhere.Get(), STDERR_FILENO);
        }
    }

    ~MutedErrorStream()
    {
        if (m_original) {
            dup2(m_original.Get(), STDERR_FILENO);
        }
    }

private:
    HostDescriptor m_original;
};

/// 0, with the reason in `error`, when there is none.
SDL_AudioDeviceID OpenDefaultDevice(std::string& error)
{
    // The libraries that SDL tries each complain at length when they find no card or server.
    const MutedErrorStream muted;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return 0;
    }
    const SDL_AudioSpec format = {
        .freq = kSoundRate, .format = AUDIO_S16SYS, .channels = 2, .samples = kDeviceBufferFrames};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device;
}

}  // namespace

std::unique_ptr<SoundOutput> OpenAudioDevice()
{
    const HostHeapScope hostHeap;
    std::string error;
    if (const SDL_AudioDeviceID device = OpenDefaultDevice(error)) {
        return std::make_unique<AudioDevice>(device);
    }
    TellUser("no audio device (" + error + "): playing without sound");
    return nullptr;
}

}  // namespace host
