/*
 * Turns the non-template binding calls into rows, which go to the reader at once and in call
 * order; an empty row takes the place of something native code does not use.
 */
#include "script/binding/Binder.h"

namespace qelScript {

StructBinder& StructBinder::Skip(int count)
{
    for (; count > 0; --count) {
        m_reader.OnField(MakeVariableRow<int32_t>(nullptr, nullptr));
    }
    return *this;
}

void BinderBase::Enum(ScriptEnum& handle, const char* name,
                      std::initializer_list<const char*> values)
{
    m_reader.OnEnum({name, values, &handle.m_decl});
}

void BinderBase::RequireEnums(int count)
{
    for (; count > 0; --count) {
        m_reader.OnEnum({});
    }
}

void BinderBase::RequireStruct(int fieldCount)
{
    // The struct's row must precede those of its fields, as in `Struct`.
    m_reader.OnStruct({});
    StructBinder(m_reader).Skip(fieldCount);
}

void BinderBase::AddNative(const char* name, BoundSignature signature, NativeFunction function)
{
    // Of the two function slots exactly one is filled, here the plain one.
    m_reader.OnNative({m_state, name, signature, function, nullptr});
}

void BinderBase::AddNative(const char* name, BoundSignature signature,
                           LatentNativeFunction function)
{
    m_reader.OnNative({m_state, name, signature, nullptr, function});
}

}  // namespace qelScript
