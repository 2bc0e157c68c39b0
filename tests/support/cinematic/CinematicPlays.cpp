/*
 * Loads a cinematic from memory, then creates and starts a player on it, holding references to
 * both.
 */
#include "tests/support/cinematic/CinematicPlays.h"

#include "cinematic/CinematicManager.h"
#include "cinematic/CinematicPlayer.h"
#include "tests/support/files/MemoryInput.h"

#include <gtest/gtest.h>

#include <string>

namespace support {

CinematicPlayer& CinematicPlays::Play(const CinematicWriter& cinematic)
{
    MemoryInput input(cinematic.Payload());
    // Each call holds two objects, so the names run scene0, scene2, scene4, and start over after
    // `Clear`.
    const std::string name = "scene" + std::to_string(m_held.size());
    RefCounted* data =
        m_held.emplace_back(CinematicManager::Get().Load(input, Symbol(name.c_str())));
    EXPECT_NE(data, nullptr);
    const auto player =
        MakeRef<CinematicPlayer>(AllocKind::Cinematic, static_cast<CinematicData&>(*data));
    m_held.emplace_back(player);
    EXPECT_TRUE(player->Start());
    return *player;
}

}  // namespace support
