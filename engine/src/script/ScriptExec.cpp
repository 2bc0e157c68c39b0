#include "script/ScriptExec.h"

#include "script/ScriptCallStack.h"
#include "script/ScriptFrame.h"
#include "script/ScriptObject.h"

namespace qelScript {

ScriptExec::ScriptExec() : m_older(std::exchange(s_newest, this))
{
    if (m_older) {
        m_older->m_newer = this;
    }
    EnableMarkReferences();
}

ScriptExec::ScriptExec(ScriptObject& object, const ScriptMethod& method, int argumentCount,
                       const ScriptWord* arguments, void* result, Lifetime lifetime)
    : ScriptExec()
{
    assert(!method.IsNative());
    if (lifetime == Lifetime::OneUpdate) {
        m_framePlace = FramePlace::ScratchpadFirst;
    }
    if (method.GetDecl()->GetKind() <= ScriptFunctionKind::Sequence) {
        PushFrame(ScriptFrame::Create(object, method, {arguments, size_t(argumentCount)}, result,
                                      m_framePlace));
    }
}

ScriptExec::ScriptExec(ScriptFrame& parent) : ScriptExec()
{
    PushFrame(ScriptFrame::CreateBlock(parent));
}

ScriptExec::~ScriptExec()
{
    if (m_older) {
        m_older->m_newer = m_newer;
    }
    if (m_newer) {
        m_newer->m_older = m_older;
    } else {
        s_newest = m_older;
    }
    // The children are left to the collector, which may have deleted them already.
    DestroyFrames();
}

void ScriptExec::MarkReferences()
{
    m_remarkAsked = false;
    for (const ScriptFrame* frame = m_topFrame; frame; frame = frame->GetCaller()) {
        frame->MarkReferences();
    }
    for (ScriptTask* child : m_children) {
        Grey(child);
    }
}

Symbol ScriptExec::GetTypeName() const
{
    return "ScriptExec"_sym;
}

void ScriptExec::Abort()
{
    if (m_updating) {
        return;
    }
    // Aborting a child can run script code, which must find this thread ended.
    ScriptFrame* frame = std::exchange(m_topFrame, nullptr);
    for (auto children = std::move(m_children); !children.IsEmpty();) {
        EndTask(*children.PopFront());
    }
    m_topFrame = frame;
    DestroyFrames();
}

void ScriptExec::Update(float dt)
{
    UpdateInline<false>(dt);
}

void ScriptExec::AskToBeMarkedAgainWhileMarking()
{
    if (IsMarked() && !m_remarkAsked) {
        m_remarkAsked = true;
        GarbageCollector::Get().RequestRemark(*this);
    }
}

void ScriptExec::UpdateChildren(float dt)
{
    m_children.RemoveIf([this, dt](ScriptTask* child) {
        if (m_topFrame->IsFinished()) {
            return false;
        }
        child->Update(dt);
        if (child->IsRunning()) {
            return false;
        }
        EndTask(*child);
        return true;
    });
}

bool ScriptExec::Sleep(float seconds)
{
    return AddSleep(seconds);
}

void ScriptExec::Spawn(void* self, const ScriptMethod& method)
{
    const int count = static_cast<int>(method.GetDecl()->GetParameterCount());
    const ScriptWord* arguments = m_topFrame->GetStackEnd() - count;
    // The arguments stay among the operands until the child holds them, so that a collection
    // from a latent native still sees them.
    ScriptTask* child = method.IsNative() ? method.StartNative(self, count, arguments)
                                          : new (AllocKind::ScriptInst)
                                                ScriptExec(*static_cast<ScriptObject*>(self),
                                                           method, count, arguments);
    m_topFrame->PopOperands(count);
    if (!child) {
        return;
    }
    // A latent native's task has its first update before it joins the children; a script child
    // joins them first.
    if (method.IsNative()) {
        child->Update(0.0f);
        LinkChild(*child);
    } else {
        StartChild(*child);
    }
}

void ScriptExec::SpawnBlock()
{
    StartChild(*new (AllocKind::ScriptInst) ScriptExec(*m_topFrame));
}

void ScriptExec::LinkChild(ScriptTask& child)
{
    m_children.PushFront(&child);
    WriteBarrier(&child);
}

void ScriptExec::StartChild(ScriptTask& child)
{
    LinkChild(child);
    child.Update(0.0f);
}

void ScriptExec::DestroyFrames()
{
    while (m_topFrame) {
        ScriptFrame::Destroy(std::exchange(m_topFrame, m_topFrame->GetCaller()));
    }
}

/// A function may return while its blocks are still running; they must not outlive its locals.
void ScriptExec::FinishBlocksOf(const ScriptFrame& lender)
{
    const auto borrows = [&](const ScriptFrame& frame) {
        return frame.GetLocals() == lender.GetLocals();
    };
    for (ScriptTask* child : m_children) {
        auto* block = dynamic_cast<ScriptExec*>(child);
        if (block && block->HasFrame(borrows)) {
            block->m_topFrame->Finish();
        }
    }
}

void ScriptExec::FinishFramesOf(const ScriptObject& object)
{
    for (ScriptFrame* frame = m_topFrame; frame; frame = frame->GetCaller()) {
        if (&frame->GetObject() == &object) {
            frame->Finish();
        }
    }
}

void ScriptExec::EndThreadsIn(const ScriptClass& scriptClass)
{
    const auto isInside = [&](const ScriptFrame& frame) {
        return frame.GetMethod().GetDecl()->GetOwner() == &scriptClass;
    };
    for (ScriptExec* thread = s_newest; thread; thread = thread->m_older) {
        // The thread may be garbage whose children are gone, so its waiter is left to abort it.
        if (!thread->m_updating && thread->HasFrame(isInside)) {
            thread->DestroyFrames();
        }
    }
}

bool ScriptExec::HasFrame(auto matches) const
{
    const ScriptFrame* frame = m_topFrame;
    while (frame && !matches(*frame)) {
        frame = frame->GetCaller();
    }
    return frame != nullptr;
}

}  // namespace qelScript
