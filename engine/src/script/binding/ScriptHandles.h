#pragma once

#include "script/binding/ScriptForm.h"
#include "script/binding/ScriptValueBox.h"

// How native code reaches into scripts. A handle is a static that a row of its type's table fills
// each time the class is linked, so using one looks up no name. The types in a signature need only
// be declared where the handle is.

namespace qelScript {

/// Runs a method up to its first wait. Without a method, or on an object that has lost its data,
/// nothing runs and the result is zero, false or null. A struct comes back in a `ScriptValueBox*`
/// that nothing keeps alive.
template <class Result, class... Arguments>
auto CallScript(ScriptObject& object, const ScriptMethod* method,
                const OutgoingArgument<Arguments>&... arguments)
{
    const std::array<ScriptWord, sizeof...(Arguments)> words{arguments.GetWord()...};
    const auto call = [&](void* result) {
        object.CallMethod(method, sizeof...(Arguments), words.data(), result);
    };

    if constexpr (std::is_void_v<Result>) {
        call(nullptr);
    } else if constexpr (ScriptRecordView<Result>) {
        const GCRootPtr box = new (AllocKind::Misc) ScriptValueBox(Result::GetDecl());
        call(box->GetData());
        return box.Get();
    } else if constexpr (ScriptObjectPointer<Result>) {
        ScriptRef<Pointee<Result>> result;
        call(&result);
        return result.Get();
    } else if constexpr (WatchedPointer<Result>) {
        WeakPtr<Pointee<Result>> result;
        call(&result);
        return result.Get();
    } else {
        static_assert(!std::is_enum_v<Result> || sizeof(Result) == sizeof(int32_t));
        Result result{};
        call(&result);
        return result;
    }
}

/// The class that a handle was bound to, by the index of its key. It holds no reference: the
/// class's descriptor keeps the name while it is registered, and each link fills the key again.
class BoundClassKey {
public:
    BoundClassKey() = default;
    explicit BoundClassKey(const Symbol& key) : m_index(key.GetIndex()) {}

    /// Whether the object is of the class or of one derived from it.
    bool Reaches(const ScriptObject& object) const
    {
        const ScriptClass* scriptClass = object.GetClass();
        while (scriptClass && scriptClass->GetName().key.GetIndex() != m_index) {
            scriptClass = scriptClass->GetBase();
        }
        return scriptClass && m_index != 0;
    }

private:
    uint16_t m_index = 0;
};

template <class Signature>
class ScriptEvent;

/// Calls whatever handles an event or function in the object's current state. The slot is that of
/// the bound class: an object of any other class, which numbers its slots its own way, is sent
/// nothing.
template <class Result, class... Parameters>
class ScriptEvent<Result(Parameters...)> {
public:
    auto operator()(ScriptObject& object, Parameters... arguments) const
    {
        const ScriptMethod* method =
            m_class.Reaches(object) ? object.GetMethod(object.GetState(), m_slot) : nullptr;
        return CallScript<Result>(object, method,
                                  OutgoingArgument<std::decay_t<Parameters>>(arguments)...);
    }

    /// The same by what the object's class does in its default state, whichever state it is in:
    /// a derived class's override is called, a state's own handler is not.
    auto InDefaultState(ScriptObject& object, Parameters... arguments) const
    {
        const ScriptMethod* method = m_class.Reaches(object)
                                         ? object.GetMethod(ScriptObject::kDefaultState, m_slot)
                                         : nullptr;
        return CallScript<Result>(object, method,
                                  OutgoingArgument<std::decay_t<Parameters>>(arguments)...);
    }

private:
    friend class BinderBase;

    int m_slot = -1;
    BoundClassKey m_class;
};

template <class Signature>
class ScriptFunction;

/// Calls the bound class's own implementation, whatever the object's state and whichever class
/// derived from it the object is of. An object of an unrelated class is left alone.
template <class Result, class... Parameters>
class ScriptFunction<Result(Parameters...)> {
public:
    auto operator()(ScriptObject& object, Parameters... arguments) const
    {
        return CallScript<Result>(object, m_class.Reaches(object) ? m_method : nullptr,
                                  OutgoingArgument<std::decay_t<Parameters>>(arguments)...);
    }

private:
    friend class BinderBase;

    const ScriptMethod* m_method = nullptr;
    BoundClassKey m_class;
};

/// A member variable of the bound class. `T` is how it is stored: an object as a `ScriptRef`, a
/// creature as a `WeakPtr`.
template <class T>
class ScriptMember {
public:
    /// The variable itself, or a view if it is a struct. The object must have its data.
    decltype(auto) operator()(const ScriptObject& object) const
    {
        assert(object.GetData() && m_offset >= 0);
        return VariableAt<T>(object.GetData() + m_offset);
    }

    /// Whether a class has been bound that declares it.
    bool IsBound() const { return m_offset >= 0; }

    /// These two also take an object that has lost its data: it reads as zero, and keeps nothing.
    T Get(const ScriptObject& object) const { return object.GetData() ? T((*this)(object)) : T{}; }
    void Set(const ScriptObject& object, const T& value) const
    {
        static_assert(!ScriptRecordView<T>, "set its fields");
        if (object.GetData()) {
            (*this)(object) = value;
        }
    }

private:
    friend class BinderBase;

    int m_offset = -1;
};

/// An enumeration of the bound class.
class ScriptEnum {
public:
    std::span<const ScriptEnumValue> GetValues() const { return m_decl->GetValues(); }

private:
    friend class BinderBase;

    const ScriptEnumDecl* m_decl = nullptr;
};

}  // namespace qelScript
