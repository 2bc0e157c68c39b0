/*
 * Turns a function known at compile time into static functions of one fixed signature, which take
 * untyped addresses and words. `ShapeOf` splits the function's type into receiver, result and
 * parameters, and `Thunk` builds on that shape. A call first goes through `AddressWords::Pass`,
 * which may refuse it for its null addresses. Then `Call` finds the receiver and converts the
 * words with `Unpack`, and `Plain` writes the result back with `Store`. A refused call neither
 * runs the function nor touches the caller's variable.
 */
#pragma once

#include "core/containers/Array.h"
#include "script/ScriptArray.h"
#include "script/binding/BindingTable.h"

#include <cstring>
#include <optional>

// Makes the interpreter's entry point for a typed function. `Binder` is the way to use it.

namespace qelScript {

/// A native may return an `optional`, whose absence leaves the caller's variable as it is, and an
/// `Array`, whose elements replace those of the caller's array.
template <class T>
inline constexpr BoundType kBoundType<std::optional<T>> = kBoundType<T>;
template <class T>
inline constexpr BoundType kBoundType<Array<T>> = kBoundType<ScriptArrayOf<T>>;

}  // namespace qelScript

namespace qelScript::thunk {

// Carries a parameter pack in an empty value, from which `AddressWords::Of` and the specialisation
// of `Thunk` deduce the pack again.
template <class... T>
struct List {
};

// Arguments

/// Plain data is copied out, so it may be missing (which reads as zero) or less aligned than `T`.
template <class Parameter, class T = std::decay_t<Parameter>>
concept CopiedValue =
    std::is_class_v<T> && std::is_trivially_copyable_v<T> && !ScriptRecordView<T> &&
    !std::is_same_v<Parameter, T&>;

/// Whether the function cannot be called without this argument's address, whatever the guard.
template <class Parameter, class T = std::decay_t<Parameter>>
inline constexpr bool kNeedsAddress = kBoundType<T>.IsPassedByAddress() && !std::is_pointer_v<T> &&
                                      !CopiedValue<Parameter>;

/// What the reference at `address` designates when that is a live `T`; null for anything else,
/// such as a script object passed in the reference's place.
template <class T>
T* ReadWatched(const void* address)
{
    // The reference holds a 32-bit handle word, not a pointer. Copying its bytes puts no demand on
    // the type or alignment of what is at `address`.
    uint32_t word = 0;
    std::memcpy(&word, address, sizeof(word));
    const WeakHandle* handle = WeakHandleTable::FindHeldEntry(word);
    // The cast also gives null for a live object of an unrelated class, and for a null operand.
    return dynamic_cast<T*>(handle ? handle->GetObject() : nullptr);
}

// Converts one argument word to what `Parameter` takes, choosing by the bound kind first and by
// the C++ type after that. `decltype(auto)` lets the last branch pass on a reference while a
// copied value is returned as such. The last branch does not check its address, so
// `AddressWords::Pass` must have accepted the arguments before.
template <class Parameter, class T = std::decay_t<Parameter>>
decltype(auto) Unpack(ScriptWord word)
{
    using Kind = ScriptTypeKind;
    constexpr Kind kKind = kBoundType<T>.kind;
    if constexpr (kKind == Kind::Bool) {
        return word.AsBool();
    } else if constexpr (kKind == Kind::Char || kKind == Kind::Int) {
        // Narrows to the parameter's own type: with an 8-bit `T`, 300 arrives as 44.
        return static_cast<T>(word.AsInt());
    } else if constexpr (kKind == Kind::Float) {
        return word.AsFloat();
    } else if constexpr (kKind == Kind::Symbol) {
        return word.AsSymbol();
    } else if constexpr (kKind == Kind::Object) {
        return static_cast<T>(word.AsAddress<ScriptObject>());
    } else if constexpr (kKind == Kind::DynamicArray) {
        return T(word.AsAddress<ScriptArray>());
    } else if constexpr (kKind == Kind::Map) {
        return T(word.AsAddress<ScriptMap>());
    } else if constexpr (WatchedPointer<T>) {
        // Must be tested before the plain pointer case, which would take the address of the
        // caller's reference for that of the object.
        return word.IsNull() ? nullptr : ReadWatched<Pointee<T>>(word.AsAddress());
    } else if constexpr (std::is_pointer_v<T>) {
        // A null goes through to the function unless the guard has refused the call.
        return word.AsAddress<Pointee<T>>();
    } else if constexpr (CopiedValue<Parameter>) {
        T value{};
        if (!word.IsNull()) {
            std::memcpy(static_cast<void*>(&value), word.AsAddress(), sizeof(T));
        }
        return value;
    } else {
        // Plain data taken by `T&` lands here too, so what the function writes reaches the
        // caller's variable.
        return VariableAt<T>(word.AsAddress());
    }
}

/// Which of a native's arguments are addresses, one bit each.
struct AddressWords {
    // Bit n stands for argument n: if the first and third are addresses, this is 0b101.
    uint32_t all = 0;
    // A subset of `all`, for which null is refused under every guard.
    uint32_t needed = 0;

