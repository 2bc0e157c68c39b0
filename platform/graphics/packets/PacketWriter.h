#pragma once

#include "platform/graphics/packets/DmaTag.h"
#include "platform/graphics/packets/GifTag.h"
#include "platform/graphics/packets/VifCode.h"

#include <cstring>
#include <type_traits>

namespace host {

/// Writes tags, codes and data one after another into memory that the caller has reserved.
class PacketWriter {
public:
    explicit PacketWriter(Qword* start) : m_start(start) {}

    /// Appends values of whole words as they are: VIF codes, GIF tags, quadwords, floats, vectors.
    template <typename... Values>
    void Write(const Values&... values)
    {
        static_assert(((std::is_trivially_copyable_v<Values> && sizeof(Values) % 4 == 0) && ...));
        (WriteBytes(&values, sizeof values), ...);
    }

    void WriteBytes(const void* data, size_t size)
    {
        std::memcpy(GetCursor(), data, size);
        m_size += size;
    }

    /// Appends a tag's quadword, and returns the tag so that it can be counted or linked later.
    DmaTag& Tag(DmaTag tag, VifCode first = {}, VifCode second = {})
    {
        auto& written = *reinterpret_cast<DmaTag*>(GetPosition());
        Write(tag, first, second);
        return written;
    }

    /// Pads, and makes the tag's count all that was written after it.
    void CloseTag(DmaTag& tag)
    {
        Align();
        tag.count = static_cast<uint16_t>(GetPosition() - reinterpret_cast<Qword*>(&tag) - 1);
    }

    /// Appends a GIF tag and an A+D write for each value.
    template <gs::RegisterValue... Values>
    void SetRegisters(gs::Context context, Values... values)
    {
        Write(GifTag::Addressed(sizeof...(values)), packed::Addressed(values, context)...);
    }
    template <gs::RegisterValue... Values>
    void SetRegisters(Values... values)
    {
        SetRegisters(gs::Context::First, values...);
    }

    /// Pads with zeros, which are VIF NOPs, up to a quadword boundary.
    void Align()
    {
        const size_t padding = -m_size % sizeof(Qword);
        std::memset(GetCursor(), 0, padding);
        m_size += padding;
    }

    Qword* GetStart() const { return m_start; }
    /// The next quadword; the writer must be at a boundary.
    Qword* GetPosition() const { return m_start + GetQwordCount(); }
    uint32_t GetQwordCount() const
    {
        assert(m_size % sizeof(Qword) == 0);
        return static_cast<uint32_t>(m_size / sizeof(Qword));
    }

private:
    std::byte* GetCursor() const { return reinterpret_cast<std::byte*>(m_start) + m_size; }

    Qword* m_start;
    size_t m_size = 0;
};

}  // namespace host
