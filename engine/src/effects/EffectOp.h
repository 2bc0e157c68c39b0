#pragma once

#include "core/object/RefPtr.h"
#include "effects/EffectInstBase.h"

namespace qelRender {

/// Work that must not happen in the middle of an update. Its destructor does it, when the
/// `EffectManager` next drains its queue.
class EffectOp {
public:
    EffectOp() = default;
    EffectOp(const EffectOp&) = delete;
    EffectOp& operator=(const EffectOp&) = delete;
    virtual ~EffectOp() = default;

private:
    friend class EffectManager;

    EffectOp* m_next = nullptr;
};

/// Keeps an instance alive until the queue is drained.
class EffectReleaseOp final : public EffectOp {
public:
    explicit EffectReleaseOp(EffectInstBase& instance) : m_instance(&instance) {}

private:
    RefPtr<EffectInstBase> m_instance;
};

}  // namespace qelRender
