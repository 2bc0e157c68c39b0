#include "platform/kernel/Console.h"

#include "platform/kernel/GameThread.h"

#include <cstdio>

namespace host {
namespace {

std::string* g_capture = nullptr;
bool g_outputFailed = false;
constexpr char kDelete = '\x7f';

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

/// Text from files and command lines may hold any byte: control characters, a NUL among them, are
/// shown escaped, so that the message is whole and stays on its one line.
void TellUser(std::string_view text)
{
    const HostHeapScope hostHeap;
    std::string line = "vantorel: ";
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) < ' ' || ch == kDelete) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(ch));
            line += escaped;
        } else {
            line += ch;
        }
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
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
