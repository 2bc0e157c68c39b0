/*
 * Passes the matrix that a view reports on to a sound listener. The constructor hooks the object
 * into the view and the destructor unhooks it, so the view is not left with a dangling pointer.
 */
#include "scene/ViewListener.h"

#include "qelSound/SoundListener.h"
#include "render/view/View.h"

namespace qelScene {

ViewListener::ViewListener(View& view, SoundListener& listener) : m_view(view), m_listener(listener)
{
    m_view.SetListenerPlacement(this);
}

ViewListener::~ViewListener()
{
    m_view.SetListenerPlacement(nullptr);
}

void ViewListener::PlaceListener(const Mat44& matrix)
{
    m_listener.SetMatrix(matrix);
}

}  // namespace qelScene
