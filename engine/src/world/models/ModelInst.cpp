/*
 * Draws a placed object from one entry of a shared model set. SetLod selects the entry, points the
 * spans at its parts and makes their render objects; UpdateHierarchy then picks a part by the
 * camera's distance, poses it and submits it. Parts, distances and render objects share one index.
 * The spans point into the model set, so they hold only while the instance keeps it. The texture
 * setters act on the present render objects, which the next SetLod replaces.
 */
#include "world/models/ModelInst.h"

#include "anim/AnimationInst.h"
#include "core/memory/Stack.h"
#include "render/RenderDevice.h"
#include "render/textureanim/TrackFrames.h"

namespace qelScene {

RefPtr<ModelSet> ModelSet::Of(Model& model)
{
    auto set = MakeRef<ModelSet>(AllocKind::Misc);
    set->entries.EmplaceBack().parts.PushBack(&model);
    return set;
}

ModelInst::ModelInst(const Mat44& matrix, RefPtr<const ModelSet> models, AnimationDef* animation)
    : m_matrix(matrix), m_models(std::move(models))
{
    ResetLod();
    if (animation && !m_parts.empty()) {
        m_animation = AnimationInst::Create(*animation, GetSkeleton());
    }
}

ModelInst::~ModelInst()
{
    Clear();
}

void ModelInst::Clear()
{
    // The order matters: the skeleton that the animation was given belongs to the models, and the
    // spans point into the set, so the set goes last.
    m_animation.Reset();
    ReleaseParts();
    m_parts = {};
    m_squaredDistances = {};
    m_models.Reset();
}

AnimationInst* ModelInst::GetAnimInst() const
{
    return m_animation;
}

const Skeleton* ModelInst::GetSkeleton() const
{
    return m_parts.empty() ? nullptr : m_parts[0]->GetSkeleton();
}

void ModelInst::SetLod(int entry)
{
    m_entry = static_cast<uint8_t>(entry);
    m_parts = {};
    m_squaredDistances = {};
    // The cast turns a negative entry into a huge one, so it too ends up without parts.
    if (m_models && static_cast<uint32_t>(entry) < m_models->entries.GetCount()) {
        const auto& [parts, squaredDistances] = m_models->entries[entry];
        m_parts = {parts.GetData(), std::min<size_t>(parts.GetCount(), kMaxParts)};
        m_squaredDistances = squaredDistances;
    }
    // The new entry may have fewer parts than the last one.
    if (m_currentPart >= m_parts.size()) {
        m_currentPart = 0;
    }
    if (m_animation && !m_parts.empty()) {
        m_animation->SetSkeleton(GetSkeleton());
    }
    CreateRenderObjects();
}

void ModelInst::CreateRenderObjects()
{
    ReleaseParts();
    m_renderObjects.Reserve(GetPartCount());
    for (const RefPtr<Model>& part : m_parts) {
        const RenderModel* renderModel = part->GetRenderModel();
        RenderObject* object =
            renderModel ? RenderDevice::Get().CreateRenderObject(renderModel) : nullptr;
        if (object && m_partOption) {
            object->SetSHLit(true);
        }
        // A part without render data still gets a null here, so that the indexes match those of
        // the parts.
        m_renderObjects.EmplaceBack(object);
    }
}

Model* ModelInst::GetPart(int part) const
{
    return static_cast<size_t>(part) < m_parts.size() ? m_parts[part].Get() : nullptr;
}

RenderObject* ModelInst::GetRenderObject(int part) const
{
    if (static_cast<uint32_t>(part) >= m_renderObjects.GetCount()) {
        return nullptr;
    }
    // An owner that does not listen to its model is not told when the render data go.
    RenderObject* object = m_renderObjects[part].get();
    return object && object->GetModel() == m_parts[part]->GetRenderModel() ? object : nullptr;
}

void ModelInst::ForcePart(int part)
{
    m_partForced = part >= 0;
    if (m_partForced) {
        // Only the low bits count, so 9 forces part 1. ChoosePart lowers a number that is too high
        // to the last part.
        m_currentPart = static_cast<uint8_t>(part & kForcedPartMask);
    }
}

void ModelInst::ReleaseParts()
{
    m_renderObjects.Clear();
    m_trackPixmaps.clear();
}

void ModelInst::SetPartOption(bool on)
{
    m_partOption = true;
    for (int part = 0; part < GetPartCount(); ++part) {
        if (RenderObject* object = GetRenderObject(part)) {
            object->SetSHLit(on);
        }
    }
}

int ModelInst::ChoosePart() const
{
    const int count = std::min(GetPartCount(), static_cast<int>(m_squaredDistances.size()));
    if (count < 2) {
        return 0;
    }
    if (m_partForced) {
        return std::min<int>(m_currentPart, count - 1);
    }
    const float squaredDistance =
        DistanceSquared(RenderDevice::Get().GetCameraPosition(), m_matrix.GetTranslation());
    // Goes back from the last part until a squared distance is less than the camera's. With 0, 100
    // and 400 and a camera 15 away, 225 rules out part 2 and stops at part 1. Part 0 needs no
    // test, as it is what remains.
    int part = count - 1;
    while (part > 0 && m_squaredDistances[part] >= squaredDistance) {
        --part;
    }
    return part;
}

bool ModelInst::UpdateHierarchy()
{
    if (m_renderObjects.IsEmpty()) {
        return false;
    }
    m_currentPart = static_cast<uint8_t>(ChoosePart());
    const RenderObject* object = GetRenderObject(m_currentPart);
    if (!object) {
        return false;
    }
    // An even id only has its bones computed, and the result is still true. The default id, 65535,
    // is odd, so it is drawn.
    if (m_id % 2 == 0) {
        if (m_animation) {
            m_animation->UpdateSkeleton(&m_matrix);
            WalkNodeHierarchy(*this);
        }
    } else if (object->GetModel()->GetBoneCount() == 0) {
        object->Draw(m_matrix);
    } else {
        DrawSkinned(*object);
    }
    return true;
}

void ModelInst::DrawSkinned(const RenderObject& object)
{
    const size_t count = object.GetModel()->GetBoneCount();
    if (m_animation) {
        m_animation->UpdateSkeleton(&m_matrix);
    }
    // The matrices come from the instance's own buffer, from a lender while there is no animation,
    // or from stack memory that lasts for this draw. Lent ones that are too few for the bones are
    // passed over for the stack. If that allocation gives null, nothing is drawn.
    if (m_keepsNodeMatrices) {
        m_ownNodeMatrices.Resize(count);
        // Taken again after each resize, which may move the buffer.
        m_nodeMatrices = m_ownNodeMatrices;
        PoseNodes(object, m_ownNodeMatrices);
        object.Draw(m_nodeMatrices);
    } else if (!m_animation && m_nodeMatrices.size() >= count) {
        object.Draw(m_nodeMatrices.first(count));
    } else if (StackScope scratch; Mat44* matrices = scratch.Alloc<Mat44>(count)) {
        PoseNodes(object, {matrices, count});
        object.Draw({matrices, count});
    }
}

void ModelInst::PoseNodes(const RenderObject& object, std::span<Mat44> matrices)
{
    const RenderModel& model = *object.GetModel();
    if (!m_animation || model.GetBoneCount() == 0) {
        std::ranges::fill(matrices, m_matrix);
        return;
    }
    // The render model lists its bones in an order of its own, and GetBone gives the skeleton's
    // index for each.
    for (int node = 0; node < std::ssize(matrices); ++node) {
        matrices[node] =
            m_animation->GetBoneMatrix({.index = static_cast<int16_t>(model.GetBone(node))});
    }
}

void ModelInst::SetNodeMatrices(std::span<const Mat44> matrices)
{
    m_keepsNodeMatrices = false;
    // Only the span is kept, so the lender's matrices must last for as long as the instance may
    // draw with them.
    m_nodeMatrices = matrices;
}

void ModelInst::KeepNodeMatrices()
{
    m_keepsNodeMatrices = true;
    m_nodeMatrices = m_ownNodeMatrices;
}

int32_t ModelInst::GetTextureTrackCount() const
{
    const RenderObject* object = GetRenderObject(0);
    return object ? object->GetTextureTrackCount() : 0;
}

int32_t ModelInst::GetTrackFrameCount(int32_t track) const
{
    return CountTrackFrames(GetRenderObject(0), track);
}

template <class Change>
void ModelInst::ChangeTrack(int32_t track, Change change)
{
    for (int part = 0; part < GetPartCount(); ++part) {
        RenderObject* object = GetRenderObject(part);
        // A track of -1 passes this test whatever the count, so it reaches every render object.
        if (object && track < object->GetTextureTrackCount()) {
            change(*object);
        }
    }
}

void ModelInst::SetTextureFrame(int32_t track, int32_t frame)
{
    ChangeTrack(track, [&](RenderObject& object) { object.SetTextureFrame(track, frame, 0); });
}

void ModelInst::SetTextureScroll(int32_t track, float u, float v)
{
    ChangeTrack(track, [&](RenderObject& object) { object.SetTextureScroll(track, 0, u, v); });
}

void ModelInst::SetTextureColor(int32_t track, const Vec4& rgba)
{
    ChangeTrack(track, [&](RenderObject& object) {
        object.SetColour(track, 0, rgba.w, rgba.x, rgba.y, rgba.z);
    });
}

void ModelInst::SetTexture(int32_t track, Pixmap& pixmap)
{
    ChangeTrack(track,
                [&](RenderObject& object) { object.SetTexture(track, pixmap.GetTexture(), 0); });
    // The render objects get only the bare texture, so the pixmap is held here. The track's former
    // pixmap is let go only after they have been switched.
    m_trackPixmaps[track] = &pixmap;
}

void WalkNodeHierarchy(ModelInst& inst)
{
    const Skeleton* skeleton = inst.GetSkeleton();
    if (skeleton && inst.GetAnimInst()) {
        EvaluateBoneTree(&skeleton->GetBone(0), *inst.GetAnimInst());
    }
}

}  // namespace qelScene
