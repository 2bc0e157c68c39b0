/*
 * Plays a definition in up to ten layers and turns the outcome into bone matrices. Starting a
 * state goes through the layer's player, which is made on first use; `Update` then advances each
 * layer, its filter before its player, and empties the bone cache. Matrices are computed on
 * request, from a bone up through its parents to the world matrix in entry 0. A link to another
 * instance is resolved by the first request after a reset. What runs during playback may drop the
 * instance, so the methods that go on using it hold a reference to it.
 */
#include "anim/AnimationInst.h"

#include "anim/AnimManager.h"
#include "anim/AnimStream.h"
#include "platform/kernel/Process.h"

namespace qelAnim {
namespace {

bool IsLayer(int layer)
{
    return layer >= 0 && layer < kLayerCount;
}

bool IsInvertible(const Mat44& m)
{
    // The triple product of the axes is the volume they span: a uniform scale of 0.001 gives 1e-9
    // and passes, while one of 0.00001 gives 1e-15 and counts as flat.
    constexpr float kLeastVolume = 1e-12f;
    return std::fabs(Dot(Cross(m[0], m[1]), m[2])) > kLeastVolume;
}

}  // namespace

RefPtr<AnimationInst> AnimationInst::Create(AnimationDef& definition, const Skeleton* skeleton)
{
    // The reference comes first, because playing takes and drops one of its own, which would
    // otherwise be the last.
    const RefPtr<AnimationInst> inst =
        new (AllocKind::Animation) AnimationInst(definition, skeleton);
    if (inst) {
        inst->PlaySequence(definition.GetData().initialState, nullptr, 0);
    }
    return inst;
}

AnimationInst::AnimationInst(AnimationDef& definition, const Skeleton* skeleton)
    : m_def(&definition), m_managerIndex(AnimManager::Get().RegisterInstance(*this))
{
    SetSkeleton(skeleton);
}

AnimationInst::~AnimationInst()
{
    if (AnimManager::Exists()) {
        AnimManager::Get().UnregisterInstance(m_managerIndex, *this);
    }
    for (const RefPtr<AnimLayerPlayer>& player : m_layers) {
        if (player) {
            player->Retire();
        }
    }
}

void AnimationInst::SetSkeleton(const Skeleton* skeleton)
{
    skeleton = skeleton ? skeleton : &Skeleton::GetDefault();
    // Null has become the default skeleton by now, so passing null twice changes nothing. A new
    // instance holds a null pointer and always gets past this test, which sizes its arrays.
    if (std::exchange(m_skeleton, skeleton) == skeleton) {
        return;
    }
    m_boneValid.Resize(skeleton->GetCount());
    m_boneMatrices.Resize(skeleton->GetCount());
    m_inverseScales.Clear();
    m_inverseScales.Resize(skeleton->GetCount(), g_vecOne);
    ResetBoneCache();
    m_filterMgr.OnSkeletonChanged();
}

// Playback.

bool AnimationInst::PlaySequence(int stateIndex, AnimOwner* owner, int layer)
{
    const AnimState* state = m_def->FindState(stateIndex);
    const bool stops = stateIndex == kStopLayer && layer != 0;
    if (!IsLayer(layer) || (stateIndex == kStopLayer && layer == 0)) {
        return false;
    }
    if (stateIndex < 0 && !m_layers[layer]) {
        m_layerResults[layer] = 0;
        return false;
    }
    if (!state && !stops) {
        // An index that names no state enters none; the layer keeps playing its state, and with it
        // the stream that drives that state.
        GetLayer(layer);
        m_layerResults[layer] = 0;
        RefreshFlags();
        return false;
    }
    if (m_layers[layer]) {
        m_layers[layer]->SetStream(nullptr);
    }
    return PlaySequenceRecord(state, owner, layer);
}

bool AnimationInst::PlaySequenceByName(const Symbol& name, AnimOwner* owner, int layer)
{
    const int index = m_def->FindStateIndex(name);
    return index != AnimationDef::kUnknownState && PlaySequence(index, owner, layer);
}

bool AnimationInst::PlaySequenceRecord(const AnimState* state, AnimOwner* owner, int layer)
{
    if (!IsLayer(layer)) {
        return false;
    }
    if (!state && layer == 0) {
        host::Exit(-1);
    }
    // Entering a state can run functions that the definition names, and one of them may release
    // the instance. It is deleted at once on the last release, so the lines below need this
    // reference.
    const RefPtr<AnimationInst> keepAlive = this;
    GetLayer(layer).EnterState(state, owner);
    m_layerResults[layer] = 0;
    RefreshFlags();
    return true;
}

bool AnimationInst::PlaySeqHandle(const AnimSeqHandle& handle, AnimOwner* owner, int layer)
{
    if (!IsLayer(layer)) {
        return false;
    }
    GetLayer(layer).SetStream(handle.GetStream());
    return PlaySequenceRecord(handle.GetState(), owner, layer);
}

void AnimationInst::RestartLayer(const AnimSequence* sequence, const AnimBlend* blend,
                                 AnimOwner* owner, int layer)
{
    // Stopping a layer's state machine takes its filter, and with it the layer's player.
    if (const RefPtr<AnimLayerPlayer> player = FindLayer(layer)) {
        // Calls the player directly, since `PlaySequenceRecord` would end the program for a null
        // state on layer 0. The local reference keeps the player alive if it is removed meanwhile.
        player->EnterState(nullptr, owner);
    }
    if (sequence) {
        GetLayer(layer).StartSequence(*sequence, blend, owner);
    }
}

void AnimationInst::SetLayerFilter(RefPtr<AnimFilter> filter, int layer)
{
    AnimLayerPlayer& player = GetLayer(layer);
    assert(&filter->GetPlayer() == &player);
    player.HandOverToFilter();
    m_filterMgr.SetLayerFilter(std::move(filter));
    m_layerResults[layer] = 0;
}

AnimLayerPlayer& AnimationInst::GetLayer(int layer)
{
    assert(IsLayer(layer));
    if (!m_layers[layer]) {
        m_layers[layer] = MakeRef<AnimLayerPlayer>(AllocKind::AnimationInst, *this, layer);
    }
    return *m_layers[layer];
}

AnimLayerPlayer* AnimationInst::FindLayer(int layer) const
{
    return IsLayer(layer) ? m_layers[layer].Get() : nullptr;
}

void AnimationInst::DeleteLayer(int layer)
{
    // The slot is emptied before the player retires, so whatever looks up the layer meanwhile
    // finds none, and the local reference keeps the player until it is done.
    if (const RefPtr<AnimLayerPlayer> player = std::move(m_layers[layer])) {
        player->Retire();
    }
}

void AnimationInst::SetLayerTime(int layer, float time)
{
    if (AnimLayerPlayer* player = FindLayer(layer)) {
        player->SetTime(player->GetClip().in + time);
        UpdateSkeleton();
    }
}

float AnimationInst::GetSequenceLength(int layer) const
{
    const AnimLayerPlayer* player = FindLayer(layer);
    const AnimSequence* sequence = player ? player->GetSequence() : nullptr;
    if (!sequence || !sequence->HasClips()) {
        return 0;
    }
    float length = 0;
    // The list ends at a step without a clip. A 0.2 s blend into a clip from 1 to 3 s, then an
    // unblended clip from 0 to 1.5 s, give 2.2 + 1.5 = 3.7 s.
    for (const AnimSequenceStep* step = sequence->steps; step->clip; ++step) {
        length += (step->blend ? step->blend->duration : 0) + (step->clip->out - step->clip->in);
    }
    return length;
}

AnimStream* AnimationInst::GetStream() const
{
    return m_streamHandle;
}

void AnimationInst::SetStream(AnimStream* stream)
{
    m_streamHandle = stream;
}

// Each frame.

void AnimationInst::Update(float& dt, RootMotion* motion, AnimOwner* owner)
{
    const RefPtr<AnimationInst> keepAlive = this;
    m_updating = true;
    m_flagsStale = false;

    // Any layer may turn out to be the one whose motion counts.
    std::array<RootMotion, kLayerCount> motions;
    // `offered` is what the next layer gets, `dt` the least left so far: for 0.1 s, layers that
    // leave 0.04 and 0.01 leave 0.01 in `dt`, yet both were offered 0.1 unless a filter took some.
    float offered = dt;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        m_layerResults[layer] = 0;
        if (m_layers[layer]) {
            RootMotion* slot = motion ? &motions[layer] : nullptr;
            m_layerResults[layer] = UpdateLayer(layer, offered, dt, slot, owner);
        }
    }

