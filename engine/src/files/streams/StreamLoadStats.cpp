/*
 * Adds up counts, sizes and loader times per resource type, and prints them as a table.
 * BeginResource picks the entry that EndStep then charges, so it has to run before the first step.
 */
#include "files/streams/StreamLoadStats.h"

#include "core/log/Log.h"

namespace qelResource {

void StreamLoadStats::BeginResource(const ChunkTag& tag, uint32_t bytes)
{
    // Kept as an index, since adding an entry may move the others. A tag not found gives the
    // count, which is just where PushBack puts it: with two entries, 2.
    m_current =
        static_cast<uint32_t>(std::ranges::find(m_entries, tag, &Entry::tag) - m_entries.begin());
    Entry& entry =
        m_current < m_entries.GetCount() ? m_entries[m_current] : m_entries.PushBack({.tag = tag});
    ++entry.count;
    entry.totalBytes += bytes;
    entry.largestPayload = std::max(entry.largestPayload, bytes);
}

void StreamLoadStats::StartTimer()
{
    if (!m_timer.IsRunning()) {
        m_timer.Start();
    }
}

void StreamLoadStats::EndStep(const Symbol& resourceName)
{
    const Microseconds time = m_timer.Stop();
    m_timer.Reset();

    Entry& entry = m_entries[m_current];
    entry.totalTime += time;
    // On a tie the earlier resource keeps its place.
    if (time > entry.longestStep) {
        entry.longestStep = time;
        entry.longestStepResource = resourceName;
    }
}

void StreamLoadStats::Report() const
{
    const LogChannel log(Channel::RsrcMgr);
    log << "Type      Count     AllBytes  MaxBytes  AllTime   DataRate  MaxDTime  MaxDRsrc\n";
    log << "--------  --------  --------  --------  --------  --------  --------  --------\n";

    // Times are in microseconds, and so the rate is in megabytes a second.
    for (const Entry& entry : m_entries) {
        // A type that took no measured time shows 0 instead of dividing by zero.
        const double rate =
            entry.totalTime > 0 ? double(entry.totalBytes) / double(entry.totalTime) : 0;
        log.Printf("%-8.8s  %8u  %8u  %8u  %8ld  %8.2f  %8ld  %s\n", entry.tag.GetChars(),
                   entry.count, entry.totalBytes, entry.largestPayload, entry.totalTime, rate,
                   entry.longestStep, entry.longestStepResource.GetText());
    }
}

}  // namespace qelResource
