#include "tests/support/script/CodeGenerator.h"

#include <map>

namespace support {
namespace {

using Kind = ScriptTypeKind;
using Op = Opcode;

/// The member of a family of five loads that suits the type.
Op GetLoad(Op byteLoad, const AsmType& type, CodeGenerator::Access access)
{
    Op local = Op::LocalReference;
    if (access == CodeGenerator::Access::Address || IsPassedByAddress(type)) {
        local = Op::LocalAddress;
    } else if (type.kind == Kind::Bool || type.kind == Kind::Char) {
        local = Op::LocalByte;
    } else if (type.kind == Kind::Symbol) {
        local = Op::LocalSymbol;
    } else if (type.kind == Kind::Int || type.kind == Kind::Float || type.kind == Kind::Enum) {
        local = Op::LocalWord;
    }
    return Op(int(byteLoad) + int(local) - int(Op::LocalByte));
}

/// The plain call that finds its method as this call, wait or start does.
Op GetCallForm(Op opcode)
{
    constexpr int kForms = int(Op::WaitNative) - int(Op::CallNative);
    return Op(int(Op::CallNative) + (int(opcode) - int(Op::CallNative)) % kForms);
}

}  // namespace

GeneratedCode CodeGenerator::Generate(const AsmClass& owner, const AsmMethod& method)
{
    CodeGenerator generator(owner, method);
    method.code.Generate(generator);
    const bool isSequence = method.signature.kind == ScriptFunctionKind::Sequence;
    generator.Plain(isSequence ? Op::Join : Op::Return, 0);
    return generator.Finish();
}

CodeGenerator::CodeGenerator(const AsmClass& owner, const AsmMethod& method)
    : m_class(owner), m_method(method), m_frame(LayOutParameters(method.signature, owner))
{
    m_frame.Append(method.code.GetLocals(), owner);
}

GeneratedCode CodeGenerator::Finish()
{
    if (!m_stack.empty()) {
        Fail("leaves values on the stack");
    }
    std::map<std::string, int> labels;
    int position = 0;
    for (const Item& item : m_items) {
        if (item.label.empty()) {
            ++position;
        } else if (!labels.emplace(item.label, position).second) {
            Fail("has two labels " + item.label);
        }
    }
    std::erase_if(m_items, [](const Item& item) { return !item.label.empty(); });

    GeneratedCode code{.localsSize = m_frame.size};
    code.locals.assign(m_frame.variables.begin() + m_method.signature.parameters.size(),
                       m_frame.variables.end());
    uint32_t depth = 0;
    for (Item& item : m_items) {
        if (item.fixup) {
            code.fixups.emplace_back(*item.fixup).position = code.words.size();
        }
        if (!item.jumpTarget.empty()) {
            if (!labels.contains(item.jumpTarget)) {
                Fail("has no label " + item.jumpTarget);
            }
            const uint32_t distance = labels[item.jumpTarget] - (code.words.size() + 1);
            item.word = Instruction(Instruction(item.word).GetOpcode(), distance).GetWord();
        }
        code.words.push_back(item.word);
        code.stackDepth = std::max(code.stackDepth, depth += item.stackChange);
    }
    return code;
}

void CodeGenerator::Fail(const std::string& message) const
{
    FailAssembly(m_class.name + "." + m_method.signature.name + " " + message);
}

// The stack

void CodeGenerator::Emit(Instruction instruction, size_t pops, const AsmType& result)
{
    if (pops > m_stack.size()) {
        Fail("takes more from the stack than there is");
    }
    const size_t rest = m_stack.size() - pops;
    const Operand pushed{result, pops > 0 ? m_stack[rest].firstItem : m_items.size()};
    m_stack.erase(m_stack.begin() + rest, m_stack.end());
    if (pushed.type.kind != Kind::Void) {
        m_stack.push_back(pushed);
    }
    m_items.push_back({instruction.GetWord(), int(m_stack.size() - rest) - int(pops)});
}

void CodeGenerator::EmitFixup(AsmFixup fixup)
{
    m_items.push_back({.fixup = std::move(fixup)});
}

void CodeGenerator::EmitBelowTop(Instruction instruction, const AsmType& pushed)
{
    GetOperand();
    const size_t position = m_stack.back().firstItem++;
    m_items.insert(m_items.begin() + position, {instruction.GetWord(), 1});
    m_stack.insert(m_stack.end() - 1, {pushed, position});
}

const AsmType& CodeGenerator::GetOperand(size_t depth) const
{
    if (depth >= m_stack.size()) {
        Fail("lacks an operand");
    }
    return m_stack[m_stack.size() - 1 - depth].type;
}

void CodeGenerator::Plain(Op opcode, int pops)
{
    Emit(Instruction(opcode), pops);
}

void CodeGenerator::Word(uint32_t word)
{
    m_items.push_back({word});
}

// Values

void CodeGenerator::Push(const AsmValue& literal)
{
    if (literal.kind == Kind::Symbol) {
        Emit(Instruction(Op::PushSymbol), 0, kSymbol);
        m_items.back().fixup = {.kind = ScriptFixup::PushSymbol, .symbol = literal.text};
    } else if (literal.kind == Kind::Bool || literal.kind == Kind::Char) {
        Emit(Instruction(Op::PushByte, uint8_t(GetBits(literal, kInt))), 0, literal.kind);
    } else {
        PushBits(GetBits(literal, literal.kind), literal.kind);
    }
}

void CodeGenerator::PushBits(uint32_t bits, Kind kind)
{
    if (const Instruction push(Op::PushInt, bits); uint32_t(push.GetSignedOperand()) == bits) {
        Emit(push, 0, kind);
    } else {
        Emit(Instruction(Op::PushWord), 0, kind);
        Word(bits);
    }
}

void CodeGenerator::Self()
{
    AsmType type(m_class.name);
    type.owner = &m_class;
    Emit(Instruction(Op::PushSelf), 0, type);
}

// Loads and stores

AsmVariable CodeGenerator::FindMember(const AsmClass& owner, Name name) const
{
    for (const AsmClass* ancestor : GetLineage(owner)) {
        if (FindNamed(ancestor->members, name)) {
            return *FindNamed(LayOutMembers(*ancestor).variables, name);
        }
    }
    Fail("finds no " + name + " in " + owner.name);
}

Instruction CodeGenerator::AccessVariable(Name name, Access access, AsmType& type) const
{
    const AsmVariable* local = FindNamed(m_frame.variables, name);
    const AsmVariable variable = local ? *local : FindMember(m_class, name);
    type = variable.type;
    return Instruction(GetLoad(local ? Op::LocalByte : Op::MemberByte, type, access),
                       variable.offset);
}

void CodeGenerator::Variable(Name name, Access access)
{
    AsmType type;
    const Instruction load = AccessVariable(name, access, type);
    Emit(load, 0, type);
}

void CodeGenerator::Field(Name name, Access access)
{
    const AsmType holder = GetOperand();
    if (holder.kind == Kind::Object && holder.owner) {
        const AsmVariable member = FindMember(*holder.owner, name);
        return Emit(Instruction(GetLoad(Op::ObjectByte, member.type, access), member.offset), 1,
                    member.type);
    }
    const AsmBlock block =
        holder.kind == Kind::Struct ? LayOutStruct(*holder.owner, holder.index) : AsmBlock();
    const AsmVariable* member = FindNamed(block.variables, name);
    if (!member) {
        Fail("finds no field " + name);
    }
    Emit(Instruction(GetLoad(Op::FieldByte, member->type, access), member->offset), 1,
         member->type);
}

void CodeGenerator::Element(Access access)
{
    const AsmType container = GetOperand(1);
    if (!container.element) {
        Fail("indexes what has no elements");
    }
    const AsmType& element = *container.element;
    if (container.kind == Kind::Map) {
        const Op load = GetLoad(Op::MapByte, element, access);
        return Emit(Instruction(access == Access::Address ? Op::MapInsert : load), 2, element);
    }
    if (container.kind == Kind::DynamicArray) {
        EmitBelowTop(Instruction(Op::OpenArray), kInt);
        Emit(Instruction(Op::CheckDynamicIndex), 2, kInt);
    } else {
        Emit(Instruction(Op::CheckFixedIndex, container.count), 1, kInt);
    }
    Emit(Instruction(GetLoad(Op::ElementByte, element, access), SizeOf(element)), 2, element);
}

void CodeGenerator::ValueAtPosition()
{
    if (GetOperand(1).kind != Kind::Map) {
        Fail("walks what is no map");
    }
    const AsmType value = *GetOperand(1).element;
    Emit(Instruction(GetLoad(Op::MapAtByte, value, Access::Value)), 2, value);
}

void CodeGenerator::Set(Name name)
{
    AsmType type;
    const Instruction address = AccessVariable(name, Access::Address, type);
    EmitBelowTop(address, type);
    Store();
}

void CodeGenerator::StoreResult()
{
    EmitBelowTop(Instruction(Op::LocalWord, 0), Resolve(m_method.signature.result, m_class));
    Store();
}

void CodeGenerator::Store()
{
    const AsmType type = GetOperand(1);
    switch (type.kind) {
    case Kind::Bool:
    case Kind::Char:
        return Plain(Op::StoreByte, 2);
    case Kind::Float:
        Convert(kFloat);
        return Plain(Op::StoreWord, 2);
    case Kind::Int:
    case Kind::Enum:
        return Plain(Op::StoreWord, 2);
    case Kind::Symbol:
        return Plain(Op::StoreSymbol, 2);
    case Kind::Object:
        return Plain(Op::StoreReference, 2);
    case Kind::DynamicArray:
        return Plain(Op::AssignArray, 2);
    case Kind::Map:
        return Plain(Op::AssignMap, 2);
    case Kind::NativeValue:
        Plain(Op::AssignNative, 2);
        return EmitFixup({ScriptFixup::Descriptor, {type.owner}});
    case Kind::Struct:
        Plain(Op::AssignStruct, 2);
        return EmitFixup({ScriptFixup::Struct, {type.owner, type.index}});
    case Kind::FixedArray:
        return CopyElements(type);
    default:
        Fail("stores into nothing");
    }
}

void CodeGenerator::CopyElements(const AsmType& array)
{
    static const std::map<Kind, Op> kCopies = {
        {Kind::Bool, Op::CopyBytes},        {Kind::Char, Op::CopyBytes},
        {Kind::Int, Op::CopyInts},          {Kind::Enum, Op::CopyInts},
        {Kind::Float, Op::CopyFloats},      {Kind::Symbol, Op::CopySymbols},
        {Kind::Object, Op::CopyReferences}, {Kind::NativeValue, Op::CopyNatives},
        {Kind::Struct, Op::CopyStructs},
    };
    const AsmType* element = &array;
    uint32_t count = 1;
    for (; element->kind == Kind::FixedArray; element = element->element.get()) {
        count *= element->count;
    }
    if (!kCopies.contains(element->kind)) {
        Fail("copies a fixed array of containers");
    }
    Emit(Instruction(kCopies.at(element->kind), count), 2);
    if (element->kind == Kind::NativeValue) {
        EmitFixup({ScriptFixup::Descriptor, {element->owner}});
    } else if (element->kind == Kind::Struct) {
        EmitFixup({ScriptFixup::Struct, {element->owner, element->index}});
    }
}

// Operators

Op CodeGenerator::Choose(Variants variants) const
{
    const Kind kind = GetOperand().kind;
    const Op opcode = kind == Kind::Float                        ? variants.real
                      : kind == Kind::Bool || kind == Kind::Char ? variants.byte
                      : kind == Kind::Symbol                     ? variants.symbol
                                                                 : variants.word;
    if (opcode == Op::Nop) {
        Fail("has an operator that does not suit its operand");
    }
    return opcode;
}

void CodeGenerator::Unary(Variants variants)
{
    Emit(Instruction(Choose(variants)), 1, GetOperand());
}

void CodeGenerator::Binary(Variants variants)
{
    if (GetOperand(1).kind == Kind::Float) {
        Convert(kFloat);
    } else if (GetOperand().kind == Kind::Float) {
        Fail("has a float on the right of something else");
    }
    Emit(Instruction(Choose(variants)), 2, GetOperand());
}

void CodeGenerator::Compare(Variants variants)
{
    Binary(variants);
    m_stack.back().type = kBool;
}

void CodeGenerator::Convert(Kind kind)
{
    if (GetOperand().kind == kind) {
        return;
    }
    const Variants variants =
        kind == Kind::Int ? Variants{Op::Nop, Op::FloatToInt, Op::ByteToInt, Op::SymbolToInt}
        : kind == Kind::Float
            ? Variants{Op::IntToFloat, Op::Nop, Op::ByteToFloat, Op::SymbolToFloat}
            : Variants{Op::IntToBool, Op::FloatToBool, Op::Nop, Op::SymbolToBool};
    Emit(Instruction(Choose(variants)), 1, kind);
}

void CodeGenerator::Cast(Name className)
{
    Emit(Instruction(Op::Cast), 1, Resolve(className, m_class));
    m_items.back().fixup = {.kind = ScriptFixup::Cast, .symbol = className};
}

void CodeGenerator::New(Name className)
{
    Emit(Instruction(Op::New), 0, Resolve(className, m_class));
    EmitFixup({ScriptFixup::Class, {GetOperand().owner}});
}

// Calls

AsmFixup CodeGenerator::FindContainerNative(Kind kind, Name name, Signature& signature) const
{
    struct Native {
        std::string name;
        Signature signature;
    };
    const std::vector<Native> natives =
        kind == Kind::Map ? std::vector<Native>{{"size", {0, kInt}},
                                                {"clear"},
                                                {"find", {1, kBool}},
                                                {"erase", {1}}}
                          : std::vector<Native>{{"size", {0, kInt}}, {"clear"},     {"resize", {1}},
                                                {"remove", {1}},     {"push", {1}}, {"pop"}};
    const Native* native = FindNamed(natives, name);
    if (!native) {
        Fail("asks a container for " + name);
    }
    signature = native->signature;
    const auto index = static_cast<uint16_t>(native - natives.data());
    return {.kind = ScriptFixup::ContainerMethod, .record = {nullptr, index}, .container = kind};
}

AsmFixup CodeGenerator::FindCallee(Op form, const AsmType& target, Name name,
                                   Signature& signature) const
{
    if (target.kind == Kind::DynamicArray || target.kind == Kind::Map) {
        return FindContainerNative(target.kind, name, signature);
    }
    const AsmClass* owner = form == Op::CallClass ? GetBase(m_class) : target.owner;
    if (!owner) {
        Fail("calls " + name + " on what has no class");
    }
    const AsmRecord function = FindFunction(*owner, name);
    const AsmFunction& decl = function.owner->functions[function.index];
    signature = {decl.parameters.size(), Resolve(decl.result, *function.owner)};

    if (form == Op::CallVirtual || form == Op::CallVirtualOn) {
        return {ScriptFixup::Function, function};
    }
    if (form == Op::CallClass) {
        return {.kind = ScriptFixup::ClassFunction, .record = function, .tablesOwner = owner};
    }
    const std::string state = form == Op::CallDirect ? m_method.state : AsmClass::kDefaultState;
    const AsmRecord method = FindMethod(*owner, state, name);
    if (!method.owner) {
        Fail("calls " + name + " directly, which has no method");
    }
    return {ScriptFixup::Method, method};
}

void CodeGenerator::Invoke(Op opcode, Name function)
{
    const Op form = GetCallForm(opcode);
    const bool hasTarget =
        form == Op::CallNative || form == Op::CallDirectOn || form == Op::CallVirtualOn;
    AsmType self(Kind::Object);
    self.owner = &m_class;
    Signature signature{};
    const AsmFixup fixup = FindCallee(form, hasTarget ? GetOperand() : self, function, signature);

    // A result goes into a local of its own, and from there onto the stack.
    const bool hasResult = opcode == form && signature.result.kind != Kind::Void;
    const std::string result = "#" + std::to_string(m_generatedNames++);
    if (hasResult) {
        m_frame.Append({{result, signature.result}}, m_class);
        const Instruction address(Op::LocalAddress, m_frame.variables.back().offset);
        hasTarget ? EmitBelowTop(address, kInt) : Emit(address, 0, kInt);
    }

    const size_t pops = signature.parameterCount + hasResult + hasTarget;
    const size_t firstItem =
        pops > 0 && pops <= m_stack.size() ? m_stack[m_stack.size() - pops].firstItem : 0;
    Emit(Instruction(opcode), pops);
    EmitFixup(fixup);
    if (form == Op::CallClass) {
        Word(0);
    }
    if (hasResult) {
        Variable(result, Access::Value);
        m_stack.back().firstItem = firstItem;
    }
}

void CodeGenerator::InvokeOn(Op onObject, Op onValue, Name function)
{
    Invoke(GetOperand().kind == Kind::Object ? onObject : onValue, function);
}

// Control

void CodeGenerator::Label(Name label)
{
    if (!m_stack.empty()) {
        Fail("has values on the stack at " + label);
    }
    m_items.push_back({.label = label});
}

void CodeGenerator::Jump(Op opcode, Name label)
{
    if (opcode == Op::JumpIfFalse) {
        Convert(kBool);
    }
    Plain(opcode, opcode == Op::JumpIfFalse);
    m_items.back().jumpTarget = label;
}

void CodeGenerator::BeginBlock(Op opcode)
{
    Jump(opcode, m_openBlocks.emplace_back("#" + std::to_string(m_generatedNames++)));
}

void CodeGenerator::EndBlock()
{
    if (m_openBlocks.empty()) {
        Fail("ends a block that it did not begin");
    }
    Plain(Op::Join, 0);
    Label(m_openBlocks.back());
    m_openBlocks.pop_back();
}

void CodeGenerator::GoTo(Name state)
{
    const auto states = GetStates(m_class);
    const auto found = std::ranges::find(states, state);
    if (found == states.end()) {
        Fail("goes to the unknown state " + state);
    }
    Emit(Instruction(Op::PushByte, found - states.begin()), 0, kChar);
    Plain(Op::ChangeState, 1);
}

}  // namespace support
