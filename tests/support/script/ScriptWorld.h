#pragma once

#include "script/ScriptManager.h"
#include "script/ScriptObject.h"
#include "tests/support/files/ResourceFixture.h"
#include "tests/support/script/ScriptAssembler.h"

#include <optional>

namespace support {

/// An assembler whose scripts run: for its lifetime there are the collector, the stream manager and
/// the script manager, of which it makes those that are missing.
///
///     ScriptWorld world;
///     AsmClass& counter = world.Class("counter").Member("count", kInt, 5);
///     counter.Function("plus", kInt, {{"n", kInt}}).Get("count").Get("n").Add().ReturnValue();
///     EXPECT_EQ(Call<int>(world.Start("counter"), "plus", 2), 7);
///
/// Register native types before their classes are loaded, and drop any `GCRootPtr` of your own
/// before the world ends.
class ScriptWorld : public ScriptAssembler {
public:
    ScriptWorld();
    ~ScriptWorld();

    /// Puts what was assembled since the last time through the real loaders, and keeps it. Classes
    /// that follow form a new group. The functions below call it by themselves.
    void Load();
    ScriptClass& GetLoadedClass(Name className);
    /// An object that the world keeps alive, not started or started.
    ScriptObject& Create(Name className);
    ScriptObject& Start(Name className);

    /// Updates the objects that the world keeps, for those that have no thread of the scheduler.
    void Update(float dt, int times = 1);
    /// Leaves the objects to the collector.
    void DropObjects() { m_objects.clear(); }
    /// Lets go of the objects and the scripts, and collects.
    void Unload();

private:
    std::optional<ResourceFixture> m_resourceFixture;
    bool m_ownsCollector = !GarbageCollector::Exists();
    bool m_ownsManager = !ScriptManager::Exists();
    size_t m_loadedClassCount = 0;
    std::vector<RefPtr<RefCounted>> m_resources;
    std::vector<GCRootPtr<ScriptObject>> m_objects;
};

/// Puts one payload through the loader of its tag. Null when it fails.
RefPtr<RefCounted> LoadScriptResource(const ScriptAssembler::Resource& resource);

/// Both end the program when the object's class has nothing of that name.
uint32_t GetMemberOffset(const ScriptObject& object, const char* name);
const ScriptMethod* GetMethodByName(const ScriptObject& object, const char* name);

/// `T` is `int`, `float`, `bool`, `Symbol`, `ScriptRef<ScriptObject>`, a native value and so on.
template <class T>
T& Member(const ScriptObject& object, const char* name)
{
    return object.GetMember<T>(GetMemberOffset(object, name));
}

/// An object or container, or a value that travels by address, is given as a pointer.
template <class T>
ScriptWord ToScriptWord(const T& value)
{
    if constexpr (std::is_same_v<T, Symbol>) {
        return ScriptWord::FromSymbol(value);
    } else if constexpr (std::is_convertible_v<T, const ScriptObject*>) {
        return ScriptWord::FromAddress(static_cast<const ScriptObject*>(value));
    } else if constexpr (std::is_pointer_v<T>) {
        return ScriptWord::FromAddress(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ScriptWord::FromFloat(static_cast<float>(value));
    } else {
        return ScriptWord::FromInt(static_cast<int32_t>(value));
    }
}

/// Calls a function or event as the object's state has it. `Result` is as for `Member`.
template <class Result = void>
Result Call(ScriptObject& object, const char* name, const auto&... arguments)
{
    const ScriptWord words[] = {ToScriptWord(arguments)..., {}};
    const ScriptMethod* method = GetMethodByName(object, name);
    if constexpr (std::is_void_v<Result>) {
        object.CallMethod(method, sizeof...(arguments), words, nullptr);
    } else {
        Result result{};
        object.CallMethod(method, sizeof...(arguments), words, &result);
        return result;
    }
}

}  // namespace support
