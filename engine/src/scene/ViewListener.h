#pragma once

#include "render/view/ListenerPlacement.h"

namespace qelRender {
class View;
}
namespace qelSound {
class SoundListener;
}

namespace qelScene {

/// Keeps a sound listener where a view hears from, for as long as it lives. Neither is owned, and
/// both outlive it.
class ViewListener final : public ListenerPlacement {
public:
    ViewListener(View& view, SoundListener& listener);
    ~ViewListener();
    ViewListener(const ViewListener&) = delete;
    ViewListener& operator=(const ViewListener&) = delete;

    void PlaceListener(const Mat44& matrix) override;

private:
    View& m_view;
    SoundListener& m_listener;
};

}  // namespace qelScene
