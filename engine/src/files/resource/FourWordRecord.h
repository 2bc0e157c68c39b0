#pragma once

#include "files/resource/ResourceInput.h"

namespace qelResource {

struct FourWordRecord {
    /// False when the input has failed.
    bool Read(ResourceInput& input)
    {
        for (uint32_t& word : words) {
            word = input.ReadU32();
        }
        return !input.HasFailed();
    }

    uint32_t words[4] = {};
};

}  // namespace qelResource
