/*
 * Joins triangles into strips greedily. A map from directed edges to triangles finds the neighbour
 * across an edge; Follow walks from one triangle as long as free neighbours turn up, and Run keeps
 * the longest walk from each free start. Trial walks and finished strips share the same taken
 * marks, so a trial must clear its own.
 */
#include "tests/support/render/Strips.h"

#include <map>

namespace support {
namespace {

/// Starts a strip at each triangle that is still free, in whichever direction it gets furthest.
class Stripper {
public:
    explicit Stripper(std::span<const Mesh::Triangle> triangles)
        : m_triangles(triangles), m_taken(triangles.size())
    {
        for (size_t i = 0; i < triangles.size(); ++i) {
            const auto [a, b, c] = triangles[i];
            // Keyed by direction, so two triangles of the same winding that share an edge get
            // separate entries. If the same directed edge comes twice, the later triangle replaces
            // the earlier.
            m_edges[{a, b}] = {i, c};
            m_edges[{b, c}] = {i, a};
            m_edges[{c, a}] = {i, b};
        }
    }

    std::vector<StripTriangle> Run()
    {
        std::vector<StripTriangle> result;
        for (size_t start = 0; start < m_triangles.size(); ++start) {
            if (!m_taken[start]) {
                for (const Step& step : FindLongestStrip(start)) {
                    m_taken[step.triangle] = true;
                    result.push_back(step.placed);
                }
            }
        }
        return result;
    }

private:
    struct Step {
        size_t triangle;
        StripTriangle placed;
    };

    struct EdgeOwner {
        size_t triangle;
        uint32_t thirdCorner;
    };

    std::vector<Step> FindLongestStrip(size_t start)
    {
        const auto [a, b, c] = m_triangles[start];
        std::vector<Step> best;
        // The three rotations keep the winding but leave by different edges. On equal length the
        // first wins.
        for (const Mesh::Triangle corners : {Mesh::Triangle{a, b, c}, {b, c, a}, {c, a, b}}) {
            if (std::vector<Step> strip = Follow({start, {corners, false}});
                strip.size() > best.size()) {
                best = std::move(strip);
            }
        }
        return best;
    }

    std::vector<Step> Follow(Step step)
    {
        std::vector<Step> strip;
        while (!m_taken[step.triangle]) {
            m_taken[step.triangle] = true;
            strip.push_back(step);

            // The neighbour has the shared edge the other way round.
            const auto [a, b, c] = step.placed.corners;
            // From {0, 1, 2} the strip leaves by edge 1-2, which the neighbour holds as (2, 1). If
            // its third corner is 3, it is placed as {1, 2, 3}, reversed. Its own winding is then
            // 2, 1, 3, so the next lookup is (2, 3), without the swap.
            const auto next =
                m_edges.find(step.placed.reversed ? std::pair(b, c) : std::pair(c, b));
            // Without a neighbour the step stays on the triangle just marked, and that ends the
            // loop.
            if (next != m_edges.end()) {
                step = {next->second.triangle,
                        {{b, c, next->second.thirdCorner}, !step.placed.reversed}};
            }
        }
        // Frees the trial's triangles for the other rotations; Run marks the winner for good.
        for (const Step& tried : strip) {
            m_taken[tried.triangle] = false;
        }
        return strip;
    }

    std::span<const Mesh::Triangle> m_triangles;
    std::vector<bool> m_taken;
    std::map<std::pair<uint32_t, uint32_t>, EdgeOwner> m_edges;
};

}  // namespace

std::vector<StripTriangle> MakeStrips(std::span<const Mesh::Triangle> triangles)
{
    return Stripper(triangles).Run();
}

}  // namespace support
