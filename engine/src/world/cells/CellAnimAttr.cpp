/*
 * Animates terrain instances by a clock that the caller passes in: a material animation, a
 * scrolling texture or a flip-book. A record read from a resource is a template; `Bind` puts a
 * copy with its target into a list, and that copy does the work. `Update` runs `Apply` first while
 * the copy is not applied, so the two share the `m_applied` flag.
 */
#include "world/cells/CellAnimAttr.h"

#include "files/resource/ResourceInput.h"
#include "world/cells/TerrainInstance.h"
#include "world/models/VMOManager.h"

namespace qelScene {
namespace {

constexpr int kTextureGroup = 0;
constexpr int kAxisU = 0;
constexpr int kAxisV = 1;

float s_cellTime = 0;

}  // namespace

void ReadCellAnimAttr(CellAnimAttr& record, ResourceInput& input)
{
    record.m_instanceIndex = input.ReadU32();
    record.m_word = input.ReadU32();
    record.m_rate = input.ReadFloat();
}

void CellAnimAttr::Bind(TerrainInstance& instance, Array<CellAnimAttr>& list) const
{
    CellAnimAttr& bound = list.PushBack(*this);
    bound.m_target = &instance;
    bound.m_applied = false;
    if (instance.GetRenderObject()) {
        bound.Apply();
    }
}

void CellAnimAttr::Apply()
{
    m_applied = true;
    RenderObject* object = m_target->GetRenderObject();
    if (GetKind() == Kind::Material) {
        VMOManager& animator = VMOManager::Instance();
        animator.AddChannel(object, VMOManager::kAllChannels);
        animator.SetSpeed(object, VMOManager::kAllChannels, m_rate);
        animator.SetPalette(object, VMOManager::kAllChannels, GetParameters());
        animator.Play(object, VMOManager::kAllChannels, VMOChannel::kEndless);
        m_target->SetRegisteredWithAnimator(true);
    } else if (GetKind() == Kind::FlipBook) {
        // Stores the frame count above the track, where `GetArgument` finds it. Track 2 with 8
        // frames turns 0x20000002 into 0x20080002.
        m_word |= object->GetTrackFrameCount(GetTrack(), kTextureGroup) << kArgumentShift;
    }
}

void CellAnimAttr::Update(float clock)
{
    RenderObject* object = m_target->GetRenderObject();
    if (!object) {
        // Clearing the flag makes `Update` set up the next render object before it animates it.
        Deactivate();
        return;
    }
    if (!m_applied) {
        Apply();
    }
    const float progress = Saturate(m_rate * clock);
    if (GetKind() == Kind::Scroll) {
        const float offset = progress - std::trunc(progress);
        object->SetTextureScroll(GetTrack(), kTextureGroup, GetArgument() == kAxisU ? offset : 0,
                                 GetArgument() == kAxisV ? offset : 0);
    } else if (GetKind() == Kind::FlipBook && GetArgument() > 0) {
        // The test for a count above zero also keeps this remainder from dividing by zero.
        object->SetTextureFrame(GetTrack(), FloatToInt(progress) % GetArgument(), kTextureGroup);
    }
}

float GetCellTime()
{
    return s_cellTime;
}

void AdvanceCellTime(float dt)
{
    s_cellTime += dt;
}

}  // namespace qelScene
