#pragma once

#include "game/bindings/player/PlayerScriptRows.h"
#include "game/bindings/values/EffectDescriptor.h"
#include "scene/script/BaseCreatureScript.h"
#include "script/binding/Descriptor.h"

namespace game {

struct Hero : BaseCreatureScript {
    using BaseCreatureScript::BaseCreatureScript;
};

/// A script type made of the rows alone.
class HeroDescriptor final : public ObjectDescriptor<Hero, BaseCreatureScript> {
public:
    HeroDescriptor() : ObjectDescriptor("Hero", "creatures") {}

private:
    void Describe(Binder& bind) const override
    {
        DescribePlayerScriptTargetInfo(bind);
        DescribePlayerScriptEvents(bind);
        DescribePlayerScriptMembers(bind);
    }
};

/// With the effect type, which one of its members holds.
inline constexpr DescriptorFactory kHeroTypes[] = {MakeDescriptor<EffectDescriptor>,
                                                   MakeDescriptor<HeroDescriptor>};

}  // namespace game
