/*
 * Collects the description of a script class as plain lists, which the layout functions and the
 * assembler read later. Most builder calls append an entry and return the class for chaining,
 * while those that open a scripted method return its `AsmCode` to be filled. Methods pass through
 * `Define`, which first takes a slot with `Declare` and then files the method under the current
 * state. Type names are stored unresolved, so they may refer to classes written later.
 */
#include "tests/support/script/AsmClass.h"

#include "tests/support/script/AsmLayout.h"

namespace support {
namespace {

using Kind = ScriptFunctionKind;

// A native has no listing that could name its parameters, so only their types matter and the names
// stay empty.
AsmClass::Variables WithoutNames(AsmClass::Types types)
{
    AsmClass::Variables parameters;
    for (const AsmType& type : types) {
        parameters.push_back({"", type});
    }
    return parameters;
}

// The first declaration of a name wins. A function "Think" defined in two states gives one entry
// in `functions` and two in `methods`, and the signature in `functions` is that of the first.
void Declare(AsmClass& owner, const AsmFunction& function)
{
    if (!FindNamed(owner.functions, function.name)) {
        owner.functions.push_back(function);
    }
}

AsmCode& Define(AsmClass& owner, AsmFunction function, bool isNative)
{
    // Has to come before the next statement, which moves `function` away. The returned reference
    // stays valid as more methods are added, because `methods` is a deque; a vector would move its
    // elements.
    Declare(owner, function);
    return owner.methods.emplace_back(AsmMethod{std::move(function), owner.currentState, isNative})
        .code;
}

}  // namespace

AsmClass& AsmClass::Member(Name member, AsmType type, AsmValue initial)
{
    members.push_back({member, std::move(type), std::move(initial)});
    return *this;
}

AsmClass& AsmClass::Persistent(Name member, AsmType type, AsmValue initial)
{
    // `Member` appends at the end, so `back()` is the variable just added.
    Member(member, std::move(type), std::move(initial)).members.back().persistent = true;
    return *this;
}

AsmClass& AsmClass::SetInitial(Name member, AsmValue initial)
{
    // Searches this class alone. A member inherited from a base is not found and fails the
    // assembly.
    const auto found = std::ranges::find(members, member, &AsmVariable::name);
    if (found == members.end()) {
        FailAssembly(name + " has no member " + member);
    }
    found->initial = std::move(initial);
    return *this;
}

AsmClass& AsmClass::Struct(Name type, Variables fields)
{
    structs.push_back({type, std::move(fields)});
    return *this;
}

AsmClass& AsmClass::Enum(Name type, std::vector<std::pair<std::string, int32_t>> values)
{
    enums.push_back({type, std::move(values)});
    return *this;
}

AsmClass& AsmClass::State(Name state)
{
    // Naming an earlier state again adds nothing but makes it current, so methods can be added to
    // it later.
    AddOnce(states, state);
    currentState = state;
    return *this;
}

AsmCode& AsmClass::Function(Name function, AsmType result, Variables parameters)
{
    return Define(*this, {function, Kind::Function, std::move(result), std::move(parameters)},
                  false);
}

AsmCode& AsmClass::Event(Name event, Variables parameters)
{
    return Define(*this, {event, Kind::Event, kVoid, std::move(parameters)}, false);
}

AsmCode& AsmClass::Sequence(Name sequence, Variables parameters)
{
    return Define(*this, {sequence, Kind::Sequence, kVoid, std::move(parameters)}, false);
}

AsmClass& AsmClass::Native(Name function, AsmType result, Types parameters)
{
    // The method is filed under the current state like a scripted one, but its code stays empty.
    Define(*this, {function, Kind::Function, std::move(result), WithoutNames(parameters)}, true);
    return *this;
}

AsmClass& AsmClass::Latent(Name sequence, Types parameters)
{
    Define(*this, {sequence, Kind::Sequence, kVoid, WithoutNames(parameters)}, true);
    return *this;
}

AsmClass& AsmClass::DeclareFunction(Name function, AsmType result, Types parameters)
{
    // Adds no method, so `FindFunction` finds the name here while `FindMethod` has nothing to
    // return until some class defines it.
    Declare(*this, {function, Kind::Function, std::move(result), WithoutNames(parameters)});
    return *this;
}

AsmClass& AsmClass::DeclareEvent(Name event, Types parameters)
{
    Declare(*this, {event, Kind::Event, kVoid, WithoutNames(parameters)});
    return *this;
}

}  // namespace support
