#pragma once

#include "core/object/WeakPtr.h"
#include "core/text/Symbol.h"

namespace qelScene {

class Cell;

/// Refers to whichever cell has a name, across that cell's destruction and re-creation. References
/// compare by name.
class CellRef {
public:
    CellRef() = default;
    explicit CellRef(Cell& cell) { Assign(cell); }
    explicit CellRef(const Symbol& name, WeakPtr<Cell> handle = nullptr)
        : m_name(name), m_handle(std::move(handle))
    {
    }

    void Assign(Cell& cell);
    const Symbol& GetName() const { return m_name; }
    /// Null while no cell has the name.
    Cell* Get() const;

    bool operator==(const CellRef& other) const { return m_name == other.m_name; }

private:
    Symbol m_name;
    mutable WeakPtr<Cell> m_handle;
};

enum class CellRequestKind { Load, Dump };

/// A cell, and how urgently it is wanted.
struct NamedWeakRef {
    bool operator==(const CellRef& other) const { return cell == other; }

    CellRef cell;
    CellRequestKind kind = CellRequestKind::Load;
    int32_t priority = 0;  ///< Lower is more urgent.
};

}  // namespace qelScene
