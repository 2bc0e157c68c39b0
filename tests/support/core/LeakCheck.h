#pragma once

#include "tests/support/core/Support.h"

#include <cstdint>
#include <ostream>

namespace support {

/// What the engine has handed out at one moment.
struct MemoryUse {
    static MemoryUse Measure();

    bool operator==(const MemoryUse&) const = default;

    uint32_t heapBlocks = 0;
    uint32_t poolItems = 0;
    uint32_t weakHandles = 0;
    uint32_t scratchpadBytes = 0;
};

std::ostream& operator<<(std::ostream& out, const MemoryUse& use);

/// Fails the test unless its scope gives back all that it took from the engine's allocators.
/// Declare it before what it watches.
///
/// What starts on first use and stays for good counts as a leak too (a static symbol, a grown
/// table, the test framework's list of traces or mocks): use `ExpectNoLeaks` around such code.
class LeakCheck {
public:
    LeakCheck();
    ~LeakCheck();
    LeakCheck(const LeakCheck&) = delete;
    LeakCheck& operator=(const LeakCheck&) = delete;

private:
    MemoryUse m_before;
};

/// Runs `body` twice: once for whatever starts on first use, and once under a `LeakCheck`.
template <class Body>
void ExpectNoLeaks(Body body)
{
    body();
    const LeakCheck leaks;
    body();
}

}  // namespace support
