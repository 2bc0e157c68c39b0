/*
 * Checks the sorted end lists and pair lists of the broad phase against a slow model that does the
 * same work on vectors and deques. The model copies the real lists once, then both get the same
 * boxes in the same order. After each move the test compares the order of the ends on each axis,
 * the order of each body's pairs, and which pool record holds which pair. Order matters as well as
 * content, so the model has to repeat each swap, insertion and release in the sequence the real
 * code uses.
 */
#include "collision/ExtentsLists.h"

#include "tests/support/collision/StageBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace qelScene {
namespace {

using namespace support;

/// The broad phase as plain sequences: each end passes its neighbours one swap at a time, and
/// each pair is put at the front of both bodies' lists.
class SlideModel {
public:
    struct End {
        int box;
        bool isMaximum;
        bool operator==(const End&) const = default;
        // Found by the test library through the argument's type, so a failed comparison shows the
        // maximum of box 3 as "3+" and its minimum as "3-".
        friend void PrintTo(const End& end, std::ostream* out)
        {
            *out << end.box << (end.isMaximum ? "+" : "-");
        }
    };

    /// Takes the lists and pairs as `extents` has them now.
    SlideModel(const ExtentsLists& extents, const std::vector<Collideable*>& bodies)
        : m_bodies(bodies), m_boxes(bodies.size()), m_pairs(bodies.size())
    {
        std::map<const Collideable*, int> indices;
        for (size_t i = 0; i < bodies.size(); ++i) {
            indices[bodies[i]] = static_cast<int>(i);
        }
        for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
            m_lists[axis] = ReadList(extents, axis, indices);
            // Each list closes with an end that has no box, which is what stops the walk. The
            // coordinates have to be copied too, since the model's first slides compare against
            // boxes that have not been moved yet.
            for (const ExtentsEnd* end = extents.GetFirstEnd(axis); end->box; end = end->next) {
                Rectangle& box = m_boxes[indices.at(end->box->body)];
                (end->isMaximum ? box.max : box.min)[axis] = end->coordinate;
            }
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            m_pairs[i] = ReadPairs(*bodies[i], indices);
            for (const int other : m_pairs[i]) {
                // Numbers the existing records in the order they are read. Which address belongs
                // to a number is learnt later, when `IsWhereExpected` first meets it.
                m_recordIds[{static_cast<int>(i), other}] = m_recordCount++;
            }
        }
    }

    /// The pool hands out the record last freed first, so a record that the model made from a
    /// freed one must lie where that one did.
    bool IsWhereExpected(int body, int other, const PairRecord* record)
    {
        // The first sight of a number stores the record's address and passes; later sights must
        // find the same address. The pair has to exist in the model, or `at` throws, so the pair
        // lists are compared before this is called.
        return m_addresses.try_emplace(m_recordIds.at({body, other}), record).first->second ==
               record;
    }

    static std::vector<End> ReadList(const ExtentsLists& extents, int axis,
                                     const std::map<const Collideable*, int>& indices)
    {
        std::vector<End> list;
        for (const ExtentsEnd* end = extents.GetFirstEnd(axis); end->box; end = end->next) {
            list.push_back({indices.at(end->box->body), end->isMaximum});
        }
        return list;
    }

    static std::deque<int> ReadPairs(const Collideable& body,
                                     const std::map<const Collideable*, int>& indices)
    {
        std::deque<int> pairs;
        for (const PairRecord* pair = body.GetPairs(); pair; pair = pair->next) {
            pairs.push_back(indices.at(pair->other));
        }
        return pairs;
    }

    /// Finite boxes only.
    void SetBox(int box, const Box3& bounds)
    {
        bool maximumFirst[ExtentsBox::kAxisCount];
        for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
            // Must be read before the old maximum is overwritten. A box going from [0, 2] to [5,
            // 7] sends its maximum ahead and one going back sends its minimum, so that neither end
            // has to pass the other end of its own box.
            maximumFirst[axis] = bounds.max[axis] > m_boxes[box].max[axis];
            m_boxes[box].min[axis] = bounds.min[axis];
            m_boxes[box].max[axis] = std::max(bounds.min[axis], bounds.max[axis]);
        }
        // Starts only after the new bounds are stored for all axes, because `Overlap` looks at all
        // of them while one axis slides. With stale bounds on another axis, pairs would be added
        // and dropped at other moments, which changes list order and record reuse.
        for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
            Slide(axis, {box, maximumFirst[axis]});
            Slide(axis, {box, !maximumFirst[axis]});
        }
    }

    const std::vector<End>& GetList(int axis) const { return m_lists[axis]; }
    const std::deque<int>& GetPairs(int box) const { return m_pairs[box]; }

