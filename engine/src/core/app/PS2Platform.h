#pragma once

#include "core/containers/Array.h"
#include "core/input/PadPort.h"
#include "core/object/Singleton.h"
#include "core/text/String.h"

namespace qelApp {

/// The machine that the application runs on. The symbols and the settings live as long as it does.
class Platform {
public:
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Early in the application's start-up.
    virtual void InitDevices() = 0;
    /// Once per pass of the frame loop.
    virtual void Update() = 0;

protected:
    Platform();
};

/// Prepares the console, and hands it back to the demo launcher at the end.
class PS2Platform final : public Platform, public Singleton<PS2Platform, AllocKind::Misc> {
public:
    /// Decides once where files come from and whether the program runs exclusively, before any
    /// configuration file is read. `argv` must outlive the platform.
    void Init(int argc, const char* const* argv);
    void InitDevices() override;
    /// Tells the host that a frame has passed, and quits the application when the host asks.
    void Update() override;

    /// Leaves for the launcher with the exit code in `GetLauncherArguments`, whatever the path and
    /// the arguments. Returns, having done nothing, unless the program runs exclusively.
    void Exec(const String& path, const Array<String>& arguments);

    bool IsRunningExclusively() const { return m_runningExclusively; }
    const String& GetBootPath() const { return m_bootPath; }
    const Array<String>& GetArguments() const { return m_arguments; }
    /// Where the I/O modules are, below the device root.
    const char* GetBinDirectory() const;

    PadPort& GetPadPort(int port) { return m_padPorts[port]; }

private:
    friend void CreatePlatform();
    friend void DestroyPlatform();
    using Singleton::Create;
    using Singleton::Destroy;

    void ChooseBootDevice();
    void RebootIop();
    void InitDisc();

    bool m_runningExclusively = true;
    String m_bootPath;
    Array<String> m_arguments;
    PadPort m_padPorts[host::kPadPortCount] = {{0, 0}, {1, 0}};
};

void CreatePlatform();
void DestroyPlatform();

}  // namespace qelApp
