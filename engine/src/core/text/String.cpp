/*
 * Implements a string as one pointer to a counted block. Operations that change the length or the
 * content as a whole have `Build` fill a new block, then swap it in, and the old block is released
 * with the temporary. Arguments may therefore point into the string being changed. Edits that keep
 * the length go through `EditInPlace`, which first leaves a shared block.
 */
#include "core/text/String.h"

#include "core/containers/Array.h"
#include "core/text/Symbol.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qelSys {

namespace {

// The header ends where `firstChar` begins, at offset 6, so 3 characters take 6 + 3 + 1 = 10
// bytes.
constexpr size_t GetRepSize(uint32_t length)
{
    return offsetof(StringRep, firstChar) + length + 1;
}

// A `string_view` must not be made from a null pointer.
std::string_view ViewOf(const char* text)
{
    return text ? text : "";
}

/// Turns the standard library's "not found" into ours.
uint32_t ToPosition(size_t position)
{
    return position == std::string_view::npos ? String::kNone : static_cast<uint32_t>(position);
}

}  // namespace

// Its first reference is its own, so it is never freed.
constinit StringRep String::s_emptyRep = {.length = 0, .refCount = 1, .firstChar = '\0'};

StringRep* String::AllocRep(uint32_t length)
{
    const size_t size = GetRepSize(length);
    auto* rep =
        static_cast<StringRep*>(AllocOrStop(AllocatorForSize(size), size, AllocKind::String));
    rep->length = length;
    rep->refCount = 1;
    rep->GetText()[length] = '\0';
    return rep;
}

// The size worked out from `length` has to lead to the allocator that `AllocRep` used, so a
// block's length must not change after it is made.
void String::FreeRep(StringRep* rep)
{
    AllocatorForSize(GetRepSize(rep->length)).Free(rep);
}

String String::Build(std::string_view a, std::string_view b, std::string_view c, uint32_t fillCount,
                     char fill)
{
    StringRep* rep = AllocRep(static_cast<uint32_t>(a.size() + b.size() + c.size() + fillCount));
    char* out = rep->GetText();
    for (const std::string_view piece : {a, b, c}) {
        out = std::copy(piece.begin(), piece.end(), out);
    }
    std::fill_n(out, fillCount, fill);
    // The new block's count is already 1, so this constructor adds no reference.
    return String(rep);
}

// Also resolves an overflow in `AddRef`: the 65,536th holder wraps the count to 0, the decrement
// here brings it back to 65,535 for the others, and this string gets its own block.
void String::MakeUnique()
{
    StringRep* copy = AllocRep(GetLength());
    std::copy(begin(), end(), copy->GetText());
    --m_rep->refCount;
    m_rep = copy;
}

// The shared empty block counts a reference of its own besides its holders', so it is at least 2
// here and is not written to.
char* String::EditInPlace()
{
    if (m_rep->refCount > 1) {
        MakeUnique();
    }
    return m_rep->GetText();
}

String::String(const char* text) : String(Build(ViewOf(text))) {}

String::String(uint32_t count, char ch) : String(Build({}, {}, {}, count, ch)) {}

String::String(const char* begin, const char* end) : String(Build({begin, end})) {}

String::String(const Symbol& symbol) : String(symbol.GetText()) {}

String String::Concat(const char* a, uint32_t lengthA, const char* b, uint32_t lengthB)
{
    return Build({a, lengthA}, {b, lengthB});
}

String& String::Assign(const String& other)
{
    if (m_rep != other.m_rep) {
        // The copy takes its reference before the old block loses one.
        String(other).Swap(*this);
    }
    return *this;
}

String& String::AssignSubstr(const String& source, uint32_t pos, uint32_t count)
{
    source.Substr(pos, count).Swap(*this);
    return *this;
}

String& String::AssignChars(const char* chars, uint32_t length)
{
    Build({chars, length}).Swap(*this);
    return *this;
}

String& String::AssignCStr(const char* text)
{
    String(text).Swap(*this);
    return *this;
}

String String::Substr(uint32_t pos, uint32_t count) const
{
    // `string_view::substr` throws for a position past the end, so that is ruled out first; it
    // cuts a `count` that is too large by itself.
    return pos < GetLength() ? Build(View().substr(pos, count)) : String();
}

