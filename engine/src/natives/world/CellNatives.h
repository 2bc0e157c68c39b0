#pragma once

#include "script/binding/Descriptor.h"
#include "world/cells/Cell.h"

namespace qelNatives {

struct CellInit {
    /// What is wanted while the cell is visible. Either name may be empty.
    struct Link {
        String region;
        Symbol cell;
    };

    /// There is no text form.
    static std::optional<CellInit> ParseText(const char*) { return std::nullopt; }
    static CellInit Read(ResourceInput& input);

    Symbol name;
    /// Whether `links` replace those that the cell has.
    bool hasLinks = false;
    Array<Link> links;
};

/// Watches the cell that had its name when the value was made.
class NTCell {
public:
    NTCell() = default;
    explicit NTCell(const CellInit& initial);
    NTCell& operator=(const NTCell&) = default;
    /// The end of any value, even a copy, clears its cell's links.
    ~NTCell() { ClearLinks(); }

    // A cell that is loading or dumping is neither.
    bool IsLoaded() const { return m_cell && m_cell->GetState() == CellState::Resident; }
    bool IsDumped() const { return !m_cell || m_cell->GetState() == CellState::Absent; }

private:
    void AddLink(const CellInit::Link& link) const;
    void ClearLinks() const;

    WeakPtr<Cell> m_cell;
};

class CellDescriptor final : public ValueDescriptor<NTCell, 4, 4, CellInit> {
public:
    CellDescriptor() : ValueDescriptor("Cell") {}

private:
    void Describe(Binder& bind) const override;
};

}  // namespace qelNatives
