/*
 * Takes a dying type out of the manager's map, unless its name now means another type.
 */
#include "effects/EffectKind.h"

#include "effects/EffectManager.h"

namespace qelRender {

EffectTypeBase::~EffectTypeBase()
{
    if (EffectManager::Exists() && EffectManager::Get().FindEffect(m_name) == this) {
        EffectManager::Get().UnregisterType(m_name);
    }
}

}  // namespace qelRender
