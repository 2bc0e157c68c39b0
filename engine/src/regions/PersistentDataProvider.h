#pragma once

#include "core/object/RefCounted.h"
#include "core/text/Symbol.h"

namespace qelScript {
class PersistentData;
class ScriptPackage;
}  // namespace qelScript

namespace qelScene {

/// Keeps what the scripts of each region remember while it is away: a load reads the region's
/// block, and a dump writes it. The provider that was made last is the engine's, until it dies.
class PersistentDataProvider : public RefCounted {
public:
    /// Null while there is none.
    static PersistentDataProvider* Get() { return s_instance; }

    ~PersistentDataProvider() override
    {
        if (s_instance == this) {
            s_instance = nullptr;
        }
    }

    /// Null for a region that it keeps nothing for.
    virtual PersistentData* GetData(const Symbol& region) = 0;
    /// Whether blocks may be read now.
    virtual bool HasData(const ScriptPackage& package) = 0;
    /// Whether blocks may be written now.
    virtual bool IsReady() = 0;

protected:
    PersistentDataProvider() { s_instance = this; }

private:
    static inline PersistentDataProvider* s_instance = nullptr;
};

}  // namespace qelScene