    template <class... Parameters>
    static consteval AddressWords Of(List<Parameters...>)
    {
        AddressWords words;
        // The fold runs left to right, and `index` moves on after both masks have taken the
        // parameter's bit. A shift by 32 is no constant expression, so a 33rd parameter does not
        // compile.
        [[maybe_unused]] int index = 0;
        ((words.all |= kBoundType<std::decay_t<Parameters>>.IsPassedByAddress() << index,
          words.needed |= kNeedsAddress<Parameters> << index++),
         ...);
        return words;
    }

    /// The guards differ only over several addresses.
    constexpr bool AreSeveral() const { return std::popcount(all) > 1; }

    // Decides whether the call may go ahead, by collecting the null addresses in a mask with the
    // same bits as `all`. A call with no null address passes under any guard.
    [[gnu::always_inline]] bool Pass(Guard guard, const ScriptWord* arguments) const
    {
        uint32_t missing = 0;
        // `rest & (rest - 1)` drops the lowest set bit, so words that are not addresses are
        // skipped: 0b101 gives index 0, then 0b100 gives index 2.
        for (uint32_t rest = all; rest != 0; rest &= rest - 1) {
            const int index = std::countr_zero(rest);
            missing |= arguments[index].IsNull() << index;
        }
        if (missing == 0) {
            return true;
        }
        // With `all` 0b101 and a null third argument, `missing` is 0b100: `None` and `AllNull` let
        // it pass if that argument is not needed. With both null, `missing` equals `all` and
        // `AllNull` refuses too.
        return (missing & needed) == 0 &&
               (guard == Guard::None || (guard == Guard::AllNull && missing != all));
    }
};

// Results

/// Assigns to the caller's live variable.
template <class T>
void Store(void* variable, const T& value)
{
    // The variable is a full 32-bit word, so a narrower result is widened and all four bytes are
    // written.
    if constexpr (kBoundType<T>.kind == ScriptTypeKind::Int) {
        *static_cast<int32_t*>(variable) = static_cast<int32_t>(value);
    } else if constexpr (ScriptObjectPointer<T>) {
        *static_cast<ScriptRef<ScriptObject>*>(variable) = const_cast<Pointee<T>*>(value);
    } else if constexpr (WatchedPointer<T>) {
        *static_cast<WeakPtr<std::remove_pointer_t<T>>*>(variable) = value;
    } else if constexpr (ScriptRecordView<T>) {
        // An empty view leaves the variable as it is. The record behind the view is assigned
        // through its declaration, not the view itself.
        if (value) {
            T::GetDecl().AssignValue(variable, value.GetAddress());
        }
    } else if constexpr (std::is_trivially_copyable_v<T>) {
        static_assert(!std::is_pointer_v<T>, "return the value, or an optional");
        std::memmove(variable, &value, sizeof(T));
    } else {
        static_assert(kBoundType<T>.kind != ScriptTypeKind::DynamicArray, "return an Array");
        *static_cast<T*>(variable) = value;
    }
}

template <class T>
void Store(void* variable, const Array<T>& values)
{
    // The array object stays and its contents change, so other holders of it see the new elements.
    // With a null reference the values are dropped.
    if (ScriptArray* array = *static_cast<ScriptRef<ScriptArray>*>(variable)) {
        array->Resize(values.GetCount());
        // Bounded by both counts, so it stays within the script array whatever size `Resize` left
        // it with.
        for (int i = 0; i < std::min<int>(array->GetCount(), values.GetCount()); ++i) {
            Store(array->GetAt(i), values[i]);
        }
    }
}

template <class T>
void Store(void* variable, const std::optional<T>& value)
{
    if (value) {
        Store(variable, *value);
    }
}

// Receivers

/// What a handle stands for, or null.
template <class Self>
auto GetTarget(Self& self) -> decltype(self.GetNativeTarget())
{
    // The trailing return type removes this overload for types without `GetNativeTarget`, which
    // leaves the choice to the pointer overloads below.
    return self.GetNativeTarget();
}
template <class T>
T* GetTarget(const WeakPtr<T>& self)
{
    return self.Get();
}
template <class T>
T* GetTarget(const RefPtr<T>& self)
{
    return self.Get();
}
template <class T>
T* GetTarget(const Ptr32<T>& self)
{
    return self.Get();
}

// Also holds when `Receiver` is a base of `Self` or is const, as for an inherited or a const
// method.
template <class Receiver, class Self>
concept IsSelf = std::is_convertible_v<Self*, Receiver*>;
template <class Receiver, class Self>
concept IsTargetOf = requires(Self& self, Receiver* receiver)
{
    receiver = GetTarget(self);
};

// Turns the untyped self address into the receiver. A script object's address is that of its
// `ScriptObject` part, so it is cast to that first; the second cast then applies any offset to
// `Self`. The result may be null when the receiver is a handle's target.
template <class Receiver, class Self>
Receiver* GetReceiver(void* address)
{
    using Passed = std::conditional_t<std::is_base_of_v<ScriptObject, Self>, ScriptObject, Self>;
    Self* self = static_cast<Self*>(static_cast<Passed*>(address));
    if constexpr (IsSelf<Receiver, Self>) {
        return self;
    } else {
        static_assert(IsTargetOf<Receiver, Self>, "a method of neither the type nor its target");
        return GetTarget(*self);
    }
}

// Functions

/// The parts of a function's type. `Receiver` is void for one that takes none.
template <class ReceiverType, class ResultType, class... ParameterTypes>
struct Shape {
    using Receiver = ReceiverType;
    using Result = std::decay_t<ResultType>;
    using Parameters = List<ParameterTypes...>;
    using Indices = std::index_sequence_for<ParameterTypes...>;

