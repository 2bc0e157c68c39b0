/*
 * Registers the single application object in a file-level pointer and creates the platform with
 * it, so that `RunApplication` can prepare the platform and then hand control to `Run`.
 */
#include "core/app/Application.h"

#include "core/app/PS2Platform.h"
#include "core/log/Log.h"

namespace qelApp {
namespace {

Application* g_application = nullptr;

}  // namespace

Application& Application::Get()
{
    assert(g_application);
    return *g_application;
}

bool Application::Exists()
{
    return g_application != nullptr;
}

Application::Application()
{
    assert(!g_application);
    g_application = this;
    CreatePlatform();
}

Application::~Application()
{
    // The platform goes first, so `Get` still works while it shuts down.
    DestroyPlatform();
    g_application = nullptr;
}

bool Application::Activate()
{
    m_active = true;
    return true;
}

int RunApplication(int argc, const char* const* argv)
{
    ConsolePrintf("  argc = %d\n", argc);
    ConsolePrintf("  argv = 0x%8.8x\n", AddressToWord(argv));
    PS2Platform::Get().Init(argc, argv);
    Application::Get().Run();
    return 0;
}

}  // namespace qelApp
