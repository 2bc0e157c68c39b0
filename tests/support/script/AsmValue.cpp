#include "tests/support/script/AsmValue.h"

#include <cstdio>
#include <cstdlib>

namespace support {
namespace {

AsmType MakeContainer(ScriptTypeKind kind, AsmType element, uint32_t count = 0)
{
    AsmType type(kind);
    type.element = std::make_shared<AsmType>(std::move(element));
    type.count = count;
    return type;
}

}  // namespace

AsmType FixedArrayOf(AsmType element, uint32_t count)
{
    return MakeContainer(ScriptTypeKind::FixedArray, std::move(element), count);
}

AsmType ArrayOf(AsmType element)
{
    return MakeContainer(ScriptTypeKind::DynamicArray, std::move(element));
}

AsmType MapOf(AsmType value)
{
    return MakeContainer(ScriptTypeKind::Map, std::move(value));
}

AsmValue ListOf(const std::vector<AsmValue>& values)
{
    AsmValue list;
    for (const AsmValue& value : values) {
        list.entries.push_back({static_cast<int>(list.entries.size()), value});
    }
    return list;
}

AsmValue EntriesOf(std::vector<AsmEntry> entries)
{
    AsmValue aggregate;
    aggregate.entries = std::move(entries);
    return aggregate;
}

AsmValue NativeData(std::function<void(ChunkWriter&)> write)
{
    AsmValue value;
    value.writeNative = std::move(write);
    return value;
}

void FailAssembly(const std::string& message)
{
    std::fprintf(stderr, "Script assembler: %s\n", message.c_str());
    std::abort();
}

}  // namespace support
