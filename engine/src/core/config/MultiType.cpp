#include "core/config/MultiType.h"

#include "core/math/Scalar.h"

#include <cstdio>
#include <memory>

namespace qelSys {

namespace {

/// Number text keeps at most 9 characters and its terminator; longer text loses its tail.
constexpr uint32_t kNumberTextSize = 10;

template <class T>
constexpr const char* kFormat = std::same_as<T, float> ? "%g"
                                : std::is_signed_v<T>  ? "%d"
                                                       : "%u";

template <class T>
void Write(const T& value, String& out, bool binary)
{
    if constexpr (std::same_as<T, String>) {
        out = value;
    } else if (binary) {
        out.Append(reinterpret_cast<const char*>(&value), sizeof(value));
    } else if constexpr (std::same_as<T, bool>) {
        out = value ? "true" : "false";
    } else {
        out.Format(kNumberTextSize, kFormat<T>, value);
    }
}

template <class T>
void Read(T& out, const String& text, bool binary)
{
    if constexpr (std::same_as<T, String>) {
        out = text;
    } else if constexpr (std::same_as<T, bool>) {
        out = binary ? text[0] != 0 : text == "true";
    } else if (!binary) {
        std::sscanf(text.CStr(), kFormat<T>, &out);
    } else if (text.GetLength() >= sizeof(out)) {
        std::memcpy(&out, text.CStr(), sizeof(out));
    } else {
        out = 0;
    }
}

/// False when the source is no number.
template <class T>
bool ConvertNumber(T& out, const MultiType& sourceType, const void* source)
{
    if (&sourceType == &kMultiTypeBool) {
        out = *static_cast<const bool*>(source);
    } else if (&sourceType == &kMultiTypeInt) {
        out = static_cast<T>(*static_cast<const int32_t*>(source));
    } else if (&sourceType == &kMultiTypeUnsigned) {
        out = static_cast<T>(*static_cast<const uint32_t*>(source));
    } else if (&sourceType == &kMultiTypeFloat) {
        constexpr bool kTruncates = std::same_as<T, int32_t> || std::same_as<T, uint32_t>;
        const float value = *static_cast<const float*>(source);
        out = kTruncates ? static_cast<T>(FloatToInt(value)) : static_cast<T>(value);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void MultiType::ConvertFrom(void* out, const MultiType& sourceType, const void* source) const
{
    String text;
    sourceType.ToString(source, text, false);
    FromString(out, text, false);
}

bool MultiType::FromString(void*, const String&, bool) const
{
    return false;
}

bool MultiType::ToString(const void*, String&, bool) const
{
    return false;
}

template <class T>
void BasicMultiType<T>::Construct(void* storage) const
{
    new (storage) T;
}

template <class T>
void BasicMultiType<T>::CopyConstruct(void* storage, const void* source) const
{
    if (storage) {
        new (storage) T(*static_cast<const T*>(source));
    }
}

template <class T>
void BasicMultiType<T>::Destruct(void* value) const
{
    std::destroy_at(static_cast<T*>(value));
}

template <class T>
void BasicMultiType<T>::ConvertFrom(void* out, const MultiType& sourceType,
                                    const void* source) const
{
    // A value of this same type goes through text as well.
    if constexpr (std::is_arithmetic_v<T>) {
        if (&sourceType != this && ConvertNumber(*static_cast<T*>(out), sourceType, source)) {
            return;
        }
    }
    MultiType::ConvertFrom(out, sourceType, source);
}

template <class T>
bool BasicMultiType<T>::FromString(void* out, const String& text, bool binary) const
{
    Read(*static_cast<T*>(out), text, binary);
    return true;
}

template <class T>
bool BasicMultiType<T>::ToString(const void* value, String& out, bool binary) const
{
    Write(*static_cast<const T*>(value), out, binary);
    return true;
}

template class BasicMultiType<bool>;
template class BasicMultiType<int32_t>;
template class BasicMultiType<uint32_t>;
template class BasicMultiType<float>;
template class BasicMultiType<String>;

constinit const MultiTypeBool kMultiTypeBool;
constinit const MultiTypeInt kMultiTypeInt;
constinit const MultiTypeUnsigned kMultiTypeUnsigned;
constinit const MultiTypeFloat kMultiTypeFloat;
constinit const MultiTypeString kMultiTypeString;

}  // namespace qelSys
