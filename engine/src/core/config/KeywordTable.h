#pragma once

#include "core/containers/Array.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"

#include <span>

namespace qelResource {
class ResourceInput;
}

namespace qelSys {

class KeywordEntry;
class KeywordTableRep;
struct Vec4;

/// A small dictionary from symbols to typed arrays: settings, display texts, and the properties of
/// resources. This is a handle: copies share one body until one of them is changed. A handle
/// without a body reads as an empty table, and gets a body with its first change.
class KeywordTable {
public:
    KeywordTable();
    KeywordTable(const KeywordTable& other);
    KeywordTable& operator=(const KeywordTable& other);
    ~KeywordTable();

    /// A handle with a new, empty body.
    static KeywordTable Create();
    KeywordTable Share() const { return *this; }
    void Assign(const KeywordTable& other) { *this = other; }
    void Release();
    bool HasBody() const;

    // A getter fails, and leaves `out` alone, unless the key has its type and an element `index`.
    bool GetBool(const Symbol& key, uint8_t& out, int32_t index = 0) const;
    bool GetBool(const Symbol& key, bool& out, int32_t index = 0) const;
    bool GetInt(const Symbol& key, int32_t& out, int32_t index = 0) const;
    bool GetFloat(const Symbol& key, float& out, int32_t index = 0) const;
    bool GetString(const Symbol& key, String& out, int32_t index = 0) const;
    bool GetSymbol(const Symbol& key, Symbol& out, int32_t index = 0) const;
    bool GetStringList(const Symbol& key, Array<String>& out) const;
    /// From three or four bytes, scaled to 0..1; without a fourth the colour is opaque.
    bool GetColor(const Symbol& key, Vec4& out) const;
    bool IsTrue(const Symbol& key) const;

    // Empty when the key is missing or of another type. Good until the table is next changed.
    std::span<const uint8_t> GetBoolArray(const Symbol& key) const;
    std::span<const int32_t> GetIntArray(const Symbol& key) const;
    std::span<const float> GetFloatArray(const Symbol& key) const;

    /// The entry of whatever type, or null.
    const KeywordEntry* Find(const Symbol& key) const;

    // A setter replaces whatever the key held.
    /// Stores the low 8 bits.
    void SetBool(const Symbol& key, int32_t value);
    /// Stores 0 or 1.
    void SetFlag(const Symbol& key, int32_t value) { SetBool(key, value != 0); }
    void SetInt(const Symbol& key, int32_t value);
    void SetFloat(const Symbol& key, float value);
    void SetFloatArray(const Symbol& key, std::span<const float> values);
    void SetStrings(const Symbol& key, std::span<const String> values);
    void Remove(const Symbol& key);

    /// Adds the entries of a text such as `{ int32 width = 640; }`, skipping malformed ones.
    /// Always true.
    bool LoadText(const String& text);

    /// Adds the entries of a keyword chunk and leaves the input behind the chunk. On failure the
    /// entries before the bad one stay; the input itself fails only if the chunk is cut short.
    /// Part of the files library, like all readers of chunks.
    bool LoadBinary(qelResource::ResourceInput& input);

private:
    /// The body, made private to this handle.
    KeywordTableRep& Edit();
    void ParseText(const String& text);

    template <class T>
    std::span<const T> GetElements(const Symbol& key) const;
    template <class T>
    bool GetElement(const Symbol& key, T& out, int32_t index) const;

    RefPtr<KeywordTableRep> m_rep;
};

}  // namespace qelSys
