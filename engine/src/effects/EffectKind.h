#pragma once

#include "core/object/RefPtr.h"
#include "core/text/Symbol.h"

namespace qelResource {
class ResourceInput;
}

namespace qelRender {

class EffectInstBase;

/// A loaded effect template. The `EffectManager` knows it by name for as long as it lives.
class EffectTypeBase : public RefCounted {
public:
    ~EffectTypeBase() override;

    /// Empty unless it is registered.
    const Symbol& GetName() const { return m_name; }

    virtual int32_t GetMemoryUsed() const { return 0; }
    virtual Symbol GetKindName() const = 0;
    /// A stopped instance that nobody holds yet, or null when memory is short.
    virtual EffectInstBase* CreateInstance() = 0;

private:
    friend class EffectManager;

    Symbol m_name;
};

/// A family of effects, which knows how to read its own types.
class EffectKind : public RefCounted {
public:
    virtual Symbol GetName() const = 0;
    /// Reads the body of a resource and registers the new type. Null when there is none to be had.
    virtual RefPtr<EffectTypeBase> CreateEffectType(const Symbol& name, ResourceInput& input) = 0;
};

}  // namespace qelRender
