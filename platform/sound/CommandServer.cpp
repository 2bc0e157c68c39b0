/*
 * Hands batches of register writes to the sound processor: effect types first, then the commands
 * in order, then the play addresses read back.
 */
#include "platform/sound/CommandServer.h"

#include "platform/kernel/IoProcessor.h"
#include "platform/sound/SoundSystem.h"

namespace host {

bool BindSoundCommandServer()
{
    return IsIoModuleLoaded("IOPSND.IRX");
}

bool RunSoundBatch(const SoundBatch& batch, SoundAnswer& answer)
{
    // Comes before anything touches the processor, since `first` must not be asked for more
    // commands than the array has.
    if (batch.count > SoundBatch::kCapacity) {
        return false;
    }
    SoundProcessor& processor = GetSoundProcessor();
    for (int core = 0; core < kSoundCoreCount; ++core) {
        processor.SetEffectType(core, batch.effectTypes[core]);
    }
    for (const SoundCommand& command : std::span(batch.commands).first(batch.count)) {
        processor.Execute(command);
    }
    // Read after the last command, so the answer shows where the whole batch leaves the voices.
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        answer[voice] = processor.GetPlayAddress(voice);
    }
    return true;
}

void ParkAllVoices()
{
    SoundProcessor& processor = GetSoundProcessor();
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        for (const SoundRegister target :
             {SoundRegister::LoopAddress, SoundRegister::NextAddress}) {
            processor.Execute(SoundCommand::Make(target, voice, kSilentBlockAddress));
        }
    }
}

}  // namespace host
