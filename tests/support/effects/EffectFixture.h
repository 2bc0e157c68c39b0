#pragma once

#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"
#include "tests/support/effects/EffectWriter.h"

namespace support {

/// For its lifetime: the effect and particle managers, with the modules of ProbeModules.h. Make it
/// after a `CoreFixture` and a `ResourceFixture`, and let go of all instances before it ends. What
/// it loads stays loaded.
class EffectFixture {
public:
    EffectFixture();
    ~EffectFixture();
    EffectFixture(const EffectFixture&) = delete;
    EffectFixture& operator=(const EffectFixture&) = delete;

    /// Null when it does not load.
    EffectType* AddEffect(const std::string& name, const Keywords& settings = {});

private:
    std::vector<RefPtr<RefCounted>> m_types;
};

}  // namespace support
