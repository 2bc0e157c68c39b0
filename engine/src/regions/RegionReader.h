#pragma once

#include "regions/RegionDBase.h"

namespace qelResource {
class ResourceInput;
}

namespace qelScene {

/// Fills a region's database from its file (".rdb"), one whole chunk at a time.
class RegionReader {
public:
    RegionReader(RegionDBase& region, ResourceInput& input) : m_region(region), m_input(input) {}

    /// One step. False once the file has been read, or the input has failed.
    bool Read();

private:
    enum class State { Header, Chunks, Done };

    void ReadHeader();
    void ReadChunk();
    void ReadPackage();
    void ReadCellGroupNames();
    void ReadActors();
    /// One of the file's own symbols, as opposed to those that come with the resource.
    String ReadRegionSymbol();

    RegionDBase& m_region;
    ResourceInput& m_input;
    State m_state = State::Header;
};

}  // namespace qelScene
