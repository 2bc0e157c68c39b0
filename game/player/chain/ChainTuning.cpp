/*
 * Copies the whip and rail values out of the player's raw tune data by fixed byte offset. Both
 * readers fetch the block through the creature's class data and check its size before each direct
 * copy, so a missing creature or a short block gives zeros instead of a failure. Nothing is
 * cached: each call reads the block again.
 */
#include "game/player/chain/ChainTuning.h"

#include "core/memory/Ptr32.h"
#include "files/tuning/TuningData.h"
#include "scene/Creature.h"

#include <cstring>

namespace game {
namespace {

/// Where the chain's values lie in the player's tune data. The whip table is a fixed-up pointer
/// with its row count after it; the rail values follow.
constexpr uint32_t kGravityOffset = 0x564;
constexpr uint32_t kWhipTableOffset = 0xa00;
constexpr uint32_t kWhipCountOffset = 0xa04;
constexpr uint32_t kRailOffset = 0xa10;

// Mirrors the stored row byte for byte, so a field added or moved here shifts what is read; row 2
// starts at byte 48.
struct WhipRow {
    float x, y, z;
    float sideAmount;
    float peakFraction;
    float angle;
};
static_assert(sizeof(WhipRow) == 24);

struct RailRecord {
    float entrySpeed;
    float minSpeed;
    float topSpeed;
    float uphillFactor;
    float downhillFactor;
    float exitFactor;
    float jumpSpeed;
    float jumpHeight;
};

template <class T>
bool ReadAt(const TuningData& data, uint32_t offset, T& value)
{
    // A value that ends exactly at the block's end still fits. On failure `value` is left
    // untouched, so the caller's default stands.
    if (offset + sizeof(T) > data.GetBlockSize()) {
        return false;
    }
    std::memcpy(&value, static_cast<const uint8_t*>(data.GetBlock()) + offset, sizeof(T));
    return true;
}

const TuningData* DataOf(const Creature* player)
{
    return player ? player->GetClassData() : nullptr;
}

}  // namespace

WhipVariant ReadWhipVariant(const Creature* player, int32_t index)
{
    const TuningData* data = DataOf(player);
    uint32_t word = 0;
    int32_t count = 0;
    // The count is tested while still signed, as -1 would turn into 4294967295 in the cast below.
    if (!data || !ReadAt(*data, kWhipTableOffset, word) ||
        !ReadAt(*data, kWhipCountOffset, count) || count <= 0) {
        return {};
    }
    const auto table = Ptr32<const WhipRow>::FromWord(word);
    const std::span<const WhipRow> rows = data->GetArray(table, static_cast<uint32_t>(count));
    if (rows.empty()) {
        return {};
    }
    // With three rows, index 2 gives the last one, while 3 and -1 both give row 0. The sign is
    // tested before the cast to an unsigned size.
    const WhipRow& row = rows[index >= 0 && static_cast<size_t>(index) < rows.size() ? index : 0];
    return {{row.x, row.y, row.z, 0}, row.sideAmount, row.peakFraction, row.angle};
}

HeroRailTuning ReadRailTuning(const Creature* player)
{
    const TuningData* data = DataOf(player);
    HeroRailTuning tuning;
    RailRecord rail{};
    if (!data) {
        return tuning;
    }
    ReadAt(*data, kGravityOffset, tuning.gravity);
    // The eight rail floats are taken all or none: the block must reach 0xa10 + 32 = 0xa30.
    // Gravity lies earlier and is read separately, so a shorter block can still supply it.
    if (ReadAt(*data, kRailOffset, rail)) {
        tuning.entrySpeed = rail.entrySpeed;
        tuning.minSpeed = rail.minSpeed;
        tuning.topSpeed = rail.topSpeed;
        tuning.uphillFactor = rail.uphillFactor;
        tuning.downhillFactor = rail.downhillFactor;
        tuning.exitFactor = rail.exitFactor;
        tuning.jumpSpeed = rail.jumpSpeed;
        tuning.jumpHeight = rail.jumpHeight;
    }
    return tuning;
}

}  // namespace game
