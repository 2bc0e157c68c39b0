#pragma once

#include "core/debug/DebugRegistry.h"
#include "game/Namespace.h"

namespace game {

/// The creatures that are awake, one to a row.
class CreatureDebugTable final : public DebugTable {
public:
    CreatureDebugTable() : DebugTable("creatures", 0) {}

    void GetColumns(Array<DebugColumn>& columns) override;
    bool First() override;
    bool Next() override;
    void GetRow(Array<DebugValue>& cells) override;

private:
    bool HasRow() const;

    size_t m_row = 0;
};

}  // namespace game
