#pragma once

#include "core/Namespaces.h"
#include "platform/kernel/LowMemory.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace qelSys {

/// A pointer in a 4-byte word, for the places whose size a file or a compiled script fixes. It owns
/// nothing, and is the one place where an address becomes a word. `T` may be void or a function.
template <class T>
class Ptr32 {
public:
    constexpr Ptr32() = default;
    constexpr Ptr32(std::nullptr_t) {}
    Ptr32(T* pointer) : m_word(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)))
    {
        assert(reinterpret_cast<uintptr_t>(pointer) < host::kLowMemoryEnd);
    }

    static constexpr Ptr32 FromWord(uint32_t word)
    {
        Ptr32 pointer;
        pointer.m_word = word;
        return pointer;
    }
    constexpr uint32_t GetWord() const { return m_word; }

    T* Get() const { return reinterpret_cast<T*>(uintptr_t{m_word}); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

private:
    uint32_t m_word = 0;
};

static_assert(sizeof(Ptr32<void>) == 4 && std::is_trivially_copyable_v<Ptr32<void>>);

template <class T>
uint32_t AddressToWord(T* pointer)
{
    return Ptr32<T>(pointer).GetWord();
}

template <class T>
T* WordToAddress(uint32_t word)
{
    return Ptr32<T>::FromWord(word).Get();
}

}  // namespace qelSys
