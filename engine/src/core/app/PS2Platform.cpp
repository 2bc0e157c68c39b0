/*
 * Brings the console up in stages and hands it back at the end. Creating the platform sets up
 * symbols and settings; `Init` then chooses the file device, restarts the I/O processor when
 * running exclusively and readies the disc, and `InitDevices` loads the pad modules. The same
 * exclusive flag decides whether `Exec` leaves for the launcher.
 */
#include "core/app/PS2Platform.h"

#include "core/app/Application.h"
#include "core/app/DevicePath.h"
#include "core/app/LauncherArguments.h"
#include "core/config/Settings.h"
#include "core/log/Log.h"
#include "core/math/Angle.h"
#include "core/text/SymbolManager.h"
#include "platform/kernel/Frames.h"
#include "platform/kernel/IoProcessor.h"
#include "platform/kernel/Process.h"
#include "platform/storage/Disc.h"
#include "platform/storage/FileIo.h"

namespace qelApp {
namespace {

const char* DescribeDisc(host::DiscType type)
{
    using enum host::DiscType;
    switch (type) {
    case None:
        return "Disk Type= No Disc\n";
    case Detecting:
        return "Working\n";
    case OldCd:
        return "Disk Type= PlayStation CD\n";
    case OldCdWithAudio:
        return "Disk Type= PlayStation CD with CDDA\n";
    case Cd:
        return "Disk Type= PlayStation2 CD\n";
    case CdWithAudio:
        return "Disk Type= PlayStation2 CD with CDDA\n";
    case Dvd:
        return "Disk Type= PlayStation2 DVD\n";
    case AudioCd:
        return "Disk Type= CD-DA\n";
    case VideoDvd:
        return "Disk Type= DVD video\n";
    case Illegal:
        return "Disk Type= IllgalMedia\n";
    }
    return "Disk Type= OTHER DISK\n";
}

}  // namespace

Platform::Platform()
{
    // Settings are looked up by symbol, so the symbol manager is created before them and destroyed
    // after them.
    SymbolManager::Create();
    CreateSettings();
}

Platform::~Platform()
{
    DestroySettings();
    SymbolManager::Destroy();
}

void CreatePlatform()
{
    PS2Platform::Create();
}

void DestroyPlatform()
{
    PS2Platform::Destroy();
}

void PS2Platform::Init(int argc, const char* const* argv)
{
    m_bootPath = argc > 0 ? argv[0] : "";
    GetLauncherArguments() = ParseLauncherArguments(argc, argv);
    // Must come before the reboot, whose image path depends on the disc flag.
    ChooseBootDevice();

    // Without such a setting the default of -1 counts as yes; only a stored 0 turns it off.
    m_runningExclusively = Settings::Get().GetInt("RunningExclusively"_sym, -1) != 0;
    if (m_runningExclusively) {
        RebootIop();
    }

    ConsolePrintf("MAIN:");
    for (const char* argument : GetLauncherArguments().commandLine) {
        ConsolePrintf(" '%s'", argument);
    }
    ConsolePrintf("\n");

    // A reboot of the I/O processor drops its services, so disc and file access are set up only
    // after it.
    if (IsUsingCD()) {
        InitDisc();
    }
    host::ResetFileIo();
}

void PS2Platform::ChooseBootDevice()
{
    // This is the disc build, wherever it was started from.
    const Symbol usingCD = "UsingCD"_sym;
    Settings::Get().SetInt(usingCD, 1);

    // `substr` throws when its start lies past the end, so an empty path is ruled out first.
    // "C:\GAME" matches and becomes "host0:C:\GAME".
    const bool isDrivePath = !m_bootPath.IsEmpty() && m_bootPath.View().substr(1, 2) == ":\\";
    if (isDrivePath) {
        m_bootPath = "host0:" + m_bootPath;
    }
    SetUsingCD(Settings::Get().GetInt(usingCD, 0) != 0 || m_bootPath.View().starts_with("cdrom"));
}

void PS2Platform::RebootIop()
{
    const String image = MakeDevicePath(GetDeviceRoot(), String(GetBinDirectory()) + "IOPRP255.IMG",
                                        /*shorten=*/true);
    // Repeats the request until it succeeds, so the rest of `Init` does not run before that.
    while (!host::RebootIoProcessor(image.View())) {
    }
}

void PS2Platform::InitDisc()
{
    host::InitDiscDrive();
    const host::DiscType type = host::GetDiscType();
    ConsolePrintf("%s", DescribeDisc(type));
    // Each type other than a PlayStation 2 DVD, an unknown one included, gets CD mode.
    host::SetMediaMode(type == host::DiscType::Dvd ? host::MediaMode::Dvd : host::MediaMode::Cd);
}

void PS2Platform::InitDevices()
{
    // The pad manager reaches the controllers through the SIO2 manager, so that module has to be
    // loaded first.
    LoadIopModule(GetDeviceRoot(), GetBinDirectory(), "SIO2MAN.IRX");
    LoadIopModule(GetDeviceRoot(), GetBinDirectory(), "PADMAN.IRX", "thpri=45,46");
    Vu0Init();
    host::PadInit();
    for (PadPort& port : m_padPorts) {
        port.Open();
    }
}

void PS2Platform::Update()
{
    host::CountFrame();
    // `Application::Get` asserts that an application exists, hence the check before it.
    if (host::IsQuitRequested() && Application::Exists()) {
        Application::Get().Quit();
    }
}

void PS2Platform::Exec(const String&, const Array<String>&)
{
    if (m_runningExclusively) {
        // The pads are closed first, since `ReturnToLauncher` does not come back.
        host::PadEnd();
        ReturnToLauncher(GetLauncherArguments().exitCode);
    }
}

const char* PS2Platform::GetBinDirectory() const
{
    // The qualified name is needed: without it the method would call itself without end.
    return qelApp::GetBinDirectory();
}

}  // namespace qelApp
