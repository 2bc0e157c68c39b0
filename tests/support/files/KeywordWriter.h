#pragma once

#include "tests/support/files/ChunkWriter.h"

#include <functional>
#include <utility>

namespace support {

/// The entries of a keyword chunk, which many formats embed as their properties.
///
///     Keywords().Bool("solid", true).Floats("size", {1, 2, 3}).Write(out);
class Keywords {
public:
    Keywords& Bool(const std::string& key, bool value) { return Int8s(key, {value}); }
    Keywords& Int(const std::string& key, int32_t value) { return Ints(key, {value}); }
    Keywords& Float(const std::string& key, float value) { return Floats(key, {value}); }
    Keywords& Name(const std::string& key, const std::string& value) { return Names(key, {value}); }

    /// Also a colour, as three or four bytes.
    Keywords& Int8s(const std::string& key, const std::vector<uint8_t>& values);
    Keywords& Int16s(const std::string& key, const std::vector<int16_t>& values);
    Keywords& Ints(const std::string& key, const std::vector<int32_t>& values);
    Keywords& Floats(const std::string& key, const std::vector<float>& values);
    Keywords& Names(const std::string& key, const std::vector<std::string>& values);
    Keywords& WideStrings(const std::string& key, const std::vector<std::u16string>& values);

    /// Appends the chunk, in the newest format.
    void Write(ChunkWriter& out, const ChunkTag& tag = "keywords") const;

private:
    template <class T, class WriteValue>
    Keywords& Add(const std::string& key, uint8_t code, const std::vector<T>& values,
                  WriteValue writeValue);

    std::vector<std::function<void(ChunkWriter&)>> m_entries;
};

/// The payload of a "strtable" resource, from pairs of key and text.
ChunkWriter WriteStringTable(const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace support
