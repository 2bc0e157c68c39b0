#pragma once

#include "core/containers/Array.h"
#include "core/text/String.h"

namespace qelSys {

/// The pieces of a text. Its own operations take indices from either end: -1 is the end of the
/// list and -2 its last element. An index outside the list stands for the end.
class StringList : public Array<String> {
public:
    static constexpr int32_t kEnd = -1;

    using Array::Array;

    /// Appends the pieces between any of the separators, empty ones included.
    void Split(const String& text, const String& separators);
    /// The elements from `first` up to, but not including, `last`.
    String Join(int32_t first, int32_t last, char separator) const;

    /// Empty for the end of the list.
    String Get(int32_t index) const;
    /// The element must exist.
    String& At(int32_t index) { return (*this)[Normalize(index)]; }
    const String& At(int32_t index) const { return (*this)[Normalize(index)]; }
    /// Inserts before the element at `index`.
    void Insert(int32_t index, const String& text) { Array::Insert(Normalize(index), text); }

private:
    uint32_t Normalize(int32_t index) const;
};

/// Replaces `out` by the pieces between any of the separators. Empty pieces are dropped, except
/// for the last.
void SplitString(const String& text, Array<String>& out, const String& separators);

}  // namespace qelSys