int String::CompareAt(uint32_t pos, uint32_t count, const char* text) const
{
    // A position past the end is moved to the terminator, and so compares as "".
    return std::strncmp(CStr() + std::min(pos, GetLength()), text, count);
}

uint32_t String::Find(const char* needle, uint32_t needleLength, uint32_t pos) const
{
    return ToPosition(View().find({needle, needleLength}, pos));
}

uint32_t String::FindCStr(const char* needle, uint32_t pos) const
{
    return ToPosition(View().find(needle, pos));
}

uint32_t String::ReverseFind(char ch, uint32_t pos) const
{
    return FindLastOf(&ch, 1, pos);
}

uint32_t String::FindFirstOf(const char* set, uint32_t setLength, uint32_t pos) const
{
    return ToPosition(View().find_first_of({set, setLength}, pos));
}

uint32_t String::FindFirstOfCStr(const char* set, uint32_t pos) const
{
    return ToPosition(View().find_first_of(set, pos));
}

uint32_t String::FindLastOf(const char* set, uint32_t setLength, uint32_t pos) const
{
    // Cutting the view first leaves `pos` itself out: '/' in "a/b/c" below 3 is sought in "a/b"
    // and found at 1.
    return ToPosition(View().substr(0, pos).find_last_of({set, setLength}));
}

uint32_t String::FindLastOfCStr(const char* set, uint32_t pos) const
{
    return ToPosition(View().substr(0, pos).find_last_of(set));
}

String& String::Append(const char* chars, uint32_t length)
{
    Build(View(), {chars, length}).Swap(*this);
    return *this;
}

String& String::AppendCStr(const char* text)
{
    Build(View(), ViewOf(text)).Swap(*this);
    return *this;
}

String& String::AppendChars(uint32_t count, char ch)
{
    Build(View(), {}, {}, count, ch).Swap(*this);
    return *this;
}

String& String::Replace(uint32_t pos, uint32_t count, const char* chars, uint32_t length)
{
    if (pos < GetLength()) {
        // In "abcdef", `pos` 4 and `count` 10 remove 2. Without the limit, `pos` plus a count of
        // `kNone` would wrap around.
        const uint32_t removed = std::min(count, GetLength() - pos);
        Build(View().substr(0, pos), {chars, length}, View().substr(pos + removed)).Swap(*this);
    }
    return *this;
}

void String::Resize(uint32_t length, char fill)
{
    if (length > GetLength()) {
        AppendChars(length - GetLength(), fill);
    } else if (length < GetLength()) {
        // The source is this string's own text, which stays alive until the shorter copy is made.
        AssignChars(CStr(), length);
    }
}

int String::Format(uint32_t bufferSize, const char* format, ...)
{
    if (bufferSize == 0) {
        return 0;
    }
    // Formatting into a separate buffer lets the arguments include this string's own text.
    Array<char> buffer;
    buffer.Resize(bufferSize);

    va_list arguments;
    va_start(arguments, format);
    // With a buffer of 4, "12345" is stored as "123" and 5 is returned. A formatting error gives a
    // negative length, which becomes 0 and leaves "".
    const int length = std::max(std::vsnprintf(buffer.GetData(), bufferSize, format, arguments), 0);
    va_end(arguments);

    AssignChars(buffer.GetData(), std::min<uint32_t>(length, bufferSize - 1));
    return length;
}

void String::ToLower()
{
    char* text = EditInPlace();
    std::transform(text, text + GetLength(), text, ToLowerAscii);
}

void String::ReplaceChar(char from, char to)
{
    char* text = EditInPlace();
    std::replace(text, text + GetLength(), from, to);
}

String operator+(const String& a, const String& b)
{
    return String::Concat(a.CStr(), a.GetLength(), b.CStr(), b.GetLength());
}

String operator+(const String& a, const char* b)
{
    // A null `b` gets length 0, so nothing is read through it.
    return String::Concat(a.CStr(), a.GetLength(), b, static_cast<uint32_t>(ViewOf(b).size()));
}

String operator+(const char* a, const String& b)
{
    return String::Concat(a, static_cast<uint32_t>(ViewOf(a).size()), b.CStr(), b.GetLength());
}

}  // namespace qelSys
