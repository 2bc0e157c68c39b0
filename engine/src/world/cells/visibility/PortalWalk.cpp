/*
 * Walks depth first from the start cells, narrowing the screen region and the mask at each portal
 * until one of them is empty. Enter and PassThrough call each other, and Record gathers the
 * result. A cell's on-path mark stops the walk from going in circles, and comes off on the way
 * back so that other paths can reach the cell.
 */
#include "world/cells/visibility/PortalWalk.h"

#include "world/cells/Cell.h"

namespace qelScene {
namespace {

bool LeadsOn(const Portal& portal)
{
    return portal.IsOpen() && portal.GetDestination() && !portal.GetDestination()->IsOnPath();
}

}  // namespace

std::span<const PortalWalk::Visit> PortalWalk::Run(std::span<Cell* const> startCells,
                                                   const Camera* camera, int32_t frame)
{
    m_projector.SetCamera(camera);
    m_frame = frame;
    m_visits.Clear();
    // All are marked before the first is entered: each gets the whole screen anyway, so reaching
    // one through another would add nothing.
    for (Cell* cell : startCells) {
        cell->SetOnPath(true);
    }
    for (Cell* cell : startCells) {
        Enter(*cell, ScreenRegion(true), UINT32_MAX);
    }
    for (Cell* cell : startCells) {
        cell->SetOnPath(false);
    }
    return m_visits;
}

void PortalWalk::Enter(Cell& cell, const ScreenRegion& region, uint32_t mask)
{
    Record(cell, region);

    // What lies behind an opening shows in all of this region, so no other way to it can add any.
    const uint32_t first = m_openings.GetCount();
    for (Portal* portal : cell.GetPortals()) {
        if (portal->GetPoints().empty() && LeadsOn(*portal)) {
            m_openings.PushBack(portal);
        }
    }
    const uint32_t last = m_openings.GetCount();
    // The marks wait until the list is complete, so two openings to one cell, whose masks may
    // differ, are both walked.
    for (uint32_t i = first; i < last; ++i) {
        m_openings[i]->GetDestination()->SetOnPath(true);
    }
    // Goes by index, since deeper calls push onto the same list and may move its memory.
    for (uint32_t i = first; i < last; ++i) {
        PassThrough(*m_openings[i], region, mask);
    }

    for (Portal* portal : cell.GetPortals()) {
        if (LeadsOn(*portal)) {
            portal->GetDestination()->SetOnPath(true);
            PassThrough(*portal, region, mask);
            portal->GetDestination()->SetOnPath(false);
        }
    }

    for (uint32_t i = first; i < last; ++i) {
        m_openings[i]->GetDestination()->SetOnPath(false);
    }
    m_openings.Truncate(first);
}

void PortalWalk::PassThrough(Portal& portal, ScreenRegion region, uint32_t mask)
{
    // Bits only drop out: a mask of 6 through a portal of 3 leaves 2, and a portal of 1 after that
    // ends the path.
    mask &= portal.GetMask();
    if (mask == 0) {
        return;
    }
    region.Intersect(portal.GetScreenRegion(m_projector, m_frame));
    if (region.IsVisible()) {
        portal.MarkSeen();
        Enter(*portal.GetDestination(), region, mask);
    }
}

void PortalWalk::Record(Cell& cell, const ScreenRegion& region)
{
    if (Visit* visit = std::ranges::find(m_visits, &cell, &Visit::cell); visit != m_visits.end()) {
        visit->region.Union(region);
    } else {
        m_visits.PushBack({&cell, region});
    }
}

}  // namespace qelScene
