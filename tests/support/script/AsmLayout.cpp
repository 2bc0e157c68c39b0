/*
 * Turns the names and lists of an `AsmClass` into offsets, sizes and lookup results. `Resolve`
 * first ties a type to the class that declares it; sizes, alignments and leaves then follow from
 * the resolved type, by recursion through structs and arrays. Members, states and slots are laid
 * out from the root class downwards, so that a derived class keeps its base's positions. Searches
 * for functions and methods run the other way, from the class itself up. Nothing is cached, so
 * each call reflects the lists as they are then.
 */
#include "tests/support/script/AsmLayout.h"

#include "tests/support/script/ScriptAssembler.h"

namespace support {
namespace {

using Kind = ScriptTypeKind;

// Structs are tried before enums, so a struct wins if both have the name. `type` changes only when
// something is found, which lets `Resolve` try one class after another with the same object.
bool FindDeclaredType(AsmType& type, const AsmClass& owner)
{
    if (const AsmStruct* found = FindNamed(owner.structs, type.name)) {
        type.kind = Kind::Struct;
        type.index = found - owner.structs.data();
    } else if (const AsmEnum* found = FindNamed(owner.enums, type.name)) {
        type.kind = Kind::Enum;
        type.index = found - owner.enums.data();
    } else {
        return false;
    }
    type.owner = &owner;
    return true;
}

// The nearest class comes first, so a derived class's method hides its base's. A miss gives a
// record whose `owner` is null.
AsmRecord FindMethodOfState(const AsmClass& scriptClass, const std::string& state,
                            const std::string& name)
{
    for (const AsmClass* owner : GetLineage(scriptClass)) {
        for (uint16_t i = 0; i < owner->methods.size(); ++i) {
            if (owner->methods[i].state == state && owner->methods[i].signature.name == name) {
                return {owner, i};
            }
        }
    }
    return {};
}

}  // namespace

void AsmBlock::Append(const std::vector<AsmVariable>& more, const AsmClass& scope)
{
    for (AsmVariable variable : more) {
        variable.type = Resolve(variable.type, scope);
        // The offset is the end so far, rounded up to what the type needs. After a block of size
        // 1, a 4-byte variable aligned to 4 goes to offset 4 and the size becomes 8. Bytes 1 to 3
        // stay as padding.
        variable.offset = RoundUp(size, AlignmentOf(variable.type));
        size = variable.offset + SizeOf(variable.type);
        alignment = std::max(alignment, AlignmentOf(variable.type));
        variables.push_back(std::move(variable));
    }
}

const AsmClass* GetBase(const AsmClass& scriptClass)
{
    // The base is looked up by name, from the package of the derived class. An empty base name
    // marks the root, where `GetLineage` stops.
    return scriptClass.baseName.empty()
               ? nullptr
               : &scriptClass.assembler->GetClass(scriptClass.baseName, scriptClass.package);
}

std::vector<const AsmClass*> GetLineage(const AsmClass& scriptClass)
{
    std::vector<const AsmClass*> lineage;
    for (const AsmClass* ancestor = &scriptClass; ancestor; ancestor = GetBase(*ancestor)) {
        lineage.push_back(ancestor);
    }
    return lineage;
}

AsmType Resolve(AsmType type, const AsmClass& scope)
{
    if (type.element) {
        // Copies of an `AsmType` share their element, so the resolved one gets an object of its
        // own. Writing through the pointer would change the declaration too.
        type.element = std::make_shared<AsmType>(Resolve(*type.element, scope));
    }
    // Built-in types have no name, and a set `owner` means the type was resolved before, so
    // resolving twice is harmless.
    if (type.name.empty() || type.name == "null" || type.owner) {
        return type;
    }
    // The scope's own ancestors come first, then classes, and last the structs and enums of
    // unrelated classes. The nearest declaration of a name therefore wins.
    for (const AsmClass* ancestor : GetLineage(scope)) {
        if (FindDeclaredType(type, *ancestor)) {
            return type;
        }
    }
    // The assignment is intended: `owner` stays null when no class is found, and the search goes
    // on. A class with a value size is held in place, others by reference.
    if ((type.owner = scope.assembler->FindClass(type.name, scope.package))) {
        type.kind = type.owner->valueSize ? Kind::NativeValue : Kind::Object;
        return type;
    }
    for (const AsmClass& other : scope.assembler->GetClasses()) {
        if (FindDeclaredType(type, other)) {
            return type;
        }
    }
    FailAssembly(scope.name + " uses the unknown type " + type.name);
}

// The type must be resolved, since structs and native values are measured through `owner`. A
// struct is laid out anew each time, so it must not contain itself by value.
uint32_t SizeOf(const AsmType& type)
{
    switch (type.kind) {
    case Kind::FixedArray:
        return type.count * SizeOf(*type.element);
    case Kind::NativeValue:
        return type.owner->valueSize;
    case Kind::Struct:
        return LayOutStruct(*type.owner, type.index).size;
    default:
        return ScriptType(type.kind).GetSize();
    }
}

uint32_t AlignmentOf(const AsmType& type)
{
    switch (type.kind) {
    case Kind::FixedArray:
        // An array is aligned like one element, however long it is.
        return AlignmentOf(*type.element);
    case Kind::NativeValue:
        return type.owner->valueAlignment;
    case Kind::Struct:
        return LayOutStruct(*type.owner, type.index).alignment;
    default:
        return ScriptType(type.kind).GetAlignment();
    }
}

bool IsPassedByAddress(const AsmType& type)
{
    return ScriptType(type.kind).IsPassedByAddress();
}

// Visits the parts that are neither fixed arrays nor structs. For an array of two structs with two
// 4-byte members each, at offset 8, the visits come at 8, 12, 16 and 20.
void ForEachLeaf(const AsmType& type, uint32_t offset,
                 const std::function<void(const AsmType&, uint32_t)>& visit)
{
    if (type.kind == Kind::FixedArray) {
        const uint32_t stride = SizeOf(*type.element);
        for (uint32_t i = 0; i < type.count; ++i) {
            ForEachLeaf(*type.element, offset + i * stride, visit);
        }
    } else if (type.kind == Kind::Struct) {
        for (const AsmVariable& member : LayOutStruct(*type.owner, type.index).variables) {
            ForEachLeaf(member.type, offset + member.offset, visit);
        }
    } else {
        visit(type, offset);
    }
}

uint32_t GetBits(const AsmValue& value, const AsmType& type)
{
    if (type.kind == Kind::Float) {
        // Stores the float's bit pattern, not its rounded value: 1.0 gives 0x3F800000.
        return std::bit_cast<uint32_t>(static_cast<float>(value.number));
    }
    if (value.text.empty()) {
        // Goes through a signed int, so that -1 becomes 0xFFFFFFFF; converting a negative double
        // straight to unsigned is undefined. An enum given as a number also ends here.
        return static_cast<int32_t>(value.number);
    }
    if (type.kind == Kind::Enum) {
        for (const auto& [name, number] : type.owner->enums[type.index].values) {
            if (name == value.text) {
                return number;
            }
        }
    }
    FailAssembly(value.text + " is no number");
}

AsmBlock LayOutMembers(const AsmClass& scriptClass)
{
    constexpr uint32_t kStateSize = 1;
    const AsmClass* base = GetBase(scriptClass);
    // The root reserves byte 0 for the state. A derived class goes on where its base ends, so code
    // compiled for the base finds its members at the same offsets.
    AsmBlock block{.size = base ? LayOutMembers(*base).size : kStateSize};
    block.Append(scriptClass.members, scriptClass);
    return block;
}

AsmBlock LayOutStruct(const AsmClass& owner, uint16_t index)
{
    AsmBlock block;
    block.Append(owner.structs[index].members, owner);
    // Padding at the end keeps the next array element aligned. A 4-byte member followed by a
    // 1-byte one takes 5 bytes, rounded up to 8.
    block.size = RoundUp(block.size, block.alignment);
    return block;
}

AsmBlock LayOutParameters(const AsmFunction& function, const AsmClass& scope)
{
    // The address of the result comes first.
    AsmBlock block{.size = function.result.kind != Kind::Void ? uint32_t{sizeof(ScriptWord)} : 0};
    block.Append(function.parameters, scope);
    return block;
}

// The base's states come first and repeats are dropped, so an inherited state keeps its index in
// derived classes.
std::vector<std::string> GetStates(const AsmClass& scriptClass)
{
    const AsmClass* base = GetBase(scriptClass);
    auto states = base ? GetStates(*base) : std::vector<std::string>();
    for (const std::string& state : scriptClass.states) {
        AddOnce(states, state);
    }
    return states;
}

std::vector<std::string> GetSlots(const AsmClass& scriptClass)
{
    const AsmClass* base = GetBase(scriptClass);
    // The root's list begins with the body, which gives it slot 0 in every class. A function that
    // a base already has reuses that slot, and this is what makes overriding work.
    auto slots = base ? GetSlots(*base) : std::vector<std::string>{AsmClass::kBody};
    for (const AsmFunction& function : scriptClass.functions) {
        AddOnce(slots, function.name);
    }
    return slots;
}

AsmRecord FindFunction(const AsmClass& scriptClass, const std::string& name)
{
    for (const AsmClass* owner : GetLineage(scriptClass)) {
        if (const AsmFunction* function = FindNamed(owner->functions, name)) {
            // The index counts within the owner's own `functions`; it is not the slot number from
            // `GetSlots`.
            return {owner, static_cast<uint16_t>(function - owner->functions.data())};
        }
    }
    FailAssembly(scriptClass.name + " has no function " + name);
}

AsmRecord FindMethod(const AsmClass& scriptClass, const std::string& state, const std::string& name)
{
    const AsmRecord own = FindMethodOfState(scriptClass, state, name);
    // The named state is searched through all ancestors before the default one, so a base's method
    // for that state beats a derived class's default method. The body has no such fallback: a
    // state without one yields an empty record and does not run the default state's body.
    return own.owner || name == AsmClass::kBody
               ? own
               : FindMethodOfState(scriptClass, AsmClass::kDefaultState, name);
}

}  // namespace support
