/*
 * Generates script code around a native type's methods, so that a test can call them through the
 * interpreter. Assemble gives the script class a member for the subject and one calling function
 * per native, named by GetCallerName; Invoke later finds that function by the same name, converts
 * the arguments to script words and runs it. An ordinary native is called straight from its
 * function, while a latent one needs a detour through a state. Assemble must therefore have run on
 * the class before a probe of it is used.
 */
#include "tests/support/natives/Probe.h"

#include "tests/support/script/AsmLayout.h"

namespace support {
namespace {

using Kind = ScriptTypeKind;

/// That of the probe's function, and of its state, for one native.
std::string GetCallerName(const std::string& native)
{
    return "call " + native;
}

AsmClass::Variables NameParameters(const AsmFunction& native)
{
    AsmClass::Variables parameters = native.parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Names by position, p0, p1 and so on, are distinct whatever the native's declaration
        // calls them. AssembleWait also builds its member names from them.
        parameters[i].name = "p" + std::to_string(i);
    }
    return parameters;
}

void AssembleCall(AsmClass& script, const AsmFunction& native)
{
    const AsmClass::Variables parameters = NameParameters(native);
    AsmCode& code = script.Function(GetCallerName(native.name), native.result, parameters);
    // The arguments are pushed in order and the subject last, directly before the call on it.
    for (const AsmVariable& parameter : parameters) {
        code.Get(parameter.name);
    }
    code.Get(Probe::kSubject).CallOn(native.name);
    if (native.result.kind != Kind::Void) {
        code.ReturnValue();
    }
}

/// Only a state's body can wait, so the arguments reach it through members.
void AssembleWait(AsmClass& script, const AsmFunction& native)
{
    const std::string name = GetCallerName(native.name);
    const AsmClass::Variables parameters = NameParameters(native);
    // The function and the state share one name. The function copies its parameters to members and
    // goes to the state, whose body loads them again, pushes the subject and waits on the native.
    AsmCode& caller = script.Function(name, kVoid, parameters);
    AsmCode& body = script.State(name).Body();
    script.State(AsmClass::kDefaultState);
    for (const AsmVariable& parameter : parameters) {
        // The native's name is part of the member's, so "call wait" with p0 gives "call waitp0"
        // and the members of different natives don't collide.
        const std::string member = name + parameter.name;
        script.Member(member, parameter.type);
        caller.Get(parameter.name).Set(member);
        body.Get(member);
    }
    caller.GoTo(name);
    body.Get(Probe::kSubject).WaitOn(native.name);
}

const ScriptMemberDecl& FindSubject(const ScriptObject& script)
{
    const Symbol name(Probe::kSubject);
    // The result is dereferenced without a check, so the class must have been through
    // Probe::Assemble.
    return **std::ranges::find(
        script.GetClass()->GetUniqueMembers(), name,
        [](const ScriptMemberDecl* member) { return member->GetName().key; });
}

}  // namespace

ProbeArgument::ProbeArgument(const Probe& probe)
{
    const ScriptMemberDecl& subject = FindSubject(probe.GetScript());
    // An object is passed by its own address, read from the reference in the member. Any other
    // value is passed by the address of the member inside the script's data.
    m_address = subject.GetType().GetKind() == Kind::Object
                    ? probe.Get<ScriptRef<ScriptObject>>().Get()
                    : subject.GetAddress(probe.GetScript().GetData());
}

ScriptWord ProbeArgument::ToWord(Kind parameter) const
{
    switch (parameter) {
    case Kind::Float:
        return ScriptWord::FromFloat(static_cast<float>(m_number));
    case Kind::Bool:
    case Kind::Char:
    case Kind::Int:
    case Kind::Enum:
        // The step through a signed 64-bit integer keeps negative numbers defined: -1 becomes
        // 0xffffffff, while converting a negative double straight to unsigned would be undefined.
        // Fractions are cut off, so 2.7 gives 2.
        return ScriptWord::FromBits(static_cast<uint32_t>(static_cast<int64_t>(m_number)));
    case Kind::Symbol:
        return ScriptWord::FromSymbol(m_symbol);
    default:
        // For a watched object the word is the address of the WeakPtr in this argument, not of the
        // object, so the argument must outlive the call. With neither pointer set, the address is
        // null.
        return ScriptWord::FromAddress(m_watched ? &m_watched : m_address);
    }
}

void Probe::Assemble(AsmClass& script, const std::string& type, const AsmValue& initial)
{
    script.Member(kSubject, type, initial);
    // Assignment gets a function like the natives do, under the name "call =", so Assign can go
    // through Invoke as well.
    script.Function(GetCallerName(kAssign), kVoid, {{"source", type}}).Get("source").Set(kSubject);
    for (const AsmClass* owner : GetLineage(script.assembler->GetClass(type))) {
        for (const auto& [native, state, isNative, code] : owner->methods) {
            // A class may bind a name that its base has too, or one name in several states.
            if (!isNative || FindNamed(script.functions, GetCallerName(native.name))) {
                continue;
            }
            // Sequence functions are the latent ones, which can hold a script up over several
            // frames.
            const bool isLatent = native.kind == ScriptFunctionKind::Sequence;
            (isLatent ? AssembleWait : AssembleCall)(script, native);
        }
    }
}

void Probe::Invoke(const char* native, Arguments arguments, void* result, size_t resultSize) const
{
    const ScriptMethod* caller = GetMethodByName(*m_script, GetCallerName(native).c_str());
    const ScriptFunctionDecl& decl = *caller->GetDecl();
    if (arguments.size() != decl.GetParameterCount()) {
        FailAssembly(std::string("the wrong number of arguments for ") + native);
    }
    // The result is written through an untyped pointer, so its size has to match the declared
    // type. Calls that want no result pass null and skip this.
    if (result && resultSize != decl.GetReturnType().GetSize()) {
        FailAssembly(std::string("the wrong type for the result of ") + native);
    }

    std::vector<ScriptWord> words;
    for (const ProbeArgument& argument : arguments) {
        // Until the push, the number of words is also the index of the current argument, which
        // picks the parameter whose kind decides the conversion.
        words.push_back(argument.ToWord(decl.GetParameters()[words.size()].GetType().GetKind()));
    }
    m_script->CallMethod(caller, words.size(), words.data(), result);
}

}  // namespace support
