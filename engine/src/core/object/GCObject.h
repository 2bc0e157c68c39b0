#pragma once

#include "core/Namespaces.h"

#include <cstdint>

namespace qelSys {

class Symbol;

/// The base of everything that scripts can refer to. The `GarbageCollector` owns it from its
/// construction on: make one with `new`, and never `delete` it.
///
/// It lives while a `GCRootPtr` holds it or a live object marks it. Whoever stores a reference that
/// `MarkReferences` reports must pass it to `WriteBarrier`; a `ScriptRef` does that by itself.
class GCObject {
public:
    GCObject(const GCObject&) = delete;
    GCObject& operator=(const GCObject&) = delete;

    /// Calls `Grey` on every object that this one keeps alive.
    virtual void MarkReferences() {}
    /// Called once before deletion, while the other garbage of the cycle is still whole. The
    /// destructor must not touch other collected objects: they may be gone by then.
    virtual void Finalize() {}
    /// For the collector's report.
    virtual Symbol GetTypeName() const;

    /// The object's index in the handle table.
    uint32_t GetHandle() const { return m_handle; }
    bool IsMarked() const { return m_marked; }

protected:
    GCObject();
    virtual ~GCObject() = default;

    /// A constructor calls these, or the collector never calls the hook in question.
    void EnableMarkReferences();
    void EnableFinalize();

private:
    friend class GarbageCollector;

    uint32_t m_handle : 31 = 0;
    uint32_t m_marked : 1 =
        false;  ///< A copy of the entry's mark, which spares the barrier a load.
};

}  // namespace qelSys
