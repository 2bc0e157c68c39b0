#include "platform/kernel/Console.h"

#include "platform/kernel/GameThread.h"

#include <cstdio>

namespace host {
namespace {

std::string* g_capture = nullptr;
bool g_outputFailed = false;

}  // namespace

void WriteConsole(std::string_view text)
{
    if (g_capture) {
        const HostHeapScope hostHeap;
        g_capture->append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (text.ends_with('\n')) {
        std::fflush(stdout);
    }
}

void TellUser(std::string_view text)
{
    std::fprintf(stderr, "vantorel: %.*s\n", static_cast<int>(text.size()), text.data());
}

void TellOutputFailed(std::string_view text)
{
    g_outputFailed = true;
    TellUser(text);
}

bool HasOutputFailed()
{
    return g_outputFailed;
}

ConsoleCapture::ConsoleCapture() : m_outer(std::exchange(g_capture, &m_text)) {}

ConsoleCapture::~ConsoleCapture()
{
    g_capture = m_outer;
}

}  // namespace host
