/*
 * Loads damaged copies of one effect resource and checks that each gives either no effect or one
 * that can be played and drawn. FullEffect writes the sound resource, and LoadBytes reads a
 * changed copy of its bytes against the symbols of the original. One case cuts the bytes at each
 * shorter length, the other inverts one byte at a time.
 */
#include "tests/game/effects/GameEffectTest.h"
#include "tests/support/files/MemoryInput.h"

namespace game {
namespace {

using DamagedEffectTest = GameEffectTest;

/// An effect that uses a little of everything that reads counts and names.
support::ChunkWriter FullEffect()
{
    return support::WriteEffect(Roomy()
                                    .Int("effect.NumInstances", 2)
                                    .Bool("effect.EmitStart", true)
                                    .Int("effect.EmitStart.TInitEmissions", 5)
                                    .Bool("effect.EmitInterval", true)
                                    .Floats("effect.EmitInterval.TEmitInterval", {0.05f, 0.1f})
                                    .Bool("effect.SphereEmitter", true)
                                    .Float("effect.SphereEmitter.TSphereRadius", 3)
                                    .Bool("effect.BeamEmitter", true)
                                    .Floats("effect.BeamEmitter.TBeamEndPoint", {50, 0, 0})
                                    .Bool("effect.BeamDraw", true)
                                    .Name("effect.BeamDraw.TBeamSprite", "ray*1-3")
                                    .Int("effect.BeamDraw.TBeamAnim", 3)
                                    .Bool("effect.StopAtTime", true)
                                    .Float("effect.StopAtTime.TStopTime", 0.3f));
}

// Only the bytes are damaged, since the symbols still come from the whole resource. The index
// gives each load a name of its own, such as damaged7.
RefPtr<RefCounted> LoadBytes(const support::ChunkWriter& whole, support::Bytes bytes, int index)
{
    support::MemoryInput input(std::move(bytes), whole.GetSymbols());
    return EffectManager::Get().Load(input, Symbol(("damaged" + std::to_string(index)).c_str()));
}

TEST_F(DamagedEffectTest, ACutResourceLoadsAsNoEffect)
{
    const support::ChunkWriter whole = FullEffect();
    const support::Bytes& bytes = whole.GetBytes();
    // Runs from no bytes at all to one short of the whole. The uncut load after the loop shows
    // that the nulls come from the cuts and not from a resource that could never load.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const support::Bytes cut(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(LoadBytes(whole, cut, length), nullptr) << length << " bytes";
    }
    EXPECT_NE(LoadBytes(whole, bytes, -1), nullptr);
}

TEST_F(DamagedEffectTest, AFlippedByteLoadsAsNoEffectOrOneThatRuns)
{
    const support::ChunkWriter whole = FullEffect();
    for (size_t index = 0; index < whole.GetBytes().size(); ++index) {
        // Starts from a fresh copy each time, so exactly one byte is wrong. Inverting all its bits
        // makes a large change: 0x03 becomes 0xfc.
        support::Bytes flipped = whole.GetBytes();
        flipped[index] ^= 0xFF;
        const RefPtr<RefCounted> loaded = LoadBytes(whole, flipped, index);
        if (EffectType* type = EffectType::Cast(static_cast<EffectTypeBase*>(loaded.Get()))) {
            const RefPtr<GameEffectInst> instance = Play(*type);
            // Half a second goes past the stop time of 0.3 s and several emission intervals as
            // written, so the damaged values are put to use. Nothing is expected of the result
            // beyond running and drawing to the end.
            Advance(*instance, 0.5f);
            instance->Draw();
        }
    }
}

}  // namespace
}  // namespace game
