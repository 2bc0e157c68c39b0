/*
 * Connects a script class to its native side. `Bind` ties the descriptor to the class, after which
 * the lookups search that class's tables by name to attach native functions or to fetch event
 * slots and member offsets. They need the bound class, so `Bind` has to come first. A failed
 * lookup returns a null or a marker value and also clears `m_bindOk`, so one check at the end can
 * cover a whole series of them.
 */
#include "script/NativeTypeDescriptor.h"

#include "script/ScriptObject.h"

namespace qelScript {
namespace {

auto HasName(const Symbol& name)
{
    // The predicate keeps a reference to `name`, so it must not outlive the symbol that it was
    // made from.
    return [&name](const auto& decl) { return decl.GetName().key == name; };
}

bool Implements(const ScriptMethod& method, const Symbol& name)
{
    // A method may have no declaration, and such a one matches no name.
    return method.GetDecl() && method.GetDecl()->GetName().key == name;
}

}  // namespace

NativeTypeDescriptor::NativeTypeDescriptor(SymbolPair packageName, SymbolPair className)
    : m_packageName(std::move(packageName)), m_className(std::move(className))
{
}

NativeTypeDescriptor::NativeTypeDescriptor(SymbolPair packageName, SymbolPair className,
                                           uint32_t size, uint32_t alignment, uint8_t valueFlag)
    : m_packageName(std::move(packageName)),
      m_className(std::move(className)),
      m_isValueType(true),
      m_valueFlag(valueFlag),
      m_size(size),
      m_alignment(alignment)
{
}

const char* NativeTypeDescriptor::GetDescription() const
{
    return "";
}

bool NativeTypeDescriptor::Bind(ScriptClass* scriptClass)
{
    m_boundClass = scriptClass;
    // Clears the failures of an earlier binding, since the lookups can only turn this flag off.
    m_bindOk = true;
    scriptClass->m_descriptor = this;
    return true;
}

ScriptObject* NativeTypeDescriptor::Create(ScriptClass* scriptClass)
{
    return new (AllocKind::ScriptInst) ScriptObject(scriptClass);
}

void NativeTypeDescriptor::Construct(void*, const void*) {}

void NativeTypeDescriptor::Destruct(void*) {}

void NativeTypeDescriptor::Assign(void*, const void*) {}

void NativeTypeDescriptor::InitMember(void*, ScriptObject*, const ScriptMethod*) {}

bool NativeTypeDescriptor::ParseValue(void*& initial, const char*)
{
    // A null initial value counts as success here. As `ReadValue` returns null too, this class
    // hands out nothing that `Delete` would have to free.
    initial = nullptr;
    return true;
}

void* NativeTypeDescriptor::ReadValue(ResourceInput&)
{
    return nullptr;
}

void NativeTypeDescriptor::Delete(void*) {}

template <class Records, class Predicate>
auto* NativeTypeDescriptor::FindRecord(Records& records, Predicate matches)
{
    auto* found = std::ranges::find_if(records, matches);
    // Accumulates with `&=`, so a later hit cannot hide an earlier miss.
    m_bindOk &= found != records.end();
    return found != records.end() ? found : nullptr;
}

uint16_t NativeTypeDescriptor::FindStateIndex(const Symbol& state)
{
    // An empty name means the default state and needs no lookup, so it cannot count as a failure.
    if (state.IsEmpty()) {
        return ScriptObject::kDefaultState;
    }
    const auto& names = m_boundClass->m_stateNames;
    const auto* found =
        FindRecord(names, [&](const SymbolPair& name) { return name.key == state; });
    return found ? static_cast<uint16_t>(found - names.begin()) : kNoState;
}

ScriptMethod* NativeTypeDescriptor::FindMethodInState(const Symbol& state, const Symbol& name)
{
    const uint16_t stateIndex = FindStateIndex(state);
    // The same name may be implemented in several states, so both the state and the name have to
    // match. If the state is unknown, `FindStateIndex` has already recorded the failure.
    return FindRecord(m_boundClass->m_methods, [&](const ScriptMethod& method) {
        return method.GetState() == stateIndex && Implements(method, name);
    });
}

void NativeTypeDescriptor::BindNative(const Symbol& state, const Symbol& name,
                                      NativeFunction function)
{
    if (ScriptMethod* method = FindMethodInState(state, name)) {
        method->m_native = function;
        // A method has either a plain or a latent native function. Setting one clears the other,
        // so binding again replaces the earlier choice.
        method->m_latentNative = nullptr;
    }
}

void NativeTypeDescriptor::BindLatentNative(const Symbol& state, const Symbol& name,
                                            LatentNativeFunction function)
{
    if (ScriptMethod* method = FindMethodInState(state, name)) {
        method->m_native = nullptr;
        method->m_latentNative = function;
    }
}

const ScriptMethod* NativeTypeDescriptor::FindMethod(const Symbol& name)
{
    // Looks at no state: of several implementations with this name, the first in the table is
    // returned.
    return FindRecord(m_boundClass->m_methods,
                      [&](const ScriptMethod& method) { return Implements(method, name); });
}

int NativeTypeDescriptor::FindEvent(const Symbol& name)
{
    const ScriptFunctionDecl* decl = FindRecord(m_boundClass->m_functions, HasName(name));
    // The slot comes from the function's declaration and is not its index in the table.
    return decl ? static_cast<int>(decl->GetEventSlot()) : kNotFound;
}

int NativeTypeDescriptor::FindMemberOffset(const Symbol& name)
{
    const ScriptMemberDecl* member = FindRecord(m_boundClass->m_members, HasName(name));
    return member ? static_cast<int>(member->GetOffset()) : kNotFound;
}

}  // namespace qelScript
