#pragma once

#include "core/containers/Array.h"
#include "core/debug/DebugValue.h"

namespace qelSys {

/// A group's or a table's place in the registry. 0 is none.
using DebugIndex = uint8_t;

/// A heading for tables, registered for its lifetime. Keeps the name's pointer, not a copy.
class DebugGroup {
public:
    explicit DebugGroup(const char* name);
    ~DebugGroup();
    DebugGroup(const DebugGroup&) = delete;
    DebugGroup& operator=(const DebugGroup&) = delete;

    const char* GetName() const { return m_name; }
    DebugIndex GetIndex() const { return m_index; }

private:
    const char* m_name;
    DebugIndex m_index;
};

struct DebugColumn {
    String title;
    DebugValue::Kind kind = DebugValue::Kind::Text;
};

/// Statistics that a viewer reads row by row, registered for its lifetime.
class DebugTable {
public:
    virtual ~DebugTable();
    DebugTable(const DebugTable&) = delete;
    DebugTable& operator=(const DebugTable&) = delete;

    const char* GetName() const { return m_name; }
    DebugIndex GetIndex() const { return m_index; }
    DebugIndex GetGroupIndex() const { return m_groupIndex; }

    /// Appends the columns.
    virtual void GetColumns(Array<DebugColumn>& columns) = 0;
    /// Move to the first and to the next row; false when there is none.
    virtual bool First() = 0;
    virtual bool Next() = 0;
    /// Appends the cells of the current row, in column order.
    virtual void GetRow(Array<DebugValue>& cells) = 0;

protected:
    DebugTable(const char* name, DebugIndex groupIndex);

private:
    const char* m_name;
    DebugIndex m_index;
    DebugIndex m_groupIndex;
};

/// Keeps groups and tables addressable by a small index, which is never given out twice: after 255
/// of either, further ones go unlisted. It shows nothing itself. `DebugSystem` owns it.
class DebugRegistry {
public:
    static DebugRegistry& Get();
    static bool Exists();

    DebugRegistry();
    ~DebugRegistry();

    DebugIndex AddGroup(DebugGroup& group);
    void RemoveGroup(DebugIndex index);
    DebugIndex AddTable(DebugTable& table);
    void RemoveTable(DebugIndex index);

    /// Null for an index that is not in use.
    DebugGroup* GetGroup(DebugIndex index) const;
    DebugTable* GetTable(DebugIndex index) const;

private:
    Array<DebugGroup*> m_groups{AllocKind::Debug};
    Array<DebugTable*> m_tables{AllocKind::Debug};
};

}  // namespace qelSys
