#pragma once

#include "files/streams/StreamLoadStats.h"

#include <optional>

namespace qelResource {

/// A loader may name the step that it is in, for the reports of slow steps: ":Link3" makes them say
/// 'bscripts:Link3'. Keeps the pointer, until the stream's next call into a loader.
void SetLoaderStepName(const char* name);

/// Watches one bigfile's calls into its loaders, and logs what the settings ask for: a trace with
/// statistics ("verbosetrace"), slow steps ("MaxStreamLoaderUpdateTime", for every type or for
/// "MaxStreamLoaderUpdateType") and long waits for data ("MaxStreamLoaderBlockTime").
class StreamDiagnostics {
public:
    StreamDiagnostics();

    void BeginBigfile(const String& path) const;
    void EndBigfile(const String& path) const;

    /// For every resource, also one that has no loader.
    void CountResource(const ChunkTag& tag, const Symbol& name, uint32_t bytes);
    void TraceBegin() const { Trace("#begin"); }
    void TraceEnd() const { Trace("#end"); }

    /// These bracket a call, which is named as in "ResourceLoader::CreateContext".
    void BeginCall();
    void EndCall(const char* callName);
    /// During a call: whether the context said that it is waiting for data.
    void SetBlocked(bool blocked);

private:
    void Trace(const char* event) const;
    void ReportTime(const char* callName, const char* verb, Ticks time) const;

    bool m_verbose = false;
    std::optional<Ticks> m_maxUpdateTime;
    std::optional<Ticks> m_maxBlockTime;
    Symbol m_watchedType;

    StreamLoadStats m_stats;
    ChunkTag m_tag;
    Symbol m_name;
    Ticks m_callStart = kZeroTicks;
    std::optional<Ticks> m_blockStart;
};

}  // namespace qelResource
