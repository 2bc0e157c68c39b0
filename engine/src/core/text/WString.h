#pragma once

#include "core/text/String.h"

namespace qelSys {

/// The full-width Shift-JIS code of a printable ASCII character; 0 for any other.
uint16_t AsciiToSjis(char ch);

/// Writes `length` codes, lead byte first in memory, and a terminator. Returns `length`.
int32_t AsciiToSjisString(uint16_t* codes, const char* text, int32_t length);

/// The reverse; a code without an ASCII form gives '.'. Terminates `text` and returns `length`.
int32_t SjisToAscii(char* text, const uint16_t* codes, int32_t length);

/// Zero-terminated text of 16-bit Shift-JIS codes, which it owns. Read as bytes, the codes are the
/// Shift-JIS byte sequence.
class WString {
public:
    WString() = default;
    WString(const uint16_t* codes, int32_t length) { Append(codes, length); }
    explicit WString(const char* ascii) { *this = ascii; }
    WString(const WString& other) : WString(other.GetCodes(), other.m_length) {}
    WString(WString&& other) noexcept { Swap(other); }
    ~WString();

    WString& operator=(WString other) noexcept
    {
        Swap(other);
        return *this;
    }
    WString& operator=(const char* ascii);
    void FromAscii(const char* text, int32_t length);

    void ToString(String& out) const;
    int32_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    /// Never null.
    const uint16_t* GetCodes() const;

    void Resize(int32_t length, uint16_t fill = 0);
    void Append(const uint16_t* codes, int32_t length);

    bool Equals(const uint16_t* codes, int32_t length) const;
    bool operator==(const WString& other) const { return Equals(other.GetCodes(), other.m_length); }

private:
    /// A terminated string of `length` unset codes.
    static WString Allocate(int32_t length);

    void Swap(WString& other)
    {
        std::swap(m_length, other.m_length);
        std::swap(m_codes, other.m_codes);
    }

    int32_t m_length = 0;
    Ptr32<uint16_t> m_codes;
};

static_assert(sizeof(WString) == 8);

}  // namespace qelSys
