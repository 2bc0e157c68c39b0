#pragma once

#include "core/log/LogDevice.h"

#include <string_view>

namespace qelSys {

/// The engine's one log device: writes to the console and, once it has a name, to a log file.
class FileLogDevice final : public LogDevice {
public:
    /// Opens a file on the host mount, appends the bytes and closes it; fails silently.
    using AppendFunction = void (*)(const char* fileName, std::string_view bytes);

    constexpr FileLogDevice() = default;

    /// It can be used before any constructor has run, and after every destructor.
    static FileLogDevice& Get();

    void Write(const char* text) override;

    /// Copies the name; null stops the file output.
    void SetFileName(const char* name);

    /// The file system provides this while it exists.
    void SetAppendFunction(AppendFunction append) { m_append = append; }

private:
    void AppendToFile(std::string_view text);

    char* m_fileName = nullptr;
    AppendFunction m_append = nullptr;
    bool m_appending = false;
};

inline void SetLogFileName(const char* name)
{
    FileLogDevice::Get().SetFileName(name);
}

}  // namespace qelSys
