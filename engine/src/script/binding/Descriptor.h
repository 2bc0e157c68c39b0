#pragma once

#include "script/binding/Binder.h"
#include "script/binding/BoundDescriptor.h"

// The two bases of native types' descriptors; see docs/natives.md.

namespace qelScript {

template <class Self>
class TypedDescriptor : public BoundDescriptor {
public:
    using Binder = qelScript::Binder<Self>;

    void ReadTable(BindingTableReader& reader) const final
    {
        Binder binder(reader, GetGuard());
        Describe(binder);
    }

protected:
    using BoundDescriptor::BoundDescriptor;

    /// The type's table: its natives, and what native code needs of the compiled class.
    virtual void Describe(Binder&) const {}
};

/// A script class whose objects are a `Self`, made from their `ScriptClass*`. `Base` is the native
/// side of the script class that it extends.
template <class Self, class Base, AllocKind kAllocKind = AllocKind::ScriptInst>
class ObjectDescriptor : public TypedDescriptor<Self> {
public:
    static_assert(std::is_base_of_v<Base, Self>);

    ScriptObject* Create(ScriptClass* scriptClass) override
    {
        return new (kAllocKind) Self(scriptClass);
    }

protected:
    explicit ObjectDescriptor(const char* name, const char* package = kNativePackage)
        : TypedDescriptor<Self>(name, package, kNativeTypeId<Self>, kNativeTypeId<Base>)
    {
    }
};

/// The kind of memory that holds an initial value: an `Initial` may name its own in `kAllocKind`.
template <class Initial>
constexpr AllocKind GetInitialAllocKind()
{
    if constexpr (requires { Initial::kAllocKind; }) {
        return Initial::kAllocKind;
    } else {
        return AllocKind::Misc;
    }
}

/// The form in which a class keeps what one of its variables starts out as.
template <class T>
concept InitialValue = requires(const char* text, ResourceInput& input)
{
    {
        T::ParseText(text)
        } -> std::same_as<std::optional<T>>;
    {
        T::Read(input)
        } -> std::same_as<T>;
};

/// The base of a value that belongs to its variable: a script's assignment leaves it as it is.
struct Unassignable {
    Unassignable() = default;
    Unassignable(const Unassignable&) = delete;
    Unassignable& operator=(const Unassignable&) = delete;
};

/// A value type: a `Self` that lies in the scripts' own memory, in the room that they were compiled
/// with. It is constructed, assigned and destroyed as C++ does it, and never moved bytewise.
///
/// With an `Initial`, a `Self` is also constructed from one of those. With a method
/// `InitMember(ScriptObject& owner)`, a member is told whenever its object starts.
template <class Self, uint32_t kSize, uint32_t kAlignment, class Initial = void>
class ValueDescriptor : public TypedDescriptor<Self> {
    static constexpr bool kHasInitial = !std::is_void_v<Initial>;
    static constexpr bool kInitsMembers = requires(Self & value, ScriptObject& owner)
    {
        value.InitMember(owner);
    };

public:
    static_assert(sizeof(Self) <= kSize && alignof(Self) <= kAlignment,
                  "keep what does not fit behind a Ptr32");
    static_assert(!kHasInitial || InitialValue<Initial>);

    void Construct(void* place, [[maybe_unused]] const void* initial) override
    {
        if constexpr (kHasInitial) {
            if (initial) {
                ::new (place) Self(*static_cast<const Initial*>(initial));
                return;
            }
        }
        ::new (place) Self();
    }

    void Destruct(void* value) override { static_cast<Self*>(value)->~Self(); }

    void Assign([[maybe_unused]] void* destination, [[maybe_unused]] const void* source) override
    {
        if constexpr (!std::is_base_of_v<Unassignable, Self>) {
            if (source && source != destination) {
                *static_cast<Self*>(destination) = *static_cast<const Self*>(source);
            }
        }
    }

    void InitMember([[maybe_unused]] void* value, [[maybe_unused]] ScriptObject* owner,
                    const ScriptMethod*) override
    {
        if constexpr (kInitsMembers) {
            static_cast<Self*>(value)->InitMember(*owner);
        }
    }

    bool ParseValue(void*& initial, [[maybe_unused]] const char* text) override
    {
        initial = nullptr;
        if constexpr (kHasInitial) {
            if (std::optional<Initial> parsed = Initial::ParseText(text)) {
                initial = new (GetInitialAllocKind<Initial>()) Initial(std::move(*parsed));
            }
            return initial != nullptr;
        }
        return true;
    }

    void* ReadValue([[maybe_unused]] ResourceInput& input) override
    {
        if constexpr (kHasInitial) {
            return new (GetInitialAllocKind<Initial>()) Initial(Initial::Read(input));
        }
        return nullptr;
    }

    void Delete([[maybe_unused]] void* initial) override
    {
        if constexpr (kHasInitial) {
            delete static_cast<Initial*>(initial);
        }
    }

protected:
    explicit ValueDescriptor(const char* name, const char* package = kNativePackage)
        : TypedDescriptor<Self>(name, package, kNativeTypeId<Self>,
                                BoundDescriptor::ValueLayout{kSize, kAlignment, kInitsMembers})
    {
    }
};

}  // namespace qelScript