private:
    struct Rectangle {
        float min[ExtentsBox::kAxisCount];
        float max[ExtentsBox::kAxisCount];
    };

    float Coordinate(int axis, const End& end) const
    {
        return end.isMaximum ? m_boxes[end.box].max[axis] : m_boxes[end.box].min[axis];
    }

    void Slide(int axis, const End& mover)
    {
        std::vector<End>& list = m_lists[axis];
        size_t at = std::find(list.begin(), list.end(), mover) - list.begin();
        const float coordinate = Coordinate(axis, mover);
        // Strictly less, so an end stops behind a neighbour with the same coordinate. The order of
        // equal ends thus depends on where the mover came from, and the real lists must agree on
        // it.
        for (; at > 0 && coordinate < Coordinate(axis, list[at - 1]); --at) {
            Pass(mover, list[at - 1], /*towardsTail=*/false);
            std::swap(list[at], list[at - 1]);
        }
        for (; at + 1 < list.size() && coordinate > Coordinate(axis, list[at + 1]); ++at) {
            Pass(mover, list[at + 1], /*towardsTail=*/true);
            std::swap(list[at], list[at + 1]);
        }
    }

    void Pass(const End& mover, const End& passed, bool towardsTail)
    {
        // Two minima or two maxima changing places does not alter whether their boxes overlap.
        if (mover.isMaximum == passed.isMaximum) {
            return;
        }
        // A maximum going towards the head past a minimum, or a minimum going towards the tail
        // past a maximum, parts the two boxes. The other two cases bring them together: with [0,
        // 2] and [3, 5], moving the first maximum to 4 passes the minimum at 3 towards the tail,
        // and the pair is added if the other axes overlap as well.
        if (mover.isMaximum != towardsTail) {
            RemovePair(mover.box, passed.box);
        } else if (Overlap(mover.box, passed.box) && CanMeet(mover.box, passed.box) &&
                   !Has(mover.box, passed.box)) {
            m_pairs[mover.box].push_front(passed.box);
            m_pairs[passed.box].push_front(mover.box);
            // The mover's record is taken first, which decides who gets which freed record.
            AllocateRecord(mover.box, passed.box);
            AllocateRecord(passed.box, mover.box);
        }
    }

    // Touching counts as overlapping here, but a box whose end merely comes level with another's
    // does not pass it in `Slide`, so that move adds no pair.
    bool Overlap(int a, int b) const
    {
        for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
            if (m_boxes[a].max[axis] < m_boxes[b].min[axis] ||
                m_boxes[b].max[axis] < m_boxes[a].min[axis]) {
                return false;
            }
        }
        return true;
    }

    // Bodies of one owner never pair, and one of the two must be dynamic. Their kinds must then
    // share solid or separate, or set an attack against a get-hit: a body that is solid and
    // get-hit meets solids and attacks, but not one that is get-hit alone.
    bool CanMeet(int a, int b) const
    {
        Collideable& bodyA = *m_bodies[a];
        Collideable& bodyB = *m_bodies[b];
        const uint32_t kindsA = bodyA.GetModel().GetKinds();
        const uint32_t kindsB = bodyB.GetModel().GetKinds();
        const bool bothSolid = kindsA & kindsB & GeometryKind::kSolid;
        const bool bothSeparate = kindsA & kindsB & GeometryKind::kSeparate;
        const bool hitPair =
            ((kindsA & GeometryKind::kAttack) && (kindsB & GeometryKind::kGetHit)) ||
            ((kindsB & GeometryKind::kAttack) && (kindsA & GeometryKind::kGetHit));
        return bodyA.GetOwner() != bodyB.GetOwner() && (bodyA.AsDynamic() || bodyB.AsDynamic()) &&
               (bothSolid || bothSeparate || hitPair);
    }

    // One side is enough, as pairs are added to and erased from both lists together.
    bool Has(int a, int b) const { return std::ranges::count(m_pairs[a], b) > 0; }

    void AllocateRecord(int body, int other)
    {
        // Takes a new number unless a freed one is waiting; the one freed last goes out first.
        int id = m_recordCount;
        if (m_freeIds.empty()) {
            ++m_recordCount;
        } else {
            id = m_freeIds.back();
            m_freeIds.pop_back();
        }
        m_recordIds[{body, other}] = id;
    }

    void RemovePair(int a, int b)
    {
        if (!Has(a, b)) {
            return;
        }
        // The other body's record is freed first and the mover's last, so the mover's is on top.
        // If they were 8 and 7, the next pair gives 7 to its mover and 8 to the body passed.
        for (const auto& key : {std::pair{b, a}, std::pair{a, b}}) {
            m_freeIds.push_back(m_recordIds.at(key));
            m_recordIds.erase(key);
        }
        std::erase(m_pairs[a], b);
        std::erase(m_pairs[b], a);
    }

    std::vector<Collideable*> m_bodies;
    std::vector<Rectangle> m_boxes;
    std::array<std::vector<End>, ExtentsBox::kAxisCount> m_lists;
    std::vector<std::deque<int>> m_pairs;
    std::map<std::pair<int, int>, int> m_recordIds;
    std::vector<int> m_freeIds;
    int m_recordCount = 0;
    std::map<int, const PairRecord*> m_addresses;
};

