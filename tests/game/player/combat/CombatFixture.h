#pragma once

#include "game/app/state/GlobalScripts.h"
#include "game/creatures/HitInfo.h"
#include "game/ui/Render2D.h"
#include "script/BaseScriptRecords.h"
#include "tests/game/player/movement/HeroFixture.h"

namespace game {

/// The hero on its floor, with the player's global script, which holds its health and lives.
class CombatFixture : public HeroFixture {
protected:
    using Globals = BasePlayerGlobalScript;

    CombatFixture()
    {
        scene.scripts.Package(kGlobalPackage);
        scene.scripts.Class("playerglobalscript", "baseplayerglobalscript");
        scene.scripts.Package(support::ScriptAssembler::kDefaultPackage);
        scene.scripts.Load();
        CreateGlobalScripts();
    }
    ~CombatFixture() override
    {
        SetPendingHitPush(nullptr);
        Render2D::StopFullColorAnim();
        DestroyGlobalScripts();
    }

    static const Globals& GlobalsOf() { return *GetPlayerGlobals(); }
    static void SetHealth(float health, float maxHealth, int32_t lives)
    {
        Globals::s_health.Set(GlobalsOf(), health);
        Globals::s_maxHealth.Set(GlobalsOf(), maxHealth);
        Globals::s_lives.Set(GlobalsOf(), lives);
    }
    static float Health() { return Globals::s_health.Get(GlobalsOf()); }
    static int32_t Lives() { return Globals::s_lives.Get(GlobalsOf()); }

    struct Hit {
        Creature* source = nullptr;
        int32_t code = 0;
        float damage = 1;
        int32_t reaction = 0;
        float cooldown = 0;
        Vec4 push;
    };
    /// A hit as an attacker's script would fill it in.
    static HitInfo MakeHit(const Hit& values)
    {
        HitInfo hit;
        EXPECT_TRUE(HitRecord::IsDeclared());
        hit.m_hitData = new (AllocKind::Misc) ScriptValueBox(HitRecord::GetDecl());
        const HitRecord record = hit.GetRecord();
        record[HitRecord::source] = values.source;
        record[HitRecord::code] = values.code;
        record[HitRecord::damage] = values.damage;
        record[HitRecord::reaction] = values.reaction;
        record[HitRecord::cooldown] = values.cooldown;
        record[HitRecord::push] = values.push;
        return hit;
    }

    /// A creature of no script, to stand for attackers and targets.
    Creature& BirthThing(const Vec4& position, Model* model = nullptr)
    {
        if (!m_thingClass) {
            scene.AddClass("thing", {});
            m_thingClass = true;
        }
        return scene.Birth("thing", {.position = position, .model = model});
    }

    /// Whole frames of the hero, as the creature machinery runs them.
    static void Frames(Player& player, int count, float dt = 1.0f / 60)
    {
        for (int i = 0; i < count; ++i) {
            player.Update(dt);
            player.PostUpdate(dt);
        }
    }

private:
    bool m_thingClass = false;
};

}  // namespace game
