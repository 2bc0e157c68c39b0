#pragma once

#include "core/containers/Array.h"
#include "core/text/Symbol.h"
#include "core/time/CycleTimer.h"
#include "files/resource/ChunkHeader.h"

namespace qelResource {

/// How much of each type of resource one bigfile held, and how long its loader took.
class StreamLoadStats {
public:
    /// Counts a resource, whose type the following steps belong to.
    void BeginResource(const ChunkTag& tag, uint32_t bytes);
    void StartTimer();
    void EndStep(const Symbol& resourceName);

    /// Logs a table with a row for each type.
    void Report() const;

private:
    struct Entry {
        ChunkTag tag;
        uint32_t count = 0;
        uint32_t totalBytes = 0;
        uint32_t largestPayload = 0;
        Microseconds totalTime = kZeroTime;
        Microseconds longestStep = kZeroTime;
        Symbol longestStepResource;
    };

    Array<Entry> m_entries{AllocKind::QelFile};
    uint32_t m_current = 0;
    CycleTimer m_timer;
};

}  // namespace qelResource
