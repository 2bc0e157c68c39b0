/*
 * Offers a sound type whose definitions load without any data and whose instances ignore starts,
 * stops and parameter changes. The type makes a definition from the name alone, and the definition
 * makes a new instance for each request. An instance keeps its definition alive through a counted
 * reference.
 */
#pragma once

#include "qelSound/SoundInst.h"
#include "qelSound/SoundType.h"

// The sound type "dummy", whose sounds never play.

namespace qelSound {

class DummySoundInst final : public SoundInst {
public:
    explicit DummySoundInst(SoundDef& def) : m_def(&def) {}

    void OnParameterChanged(SoundParamCode, const SoundParams&) override {}
    SoundDef* GetDef() const override { return m_def; }
    // The instance frees itself, so it must come from `new`, and its pointer is dead after this
    // call.
    void Kill() override { delete this; }
    void Start() override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }

private:
    RefPtr<SoundDef> m_def;
};

class DummySoundDef final : public SoundDef {
public:
    explicit DummySoundDef(const Symbol& name) : SoundDef(name) {}

    bool Load() override { return true; }
    SoundInst* CreateInst() override { return new (AllocKind::SoundInst) DummySoundInst(*this); }
};

class DummySoundType final : public SoundType {
public:
    DummySoundType() : SoundType("dummy"_sym) {}

    /// Reads nothing, not even the group.
    RefPtr<SoundDef> CreateDef(const Symbol& name, const KeywordTable&) override
    {
        return MakeRef<DummySoundDef>(AllocKind::Sound, name);
    }
};

}  // namespace qelSound
