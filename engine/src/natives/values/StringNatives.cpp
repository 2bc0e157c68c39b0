/*
 * Backs the scripts' string lists and string tables. A table value pairs a reference to the table
 * with the name it was looked up by, so that a failed lookup can still say which table was meant.
 * The constructor looks the table up once; a value made before its table was loaded stays null
 * until it is assigned another.
 */
#include "natives/values/StringNatives.h"

#include "files/resource/ResourceInput.h"

#include <cstdio>

namespace qelNatives {
namespace {

constexpr size_t kNotFoundTextSize = 256;

Symbol Native_getstring(const NTStringTable& self, const Symbol& key)
{
    return Symbol(self.GetString(key));
}

}  // namespace

Symbol NTStringList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_names[index] : Symbol();
}

NTStringTable::NTStringTable(const Symbol& name)
    : m_table(FindStringTable(StringTableManager::Get(), name)), m_name(name)
{
}

NTStringTable NTStringTable::FromTable(StringTable& table)
{
    NTStringTable value;
    value.m_table = &table;
    value.m_name = table.GetName();
    return value;
}

std::optional<NTStringTable> NTStringTable::ParseText(const char* text)
{
    const NTStringTable value{Symbol(text)};
    // Only text is refused for a missing table. Read keeps such a value, with its name and no
    // table.
    return value.IsNull() ? std::nullopt : std::optional(value);
}

NTStringTable NTStringTable::Read(ResourceInput& input)
{
    return NTStringTable(input.ReadSymbol());
}

String NTStringTable::GetString(const Symbol& key) const
{
    // A missing table and a missing key both end in the message below, such as "not found: <hello>
    // in table: <menu>".
    if (String text; m_table && m_table->GetString(key, text)) {
        return text;
    }
    char text[kNotFoundTextSize];
    // Long names are cut off: at most 255 characters fit before the terminator.
    std::snprintf(text, sizeof(text), "not found: <%s> in table: <%s>", key.GetText(),
                  m_name.GetText());
    return String(text);
}

void StringListDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTStringList::GetCount>("count");
    bind.Native<&NTStringList::GetAt>("get");
    bind.Native<&NTStringList::Add>("add");
    bind.Native<&NTStringList::Clear>("clear");
}

void StringTableDescriptor::Describe(Binder& bind) const
{
    bind.Native<&NTStringTable::IsNull>("isnull");
    bind.Native<&Native_getstring>("getstring");
}

}  // namespace qelNatives
