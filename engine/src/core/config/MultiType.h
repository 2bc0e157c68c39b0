#pragma once

#include "core/text/String.h"

namespace qelSys {

/// Describes a basic type to code that holds its values in raw storage. There is one stateless
/// descriptor for each type, and they are compared by address.
class MultiType {
public:
    virtual uint32_t GetSize() const = 0;
    /// Numbers are left unset.
    virtual void Construct(void* storage) const = 0;
    /// Does nothing for null storage.
    virtual void CopyConstruct(void* storage, const void* source) const = 0;
    virtual void Destruct(void* value) const = 0;

    /// Converts directly between numbers, and otherwise by way of text.
    virtual void ConvertFrom(void* out, const MultiType& sourceType, const void* source) const;
    /// False when the type has no such form. Text that is no number leaves a number as it was.
    virtual bool FromString(void* out, const String& text, bool binary) const;
    /// The text form replaces `out`; the binary form of a number is appended to it.
    virtual bool ToString(const void* value, String& out, bool binary) const;

    constexpr virtual ~MultiType() {}
};

/// The descriptor of values of type `T`; it exists for the five types below.
template <class T>
class BasicMultiType final : public MultiType {
public:
    constexpr ~BasicMultiType() override {}

    uint32_t GetSize() const override { return sizeof(T); }
    void Construct(void* storage) const override;
    void CopyConstruct(void* storage, const void* source) const override;
    void Destruct(void* value) const override;
    void ConvertFrom(void* out, const MultiType& sourceType, const void* source) const override;
    bool FromString(void* out, const String& text, bool binary) const override;
    bool ToString(const void* value, String& out, bool binary) const override;
};

using MultiTypeBool = BasicMultiType<bool>;
using MultiTypeInt = BasicMultiType<int32_t>;
using MultiTypeUnsigned = BasicMultiType<uint32_t>;
using MultiTypeFloat = BasicMultiType<float>;
using MultiTypeString = BasicMultiType<String>;

extern const MultiTypeBool kMultiTypeBool;
extern const MultiTypeInt kMultiTypeInt;
extern const MultiTypeUnsigned kMultiTypeUnsigned;
extern const MultiTypeFloat kMultiTypeFloat;
extern const MultiTypeString kMultiTypeString;

}  // namespace qelSys
