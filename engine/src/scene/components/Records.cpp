#include "scene/components/Records.h"

namespace qelScene {

SoundComponent::SoundComponent(SoundInst& instance) : m_instance(&instance)
{
    instance.Activate();
}

SoundComponent::~SoundComponent()
{
    if (m_instance) {
        m_instance->Release();
    }
}

void SoundComponent::Stop()
{
    if (SoundInst* instance = std::exchange(m_instance, nullptr)) {
        // Music that others still hold is theirs to give up.
        instance->IsOwned() ? instance->Kill() : instance->Stop();
    }
}

}  // namespace qelScene
