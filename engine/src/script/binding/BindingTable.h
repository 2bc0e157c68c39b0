#pragma once

#include "script/binding/ScriptForm.h"

namespace qelScript {

class BoundClassKey;

/// When a native is not called, and its result left as it is, for want of arguments that travel by
/// address.
enum class Guard {
    AnyNull,  ///< The engine's rule.
    AllNull,  ///< The game's rule.
    None,
};

/// The result's type, then those of the parameters.
using BoundSignature = std::span<const BoundType>;

// The rows of a type's table. The last field of most is the place in a handle that linking fills;
// it is null for a name that only has to exist.

struct NativeRow {
    const char* state;
    const char* name;
    BoundSignature signature;
    NativeFunction function;
    LatentNativeFunction latentFunction;  ///< One of the two is null.
};

struct EventRow {
    const char* name;
    BoundSignature signature;
    int* slot;
    BoundClassKey* boundClass;  ///< The class whose slot it is.
};

struct FunctionRow {
    const char* name;
    BoundSignature signature;
    const ScriptMethod** method;
    BoundClassKey* boundClass;
};

/// A member of the class, or of the struct that the table named last.
struct VariableRow {
    const char* name;
    BoundType type;
    uint32_t size;  ///< The bytes that native code touches.
    int* offset;
};

struct EnumRow {
    const char* name;
    std::initializer_list<const char*> values;
    const ScriptEnumDecl** decl;
};

struct StructRow {
    const char* name;
    NativeTypeId id;
    const ScriptStructDecl** decl;
};

/// Takes the rows of one type's table in order: to link a compiled class, or to declare one.
/// Enumerations, structs and their fields count by position. Their names, which may be null, mean
/// nothing to linking.
class BindingTableReader {
public:
    virtual void OnNative(const NativeRow&) {}
    virtual void OnEvent(const EventRow&) {}
    virtual void OnFunction(const FunctionRow&) {}
    virtual void OnMember(const VariableRow&) {}
    virtual void OnEnum(const EnumRow&) {}
    virtual void OnStruct(const StructRow&) {}
    virtual void OnField(const VariableRow&) {}

protected:
    ~BindingTableReader() = default;
};

}  // namespace qelScript
