#include "game/effects/particle/ModelModules.h"

#include "core/math/Mat44.h"
#include "core/math/Quat.h"
#include "files/streams/ResourceLookup.h"
#include "game/effects/EffectRandom.h"
#include "game/effects/GameEffectEmitter.h"
#include "game/effects/PackedColour.h"
#include "game/effects/particle/EffectLevel.h"
#include "game/effects/particle/GameParticle.h"
#include "game/effects/particle/MotionModules.h"
#include "render/RenderDevice.h"
#include "render/model/RenderObject.h"
#include "world/models/Model.h"
#include "world/models/ModelManager.h"

#include <string_view>

namespace game::particlelevel {
namespace {

/// Model parts come in two groups; a colour goes to every part.
constexpr int kPartGroups = 2;

RenderObject* CreateRenderObject(const RenderModel* model)
{
    return model && RenderDevice::Exists() ? RenderDevice::Get().CreateRenderObject(model)
                                           : nullptr;
}

void SetObjectColour(RenderObject* object, const Vec4& colour)
{
    if (!object) {
        return;
    }
    for (int group = 0; group < kPartGroups; ++group) {
        object->SetColour(RenderObject::kAllTracks, group, colour.w, colour.x, colour.y, colour.z);
    }
}

/// The time from `birthTime` to the particle's death, or 0 without a `Lifetime`.
float GetLifeLeft(const ParticleContext& context, float birthTime)
{
    if (!context.Has(ParticleModuleId::Lifetime)) {
        return 0;
    }
    return context.DataOf<Lifetime>().deathTime - birthTime;
}

}  // namespace

void LineDraw::Draw(const ParticleContext& context, const Vec4& position) const
{
    const Vec4& previous = context.DataOf<LineDraw>().previousPosition;
    // Cleared at birth, it is no place until the particle's first move.
    if (!RenderDevice::Exists() || previous.w == 0) {
        return;
    }
    const Vec4 from = AsPoint(position - context.particle->GetPosition() + previous);
    const uint32_t packed = PackColour(colour);
    const LineVertex line[] = {{from.x, from.y, from.z, packed},
                               {position.x, position.y, position.z, packed}};
    RenderDevice::Get().DrawLines(line, 1, Material::kAlphaBlend);
}

void ModelDraw::ResolveResources()
{
    ParseModelList(models, modelNames);
}

void ModelDraw::Birth(const ParticleContext& context) const
{
    ModelDrawData& data = context.DataOf<ModelDraw>();
    data.model = nullptr;
    data.object = nullptr;
    if (!models.IsEmpty()) {
        const ModelEntry& entry = models[RandomIndex(models.GetCount())];
        data.model = entry.model;
        if (entry.model && entry.renderModel) {
            data.object = CreateRenderObject(entry.renderModel);
        }
    }
    data.angle = RandomInRange(initialRotation);
    data.scale = scaleRatio * RandomInRange(initialScale);
    data.scaled = data.scale.x != 1 || data.scale.y != 1 || data.scale.z != 1;
    data.spinAxis = kAxisZ;
}

void ModelDraw::GrowBounds(const ParticleContext& context) const
{
    const ModelDrawData& data = context.DataOf<ModelDraw>();
    Vec4 centre;
    float radius = 0;
    if (!HasAutomaticBounds(context) || !data.model || !data.model->GetBounds(centre, radius)) {
        return;
    }
    centre += AsDirection(context.particle->GetPosition());
    radius *= std::max({data.scale.x, data.scale.y, data.scale.z});
    float& extent = context.state->m_boundExtentSq;
    extent =
        std::max(extent, DistanceSquared(context.state->m_boundCentre, centre) + radius * radius);
}

void ModelDraw::Draw(const ParticleContext& context, const Vec4& position) const
{
    const ModelDrawData& data = context.DataOf<ModelDraw>();
    if (!data.object) {
        return;
    }
    Mat44 matrix;
    if (useEffectRotation) {
        matrix = context.emitter->GetTransform();
        if (data.scaled) {
            MatrixScale(matrix, data.scale);
        }
    } else {
        matrix = MatrixScaling(data.scale);
    }
    if (data.angle != 0) {
        const float sin = std::sin(data.angle);
        const float cos = std::cos(data.angle);
        switch (context.Get<ModelSpin>().axis) {
        case ModelSpin::kSpinX:
            MatrixRotateXSinCos(matrix, sin, cos);
            break;
        case ModelSpin::kSpinY:
            MatrixRotateYSinCos(matrix, sin, cos);
            break;
        case ModelSpin::kSpinRandom:
            matrix = AxisAngleToMatrix(data.spinAxis, data.angle) * matrix;
            break;
        default:
            MatrixRotateZSinCos(matrix, sin, cos);
            break;
        }
    }
    matrix.SetTranslation(position);
    data.object->Draw(matrix);
}

void ModelDraw::Release(ModelDrawData& data)
{
    if (data.object) {
        std::exchange(data.object, nullptr)->Destroy();
    }
}

void ModelTextureAnimation::Birth(const ParticleContext& context) const
{
    ModelTextureAnimationData& data = context.DataOf<ModelTextureAnimation>();
    data.direction = 0;
    const RenderObject* object = context.DataOf<ModelDraw>().object;
    if (!object || track < 0 || track >= object->GetTextureTrackCount()) {
        return;
    }
    data.frameCount = object->GetTrackFrameCount(track, 0);
    if (data.frameCount > 0) {
        data.rate = RandomInRange(rate);
        data.position = 0;
        data.frame = 0;
        data.direction = 1;
        data.frameCountAsFloat = static_cast<float>(data.frameCount);
    }
}

void ModelTextureAnimation::Advance(const ParticleContext& context, float dt) const
{
    ModelTextureAnimationData& data = context.DataOf<ModelTextureAnimation>();
    RenderObject* object = context.DataOf<ModelDraw>().object;
    if (!object || data.direction == 0) {
        return;
    }
    const float count = data.frameCountAsFloat;
    data.position += data.rate * dt * data.direction;
    if (data.position >= count) {
        if (playOnce) {
            data.direction = 0;
            data.position = count - 1;
        } else if (loop) {
            data.position -= count;
        } else {
            data.direction = -1;
            data.position = 2 * count - data.position - 0.01f;
        }
    } else if (data.position < 0) {
        data.position = -data.position;
        data.direction = 1;
    }
    const int32_t frame = std::clamp(FloatToInt(data.position), 0, data.frameCount - 1);
    if (frame != data.frame) {
        data.frame = frame;
        object->SetTextureFrame(track, frame, 0);
    }
}

void ModelSpin::Birth(const ParticleContext& context, float birthTime) const
{
    ModelDrawData& model = context.DataOf<ModelDraw>();
    switch (axis) {
    case kSpinRandom: {
        const float x = RandomUnit();
        const float y = RandomUnit();
        const float z = RandomUnit();
        model.spinAxis = Normalize({x, y, z, 0});
        break;
    }
    case kSpinX:
        model.spinAxis = kAxisX;
        break;
    case kSpinY:
        model.spinAxis = kAxisY;
        break;
    default:
        model.spinAxis = kAxisZ;
        break;
    }
    model.angle = 0;

    ModelSpinData& spin = context.DataOf<ModelSpin>();
    spin.rate = RandomInRange(initialSpin);
    spin.acceleration = 0;
    if (time[0] == 0 && time[1] == 0) {
        const float life = GetLifeLeft(context, birthTime);
        if (life != 0) {
            spin.acceleration = (RandomInRange(finalSpin) - spin.rate) / life;
        }
        return;
    }
    const float duration = RandomInRange(time);
    const float finalRate = RandomInRange(finalSpin);
    spin.acceleration = duration > 0 ? (finalRate - spin.rate) / duration : 0;
    context.particle->GetEvents().Schedule(kIndex, birthTime + duration);
}

void ModelSpin::OnEvent(const ParticleContext& context) const
{
    context.DataOf<ModelSpin>().acceleration = 0;
}

void ModelSpin::Advance(const ParticleContext& context, float dt) const
{
    ModelSpinData& spin = context.DataOf<ModelSpin>();
    spin.rate += spin.acceleration * dt;
    context.DataOf<ModelDraw>().angle += spin.rate * dt;
}

void ModelScale::Birth(const ParticleContext& context, float birthTime) const
{
    ModelDrawData& model = context.DataOf<ModelDraw>();
    const float start = RandomInRange(initialScale);
    model.scale = {start, start, start, 0};
    model.scaled = true;

    Vec4& rate = context.DataOf<ModelScale>().rate;
    rate = g_vecZero;
    if (time[0] == 0 && time[1] == 0) {
        const float life = GetLifeLeft(context, birthTime);
        if (life != 0) {
            rate = finalRatio * ((RandomInRange(finalScale) - start) / life);
        }
        return;
    }
    const float duration = RandomInRange(time);
    const float end = RandomInRange(finalScale);
    rate = duration > 0 ? finalRatio * ((end - start) / duration) : g_vecZero;
    context.particle->GetEvents().Schedule(kIndex, birthTime + duration);
}

void ModelScale::Advance(const ParticleContext& context, float dt) const
{
    context.DataOf<ModelDraw>().scale += context.DataOf<ModelScale>().rate * dt;
}

void ModelColorChange::Birth(const ParticleContext& context, float birthTime) const
{
    ColourChangeData& change = context.DataOf<ModelColorChange>();
    change.legStart = startColour;
    change.legChange = endColour - startColour;
    change.elapsed = 0;
    SetObjectColour(context.DataOf<ModelDraw>().object, startColour);

    const float wait = RandomInRange(delay);
    change.state = wait == 0 ? ColourChangeData::kForwards : ColourChangeData::kStopped;
    if (time[0] == 0 && time[1] == 0) {
        change.duration = std::max(0.0f, GetLifeLeft(context, birthTime) - wait);
    } else {
        change.duration = RandomInRange(time);
        if (wait == 0) {
            context.particle->GetEvents().Schedule(kIndex, birthTime + change.duration);
        }
    }
    FinishColourChangeSetUp(context, kModuleId, change, birthTime, wait);
}

void FinishColourChangeSetUp(const ParticleContext& context, ParticleModuleId id,
                             ColourChangeData& change, float time, float wait)
{
    constexpr float kShortestChange = 0.0001f;
    if (change.duration > kShortestChange) {
        change.rate = 1 / change.duration;
        if (wait > 0) {
            context.particle->GetEvents().Schedule(IndexOf(id), time + wait);
        }
    } else {
        change.rate = 0;
        change.state = ColourChangeData::kStopped;
    }
}

void ModelColorChange::OnEvent(const ParticleContext& context, float time) const
{
    ColourChangeData& change = context.DataOf<ModelColorChange>();
    if (change.IsInert()) {
        // Legs of no time would turn back for ever at one instant.
        change.state = ColourChangeData::kStopped;
    } else if (change.state == ColourChangeData::kStopped) {
        change.elapsed = 0;
        change.state = ColourChangeData::kForwards;
        if (change.duration > 0) {
            context.particle->GetEvents().Schedule(kIndex, time + change.duration);
        }
    } else if (pingPong) {
        change.legStart = change.state == ColourChangeData::kForwards ? endColour : startColour;
        change.legChange = -change.legChange;
        change.state = -change.state;
        change.elapsed = 0;
        context.particle->GetEvents().Schedule(kIndex, time + change.duration);
    } else {
        change.state = ColourChangeData::kStopped;
    }
}

void ModelColorChange::Apply(const ParticleContext& context) const
{
    const ColourChangeData& change = context.DataOf<ModelColorChange>();
    if (change.state != ColourChangeData::kStopped) {
        SetObjectColour(context.DataOf<ModelDraw>().object, change.GetColour());
    }
}

void ExternalModel::Birth(const ParticleContext& context) const
{
    Model* external = context.state->m_externalModel;
    if (!external || !external->GetRenderModel()) {
        return;
    }
    ModelDrawData& model = context.DataOf<ModelDraw>();
    ModelDraw::Release(model);
    model.model = external;
    model.object = CreateRenderObject(external->GetRenderModel());
}

void ChunkModels::ResolveResources()
{
    constexpr std::string_view kSeparators = ",; \t\n";
    if (modelNames.IsEmpty() || !ModelManager::Exists()) {
        return;
    }
    const std::string_view text(modelNames.CStr(), modelNames.GetLength());
    for (size_t start = 0;;) {
        const size_t end = text.find_first_of(kSeparators, start);
        Symbol name(String(text.substr(start, end - start)));
        models.PushBack(GetResourceByName<Model>(ModelManager::Get(), name));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
}

void ChunkModels::Birth(const ParticleContext& context) const
{
    // An empty list has nothing to give: the particle keeps what it has.
    if (!models.IsEmpty()) {
        context.DataOf<ModelDraw>().model = models[RandomIndex(models.GetCount())];
    }
}

}  // namespace game::particlelevel
