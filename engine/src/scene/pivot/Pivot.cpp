/*
 * Links pivots into trees and passes changes down them. Attaching and detaching change the
 * parent's list and the child's m_parent together, so that the two agree. The setters of
 * MatrixPivot store the matrix before they notify, so a listener that reads it sees the new one.
 */
#include "scene/pivot/Pivot.h"

namespace qelScene {

Pivot::~Pivot()
{
    while (!m_listeners.IsEmpty()) {
        DetachListener(*m_listeners.Front());
    }
    if (m_parent) {
        m_parent->m_listeners.Remove(this);
    }
}

bool Pivot::AttachListener(Pivot& listener)
{
    // Refuses a listener that is this pivot or one of its ancestors. Such a link would close a
    // ring, and NotifyListeners would then recurse without end.
    if (listener.m_parent || IsOrFollows(listener)) {
        return false;
    }
    m_listeners.PushFront(&listener);
    listener.m_parent = this;
    listener.Notify();
    return true;
}

bool Pivot::DetachListener(Pivot& listener)
{
    if (listener.m_parent != this) {
        return false;
    }
    m_listeners.Remove(&listener);
    listener.m_parent = nullptr;
    listener.OnDetached();
    return true;
}

void Pivot::NotifyListeners()
{
    // A listener may detach itself.
    for (auto next = m_listeners.begin(); next != m_listeners.end();) {
        // Steps on before the call, as the listener's node may be gone after it.
        Pivot* listener = *next++;
        listener->OnParentChanged();
    }
}

bool Pivot::IsOrFollows(const Pivot& other) const
{
    return this == &other || (m_parent && m_parent->IsOrFollows(other));
}

MatrixPivot::MatrixPivot(const Vec4& position, const Vec4& angles) : MatrixPivot()
{
    MatrixPivot::SetTransform(position, angles);
}

void MatrixPivot::SetMatrix(const Mat44& matrix)
{
    m_transform = matrix;
    NotifyListeners();
}

void MatrixPivot::SetPosition(const Vec4& position)
{
    m_transform.SetTranslation(position);
    NotifyListeners();
}

void MatrixPivot::SetRotation(const Vec4& angles)
{
    SetTransform(m_transform.GetTranslation(), angles);
}

void MatrixPivot::SetTransform(const Vec4& position, const Vec4& angles)
{
    m_transform = ComposeMatrix(g_vecOne, angles, position);
    NotifyListeners();
}

}  // namespace qelScene
