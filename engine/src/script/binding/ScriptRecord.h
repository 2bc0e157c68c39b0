#pragma once

#include "script/ScriptDecl.h"

// Native access to the structs that scripts declare, whose layout is known only once they are
// linked.
//
//     struct DoorTuning : ScriptRecord<DoorTuning> {
//         static inline ScriptField<float> speed;
//     };
//     float speed = tuning[DoorTuning::speed];

namespace qelScript {

class BinderBase;
class StructBinder;

/// One member of a struct. `T` is how it is stored.
template <class T>
class ScriptField {
public:
    uint32_t GetOffset() const { return m_offset; }

private:
    friend class StructBinder;

    int m_offset = 0;
};

class ScriptRecordBase {
public:
    void* GetAddress() const { return m_address; }
    explicit operator bool() const { return m_address != nullptr; }

    template <class T>
    decltype(auto) operator[](const ScriptField<T>& field) const;

protected:
    std::byte* m_address = nullptr;
};

/// A view of one struct value, which it does not own. Pass it by value.
template <class Record>
class ScriptRecord : public ScriptRecordBase {
public:
    static Record At(void* address)
    {
        Record record;
        record.m_address = static_cast<std::byte*>(address);
        return record;
    }

    /// Valid for as long as the class that declares it is linked.
    static const ScriptStructDecl& GetDecl() { return *s_decl; }
    /// Whether a linked class declares it, so that values of it can be made.
    static bool IsDeclared() { return s_decl != nullptr; }

private:
    friend class BinderBase;

    static inline const ScriptStructDecl* s_decl = nullptr;
};

/// The script variable at an address: a view of a struct, and a reference to anything else.
template <class T>
decltype(auto) VariableAt(void* address)
{
    if constexpr (std::is_base_of_v<ScriptRecordBase, T>) {
        return T::At(address);
    } else {
        return *static_cast<T*>(address);
    }
}

template <class T>
decltype(auto) ScriptRecordBase::operator[](const ScriptField<T>& field) const
{
    assert(m_address);
    return VariableAt<T>(m_address + field.GetOffset());
}

}  // namespace qelScript