    // Callers go on updating until the first layer says that it is done.
    if (!m_layers[0]) {
        m_layerResults[0] |= kNothingPlaying;
    }

    ResetBoneCache();
    if (std::exchange(m_flagsStale, false)) {
        RefreshFlags();
    }
    m_updating = false;

    if (motion) {
        // The fallback lasts: once the chosen layer has stopped, layer 0 keeps the role until
        // `SetRootMotionLayer` is called again. This is checked only when the caller asks for
        // motion.
        if (!m_layers[m_rootMotionLayer] || !m_layers[m_rootMotionLayer]->IsPlaying()) {
            m_rootMotionLayer = 0;
        }
        *motion = motions[m_rootMotionLayer];
    }
}

/// Time that a filter takes from `offered` is lost to the later layers too.
uint8_t AnimationInst::UpdateLayer(int layer, float& offered, float& left, RootMotion* motion,
                                   AnimOwner* owner)
{
    uint8_t result = 0;
    if (const RefPtr<AnimFilter> filter = m_filterMgr.GetLayerFilter(layer)) {
        result = filter->Update(offered, motion, owner);
    }
    // A copy, so that the time the player uses is not taken from the later layers.
    float unused = offered;
    if (m_layers[layer]) {
        result |= m_layers[layer]->Update(unused, motion, owner);
    }
    left = std::min(left, unused);
    return result;
}

