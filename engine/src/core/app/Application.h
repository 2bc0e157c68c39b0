#pragma once

#include "core/Namespaces.h"

namespace qelApp {

/// The base of the program's one application object. The platform object lives as long as it does.
class Application {
public:
    static Application& Get();
    static bool Exists();

    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Starts everything, runs frames until `Quit`, and shuts everything down.
    virtual void Run() = 0;

    virtual void Quit() { m_running = false; }
    /// While inactive, frames are neither updated nor drawn.
    virtual void Deactivate() { m_active = false; }
    virtual bool Activate();

    bool IsActive() const { return m_active; }
    bool IsRunning() const { return m_running; }

protected:
    Application();

private:
    bool m_active = true;
    bool m_running = true;
};

/// The body of `main`: prepares the platform and runs the application, which must exist.
int RunApplication(int argc, const char* const* argv);

}  // namespace qelApp
