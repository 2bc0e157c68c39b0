/*
 * Splits text at separator characters and joins ranges of a list back together.
 */
#include "core/text/StringList.h"

namespace qelSys {

// Appends to what the list holds. Empty pieces are kept: "a,,b," gives "a", "", "b" and "".
void StringList::Split(const String& text, const String& separators)
{
    const String whole = text;  // It may be one of our own elements.
    const String set = separators;
    uint32_t start = 0;
    for (;;) {
        const uint32_t stop = whole.FindFirstOf(set.CStr(), set.GetLength(), start);
        if (stop == String::kNone) {
            PushBack(whole.Substr(start));
            return;
        }
        PushBack(whole.Substr(start, stop - start));
        start = stop + 1;
    }
}

String StringList::Join(int32_t first, int32_t last, char separator) const
{
    const uint32_t start = Normalize(first);
    const uint32_t stop = Normalize(last);
    String joined;
    for (uint32_t i = start; i < stop; ++i) {
        if (i != start) {
            joined += separator;
        }
        joined += (*this)[i];
    }
    return joined;
}

String StringList::Get(int32_t index) const
{
    return Normalize(index) < GetCount() ? At(index) : String();
}

uint32_t StringList::Normalize(int32_t index) const
{
    const auto position = static_cast<uint32_t>(index);
    // Negative positions count back from one past the end: among 3 elements, -1 becomes 3 and -2
    // becomes 2, so `Join` from 0 to -1 takes them all. The sum relies on unsigned wrap-around.
    return std::min(index < 0 ? position + GetCount() + 1 : position, GetCount());
}

void SplitString(const String& text, Array<String>& out, const String& separators)
{
    StringList pieces;
    pieces.Split(text, separators);
    // Cleared only after the split, as `text` may be an element of `out`.
    out.Clear();
    for (const String& piece : pieces) {
        // Drops empty pieces except the last: "a,,b," gives "a", "b" and "".
        if (!piece.IsEmpty() || &piece == &pieces.Back()) {
            out.PushBack(piece);
        }
    }
}

}  // namespace qelSys
