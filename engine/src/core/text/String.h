#pragma once

#include "core/memory/Ptr32.h"

#include <compare>
#include <cstring>
#include <string_view>
#include <utility>

namespace qelSys {

class Symbol;

/// The block that equal copies of a `String` share. The text runs on past the end of the struct.
struct StringRep {
    uint32_t length;
    uint16_t refCount;
    char firstChar;

    char* GetText() { return reinterpret_cast<char*>(this) + offsetof(StringRep, firstChar); }
};

/// Zero-terminated 8-bit text in one word. Copies share a counted block, and no edit shows through
/// in another copy.
class String {
public:
    /// "Not found" as a result; "up to the end" as a position or a count.
    static constexpr uint32_t kNone = 0xFFFF'FFFF;

    String() : m_rep(&s_emptyRep) { AddRef(); }
    String(const String& other) : m_rep(other.m_rep) { AddRef(); }
    /// Null counts as "".
    String(const char* text);
    String(uint32_t count, char ch);
    String(const char* begin, const char* end);
    explicit String(std::string_view text) : String(text.data(), text.data() + text.size()) {}
    explicit String(const Symbol& symbol);
    ~String() { Release(); }

    static String Concat(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB);

    String& operator=(const String& other) { return Assign(other); }
    String& operator=(const char* text) { return AssignCStr(text); }
    String& Assign(const String& other);
    String& AssignSubstr(const String& source, uint32_t pos, uint32_t count = kNone);
    String& AssignChars(const char* chars, uint32_t length);
    String& AssignCStr(const char* text);
    void Swap(String& other) { std::swap(m_rep, other.m_rep); }

    uint32_t GetLength() const { return m_rep->length; }
    bool IsEmpty() const { return GetLength() == 0; }
    /// Never null. Good until this string is next changed.
    const char* CStr() const { return m_rep->GetText(); }
    std::string_view View() const { return {CStr(), GetLength()}; }
    char operator[](uint32_t pos) const
    {
        assert(pos <= GetLength());
        return CStr()[pos];
    }
    const char* begin() const { return CStr(); }
    const char* end() const { return CStr() + GetLength(); }

    /// Empty when `pos` is at or past the end.
    String Substr(uint32_t pos, uint32_t count = kNone) const;

    /// As `strcmp`.
    int Compare(const char* text) const { return std::strcmp(CStr(), text); }
    /// As `strncmp`, from `pos` on.
    int CompareAt(uint32_t pos, uint32_t count, const char* text) const;

    // Forward searches begin at `pos`; backward ones look only below it.
    uint32_t Find(const char* needle, uint32_t needleLength, uint32_t pos) const;
    uint32_t FindCStr(const char* needle, uint32_t pos = 0) const;
    uint32_t ReverseFind(char ch, uint32_t pos = kNone) const;
    uint32_t FindFirstOf(const char* set, uint32_t setLength, uint32_t pos) const;
    uint32_t FindFirstOfCStr(const char* set, uint32_t pos = 0) const;
    uint32_t FindLastOf(const char* set, uint32_t setLength, uint32_t pos) const;
    uint32_t FindLastOfCStr(const char* set, uint32_t pos = kNone) const;

    String& Append(const char* chars, uint32_t length);
    String& AppendCStr(const char* text);
    String& AppendChars(uint32_t count, char ch);
    String& operator+=(const String& other) { return Append(other.CStr(), other.GetLength()); }
    String& operator+=(const char* text) { return AppendCStr(text); }
    String& operator+=(char ch) { return AppendChars(1, ch); }

    /// Puts `chars` in the place of up to `count` characters; nothing when `pos` is not inside.
    String& Replace(uint32_t pos, uint32_t count, const char* chars, uint32_t length);
    void Resize(uint32_t length, char fill = 0);

    /// Becomes the formatted text, cut to `bufferSize - 1` characters, and returns the uncut
    /// length. A buffer size of 0 changes nothing.
    [[gnu::format(printf, 3, 4)]] int Format(uint32_t bufferSize, const char* format, ...);

    /// Touches only 'A' to 'Z'.
    void ToLower();
    void ReplaceChar(char from, char to);

    friend bool operator==(const String& a, const String& b) { return a.View() == b.View(); }
    friend bool operator==(const String& a, const char* b) { return a.View() == b; }
    friend auto operator<=>(const String& a, const String& b) { return a.View() <=> b.View(); }

private:
    /// Takes over the one reference of a new block.
    explicit String(StringRep* rep) : m_rep(rep) {}

    /// A terminated block of `length` unset characters.
    static StringRep* AllocRep(uint32_t length);
    static void FreeRep(StringRep* rep);
    /// A string of its own block: the three pieces, then `fillCount` times `fill`.
    static String Build(std::string_view a, std::string_view b = {}, std::string_view c = {},
                        uint32_t fillCount = 0, char fill = 0);

    void AddRef()
    {
        if (++m_rep->refCount == 0) [[unlikely]] {
            MakeUnique();
        }
    }
    void Release()
    {
        if (--m_rep->refCount == 0) {
            FreeRep(m_rep);
        }
    }
    /// Leaves a block that has other holders for a private copy.
    void MakeUnique();
    char* EditInPlace();

    static StringRep s_emptyRep;

    Ptr32<StringRep> m_rep;
};

static_assert(sizeof(String) == 4);

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

constexpr char ToLowerAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

/// The debug system's hooks; strings have nothing to show there.
inline void StringDebugInit() {}
inline void StringDebugShutdown() {}

}  // namespace qelSys
