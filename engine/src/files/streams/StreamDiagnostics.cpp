/*
 * Times a stream's calls into its loaders and logs those that exceed the limits in the settings.
 * CountResource comes first for a resource, since EndCall files the time under the type it chose.
 * BeginCall and EndCall then bracket each call, with SetBlocked between them because it measures
 * up to the start that BeginCall took. The step name is one variable for all instances.
 */
#include "files/streams/StreamDiagnostics.h"

#include "core/config/Settings.h"
#include "core/log/Log.h"

namespace qelResource {
namespace {

constexpr int kTagLength = ChunkTag::kLength;

constinit const char* s_stepName = "";

// No value when the setting is missing or -1, which turns the check off; 0 is a real limit, which
// every step longer than zero ticks exceeds.
std::optional<Ticks> GetTimeLimit(const Settings& settings, const Symbol& key)
{
    constexpr int32_t kOff = -1;
    const int32_t microseconds = settings.GetInt(key, kOff);
    return microseconds == kOff ? std::nullopt : std::optional(MicrosecondsToTicks(microseconds));
}

}  // namespace

void SetLoaderStepName(const char* name)
{
    s_stepName = name;
}

StreamDiagnostics::StreamDiagnostics()
{
    if (Settings::Exists()) {
        const Settings& settings = Settings::Get();
        m_verbose = settings.GetInt("verbosetrace"_sym, 0) == 1;
        m_maxUpdateTime = GetTimeLimit(settings, "MaxStreamLoaderUpdateTime"_sym);
        m_maxBlockTime = GetTimeLimit(settings, "MaxStreamLoaderBlockTime"_sym);
        m_watchedType = settings.GetSymbol("MaxStreamLoaderUpdateType"_sym);
    }
}

void StreamDiagnostics::BeginBigfile(const String& path) const
{
    if (m_verbose) {
        LogChannel(Channel::RsrcMgr).Printf("Bigfile '%s' streaming start\n", path.CStr());
    }
}

void StreamDiagnostics::EndBigfile(const String& path) const
{
    if (m_verbose) {
        LogChannel(Channel::RsrcMgr).Printf("Bigfile '%s' streaming done:\n", path.CStr());
        m_stats.Report();
    }
}

void StreamDiagnostics::CountResource(const ChunkTag& tag, const Symbol& name, uint32_t bytes)
{
    m_tag = tag;
    m_name = name;
    m_stats.BeginResource(tag, bytes);
}

void StreamDiagnostics::BeginCall()
{
    s_stepName = "";
    m_stats.StartTimer();
    m_callStart = ReadCycleCounter();
}

void StreamDiagnostics::EndCall(const char* callName)
{
    // With no type set, steps of every type are checked.
    if (m_maxUpdateTime && (!m_watchedType || m_tag == m_watchedType.GetText())) {
        const Ticks time = ReadCycleCounter() - m_callStart;
        if (time > *m_maxUpdateTime) {
            ReportTime(callName, "took", time);
        }
    }
    m_stats.EndStep(m_name);
    // Cleared after the report, which prints it.
    s_stepName = "";
}

void StreamDiagnostics::SetBlocked(bool blocked)
{
    if (blocked && !m_blockStart) {
        m_blockStart = ReadCycleCounter();
    } else if (!blocked && m_blockStart) {
        // The wait runs from the first blocked answer to the start of this call: blocked at 100
        // and 250, then moving in a call begun at 400, gives 300 ticks. Emptying the start lets
        // the next wait be measured afresh.
        const Ticks time = m_callStart - *std::exchange(m_blockStart, std::nullopt);
        if (m_maxBlockTime && time > *m_maxBlockTime) {
            ReportTime("ResourceLoaderContext::Update", "blocked for", time);
        }
    }
}

void StreamDiagnostics::Trace(const char* event) const
{
    if (m_verbose) {
        LogChannel(Channel::RsrcMgr)
            .Printf("%s %.*s: %s\n", event, kTagLength, m_tag.GetChars(), m_name.GetText());
    }
}

void StreamDiagnostics::ReportTime(const char* callName, const char* verb, Ticks time) const
{
    LogChannel(Channel::RsrcMgr)
        .Printf("StreamLoader::Update: %s '%.*s%s' for '%s' %s %gus\n", callName, kTagLength,
                m_tag.GetChars(), s_stepName, m_name.GetText(), verb,
                MicrosecondsToFloat(TicksToMicroseconds(time)));
}

}  // namespace qelResource
