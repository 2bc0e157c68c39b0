#include "core/log/FileLogDevice.h"

#include <cstring>

namespace qelSys {
namespace {

union Immortal {
    FileLogDevice device;
    constexpr Immortal() : device() {}
    ~Immortal() {}
};

constinit Immortal g_log;

}  // namespace

FileLogDevice& FileLogDevice::Get()
{
    return g_log.device;
}

void FileLogDevice::Write(const char* text)
{
    LogDevice::Write(text);
    // What the file system logs while it writes for us reaches the console only.
    if (m_fileName && m_append && !m_appending) {
        m_appending = true;
        AppendToFile(text);
        m_appending = false;
    }
}

/// The file has CR LF line ends.
void FileLogDevice::AppendToFile(std::string_view text)
{
    char piece[1024];
    size_t length = 0;
    for (const char c : text) {
        if (length + 2 > sizeof piece) {
            m_append(m_fileName, {piece, length});
            length = 0;
        }
        if (c == '\n') {
            piece[length++] = '\r';
        }
        piece[length++] = c;
    }
    m_append(m_fileName, {piece, length});
}

void FileLogDevice::SetFileName(const char* name)
{
    char* copy = name ? new char[std::strlen(name) + 1] : nullptr;
    if (copy) {
        std::strcpy(copy, name);
    }
    delete[] m_fileName;
    m_fileName = copy;
}

}  // namespace qelSys
