/*
 * Holds the input and the rumble of each port behind one mutex, with values copied in and out so
 * that no caller sees one half written. Ports are not checked here and must be below
 * kPadPortCount.
 */
#include "platform/pad/PadSocket.h"

#include <atomic>
#include <mutex>

namespace host {
namespace {

struct Socket {
    // A socket starts empty, whereas a default PadInput is a plugged-in analog pad.
    PadInput input = kNoPad;
    PadRumble rumble;
};

std::mutex g_mutex;
Socket g_sockets[kPadPortCount];
std::atomic<bool> g_playerPresent = false;

}  // namespace

void SetPadInput(int port, const PadInput& input)
{
    const std::scoped_lock lock(g_mutex);
    g_sockets[port].input = input;
}

PadInput GetPadInput(int port)
{
    const std::scoped_lock lock(g_mutex);
    return g_sockets[port].input;
}

void SetPadRumble(int port, PadRumble rumble)
{
    const std::scoped_lock lock(g_mutex);
    g_sockets[port].rumble = rumble;
}

PadRumble GetPadRumble(int port)
{
    const std::scoped_lock lock(g_mutex);
    return g_sockets[port].rumble;
}

void SetPlayerPresent(bool present)
{
    g_playerPresent = present;
}

bool IsPlayerPresent()
{
    return g_playerPresent;
}

}  // namespace host
