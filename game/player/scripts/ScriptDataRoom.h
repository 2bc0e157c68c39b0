#pragma once

#include "game/Namespace.h"
#include "script/ScriptObject.h"
#include "script/binding/ScriptHandles.h"
#include "script/binding/ScriptRecord.h"

#include <cstddef>

// The compiled class, not native code, sizes the members that native code reads as structs or as
// arrays of them; these keep such reads inside the object.

namespace game {

/// Whether `size` bytes from `address` lie within the object's data.
inline bool LiesInData(const ScriptObject& script, const void* address, size_t size)
{
    const std::byte* data = script.GetData();
    const auto* start = static_cast<const std::byte*>(address);
    return data && start >= data &&
           static_cast<size_t>(start - data) + size <= script.GetClass()->GetDataSize();
}

/// The struct that the member holds; none while it is not bound, without the object's data, or
/// when the class gives the member less room than the struct takes.
template <class Record>
Record GetRecordMember(const ScriptObject& script, const ScriptMember<Record>& member)
{
    if (!member.IsBound() || !script.GetData() || !Record::IsDeclared()) {
        return {};
    }
    const Record record = member(script);
    return LiesInData(script, record.GetAddress(), Record::GetDecl().GetSize()) ? record : Record{};
}

}  // namespace game
