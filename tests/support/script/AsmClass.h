#pragma once

#include "script/ScriptDecl.h"
#include "tests/support/script/AsmCode.h"

#include <deque>

namespace support {

class ScriptAssembler;

struct AsmEnum {
    std::string name;
    std::vector<std::pair<std::string, int32_t>> values;
};

struct AsmStruct {
    std::string name;
    std::vector<AsmVariable> members;
};

struct AsmFunction {
    std::string name;
    ScriptFunctionKind kind;
    AsmType result;
    std::vector<AsmVariable> parameters;
};

struct AsmMethod {
    AsmFunction signature;
    std::string state;
    bool isNative = false;
    AsmCode code;
};

/// A class that is being written. Methods go into the state that was named last, at first
/// "default"; one with the name of another state's or a base's method overrides that.
struct AsmClass {
    using Name = const std::string&;
    using Variables = std::vector<AsmVariable>;
    using Types = const std::vector<AsmType>&;

    static constexpr const char* kDefaultState = "default";
    /// The function in the slot that a state's own thread runs.
    static constexpr const char* kBody = "Start";

    AsmClass& Member(Name member, AsmType type, AsmValue initial = {});
    /// A bool, int or float that `ScriptAssembler::WritePersistentData` lists.
    AsmClass& Persistent(Name member, AsmType type, AsmValue initial = {});
    /// Of a member that the class has.
    AsmClass& SetInitial(Name member, AsmValue initial);
    AsmClass& Struct(Name type, Variables fields);
    AsmClass& Enum(Name type, std::vector<std::pair<std::string, int32_t>> values);

    AsmClass& State(Name state);
    /// What the state's own thread runs.
    AsmCode& Body() { return Sequence(kBody); }
    AsmCode& Function(Name function, AsmType result = kVoid, Variables parameters = {});
    AsmCode& Event(Name event, Variables parameters = {});
    AsmCode& Sequence(Name sequence, Variables parameters = {});

    AsmClass& Native(Name function, AsmType result = kVoid, Types parameters = {});
    AsmClass& Latent(Name sequence, Types parameters = {});
    /// These two only take a slot, for derived classes to fill and native code to call.
    AsmClass& DeclareFunction(Name function, AsmType result = kVoid, Types parameters = {});
    AsmClass& DeclareEvent(Name event, Types parameters = {});

    const ScriptAssembler* assembler = nullptr;
    std::string name;
    std::string baseName;
    std::string package;
    int group = 0;
    uint32_t valueSize = 0;  ///< Not 0 for a native value class.
    uint32_t valueAlignment = 0;

    std::vector<std::string> states = {kDefaultState};
    std::vector<AsmEnum> enums;
    std::vector<AsmStruct> structs;
    Variables members;
    std::vector<AsmFunction> functions;
    std::deque<AsmMethod> methods;
    std::string currentState = kDefaultState;
};

}  // namespace support
