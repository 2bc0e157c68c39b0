/*
 * Feeds two debug tables, one from the manager's set of instances and one from the effect
 * manager's map of types. A walk begins with First and goes on with Next, and GetRow reads the row
 * at which the last of these calls stopped. That place is an iterator kept between calls, so
 * GetRow is valid only after a call that returned true, and while that entry still exists. Cells
 * must be appended in the order of the columns.
 */
#include "effects/ParticleTables.h"

#include <algorithm>
#include <bit>

namespace qelRender {
namespace {

using enum DebugValue::Kind;

// T is deduced from the array alone, so a braced list of mixed values, such as a link, a bool and
// an int, converts to the array's element type.
template <class T>
void Append(Array<T>& array, std::initializer_list<std::type_identity_t<T>> values)
{
    array.InsertRange(array.end(), values.begin(), values.end());
}

}  // namespace

ParticleEffectTable::ParticleEffectTable(const ParticleManager::InstanceSet& instances)
    : DebugTable("Particle Effects", EffectManager::Get().GetDebugGroup().GetIndex()),
      m_instances(instances)
{
}

void ParticleEffectTable::GetColumns(Array<DebugColumn>& columns)
{
    Append(columns, {{"Resource", Link},
                     {"Running", Bool},
                     {"Auto-delete", Bool},
                     {"Sim-on-draw", Bool},
                     {"Simulated", Bool},
                     {"Particles", Int},
                     {"Max Particles", Int}});
}

// Stores the end position too, so Next must not follow a call that returned false.
bool ParticleEffectTable::MoveTo(ParticleManager::InstanceSet::const_iterator row)
{
    m_row = row;
    return m_row != m_instances.end();
}

void ParticleEffectTable::GetRow(Array<DebugValue>& cells)
{
    const EffectInst& instance = **m_row;
    const EffectType& type = instance.GetParticleType();
    const DebugLink link{.text = type.GetName().ToString(),
                         .table = m_typeTable,
                         .row = static_cast<int>(AddressToWord(&type))};
    Append(cells, {link, instance.IsRunning(), instance.IsAutoDelete(), instance.IsSimOnDraw(),
                   instance.IsSimulated(), instance.GetParticleCount(), type.GetMaxParticles()});
}

ParticleTypeTable::ParticleTypeTable()
    : DebugTable("Particle Types", EffectManager::Get().GetDebugGroup().GetIndex())
{
}

void ParticleTypeTable::GetColumns(Array<DebugColumn>& columns)
{
    Append(columns, {{"Resource", Text},
                     {"Mem.Total", Int},
                     {"Max Emit", Int},
                     {"Max Particle", Int},
                     {"Effect Attr", Int},
                     {"Particle Attr", Int}});
}

// The search includes the given row itself. With a particle type, one of another kind and a second
// particle type in the map, First stops at entry 0, then Next starts at entry 1 and stops at entry
// 2.
bool ParticleTypeTable::SearchFrom(EffectManager::TypeMap::const_iterator row)
{
    const auto end = EffectManager::Get().GetTypes().end();
    m_row = std::find_if(row, end, [](auto& entry) { return EffectType::Cast(entry.second); });
    return m_row != end;
}

void ParticleTypeTable::GetRow(Array<DebugValue>& cells)
{
    // The cast cannot give null here, because SearchFrom stops only at entries for which it
    // succeeds.
    const EffectType& type = *EffectType::Cast(m_row->second);
    // The last two cells count the bits set in each level's mask, so a mask of 0b1011 shows as 3.
    Append(cells, {type.GetName().ToString(), type.GetMemoryUsed(), type.GetMaxEmissions(),
                   type.GetMaxParticles(), std::popcount(type.GetEffectLevel().mask),
                   std::popcount(type.GetParticleLevel().mask)});
}

}  // namespace qelRender
