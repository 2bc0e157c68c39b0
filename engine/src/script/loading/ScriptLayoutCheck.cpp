/*
 * Tests the types and memory blocks of a linked group, class by class: structs first, then the
 * data of objects, then the frames of script methods. Each member, parameter and local must fit
 * its block, while overlap and endless nesting are tested only for the members of structs and
 * classes. The functions change nothing in the group, and the first failure settles the answer.
 * Sizes must be final by then, so this belongs after the linking of the last class.
 */
#include "script/loading/ScriptLayoutCheck.h"

#include "script/NativeTypeDescriptor.h"
#include "script/ScriptClass.h"
#include "script/ScriptGroup.h"
#include "script/loading/ScriptGroupFormat.h"

namespace qelScript {
namespace {

/// No block is larger, since sizes and offsets are 16 bits wide.
constexpr uint32_t kLargestValue = UINT16_MAX;
/// An object's data starts with its state.
constexpr uint32_t kStateSize = 1;

// Element types are tested first, down to the innermost. The count may not exceed the size in
// bytes: 5 elements in 0 bytes fail, 5 in 20 pass.
bool HasSoundSize(const ScriptType& type)
{
    if (type.HasElements() && !HasSoundSize(type.GetElementType())) {
        return false;
    }
    // Elements that take no room would let an array be of any length.
    return type.GetSize() <= kLargestValue && type.GetCount() <= type.GetSize();
}

/// `end` is the size of the block, and `begin` that of the runtime's own part of it.
bool Fits(const ScriptMemberDecl& member, uint32_t begin, uint32_t end)
{
    const ScriptType& type = member.GetType();
    // The size is tested first, which keeps offset plus size far from wrapping. With begin 1 and
    // end 8, a type of size and alignment 4 fits at offset 4, since 4 + 4 <= 8, but not at 0 or 6.
    return HasSoundSize(type) && member.GetOffset() % type.GetAlignment() == 0 &&
           member.GetOffset() >= begin && member.GetOffset() + type.GetSize() <= end;
}

bool AllFit(std::span<const ScriptMemberDecl> members, uint32_t begin, uint32_t end)
{
    return std::ranges::all_of(members,
                               [=](const auto& member) { return Fits(member, begin, end); });
}

// Takes its own copy of the list, since it sorts it. Once sorted by offset, neighbours are enough:
// a member that reaches into a later one also reaches into the one right behind it. Four bytes at
// 0 and a member at 4 are disjoint, as 4 > 4 is false; a member at 2 overlaps.
bool AreDisjoint(Array<Ptr32<const ScriptMemberDecl>> members)
{
    std::ranges::sort(members, {},
                      [](const ScriptMemberDecl* member) { return member->GetOffset(); });
    const auto overlap = [](const ScriptMemberDecl* low, const ScriptMemberDecl* high) {
        return low->GetOffset() + low->GetType().GetSize() > high->GetOffset();
    };
    return std::ranges::adjacent_find(members, overlap) == members.end();
}

bool IsFinite(const ScriptType& type, ScriptWord initial, int depth);

bool IsFinite(const ScriptMemberDecl& member, int depth)
{
    return IsFinite(member.GetType(), member.GetInitialValue(), depth);
}

bool AreElementsFinite(const ScriptType& type, ScriptWord initial, int depth)
{
    const ScriptType& element = type.GetElementType();
    const auto entries = ScriptInitialEntry::GetAll(initial);
    // Relies on the last entry having the highest key. Keys 0, 1, 5 leave gaps, as 5 >= 3; keys 0,
    // 1, 2 do not. Elements without an entry are tested with an empty initial value.
    const bool hasGaps = type.GetKind() == ScriptTypeKind::DynamicArray && !entries.empty() &&
                         entries.back().key.GetBits() >= entries.size();
    if ((hasGaps || entries.size() < type.GetCount()) && !IsFinite(element, {}, depth)) {
        return false;
    }
    return std::ranges::all_of(
        entries, [&](const auto& entry) { return IsFinite(element, entry.value, depth); });
}

// Walks members and entries together, so the entries must be in rising order of member index. With
// entries for members 1 and 3 of four, members 0 and 2 are tested with their own initial values
// and the others with the listed ones.
bool AreMembersFinite(const ScriptStructDecl& decl, ScriptWord initial, int depth)
{
    auto entries = ScriptInitialEntry::GetAll(initial);
    for (uint32_t i = 0; i < decl.GetMembers().size(); ++i) {
        const ScriptMemberDecl& member = decl.GetMember(i);
        const bool listed = !entries.empty() && entries.front().key.GetBits() == i;
        if (!IsFinite(member.GetType(), listed ? entries.front().value : member.GetInitialValue(),
                      depth)) {
            return false;
        }
        // Drops the front entry if it was used: the bool counts as 1 or 0.
        entries = entries.subspan(listed);
    }
    return true;
}

/// Whether building the value comes to an end: no struct or object holds one of its own kind.
bool IsFinite(const ScriptType& type, ScriptWord initial, int depth)
{
    // Turns endless recursion into a plain failure. Structs and objects add a level, arrays do
    // not, so a struct that holds itself is refused at depth 33.
    if (depth > kMaxScriptNesting) {
        return false;
    }
    if (type.HasElements()) {
        return AreElementsFinite(type, initial, depth);
    }
    if (const ScriptStructDecl* decl = type.GetStruct()) {
        return AreMembersFinite(*decl, initial, depth + 1);
    }
    // A null object ends the walk, so a class may have a member of its own type as long as it
    // starts out null. Otherwise the initial value is the class to build, and its members are
    // followed.
    return type.GetKind() != ScriptTypeKind::Object || initial.IsNull() ||
           std::ranges::all_of(
               initial.AsAddress<ScriptClass>()->GetUniqueMembers(),
               [=](const ScriptMemberDecl* member) { return IsFinite(*member, depth + 1); });
}

bool IsSoundStruct(const ScriptStructDecl& decl)
{
    Array<Ptr32<const ScriptMemberDecl>> members;
    for (const ScriptMemberDecl& member : decl.GetMembers()) {
        const ScriptType& type = member.GetType();
        // The struct's alignment must be a multiple of each member's, or an aligned struct could
        // hold a misaligned member: 4 % 8 is 4, which fails. A struct must also say that it holds
        // references when a member does.
        if (!Fits(member, 0, decl.GetSize()) || decl.GetAlignment() % type.GetAlignment() != 0 ||
            type.HoldsReferences() > decl.HoldsReferences() || !IsFinite(member, 0)) {
            return false;
        }
        members.PushBack(&member);
    }
    return AreDisjoint(std::move(members));
}

bool HasSoundData(const ScriptClass& scriptClass)
{
    const uint32_t dataSize = scriptClass.GetDataSize();
    Array<Ptr32<const ScriptMemberDecl>> members;
    for (const ScriptMemberDecl* member : scriptClass.GetUniqueMembers()) {
        if (!Fits(*member, kStateSize, dataSize) || !IsFinite(*member, 0)) {
            return false;
        }
        members.PushBack(member);
    }
    // Native members must lie inside the data and be aligned, but they are not compared with the
    // script members for overlap. An alignment of 0 counts as 1, which avoids a division by zero.
    const auto fits = [=](const InitMemberEntry& entry) {
        return entry.offset + entry.descriptor->GetSize() <= dataSize &&
               entry.offset % std::max(entry.descriptor->GetAlignment(), 1u) == 0;
    };
    return AreDisjoint(std::move(members)) &&
           std::ranges::all_of(scriptClass.GetNativeMembers(), fits);
}

bool IsSoundMethod(const ScriptMethod& method)
{
    if (!method.GetDecl() || method.IsNative()) {
        return true;
    }
    // The return value takes the first word of the frame, and parameters and locals must stay
    // clear of it.
    const uint32_t begin = method.GetDecl()->ReturnsValue() ? sizeof(ScriptWord) : 0;
    const uint32_t end = method.GetLocalsSize();
    // The first test matters for a method without parameters or locals, whose empty lists would
    // pass even if the frame had no room for the return value.
    return begin <= end && AllFit(method.GetDecl()->GetParameters(), begin, end) &&
           AllFit(method.GetLocals(), begin, end);
}

bool IsSoundClass(const ScriptClass* scriptClass)
{
    // A value class has no objects, and so no data for its members to lie in.
    return std::ranges::all_of(scriptClass->GetStructs(), IsSoundStruct) &&
           (scriptClass->IsValueClass() || HasSoundData(*scriptClass)) &&
           std::ranges::all_of(scriptClass->GetMethods(), IsSoundMethod);
}

}  // namespace

bool HasSoundLayout(const ScriptGroup& group)
{
    return std::ranges::all_of(group.GetClasses(), IsSoundClass);
}

}  // namespace qelScript
