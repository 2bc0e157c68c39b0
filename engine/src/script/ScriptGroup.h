#pragma once

#include "core/containers/CountedArray.h"
#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"

#include <span>

namespace qelScript {

class ScriptClass;
class ScriptPackage;

/// Classes that are loaded and released together. It owns them and itself: it goes when the last
/// reference to any of its classes does. To its holders it appears as its first class.
class ScriptGroup {
public:
    /// Declares a class for each name, of which there must be at least one, and returns the first.
    static RefPtr<ScriptClass> Create(ScriptPackage& package, std::span<const Symbol> classNames);

    ScriptPackage& GetPackage() const;
    std::span<const Ptr32<ScriptClass>> GetClasses() const { return m_classes; }
    /// Null when the group has no class of that name.
    ScriptClass* FindClass(const Symbol& name) const;

    /// Keeps the classes of other groups that this one uses.
    void SetReferencedClasses(CountedArray<RefPtr<ScriptClass>> classes);

    /// Unlinks and deletes the classes and the group, unless a class is still referenced.
    void Release();

private:
    ScriptGroup(ScriptPackage& package, uint32_t classCount);

    RefPtr<ScriptPackage> m_package;
    CountedArray<RefPtr<ScriptClass>> m_referencedClasses;
    CountedArray<Ptr32<ScriptClass>> m_classes;
    bool m_releasing = false;
};

}  // namespace qelScript
