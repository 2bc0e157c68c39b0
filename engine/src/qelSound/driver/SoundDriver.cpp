/*
 * Brings the driver up and down and runs its pass, in which voices are serviced before streams and
 * the batch goes out last.
 */
#include "qelSound/driver/SoundDriver.h"

#include "platform/sound/CommandServer.h"
#include "platform/sound/SoundLibrary.h"
#include "qelSound/SoundDebug.h"
#include "qelSound/driver/SoundMemory.h"
#include "qelSound/driver/SoundStream.h"
#include "qelSound/driver/SoundVoices.h"

namespace qelSound {

int SND_Init()
{
    // Resetting the memory map a second time would forget the blocks that samples still occupy.
    if (SND_AreVoicesRunning()) {
        return 0;
    }
    host::BindSoundLibrary();
    if (!host::BindSoundCommandServer()) {
        SoundDebugPrint("bind errr\n");
    }
    SND_InitSRAM();
    SND_StartVoices();
    return 0;
}

void SND_Shutdown()
{
    SND_StopVoices();
    SND_DropSampleMemory();
    SND_Update(0);
    SND_ParkVoices();
}

void SND_Update(float)
{
    // The flag holds until the next `SND_InitSRAM`, so one shortage is reported at every pass.
    if (SND_HasSRAMRunOut()) {
        SoundDebugPrint("ERROR SRAM FULL\n");
    }
    if (!SND_AreVoicesRunning()) {
        return;
    }
    SND_ServiceVoices();
    SNDSTRM_Update();
    SND_SendPass();
}

}  // namespace qelSound
