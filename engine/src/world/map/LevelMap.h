#pragma once

#include "core/containers/BitArray.h"
#include "core/containers/Map.h"
#include "world/map/MapSection.h"

namespace qelScene {

/// The name of the section that each of the world's cells belongs to.
using MapCellTable = Map<Symbol, Symbol>;

/// The in-game map of one level. The `LevelMapManager` loads and holds it.
class LevelMap final : public RefCounted {
public:
    /// Reads a whole file. Null for one of another type or version, which leaves the input sound,
    /// and for a damaged one, which fails it.
    static RefPtr<LevelMap> ReadFile(ResourceInput& input);

    const Symbol& GetName() const { return m_name; }

    /// A revealed map shows all its sections but the secret ones, visited or not.
    bool IsRevealed() const { return m_revealed; }
    void SetRevealed(bool revealed) { m_revealed = revealed; }

    /// Empty until the save system sizes and fills it.
    BitArray& GetVisitedBits() { return m_visitedBits; }
    // A bit beyond the end is clear, and stays so.
    bool IsVisitedBitSet(uint32_t bit) const;
    void SetVisitedBit(uint32_t bit, bool on);

    // The sections, in the order of the file. A search gives the first that fits, or null.
    std::span<const RefPtr<MapSection>> GetSections() const { return m_sections; }
    MapSection* GetFirstSection() const;
    MapSection* FindSection(const Symbol& name) const;
    MapSection* FindSectionAt(const Symbol& cellName) const;
    MapSection* FindSectionWithMarker(const Symbol& markerName) const;
    /// The first section takes part whether it is shown or not.
    MapSection* FindNearestShownSection(const Vec4& position) const;
    bool AnyShown() const;

    /// Around the bounds of all sections; with `addPositions`, in world space.
    BoundingSphere GetBounds(bool addPositions) const;

    void DrawContents() const;
    void DrawOutlines() const;

private:
    LevelMap() = default;

    void Read(ResourceInput& input);
    void ReadSections(ResourceInput& input);
    void ReadCellTable(ResourceInput& input);
    template <class Predicate>
    MapSection* FindSectionIf(Predicate fits) const;

    Symbol m_name;
    bool m_revealed = false;
    Array<RefPtr<MapSection>> m_sections{AllocKind::LevelMap};
    MapCellTable m_cellTable;
    BitArray m_visitedBits;
};

}  // namespace qelScene