void AnimationInst::SetRootMotionLayer(int layer)
{
    if (IsLayer(layer)) {
        m_rootMotionLayer = layer;
    }
}

void AnimationInst::MergeLayerFlags(LayerResults& results) const
{
    for (int layer = 0; layer < kLayerCount; ++layer) {
        results[layer] |= m_layerResults[layer];
    }
}

void AnimationInst::UpdateSkeleton(const Mat44* world)
{
    if (world) {
        SetWorldMatrix(*world);
    }
    if (AnimLayerPlayer* first = FindLayer(0)) {
        first->GetCursor().SetTime(first->GetTime());
    }
    m_filterMgr.PrepareForGets();
}

void AnimationInst::SnapshotPose()
{
    m_takingSnapshot = true;
    UpdateSkeleton();
    m_filterMgr.SnapshotPose();
    m_takingSnapshot = false;
}

// The bone cache.

void AnimationInst::SetWorldMatrix(const Mat44& world)
{
    MoveRoot(world);
    m_link.resolved = false;
}

void AnimationInst::MoveRoot(const Mat44& world)
{
    const std::span<bool> bones = std::span<bool>(m_boneValid).subspan(1);
    // Cached bones are carried along by inverse(old) * new rather than computed again: with the
    // root going from x = 10 to x = 12, a bone at 11 lands at 13. A flat old matrix has no
    // inverse, so those bones are dropped and computed anew when asked for.
    if (std::ranges::find(bones, true) != bones.end() && world != m_boneMatrices[0]) {
        if (IsInvertible(m_boneMatrices[0])) {
            TransformBoneCache(MatrixInverse(m_boneMatrices[0]) * world, false);
        } else {
            std::ranges::fill(bones, false);
        }
    }
    m_boneMatrices[0] = world;
}

void AnimationInst::TransformBoneCache(const Mat44& m, bool includeRoot)
{
    for (uint32_t i = includeRoot ? 0 : 1; i < m_boneMatrices.GetCount(); ++i) {
        if (m_boneValid[i]) {
            m_boneMatrices[i] *= m;
        }
    }
}

void AnimationInst::ResetBoneCache(int index)
{
    m_link.resolved = false;
    if (index < 0) {
        std::ranges::fill(m_boneValid, false);
    } else if (index < m_skeleton->GetCount()) {
        m_boneValid[index] = false;
    }
    // The root's matrix is given, not computed. Were it marked invalid, `ComputeBoneMatrix` would
    // build it on top of itself.
    m_boneValid[0] = true;
}

BoneRef AnimationInst::FindBone(int id) const
{
    const Bone* bone = m_skeleton->FindBone(id);
    return bone ? bone->ref : BoneRef{};
}

const Bone& AnimationInst::BoneOf(BoneRef bone) const
{
    const bool exists = bone.IsValid() && bone.index < m_skeleton->GetCount();
    return m_skeleton->GetBone(exists ? bone.index : 0);
}

const Mat44& AnimationInst::GetBoneMatrix(BoneRef bone)
{
    if (m_link.target && !m_link.resolved) {
        ResolveLink(*m_link.target);
    }
    return ComputeBoneMatrix(BoneOf(bone));
}

const Mat44& AnimationInst::ComputeBoneMatrix(const Bone& bone)
{
    Mat44& matrix = m_boneMatrices[bone.ref.index];
    if (m_boneValid[bone.ref.index]) {
        return matrix;
    }
    // The parent comes first for two reasons: its matrix is the last factor, and computing it may
    // store the inverse scale that `BuildBoneMatrix` reads for this bone. Bones without a parent
    // hang from the world matrix.
    const Mat44& parent = bone.parent ? ComputeBoneMatrix(*bone.parent) : m_boneMatrices[0];
    AnimFilter* filter = m_filterMgr.GetAssignedFilter(bone.ref);
    if (!filter) {
        matrix = BuildBoneMatrix(bone, bone.GetRestTransform(), m_inverseScales) * parent;
    } else if (filter->GetBoneMatrix(bone, matrix) == MatrixSpace::Local) {
        matrix *= parent;
    }
    m_boneValid[bone.ref.index] = true;
    return matrix;
}