    // Computed at compile time, so a call only tests the masks.
    static constexpr AddressWords kAddresses = AddressWords::Of(Parameters{});
};

// The `ShapeOf` overloads are used for their return types alone, inside `decltype`, and need no
// body.
template <class Self, class R, class C, class... P>
Shape<C, R, P...> ShapeOf(R (C::*)(P...));
template <class Self, class R, class C, class... P>
Shape<const C, R, P...> ShapeOf(R (C::*)(P...) const);
template <class Self, class R, class... P>
Shape<void, R, P...> ShapeOf(R (*)(P...));
// More specialised than the overload above, so a free function whose first parameter refers to
// `Self` or its target counts as a method. Other free functions keep that parameter as an ordinary
// argument.
template <class Self, class R, class C, class... P>
requires IsSelf<C, Self> || IsTargetOf<C, Self> Shape<C, R, P...> ShapeOf(R (*)(C&, P...));

// The defaults derive everything from `Self` and `Function`. The specialisation then unpacks
// parameters and indices side by side, pairing parameter n with `arguments[n]`.
template <class Self, auto Function, class Traits = decltype(ShapeOf<Self>(Function)),
          class Parameters = typename Traits::Parameters, class Indices = typename Traits::Indices>
struct Thunk;

template <class Self, auto Function, class Traits, class... Parameters, size_t... Index>
struct Thunk<Self, Function, Traits, List<Parameters...>, std::index_sequence<Index...>> : Traits {
    using Receiver = typename Traits::Receiver;
    using Result = typename Traits::Result;

    // Entry point for a function that finishes at once. It returns 0 whether or not the call was
    // refused.
    template <Guard kGuard>
    static int Plain(void* self, int, const ScriptWord* arguments, void* result)
    {
        if (!Traits::kAddresses.Pass(kGuard, arguments)) {
            return 0;
        }
        if constexpr (std::is_void_v<Result>) {
            Call(self, arguments);
        } else if (const Result value = Call(self, arguments); result) {
            // Reached only with a `result` address; without one the function has still run, for
            // its effects.
            Store(result, value);
        }
        return 0;
    }

    // Entry point for a function that returns a task. Null stands for a refused call or a handle
    // without a target, as well as for a null from the function.
    template <Guard kGuard>
    static ScriptTask* Latent(void* self, int, const ScriptWord* arguments, const ScriptMethod*)
    {
        return Traits::kAddresses.Pass(kGuard, arguments) ? Call(self, arguments) : nullptr;
    }

private:
    static Result Call([[maybe_unused]] void* self, [[maybe_unused]] const ScriptWord* arguments)
    {
        if constexpr (std::is_void_v<Receiver>) {
            return Function(Unpack<Parameters>(arguments[Index])...);
        } else {
            Receiver* receiver = GetReceiver<Receiver, Self>(self);
            // A handle may have lost its target, and the call then gives an empty result. A
            // receiver that is `Self` itself is not checked, so `self` must not be null there.
            if constexpr (!IsSelf<Receiver, Self>) {
                if (!receiver) {
                    return Result();
                }
            }
            if constexpr (std::is_member_function_pointer_v<decltype(Function)>) {
                return (receiver->*Function)(Unpack<Parameters>(arguments[Index])...);
            } else {
                return Function(*receiver, Unpack<Parameters>(arguments[Index])...);
            }
        }
    }
};

/// The two natives that read and write a data member.
template <auto Field>
struct Accessors;

template <class C, class T, T C::*Field>
struct Accessors<Field> {
    // Both accessors take the object by reference first, so `ShapeOf` makes it their receiver.
    static T Get(const C& self) { return self.*Field; }
    static void Set(C& self, const T& value) { self.*Field = value; }
};

}  // namespace qelScript::thunk
