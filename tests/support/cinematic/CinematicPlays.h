#pragma once

#include "cinematic/CinematicPlayer.h"
#include "core/object/RefCounted.h"
#include "core/object/RefPtr.h"
#include "tests/support/cinematic/CinematicWriter.h"

#include <vector>

namespace support {

/// Loads written cinematics into the running cinematic manager and starts them, keeping each one's
/// data and player alive until `Clear` (which comes before the manager stops).
class CinematicPlays {
public:
    /// Loads `cinematic` under a name of its own and starts a player on it.
    CinematicPlayer& Play(const CinematicWriter& cinematic);
    void Clear() { m_held.clear(); }

private:
    std::vector<RefPtr<RefCounted>> m_held;
};

}  // namespace support
