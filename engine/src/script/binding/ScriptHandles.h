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

template <class Signature>
class ScriptEvent;

/// Calls whatever handles an event or function in the object's current state.
template <class Result, class... Parameters>
class ScriptEvent<Result(Parameters...)> {
public:
    auto operator()(ScriptObject& object, Parameters... arguments) const
    {
        return CallScript<Result>(object, object.GetMethod(object.GetState(), m_slot),
                                  OutgoingArgument<std::decay_t<Parameters>>(arguments)...);
    }

private:
    friend class BinderBase;

    int m_slot = -1;
};

template <class Signature>
class ScriptFunction;

/// Calls the bound class's own implementation, whatever the object's state and class.
template <class Result, class... Parameters>
class ScriptFunction<Result(Parameters...)> {
public:
    auto operator()(ScriptObject& object, Parameters... arguments) const
    {
        return CallScript<Result>(object, m_method,
                                  OutgoingArgument<std::decay_t<Parameters>>(arguments)...);
    }

private:
    friend class BinderBase;

    const ScriptMethod* m_method = nullptr;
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
