/*
 * Builds script declarations from the binding tables of native types. The constructor gathers the
 * descriptors, sorts them by package, and goes through each package twice: first it declares the
 * classes and records the names behind their type ids, then it reads the tables again to add the
 * contents, which can by then refer to any class or struct of the same or an earlier package. The
 * map from type id to name is shared by both passes. At the end the assembler is switched back to
 * its default package, ready for the caller's classes.
 */
#include "tests/support/script/NativePackages.h"

#include "tests/support/script/AsmLayout.h"

namespace support {
namespace {

using Kind = ScriptTypeKind;
using Descriptors = std::vector<RefPtr<BoundDescriptor>>;
using TypeNames = std::map<NativeTypeId, std::string>;

constexpr const char* kAnyObjectClass = "basescript";

std::string GetKey(const SymbolPair& name)
{
    return name.key.GetText();
}

/// A struct may be used by rows that come before its own.
class StructNameCollector final : public BindingTableReader {
public:
    explicit StructNameCollector(TypeNames& names) : m_names(names) {}

    void OnStruct(const StructRow& row) override
    {
        // Only a struct with an id can be looked up by Convert, so one without is not recorded.
        if (row.id) {
            m_names[row.id] = row.name;
        }
    }

private:
    TypeNames& m_names;
};

class ClassDeclarer final : public BindingTableReader {
public:
    ClassDeclarer(AsmClass& declared, const TypeNames& names) : m_class(declared), m_names(names) {}

    void OnNative(const NativeRow& row) override
    {
        const auto [result, parameters] = Convert(row.signature, row.name);
        // The state is a setting of the class that also applies to later declarations. It is put
        // back to the default below, or the rows that follow would land in this row's state.
        m_class.State(row.state);
        // A row without a function is declared as latent, and its result type is then not used.
        if (row.function) {
            m_class.Native(row.name, result, parameters);
        } else {
            m_class.Latent(row.name, parameters);
        }
        m_class.State(AsmClass::kDefaultState);
    }

    void OnEvent(const EventRow& row) override
    {
        const auto [result, parameters] = Convert(row.signature, row.name);
        // Only a row without a result becomes an event; one that returns a value has to be
        // declared as a function to carry its result type.
        if (result.kind == Kind::Void) {
            m_class.DeclareEvent(row.name, parameters);
        } else {
            m_class.DeclareFunction(row.name, result, parameters);
        }
    }

    // Rows are kept until the whole table is read, because a native of the same name may come
    // after the function row.
    void OnFunction(const FunctionRow& row) override { m_functions.push_back(row); }

    void OnMember(const VariableRow& row) override
    {
        m_class.Member(row.name, Convert(row.type, row.name));
    }

    void OnEnum(const EnumRow& row) override
    {
        std::vector<std::pair<std::string, int32_t>> values;
        for (const char* value : row.values) {
            // The size before the insertion is the value, so the names get 0, 1, 2 and so on in
            // table order.
            values.emplace_back(value, values.size());
        }
        // The position counts named enumerations too: in a class "door" that already has one, an
        // unnamed second becomes "door_enum1".
        m_class.Enum(NameOr(row.name, m_class.name + "_enum", m_class.enums.size()), values);
    }

    void OnStruct(const StructRow& row) override
    {
        // The struct starts out empty, and OnField fills the one declared last, so a struct's row
        // has to come before its field rows.
        m_class.Struct(NameOr(row.name, m_class.name + "_struct", m_class.structs.size()), {});
    }

    void OnField(const VariableRow& row) override
    {
        auto& fields = m_class.structs.back().members;
        const std::string name = NameOr(row.name, "field", fields.size());
        fields.push_back({name, Convert(row.type, name)});
    }

    /// Gives a body to each function that has not turned out to be a native.
    void DefineFunctions()
    {
        for (const FunctionRow& row : m_functions) {
            // Looks at every method of the class, so this must run after ReadTable has delivered
            // all the rows.
            if (std::ranges::any_of(m_class.methods, [&](const AsmMethod& method) {
                    return method.signature.name == row.name;
                })) {
                continue;
            }
            const auto [result, types] = Convert(row.signature, row.name);
            AsmClass::Variables parameters;
            for (const AsmType& type : types) {
                // A signature holds types but no names, so the parameters are numbered: "p0", "p1"
                // and so on.
                parameters.push_back({NameOr(nullptr, "p", parameters.size()), type});
            }
            m_class.Function(row.name, result, parameters);
        }
    }

private:
    static std::string NameOr(const char* name, const std::string& stem, size_t position)
    {
        return name ? name : stem + std::to_string(position);
    }

    AsmType Convert(const BoundType& type, const std::string& user) const
    {
        // A container is converted from the inside out, so an array of arrays recurses once per
        // level. With an element present, a kind that is neither map nor dynamic array is taken as
        // a fixed array, the one case that uses the count.
        if (type.element) {
            const AsmType element = Convert(*type.element, user);
            return type.kind == Kind::Map            ? MapOf(element)
                   : type.kind == Kind::DynamicArray ? ArrayOf(element)
                                                     : FixedArrayOf(element, type.count);
        }
        if (!type.id) {
            return type.kind;
        }
        // Holds the classes and structs of this package and of those before it, but not yet those
        // of later packages.
        if (const auto found = m_names.find(type.id); found != m_names.end()) {
            return found->second;
        }
        // An object can fall back to a more general class, but another kind with an unknown id has
        // no substitute, so assembly ends here.
        if (type.kind != Kind::Object) {
            FailAssembly(m_class.name + "." + user + " uses a C++ type that no table binds");
        }
        // If "basescript" has not been declared by this point, the class under declaration stands
        // in, since it is sure to exist.
        return m_class.assembler->FindClass(kAnyObjectClass) ? kAnyObjectClass : m_class.name;
    }

