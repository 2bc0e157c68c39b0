#pragma once

#include "regions/RegionDBase.h"
#include "regions/StreamEventListener.h"
#include "tests/support/core/Support.h"

#include <functional>
#include <string>
#include <vector>

namespace support {

/// Listens for its lifetime, and notes each event: "loading vault", "loaded vault", "dumping vault"
/// and "dumped vault".
class StreamEventLog final : public StreamEventListener {
public:
    using Lines = std::vector<std::string>;

    StreamEventLog() { AddStreamEventListener(this); }
    ~StreamEventLog() override { RemoveStreamEventListener(this); }

    void Note(std::string line)
    {
        m_lines.push_back(line);
        if (onLine) {
            onLine(line);
        }
    }
    /// What was noted since the last time.
    Lines Take() { return std::exchange(m_lines, {}); }

    std::function<void(const std::string& line)> onLine;

private:
    void OnLoadStarted(const String& name) override { Note(("loading " + name).CStr()); }
    void OnLoaded(RegionDBase& region) override { Note(("loaded " + region.GetName()).CStr()); }
    void OnDumpStarted(RegionDBase& region) override
    {
        Note(("dumping " + region.GetName()).CStr());
    }
    void OnDumped(const String& name) override { Note(("dumped " + name).CStr()); }

    Lines m_lines;
};

}  // namespace support
