/*
 * Lets cinematics and other callers work on interface screens by name, fetching the current
 * manager anew on each call and keeping no state in between. Opening sends the manager a script
 * event, while closing pops its stack directly; the name of the top screen decides whether either
 * happens. Adding and removing text share one screen lookup.
 */
#include "game/ui/parts/UIScreenServices.h"

#include "game/ui/parts/UIScreenScript.h"
#include "natives/render/FontNatives.h"
#include "natives/values/StringNatives.h"

namespace game {
namespace {

// An empty top counts as no, so opening goes ahead and closing does nothing.
bool IsCinematicScreenOnTop(const UIManagerScript& manager)
{
    const UIScreenScript* top = manager.TopScreen();
    return top && top->GetName() == kCinematicScreenName;
}

// The top screen wins over a registered one of the same name. The result depends on the stack at
// the time of the call, and is null when neither lookup finds a screen.
UIScreenScript* FindTextScreen(const UIManagerScript& manager, const Symbol& screenName)
{
    UIScreenScript* top = manager.TopScreen();
    return top && top->GetName() == screenName ? top : manager.GetScreen(screenName);
}

}  // namespace

UIScreenScript* GetPreviousScreen()
{
    const UIManagerScript* manager = UIManagerScript::GetCurrent();
    return manager ? manager->PrevTopScreen() : nullptr;
}

void AddPartToScreen(UIPartScript* part, const Symbol& screenName)
{
    const UIManagerScript* manager = UIManagerScript::GetCurrent();
    // Unlike the text functions, this does not try the top screen first.
    if (UIScreenScript* screen = manager ? manager->GetScreen(screenName) : nullptr) {
        screen->AddSubpart(part);
    }
}

void OpenCinematicScreen()
{
    UIManagerScript* manager = UIManagerScript::GetCurrent();
    if (manager && !IsCinematicScreenOnTop(*manager)) {
        UIManagerScript::Send_opencinematicscreen(*manager);
    }
}

void CloseCinematicScreen()
{
    UIManagerScript* manager = UIManagerScript::GetCurrent();
    // PopScreen takes no name, so without this check a different screen on top would be popped
    // instead.
    if (manager && IsCinematicScreenOnTop(*manager)) {
        manager->PopScreen();
    }
}

void AddCinematicTextPart(const Symbol& screenName, const Symbol& partName, const NTFont& font,
                          const NTStringTable& table, const CinematicTextPlacement& placement)
{
    const UIManagerScript* manager = UIManagerScript::GetCurrent();
    UIScreenScript* screen = manager ? FindTextScreen(*manager, screenName) : nullptr;
    if (!screen) {
        return;
    }
    // The event is given copies, which the script may keep.
    const NTFont fontCopy = font;
    const NTStringTable tableCopy = table;
    const NTColor colour = placement.colour;
    // No part is made here; that is left to the screen's script handler.
    UIPartScript::Send_addtextpart(*screen, partName, tableCopy, fontCopy, colour, placement.x,
                                   placement.y, placement.width, placement.height, placement.alignX,
                                   placement.alignY, placement.scale, placement.time);
}

void RemoveCinematicTextPart(const Symbol& screenName, const Symbol& partName)
{
    const UIManagerScript* manager = UIManagerScript::GetCurrent();
    UIScreenScript* screen = manager ? FindTextScreen(*manager, screenName) : nullptr;
    if (screen) {
        // A direct subpart of that name is found before one nested deeper.
        screen->RemoveSubpart(screen->GetSubpart(partName));
    }
}

}  // namespace game
