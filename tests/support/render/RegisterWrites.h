#pragma once

#include "platform/graphics/Graphics.h"

#include <vector>

namespace support {

/// While it lives, keeps every write of a drawing-state register that the GS takes, in order. One
/// at a time.
class RegisterWrites {
public:
    RegisterWrites();
    ~RegisterWrites();
    RegisterWrites(const RegisterWrites&) = delete;
    RegisterWrites& operator=(const RegisterWrites&) = delete;

    struct Write {
        host::gs::Register address;
        uint64_t bits;
    };

    const std::vector<Write>& GetAll() const { return m_writes; }
    /// The values written to one register, in order.
    std::vector<uint64_t> Of(host::gs::Register address) const;
    void Clear() { m_writes.clear(); }

private:
    static void Hear(host::gs::Register address, uint64_t bits);

    std::vector<Write> m_writes;
};

}  // namespace support
