/*
 * Turns the library's calls into register commands for the sound processor or calls on its
 * `PcmInput`.
 */
#include "platform/sound/SoundLibrary.h"

#include "platform/sound/SoundSystem.h"

namespace host {

void BindSoundLibrary()
{
    SoundProcessor& processor = GetSoundProcessor();
    // Ends a running block transfer too, as the processor replaces its whole `PcmInput`.
    processor.Reset();
    processor.ClearMemory();
}

void ResetSoundProcessor()
{
    GetSoundProcessor().Reset();
}

void SetMasterVolume(int core, uint32_t volume)
{
    SoundProcessor& processor = GetSoundProcessor();
    processor.Execute(SoundCommand::Make(SoundRegister::MasterVolumeLeft, core, volume));
    processor.Execute(SoundCommand::Make(SoundRegister::MasterVolumeRight, core, volume));
}

bool StartBlockTransfer(IoAddress ring, uint32_t size)
{
    const std::byte* bytes = ResolveIoAddress(ring, size);
    // When the block cannot be resolved, a transfer already under way plays on.
    if (bytes) {
        GetSoundProcessor().GetPcmInput().Start({bytes, size});
    }
    return bytes != nullptr;
}

void StopBlockTransfer()
{
    GetSoundProcessor().GetPcmInput().Stop();
}

void SetBlockTransferVolume(uint32_t volume)
{
    // The low 16 bits count, as a signed number: 0x7FFF gives 32767/32768, and 0x8000 gives -1,
    // full scale inverted.
    const float gain = static_cast<int16_t>(volume) / 32768.0f;
    GetSoundProcessor().GetPcmInput().SetVolume({gain, gain});
}

uint32_t GetBlockTransferPosition()
{
    return static_cast<uint32_t>(GetSoundProcessor().GetPcmInput().GetPosition());
}

}  // namespace host
