#include "platform/kernel/Console.h"
#include "platform/kernel/GameThread.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundRegisters.h"

#include <SDL.h>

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

std::nullptr_t ReportNoDevice()
{
    WriteConsole(std::string("No audio device (") + SDL_GetError() + "): playing without sound.\n");
    return nullptr;
}

}  // namespace

std::unique_ptr<SoundOutput> OpenAudioDevice()
{
    const HostHeapScope hostHeap;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return ReportNoDevice();
    }
    const SDL_AudioSpec format = {
        .freq = kSoundRate, .format = AUDIO_S16SYS, .channels = 2, .samples = kDeviceBufferFrames};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);
    if (device == 0) {
        ReportNoDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<AudioDevice>(device);
}

}  // namespace host
