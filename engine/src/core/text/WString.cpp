/*
 * Converts between ASCII and full-width Shift-JIS codes through a table of runs, and keeps such
 * codes in owned, zero-terminated blocks. Methods that change the text build a new block through
 * Allocate and swap it in, so the old block is freed by a temporary's destructor. A string with no
 * block is a valid empty one, which GetCodes covers with a shared terminator.
 */
#include "core/text/WString.h"

#include "core/containers/Array.h"

#include <algorithm>

namespace qelSys {

namespace {

/// A run of ASCII characters whose full-width codes are consecutive too.
struct SjisRun {
    uint16_t firstCode;
    char firstChar;
    uint8_t count = 1;
};

constexpr SjisRun kRuns[] = {
    {0x824F, '0', 10}, {0x8260, 'A', 26}, {0x8281, 'a', 26}, {0x8140, ' '}, {0x8149, '!'},
    {0x8168, '"'},     {0x8194, '#'},     {0x8190, '$'},     {0x8193, '%'}, {0x8195, '&'},
    {0x8166, '\''},    {0x8169, '('},     {0x816A, ')'},     {0x8196, '*'}, {0x817B, '+'},
    {0x8143, ','},     {0x817C, '-'},     {0x8144, '.'},     {0x815E, '/'}, {0x8146, ':'},
    {0x8147, ';'},     {0x8171, '<'},     {0x8181, '='},     {0x8172, '>'}, {0x8148, '?'},
    {0x8197, '@'},     {0x816D, '['},     {0x818F, '\\'},    {0x816E, ']'}, {0x814F, '^'},
    {0x8151, '_'},     {0x8165, '`'},     {0x816F, '{'},     {0x8162, '|'}, {0x8170, '}'},
    {0x8150, '~'},
};

constexpr char kUnknownChar = '.';

/// Between a code and its stored form, whose lead byte comes first in memory.
constexpr uint16_t SwapBytes(uint16_t code)
{
    return static_cast<uint16_t>(code << 8 | code >> 8);
}

char StoredCodeToAscii(uint16_t stored)
{
    for (const SjisRun& run : kRuns) {
        // The code 0x8254 lies 5 past 0x824F and gives '5'; a code below the run gives a negative
        // offset.
        const int offset = SwapBytes(stored) - run.firstCode;
        if (offset >= 0 && offset < run.count) {
            return static_cast<char>(run.firstChar + offset);
        }
    }
    return kUnknownChar;
}

}  // namespace

uint16_t AsciiToSjis(char ch)
{
    for (const SjisRun& run : kRuns) {
        const int offset = static_cast<uint8_t>(ch) - run.firstChar;
        if (offset >= 0 && offset < run.count) {
            return static_cast<uint16_t>(run.firstCode + offset);
        }
    }
    // A tab, for one, ends here; StoredCodeToAscii turns the 0 back into '.'.
    return 0;
}

int32_t AsciiToSjisString(uint16_t* codes, const char* text, int32_t length)
{
    std::transform(text, text + length, codes, [](char ch) { return SwapBytes(AsciiToSjis(ch)); });
    codes[length] = 0;
    return length;
}

int32_t SjisToAscii(char* text, const uint16_t* codes, int32_t length)
{
    std::transform(codes, codes + length, text, StoredCodeToAscii);
    text[length] = 0;
    return length;
}

WString::~WString()
{
    delete[] m_codes.Get();
}

WString WString::Allocate(int32_t length)
{
    assert(length >= 0);
    // The extra code holds the terminator, so even length 0 gets a block.
    uint16_t* codes = new (AllocKind::Misc) uint16_t[length + 1];
    if (!codes) {
        StopOutOfMemory();
    }
    codes[length] = 0;

    WString result;
    result.m_length = length;
    result.m_codes = codes;
    return result;
}

WString& WString::operator=(const char* ascii)
{
    FromAscii(ascii, static_cast<int32_t>(std::strlen(ascii)));
    return *this;
}

void WString::FromAscii(const char* text, int32_t length)
{
    *this = Allocate(length);
    AsciiToSjisString(m_codes, text, length);
}

void WString::ToString(String& out) const
{
    Array<char> text;
    text.Resize(m_length + 1);
    // The conversion runs while the arguments are evaluated, so the buffer is filled, terminator
    // included, before AssignChars reads it.
    out.AssignChars(text.GetData(), SjisToAscii(text.GetData(), GetCodes(), m_length));
}

const uint16_t* WString::GetCodes() const
{
    static constexpr uint16_t kTerminator = 0;
    return m_codes ? m_codes.Get() : &kTerminator;
}

void WString::Resize(int32_t length, uint16_t fill)
{
    if (length == m_length) {
        return;
    }
    WString resized = Allocate(length);
    uint16_t* codes = resized.m_codes;
    // From 3 to 5 codes, 3 are copied and 2 filled; from 5 to 3, the copy stops at the new end and
    // nothing is filled.
    std::fill(std::copy_n(GetCodes(), std::min(length, m_length), codes), codes + length, fill);
    Swap(resized);
}

void WString::Append(const uint16_t* codes, int32_t length)
{
    WString joined = Allocate(m_length + length);
    // The old block lives until after the swap, so codes may point into this very string.
    std::copy_n(codes, length, std::copy_n(GetCodes(), m_length, joined.m_codes.Get()));
    Swap(joined);
}

bool WString::Equals(const uint16_t* codes, int32_t length) const
{
    // The length is compared first, which keeps std::equal inside both ranges.
    return length == m_length && std::equal(codes, codes + length, GetCodes());
}

}  // namespace qelSys
