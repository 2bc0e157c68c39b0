#pragma once

#include "game/ui/parts/UIManagerScript.h"
#include "game/ui/parts/UIPartScript.h"

namespace qelNatives {
class NTFont;
class NTStringTable;
}  // namespace qelNatives

// What the game's cinematics and its other callers do with the current manager's screens. Each
// does nothing, or answers null, while there is no manager.

namespace game {

inline const Symbol kCinematicScreenName = "uicinematicscreen"_sym;

/// The screen below the top one.
UIScreenScript* GetPreviousScreen();
/// Adds the part to the registered screen of that name.
void AddPartToScreen(UIPartScript* part, const Symbol& screenName);
/// Asks the scripts for the cinematic screen, unless it is on top already.
void OpenCinematicScreen();
/// Pops the cinematic screen when it is on top.
void CloseCinematicScreen();

/// Where a cinematic's text goes and how it looks, passed on to the screen's "addtextpart".
struct CinematicTextPlacement {
    NTColor colour;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int alignX = 0;
    int alignY = 0;
    float scale = 0;
    float time = 0;
};

/// The top screen when it has the name, else the registered one of that name.
void AddCinematicTextPart(const Symbol& screenName, const Symbol& partName, const NTFont& font,
                          const NTStringTable& table, const CinematicTextPlacement& placement);
void RemoveCinematicTextPart(const Symbol& screenName, const Symbol& partName);

}  // namespace game
