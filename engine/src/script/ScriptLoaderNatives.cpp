/*
 * Exposes the operations of the script array and map as two tables of natives that share one call
 * signature. Constant rows pair each function with its name and types, and BuildTable expands them
 * into declarations and methods. FindMethodIndex turns a method's address into a kind and index,
 * and GetMethodTable leads back from the kind to the table. One global instance holds the tables
 * from CreateScriptLoaderNatives until DestroyScriptLoaderNatives.
 */
#include "script/ScriptLoaderNatives.h"

#include "script/ScriptArray.h"
#include "script/ScriptMap.h"

namespace qelScript {
namespace {

using Kind = ScriptTypeKind;

ScriptLoaderNatives* g_natives = nullptr;

// The command is a template argument, so each one gets a plain function address that a table row
// can hold. Clear and Pop ignore the word they receive, which is a default one when the call has
// no arguments.
template <class Container, void (*kCommand)(Container&, ScriptWord)>
int Command(void* self, int argumentCount, const ScriptWord* arguments, void*)
{
    if (self) {
        kCommand(*static_cast<Container*>(self), argumentCount > 0 ? arguments[0] : ScriptWord());
    }
    return 0;
}

template <class Container>
int Size(void* self, int, const ScriptWord*, void* result)
{
    if (result) {
        *static_cast<int32_t*>(result) = self ? static_cast<Container*>(self)->GetCount() : 0;
    }
    return 0;
}

// The address from the map becomes a bool, so a key whose stored value is zero still counts as
// found. When there is a map, the caller must pass at least one word.
int Find(void* self, int, const ScriptWord* arguments, void* result)
{
    if (result) {
        *static_cast<bool*>(result) =
            self && static_cast<ScriptMap*>(self)->Find(arguments[0].AsSymbol());
    }
    return 0;
}

template <class Container>
void Clear(Container& container, ScriptWord)
{
    container.ClearAll();
}

void Erase(ScriptMap& map, ScriptWord key)
{
    map.EraseKey(key.AsSymbol());
}

void Resize(ScriptArray& array, ScriptWord size)
{
    array.Resize(size.AsInt());
}

void Remove(ScriptArray& array, ScriptWord index)
{
    array.RemoveAt(index.AsInt());
}

void Push(ScriptArray& array, ScriptWord value)
{
    array.Push(array.GetElementType().GetArgumentAddress(value));
}

void Pop(ScriptArray& array, ScriptWord)
{
    array.PopBack();
}

// For "Size" the key is "size", while the second symbol is made from the spelling as written.
SymbolPair MakeName(const char* name)
{
    String key(name);
    key.ToLower();
    return {Symbol(key), Symbol(name, false)};
}

}  // namespace

struct ScriptLoaderNatives::Row {
    NativeFunction function;
    const char* name;
    Kind result;
    const char* argumentName = nullptr;
    Kind argument = Kind::Void;
};

ScriptLoaderNatives::ScriptLoaderNatives()
{
    // Compiled code relies on the order of the rows.
    static constexpr Row kMapRows[] = {
        {Size<ScriptMap>, "Size", Kind::Int},
        {Command<ScriptMap, Clear>, "Clear", Kind::Void},
        {Find, "Find", Kind::Bool, "key", Kind::Symbol},
        {Command<ScriptMap, Erase>, "Erase", Kind::Void, "key", Kind::Symbol},
    };
    static constexpr Row kArrayRows[] = {
        {Size<ScriptArray>, "Size", Kind::Int},
        {Command<ScriptArray, Clear>, "Clear", Kind::Void},
        {Command<ScriptArray, Resize>, "Resize", Kind::Void, "size", Kind::Int},
        {Command<ScriptArray, Remove>, "Remove", Kind::Void, "index", Kind::Int},
        {Command<ScriptArray, Push>, "Push", Kind::Void, "value", Kind::Element},
        {Command<ScriptArray, Pop>, "Pop", Kind::Void},
    };

    // Both tables share one array of 4 + 6 = 10 declarations: the map uses 0 to 3, the array 4 to
    // 9. It gets its full size before the tables are built, because their methods keep pointers
    // into it.
    m_decls = CountedArray<ScriptFunctionDecl>(std::size(kMapRows) + std::size(kArrayRows));
    m_mapMethods = BuildTable(kMapRows, m_decls.begin());
    m_arrayMethods = BuildTable(kArrayRows, m_decls.begin() + std::size(kMapRows));
}

CountedArray<ScriptMethod> ScriptLoaderNatives::BuildTable(std::span<const Row> rows,
                                                           ScriptFunctionDecl* decls)
{
    CountedArray<ScriptMethod> methods(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        ScriptFunctionDecl& decl = decls[i];
        decl.m_name = MakeName(row.name);
        decl.m_returnType = ScriptType(row.result);
        if (row.argumentName) {
            decl.m_parameters = CountedArray<ScriptMemberDecl>(1);
            decl.m_parameters[0] = {MakeName(row.argumentName), ScriptType(row.argument)};
        }

        ScriptMethod& method = methods[i];
        method.m_decl = &decl;
        method.m_flags = ScriptMethod::kNative;
        method.m_worksOnValue = true;
        method.m_native = row.function;
    }
    return methods;
}

const ScriptLoaderNatives& ScriptLoaderNatives::Get()
{
    assert(g_natives);
    return *g_natives;
}

std::span<const ScriptMethod> ScriptLoaderNatives::GetMethodTable(Kind kind) const
{
    switch (kind) {
    case Kind::DynamicArray:
        return m_arrayMethods;
    case Kind::Map:
        return m_mapMethods;
    default:
        return {};
    }
}

// Compares addresses, not names, so a copy of a method is not found. The address of the map's
// third row, Find, gives the kind Map and index 2.
std::optional<ScriptLoaderNatives::MethodIndex>
ScriptLoaderNatives::FindMethodIndex(const ScriptMethod* method) const
{
    for (const Kind kind : {Kind::Map, Kind::DynamicArray}) {
        const auto table = GetMethodTable(kind);
        for (uint32_t i = 0; i < table.size(); ++i) {
            if (&table[i] == method) {
                return MethodIndex{kind, i};
            }
        }
    }
    return std::nullopt;
}

void CreateScriptLoaderNatives()
{
    assert(!g_natives);
    g_natives = new (AllocKind::QelScript) ScriptLoaderNatives;
}

void DestroyScriptLoaderNatives()
{
    // The global is already null when the destructor runs, and a repeated call deletes null, which
    // does nothing.
    delete std::exchange(g_natives, nullptr);
}

}  // namespace qelScript
