#pragma once

#include "script/NativeTypeDescriptor.h"
#include "script/binding/BindingTable.h"

namespace qelScript {

inline constexpr const char* kNativePackage = "native";

/// A descriptor that binds by a table.
class BoundDescriptor : public NativeTypeDescriptor {
public:
    const char* GetDescription() const override { return nullptr; }
    bool Bind(ScriptClass* scriptClass) override;
    ScriptObject* Create(ScriptClass*) override { return nullptr; }

    virtual void ReadTable(BindingTableReader& reader) const = 0;

    /// The C++ type of its objects or values.
    NativeTypeId GetTypeId() const { return m_typeId; }
    /// That of the script class that it extends; null for a value type.
    NativeTypeId GetBaseTypeId() const { return m_baseTypeId; }

    Guard GetGuard() const { return m_guard; }
    void SetGuard(Guard guard) { m_guard = guard; }

protected:
    struct ValueLayout {
        uint32_t size;
        uint32_t alignment;
        bool initsMembers;
    };

    /// The names are literals. `name` is the class's as it is written: its key is that in lower
    /// case.
    BoundDescriptor(const char* name, const char* package, NativeTypeId id, NativeTypeId baseId);
    BoundDescriptor(const char* name, const char* package, NativeTypeId id, ValueLayout layout);

private:
    NativeTypeId m_typeId;
    NativeTypeId m_baseTypeId = nullptr;
    Guard m_guard = Guard::AnyNull;
};

using DescriptorFactory = RefPtr<BoundDescriptor> (*)();

template <class Descriptor>
RefPtr<BoundDescriptor> MakeDescriptor()
{
    return new (AllocKind::QelScript) Descriptor;
}

/// The engine's types, or the game's.
struct NativeTypeSet {
    std::span<const DescriptorFactory> types;
    /// That of their natives, unless a row names its own.
    Guard guard = Guard::AnyNull;
};

/// Hands the types to the `ScriptManager` in order.
void RegisterNativeTypes(const NativeTypeSet& set);

/// For the typed factories: a new object, not yet started, of a class that is or extends the type.
/// An empty name stands for the type's own key or package. Null for any other class, or none.
ScriptObject* NewObjectOfType(const char* typeKey, const char* typePackage, const Symbol& className,
                              const Symbol& packageName);

}  // namespace qelScript
