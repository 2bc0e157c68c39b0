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
    return HasSoundSize(type) && member.GetOffset() % type.GetAlignment() == 0 &&
           member.GetOffset() >= begin && member.GetOffset() + type.GetSize() <= end;
}

bool AllFit(std::span<const ScriptMemberDecl> members, uint32_t begin, uint32_t end)
{
    return std::ranges::all_of(members,
                               [=](const auto& member) { return Fits(member, begin, end); });
}

bool IsFinite(const ScriptType& type, int depth)
{
    if (type.GetKind() == ScriptTypeKind::FixedArray) {
        return IsFinite(type.GetElementType(), depth);
    }
    const auto isFinite = [depth](const ScriptMemberDecl& member) {
        return depth < kMaxScriptNesting && IsFinite(member.GetType(), depth + 1);
    };
    return !type.GetStruct() || std::ranges::all_of(type.GetStruct()->GetMembers(), isFinite);
}

bool IsSoundStruct(const ScriptStructDecl& decl)
{
    return AllFit(decl.GetMembers(), 0, decl.GetSize()) &&
           std::ranges::all_of(decl.GetMembers(), [&](const ScriptMemberDecl& member) {
               return decl.GetAlignment() % member.GetType().GetAlignment() == 0 &&
                      IsFinite(member.GetType(), 0);
           });
}

bool IsSoundMethod(const ScriptMethod& method)
{
    if (!method.GetDecl() || method.IsNative()) {
        return true;
    }
    const uint32_t begin = method.GetDecl()->ReturnsValue() ? sizeof(ScriptWord) : 0;
    const uint32_t end = method.GetLocalsSize();
    return begin <= end && AllFit(method.GetDecl()->GetParameters(), begin, end) &&
           AllFit(method.GetLocals(), begin, end);
}

bool IsSoundClass(const ScriptClass* scriptClass)
{
    const uint32_t dataSize = scriptClass->GetDataSize();
    const auto memberFits = [=](const ScriptMemberDecl* member) {
        // A value class has no objects, and so no data for its members to lie in.
        return scriptClass->IsValueClass() || Fits(*member, kStateSize, dataSize);
    };
    const auto nativeMemberFits = [=](const InitMemberEntry& entry) {
        return entry.offset + entry.descriptor->GetSize() <= dataSize &&
               entry.offset % std::max(entry.descriptor->GetAlignment(), 1u) == 0;
    };
    return std::ranges::all_of(scriptClass->GetStructs(), IsSoundStruct) &&
           std::ranges::all_of(scriptClass->GetUniqueMembers(), memberFits) &&
           std::ranges::all_of(scriptClass->GetNativeMembers(), nativeMemberFits) &&
           std::ranges::all_of(scriptClass->GetMethods(), IsSoundMethod);
}

}  // namespace

bool HasSoundLayout(const ScriptGroup& group)
{
    return std::ranges::all_of(group.GetClasses(), IsSoundClass);
}

}  // namespace qelScript
