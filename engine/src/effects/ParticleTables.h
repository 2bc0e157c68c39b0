#pragma once

#include "effects/EffectManager.h"
#include "effects/ParticleManager.h"

namespace qelRender {

/// The statistics "Particle Effects": a row for each instance.
class ParticleEffectTable final : public DebugTable {
public:
    explicit ParticleEffectTable(const ParticleManager::InstanceSet& instances);

    /// Names the table to which the types' names lead.
    void LinkTo(const DebugTable& typeTable) { m_typeTable = typeTable.GetIndex(); }

    void GetColumns(Array<DebugColumn>& columns) override;
    bool First() override { return MoveTo(m_instances.begin()); }
    bool Next() override { return MoveTo(std::next(m_row)); }
    void GetRow(Array<DebugValue>& cells) override;

private:
    bool MoveTo(ParticleManager::InstanceSet::const_iterator row);

    const ParticleManager::InstanceSet& m_instances;
    ParticleManager::InstanceSet::const_iterator m_row;
    DebugIndex m_typeTable = 0;
};

/// The statistics "Particle Types": a row for each loaded particle effect.
class ParticleTypeTable final : public DebugTable {
public:
    ParticleTypeTable();

    void GetColumns(Array<DebugColumn>& columns) override;
    bool First() override { return SearchFrom(EffectManager::Get().GetTypes().begin()); }
    bool Next() override { return SearchFrom(std::next(m_row)); }
    void GetRow(Array<DebugValue>& cells) override;

private:
    bool SearchFrom(EffectManager::TypeMap::const_iterator row);

    EffectManager::TypeMap::const_iterator m_row;
};

}  // namespace qelRender
