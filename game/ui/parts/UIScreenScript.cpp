#include "game/ui/parts/UIScreenScript.h"

#include "game/ui/Render2D.h"
#include "game/ui/parts/UIManagerScript.h"

namespace game {
namespace {

/// While the screen below the top is drawn, its own "drawpreviousscreen" is not followed: two
/// screens that both ask for it would otherwise draw each other without end.
bool s_drawingPrevious = false;

void RenderPreviousScreen()
{
    const UIManagerScript* manager = UIManagerScript::GetCurrent();
    UIScreenScript* previous = manager ? manager->PrevTopScreen() : nullptr;
    if (!previous || s_drawingPrevious) {
        return;
    }
    s_drawingPrevious = true;
    previous->Render();
    s_drawingPrevious = false;
}

}  // namespace

UIScreenScript::UIScreenScript(ScriptClass* scriptClass) : UIPartScript(scriptClass)
{
    SetFlags(kInitialFlags);
}

void UIScreenScript::Render()
{
    if (!IsVisible() || IsCinematicPlaying() || !GetData()) {
        return;
    }
    if (s_drawPreviousScreen(*this)) {
        RenderPreviousScreen();
    }
    if (s_shadeBackground(*this)) {
        Render2D::DrawScreenRect(GetZSort(), s_shadeColor(*this), GetX(), GetY(), GetWidth(),
                                 GetHeight());
    }
    Render2D::SetViewport2D(GetX(), GetY(), GetWidth(), GetHeight());
    RenderTree();
}

}  // namespace game