TEST(ExtentsLists, MovesEndsAndPairsAsPassingOneEndAtATimeDoes)
{
    CollisionFixture collision;
    ExtentsLists& extents = CollisionSystem::Get().GetExtents();
    constexpr uint32_t kKinds[] = {GeometryKind::kSolid, GeometryKind::kAttack,
                                   GeometryKind::kGetHit, GeometryKind::kSeparate,
                                   GeometryKind::kSolid | GeometryKind::kGetHit};
    std::deque<StageBody> stage;
    for (int i = 0; i < 30; ++i) {
        const uint32_t kinds = kKinds[i % std::size(kKinds)];
        // Every fourth body is static while the kinds repeat every five, so twenty bodies already
        // cover each kind both as static and as dynamic.
        if (i % 4 == 3) {
            stage.emplace_back(CollisionShape().AddSphere({.radius = 1, .kinds = kinds}),
                               CollideableMode::Static, MatrixTranslation({i * 1.0f, 0, 0}));
        } else {
            stage.emplace_back(Vec4{i * 1.0f, 0, 0}, 1, kinds);
        }
    }
    std::vector<Collideable*> bodies;
    std::map<const Collideable*, int> indices;
    for (const ExtentsEnd* end = extents.GetFirstEnd(0); end->box; end = end->next) {
        // A body's second end finds its index already taken, so each body is listed once, in the
        // order of the first ends on axis 0.
        if (indices.try_emplace(end->box->body, static_cast<int>(bodies.size())).second) {
            bodies.push_back(end->box->body);
        }
    }
    ASSERT_GT(bodies.size(), stage.size());  // the system's probe clone is there too

    // Copied once all bodies exist and before the first move; from here on, a box set on one side
    // only would make the two drift apart.
    SlideModel model(extents, bodies);
    std::mt19937 random(7);
    // Few distinct coordinates, so that many ends are equal; now and then a long way.
    std::uniform_int_distribution<int> near(0, 12);
    std::uniform_int_distribution<int> far(-400, 400);
    for (int move = 0; move < 4000; ++move) {
        const int moved = static_cast<int>(random() % bodies.size());
        const bool isFar = move % 5 == 0;
        const auto pick = [&] { return static_cast<float>(isFar ? far(random) : near(random)); };
        const Vec4 corner = {pick(), pick(), 0};
        // Whole-number division gives sizes from 0 to 4, so some boxes have no extent at all and
        // their two ends are equal.
        const Vec4 size = {static_cast<float>(near(random) / 3),
                           static_cast<float>(near(random) / 3), 0};
        const Box3 box = {corner, corner + size};
        extents.SetBox(*bodies[moved], box);
        model.SetBox(moved, box);

        for (int axis = 0; axis < ExtentsBox::kAxisCount; ++axis) {
            // Stops at the first difference, since every later move would build on lists that no
            // longer match.
            ASSERT_EQ(SlideModel::ReadList(extents, axis, indices), model.GetList(axis))
                << "move " << move << ", axis " << axis;
        }
        for (size_t i = 0; i < bodies.size(); ++i) {
            ASSERT_EQ(SlideModel::ReadPairs(*bodies[i], indices), model.GetPairs(i))
                << "move " << move << ", body " << i;
            for (const PairRecord* pair = bodies[i]->GetPairs(); pair; pair = pair->next) {
                ASSERT_TRUE(
                    model.IsWhereExpected(static_cast<int>(i), indices.at(pair->other), pair))
                    << "move " << move << ", body " << i;
            }
        }
    }
}

}  // namespace
}  // namespace qelScene
