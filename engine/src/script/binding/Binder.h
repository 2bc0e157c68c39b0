#pragma once

#include "script/binding/BindingTable.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/Thunk.h"

// The words in which a descriptor's `Describe` writes its type's table; see docs/natives.md. Only
// the sources that hold such a table need this header.

namespace qelScript {

template <class Function>
struct SignatureOf;

template <class Result, class... Parameters>
struct SignatureOf<Result(Parameters...)> {
    static constexpr BoundType kTypes[] = {kBoundType<std::decay_t<Result>>,
                                           kBoundType<std::decay_t<Parameters>>...};
};

template <class Result, class... Parameters>
constexpr BoundSignature GetSignature(thunk::List<Parameters...>)
{
    return SignatureOf<Result(std::decay_t<Parameters>...)>::kTypes;
}

template <class T>
constexpr VariableRow MakeVariableRow(const char* name, int* offset)
{
    static_assert(!std::is_pointer_v<T>, "a variable holds a ScriptRef or a WeakPtr");
    static_assert(kBoundType<T>.kind != ScriptTypeKind::Int || sizeof(T) == sizeof(int32_t));
    return {name, kBoundType<T>, offset && !ScriptRecordView<T> ? uint32_t{sizeof(T)} : 0, offset};
}

/// Lists the first members of a struct, in order.
class StructBinder {
public:
    explicit StructBinder(BindingTableReader& reader) : m_reader(reader) {}

    template <class T>
    StructBinder& Field(ScriptField<T>& field, const char* name)
    {
        m_reader.OnField(MakeVariableRow<T>(name, &field.m_offset));
        return *this;
    }

    /// Members that native code does not read.
    StructBinder& Skip(int count = 1);

private:
    BindingTableReader& m_reader;
};

/// The rows that do not depend on the bound C++ type.
class BinderBase {
public:
    BinderBase(BindingTableReader& reader, Guard guard) : m_reader(reader), m_guard(guard) {}

    template <class Signature>
    void Event(ScriptEvent<Signature>& event, const char* name)
    {
        m_reader.OnEvent({name, SignatureOf<Signature>::kTypes, &event.m_slot, &event.m_class});
    }

    template <class Signature>
    void Function(ScriptFunction<Signature>& function, const char* name)
    {
        m_reader.OnFunction(
            {name, SignatureOf<Signature>::kTypes, &function.m_method, &function.m_class});
    }

    template <class T>
    void Member(ScriptMember<T>& member, const char* name)
    {
        m_reader.OnMember(MakeVariableRow<T>(name, &member.m_offset));
    }

    /// The class's next enumeration.
    void Enum(ScriptEnum& handle, const char* name, std::initializer_list<const char*> values);

    /// The class's next struct.
    template <class Record>
    StructBinder Struct(const char* name)
    {
        m_reader.OnStruct({name, kNativeTypeId<Record>, &ScriptRecord<Record>::s_decl});
        return StructBinder(m_reader);
    }

    // What the class must have although native code does not use it. A native needs no such row.

    template <class Signature = void()>
    void RequireEvent(const char* name)
    {
        m_reader.OnEvent({name, SignatureOf<Signature>::kTypes, nullptr, nullptr});
    }

    template <class Signature = void()>
    void RequireFunction(const char* name)
    {
        m_reader.OnFunction({name, SignatureOf<Signature>::kTypes, nullptr, nullptr});
    }

    template <class T>
    void RequireMember(const char* name)
    {
        m_reader.OnMember(MakeVariableRow<T>(name, nullptr));
    }

    void RequireEnums(int count);
    void RequireStruct(int fieldCount);

protected:
    void AddNative(const char* name, BoundSignature signature, NativeFunction function);
    void AddNative(const char* name, BoundSignature signature, LatentNativeFunction function);

    BindingTableReader& m_reader;
    Guard m_guard;
    const char* m_state = "default";
};

/// Writes the table of the type whose objects or values are a `Self`.
///
/// A native is a method of `Self`, a function whose first parameter is a `Self&`, or one that takes
/// no receiver. It may just as well work on what `Self` stands for: the object of a smart pointer,
/// or what `Self::GetNativeTarget()` gives. While that is null, the native does nothing and answers
/// zero. The other parameters are the script's arguments, in order.
template <class Self>
class Binder : public BinderBase {
public:
    using BinderBase::BinderBase;

    template <auto Function>
    void Native(const char* name)
    {
        if constexpr (ThunkOf<Function>::kAddresses.AreSeveral()) {
            if (m_guard == Guard::AllNull) {
                return Native<Function, Guard::AllNull>(name);
            }
        }
        Native<Function, Guard::AnyNull>(name);
    }

    /// `Function` returns a running task for the script to wait on, or null.
    template <auto Function>
    void Latent(const char* name)
    {
        if constexpr (ThunkOf<Function>::kAddresses.AreSeveral()) {
            if (m_guard == Guard::AllNull) {
                return Latent<Function, Guard::AllNull>(name);
            }
        }
        Latent<Function, Guard::AnyNull>(name);
    }

    /// The same two with a guard other than the type's.
    template <auto Function, Guard kGuard>
    void Native(const char* name)
    {
        using Thunk = ThunkOf<Function>;
        AddNative(name, GetSignature<typename Thunk::Result>(typename Thunk::Parameters{}),
                  Thunk::template Plain<kGuard>);
    }

    template <auto Function, Guard kGuard>
    void Latent(const char* name)
    {
        using Thunk = ThunkOf<Function>;
        AddNative(name, GetSignature<void>(typename Thunk::Parameters{}),
                  Thunk::template Latent<kGuard>);
    }

    /// Natives that read and write a data member.
    template <auto Field>
    void Getter(const char* name)
    {
        Native<&thunk::Accessors<Field>::Get>(name);
    }

    template <auto Field>
    void Setter(const char* name)
    {
        Native<&thunk::Accessors<Field>::Set>(name);
    }

    /// For the natives of a state other than "default".
    Binder InState(const char* state) const
    {
        Binder binder = *this;
        binder.m_state = state;
        return binder;
    }

private:
    template <auto Function>
    using ThunkOf = thunk::Thunk<Self, Function>;
};

}  // namespace qelScript