Vec4 AnimationInst::GetBonePosition(BoneRef bone)
{
    return MatrixTransformPoint(GetBoneMatrix(bone), BoneOf(bone).pivot);
}

BoneTransform AnimationInst::GetBoneLocalTransform(BoneRef ref)
{
    const Bone& bone = BoneOf(ref);
    AnimFilter* filter = m_filterMgr.GetAssignedFilter(bone.ref);
    return filter ? filter->GetBoneLocalTransform(bone) : bone.GetRestTransform();
}

// Links.

void AnimationInst::LinkToBone(AnimationInst& target, int targetBoneId, int ownBoneId,
                               const Vec4* offsetPosition, const Vec4* offsetRotation)
{
    Unlink();
    if (!target.FindBone(targetBoneId).IsValid()) {
        return;
    }
    m_link = {&target, targetBoneId, ownBoneId};
    // The rotation replaces the whole offset matrix, so the translation has to be set after it.
    if (offsetRotation && AsDirection(*offsetRotation) != g_vecZero) {
        m_link.offset = EulerToMatrix(*offsetRotation);
    }
    if (offsetPosition) {
        m_link.offset.SetTranslation(*offsetPosition);
    }
}

/// The bone's frame in the world, with its origin at the joint.
Mat44 AnimationInst::GetJointMatrix(int boneId)
{
    const BoneRef bone = FindBone(boneId);
    return MatrixTranslation(BoneOf(bone).pivot) * GetBoneMatrix(bone);
}

void AnimationInst::ResolveLink(AnimationInst& target)
{
    // Set before anything is asked for: `GetJointMatrix` goes through `GetBoneMatrix`, which would
    // come back here without end, as would two instances linked to each other.
    m_link.resolved = true;
    const Mat44 goal = m_link.offset * target.GetJointMatrix(m_link.targetBoneId);
    if (const BoneRef own = FindBone(m_link.ownBoneId); !own.IsValid() || own.GetNumber() == 0) {
        // `SetWorldMatrix` would clear `resolved` and have the link worked out again for every
        // request.
        MoveRoot(goal);
        return;
    }
    UpdateSkeleton();
    if (const Mat44 joint = GetJointMatrix(m_link.ownBoneId); IsInvertible(joint)) {
        // Joint * inverse(joint) * goal is the goal, so the own joint lands there. The world
        // matrix moves too, which takes the bones not yet computed along.
        TransformBoneCache(MatrixInverse(joint) * goal, true);
    }
}

// What the playing reels hold.

void AnimationInst::RefreshFlags()
{
    m_trackMasks = {};
    uint32_t rootBounds = m_keepBounds ? TrackMasks::kRootBit : 0;
    for (const RefPtr<AnimLayerPlayer>& player : m_layers) {
        if (!player || !player->IsPlaying() || !player->GetClip().reel) {
            continue;
        }
        player->GetClip().reel->GetTrackMasks(m_trackMasks);
        // Only the layer that moves the root says where its bounds are.
        if (player->GetLayerIndex() == m_rootMotionLayer) {
            rootBounds |= m_trackMasks.bounds & TrackMasks::kRootBit;
        }
        // Cleared after each reel, since the masks gather over the layers; otherwise a root bit
        // from layer 0 would pass for one of layer 2.
        m_trackMasks.bounds &= ~TrackMasks::kRootBit;
    }
    m_trackMasks.bounds |= rootBounds;

    if (!m_keepBounds) {
        // Must be false here, or `GetAnimatedBounds` would hand back the old box without asking
        // the filter.
        m_boundsValid = false;
        m_boundsValid = HasAnimatedBounds() && GetAnimatedBounds(kRootBone, m_animBounds);
    }
}

bool AnimationInst::GetAnimatedBounds(BoneRef bone, Bounds& out)
{
    bool found = m_boundsValid;
    if (AnimFilter* filter = m_filterMgr.GetAssignedFilter(BoneOf(bone).ref); filter && !found) {
        found = filter->GetBoneBounds(bone, m_animBounds);
    }
    // Written even when the answer is false, so the result decides whether `out` means anything.
    out = m_animBounds;
    return found;
}

void EvaluateBoneTree(const Bone* first, AnimationInst& inst)
{
    for (const Bone* bone = first; bone; bone = bone->nextSibling) {
        inst.GetBoneMatrix(bone->ref);
        // A whole generation is computed before the walk goes down; it then finds them cached.
        for (const Bone* child = bone->firstChild; child; child = child->nextSibling) {
            inst.GetBoneMatrix(child->ref);
        }
        EvaluateBoneTree(bone->firstChild, inst);
    }
}

}  // namespace qelAnim
