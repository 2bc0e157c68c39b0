#pragma once

#include "core/config/KeywordTable.h"
#include "qelSound/SoundDef.h"

namespace qelSound {

/// A named factory of sound definitions, which also looks after their instances. The manager's
/// table holds it.
class SoundType : public RefCounted {
public:
    const Symbol& GetName() const { return m_name; }

    virtual RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable& properties) = 0;

    virtual void Update([[maybe_unused]] float elapsed) {}
    virtual void OnGroupPaused([[maybe_unused]] bool paused, const SoundGroup&) {}
    virtual void StopAll() {}
    /// Completes a sound's properties with what its data file says.
    virtual void Describe(KeywordTable&) {}

protected:
    explicit SoundType(const Symbol& name) : m_name(name) {}

    /// A new `Def(name, extras...)` that has read its properties.
    template <class Def, class... Extras>
    static RefPtr<SoundDef> ReadDef(const Symbol& name, const KeywordTable& properties,
                                    Extras&... extras)
    {
        RefPtr<SoundDef> def = MakeRef<Def>(AllocKind::Sound, name, extras...);
        if (def) {
            def->Read(properties);
        }
        return def;
    }

private:
    Symbol m_name;
};

}  // namespace qelSound
