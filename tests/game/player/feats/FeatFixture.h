/*
 * Gives feat tests a hero born from packed tune data, with a body that collides. The constructor
 * registers the feat behaviors; a test then calls BirthSolidHero before HasCollision, which reads
 * through the hero that the birth sets.
 */
#pragma once

#include "collision/CollisionOwner.h"
#include "tests/game/player/movement/HeroFixture.h"
#include "tests/support/world/CookedModelWriter.h"

namespace game {

/// The hero with its movement and its feats, with a body that collides.
class FeatFixture : public HeroFixture {
protected:
    FeatFixture() { RegisterPlayerFeatBehaviors(); }

    Player& BirthSolidHero(const HeroTune& tune = {})
    {
        support::TuningWriter writer;
        writer.Block().Raw(tune.bytes.data(), tune.bytes.size());
        scene.Load(TuningDataLoader::kTag, "hero", writer.GetPayload());
        scene.AddModel("hero_body",
                       {.render = support::MakeCube(),
                        .collision = support::CollisionShape().AddWall({-5, 0, 0}, {5, 0, 0}, 10)});
        // Tune and model are loaded before the class that names them, and the birth asks for that
        // class by name.
        scene.AddClass(
            "hero",
            {.parts = {{"hero_body"}}, .propertyName = "hero", .behavior = Player::kBehaviorName});
        hero = &scene.Birth("hero", {.position = {0, 0, 0, 1}});
        return *GetPlayer();
    }

    bool HasCollision() const { return hero->GetCollisionOwner()->GetFirstCollideable(); }
};

}  // namespace game
