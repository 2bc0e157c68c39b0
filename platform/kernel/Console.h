#pragma once

#include <string>
#include <string_view>

namespace host {

/// The debug console, which is the process's standard output.
void WriteConsole(std::string_view text);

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
