#pragma once

#include <string>
#include <string_view>

namespace host {

/// The debug console, which is the process's standard output.
void WriteConsole(std::string_view text);

/// Tells the person at the keyboard, on the standard error, in one line after "vantorel: ".
/// Unlike the console, this is no part of what the game reports.
void TellUser(std::string_view text);

/// Tells the user that an output they asked for could not be written. The process then ends with
/// `kOutputFailedStatus` in place of a status of 0.
void TellOutputFailed(std::string_view text);
bool HasOutputFailed();

/// Apart from the game's own exit codes, which are 0 to 5.
inline constexpr int kOutputFailedStatus = 74;

/// Collects what is written to the console during its lifetime, in place of printing it.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::string& GetText() const { return m_text; }
    bool Contains(std::string_view text) const { return m_text.find(text) != std::string::npos; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
    std::string* m_outer;
};

}  // namespace host