    std::pair<AsmType, std::vector<AsmType>> Convert(BoundSignature signature,
                                                     const std::string& user) const
    {
        std::vector<AsmType> parameters;
        // The first entry of a signature is the result and the rest are parameters: int, float,
        // bool reads as an int function of a float and a bool. The signature must therefore never
        // be empty.
        for (const BoundType& type : signature.subspan(1)) {
            parameters.push_back(Convert(type, user));
        }
        return {Convert(signature.front(), user), parameters};
    }

    AsmClass& m_class;
    const TypeNames& m_names;
    std::vector<FunctionRow> m_functions;
};

/// 0 for a value type, and more for a class than for its base.
int GetDepth(const BoundDescriptor& type, const Descriptors& all)
{
    if (type.IsValueType()) {
        return 0;
    }
    // The search covers all packages. A class whose base is not in the list has depth 1, a class
    // derived from it 2, and so on.
    const auto base = std::ranges::find(all, type.GetBaseTypeId(), &BoundDescriptor::GetTypeId);
    return base == all.end() ? 1 : 1 + GetDepth(**base, all);
}

/// The packages in the order in which they first appear, and their types in one that links.
std::vector<Descriptors> SortIntoPackages(const Descriptors& all)
{
    std::vector<std::string> names;
    std::vector<Descriptors> packages;
    for (const auto& type : all) {
        const size_t index = AddOnce(names, GetKey(type->GetPackageName()));
        // Adds an empty list when the name is new and changes nothing otherwise. Types from
        // packages a, b, a go to lists 0, 1, 0.
        packages.resize(names.size());
        packages[index].push_back(type);
    }
    for (Descriptors& package : packages) {
        // Puts value types first and bases before derived classes, as the assembler requires
        // within a group. Being stable, it keeps the given order among types of equal depth.
        std::ranges::stable_sort(package, {},
                                 [&](const auto& type) { return GetDepth(*type, all); });
    }
    return packages;
}

AsmClass& AddClass(ScriptAssembler& scripts, const BoundDescriptor& type, const TypeNames& names)
{
    const std::string key = GetKey(type.GetClassName());
    if (type.IsValueType()) {
        return scripts.ValueClass(key, type.GetSize(), type.GetAlignment());
    }
    const auto base = names.find(type.GetBaseTypeId());
    // Only ScriptObject may be missing, and a class directly on it is declared without a base. A
    // base from a package that comes later in the order is not in the map yet and ends up here as
    // well.
    if (base == names.end() && type.GetBaseTypeId() != kNativeTypeId<ScriptObject>) {
        FailAssembly("the base of " + key + " is not among the types");
    }
    return scripts.Class(key, base == names.end() ? "" : base->second);
}

}  // namespace

NativePackages::NativePackages(ScriptAssembler& scripts, const std::vector<NativeTypeSet>& sets)
{
    Descriptors all;
    for (const NativeTypeSet& set : sets) {
        for (const DescriptorFactory make : set.types) {
            all.push_back(make());
        }
    }

    TypeNames names;
    for (const Descriptors& package : SortIntoPackages(all)) {
        scripts.Package(GetKey(package.front()->GetPackageName()));
        for (const auto& type : package) {
            AsmClass& declared = AddClass(scripts, *type, names);
            // The pointer stays valid while more classes are added, because the assembler keeps
            // them in a deque and only appends.
            m_nativeClasses[declared.name] = &declared;
            names.emplace(type->GetTypeId(), declared.name);
            StructNameCollector collector(names);
            type->ReadTable(collector);
        }
        // Needs the loop above to have finished, so that a member can name a class or struct
        // declared further on in the package.
        for (const auto& type : package) {
            ClassDeclarer declarer(GetNativeClass(GetKey(type->GetClassName())), names);
            type->ReadTable(declarer);
            declarer.DefineFunctions();
        }
    }
    // Also opens a new group, which keeps the caller's classes out of the last native one.
    scripts.Package(ScriptAssembler::kDefaultPackage);
    for (const auto& type : all) {
        scripts.Import(GetKey(type->GetPackageName()));
    }
}

AsmClass& NativePackages::GetNativeClass(Name className) const
{
    const auto found = m_nativeClasses.find(className);
    if (found == m_nativeClasses.end()) {
        FailAssembly("there is no native type " + className);
    }
    return *found->second;
}

AsmCode& NativePackages::GetFunctionBody(Name className, Name function) const
{
    for (AsmMethod& method : GetNativeClass(className).methods) {
        // A native has no script body to hand out, so a name that matches only natives ends in the
        // failure below.
        if (method.signature.name == function && !method.isNative) {
            return method.code;
        }
    }
    FailAssembly(className + " has no function " + function);
}

}  // namespace support
