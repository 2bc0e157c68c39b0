#pragma once

#include "files/resource/ResourceLoader.h"
#include "tests/support/files/MemoryInput.h"

#include <functional>
#include <string>
#include <vector>

// The test that every reader of data files takes. It is fed its valid input, which must load, then
// that input cut short at every length and with each byte flipped in several ways (a long input at
// a sample of places). No attempt may crash, hang, or leave memory or symbols behind; the first two
// end the process, naming the damage. The log is muted meanwhile.
//
// A `load` function returns whether the data was accepted, and has let go of all that it made by
// the time it returns. It does well to use what was loaded, as running code trusts it.

namespace support {

/// What a reader has to make of an input that lacks its end.
enum class Truncation {
    MustFail,
    MayLoad,  ///< For formats that end in optional parts, in padding, or just anywhere.
};

/// For whole files and for blocks of memory.
void ExpectSurvivesDamage(const Bytes& valid, const std::function<bool(const Bytes&)>& load,
                          Truncation truncation = Truncation::MustFail);

/// For whatever reads from a `ResourceInput`.
void ExpectSurvivesDamage(const ChunkWriter& valid, const std::function<bool(ResourceInput&)>& load,
                          Truncation truncation = Truncation::MustFail);

/// For a loader, driven through its context as a stream does. After each attempt `Find` must know
/// nothing of the resource. `use` gets every resource that loads.
void ExpectLoaderSurvivesDamage(ResourceLoader& loader, const ChunkWriter& valid,
                                const std::function<void(RefCounted&)>& use = {},
                                Truncation truncation = Truncation::MustFail);

/// What an input tells of damage that it reads through, each as "what at offset".
struct DamageRecord final : ResourceInput::DamageListener {
    void OnDamage(const char* what, uint32_t offset) override
    {
        told.push_back(std::string(what) + " at " + std::to_string(offset));
    }
    std::vector<std::string> told;
};

}  // namespace support
