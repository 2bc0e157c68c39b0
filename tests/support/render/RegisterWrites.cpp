/*
 * Passes register writes from the host's single static callback to the live recorder, which a
 * file-level pointer names between construction and destruction.
 */
#include "tests/support/render/RegisterWrites.h"

#include <cassert>

namespace support {
namespace {

RegisterWrites* s_listening = nullptr;

}  // namespace

RegisterWrites::RegisterWrites()
{
    assert(!s_listening);
    s_listening = this;
    host::SetStateWriteListener(Hear);
}

RegisterWrites::~RegisterWrites()
{
    // Unhooked before the pointer is cleared, because Hear uses the pointer without a null test.
    host::SetStateWriteListener(nullptr);
    s_listening = nullptr;
}

std::vector<uint64_t> RegisterWrites::Of(host::gs::Register address) const
{
    std::vector<uint64_t> values;
    for (const Write& write : m_writes) {
        if (write.address == address) {
            values.push_back(write.bits);
        }
    }
    return values;
}

void RegisterWrites::Hear(host::gs::Register address, uint64_t bits)
{
    s_listening->m_writes.push_back({address, bits});
}

}  // namespace support
