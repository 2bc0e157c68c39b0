#include "platform/kernel/Console.h"

#include "platform/kernel/GameThread.h"

#include <cstdio>

namespace host {
namespace {

std::string* g_capture = nullptr;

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

ConsoleCapture::ConsoleCapture() : m_outer(std::exchange(g_capture, &m_text)) {}

ConsoleCapture::~ConsoleCapture()
{
    g_capture = m_outer;
}

}  // namespace host
