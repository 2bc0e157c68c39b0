#pragma once

#include "core/math/Vec4.h"
#include "core/text/Symbol.h"
#include "game/Namespace.h"
#include "game/app/GameExtensions.h"

// How the game talks to its user interface, which is a script: the manager of a stack of screens.
// While there is no manager, these do nothing and answer null.

namespace qelScript {
class BaseScript;
}

namespace game {

/// What native code asks the interface to refresh.
namespace topics {
inline const Symbol kMemoryUnit = "memunit"_sym;
inline const Symbol kPlayer = "player"_sym;
inline const Symbol kPowerupCharge = "hudpowerupcharge"_sym;
inline const Symbol kContextAction = "hudcontextaction"_sym;
inline const Symbol kHintBox = "hudhintbox"_sym;
}  // namespace topics

/// As scripts see them.
enum class CardOperation { Load = 0, Save = 1 };

/// Makes and starts the manager that the game flow names, unless there is one already.
void AcquireUIManager(const Symbol& packageName);
void ReleaseUIManager();
/// The interface's own folder knows it as its manager class.
BaseScript* GetUIManager();

void UpdateUI(const Symbol& topic);
void ShowMemoryCardActivity(bool on);
void ReportMemoryCardError(CardOperation operation);

// The scripts alone know what the numbers mean.
void OpenConversation(int first, const Symbol& key, int second);
void OpenTextMessageBox(const Symbol& key, float x, int number, bool flag, float y);
/// A colour or a position, as the scripts please.
void PushLiveText(const Symbol& key, const Vec4& value);

/// Pauses or resumes a cinematic; otherwise opens the menu, if the game flow allows it.
void HandlePauseRequest();
void HandleBackRequest();
/// Opens the menu during play, unless the interface is the front end's.
void HandleControllerMissing();
/// Tells a new mission to begin, and an old one that it is over.
void StartMission(BaseScript& mission);
void StopMission(BaseScript& mission);

void RenderUI();

// What the interface's own folder does; nothing, or false, until its hooks are installed.

void SetInterfaceHooks(const InterfaceHooks& hooks);
/// At start-up: forgets any manager and makes what the interface keeps for the whole run. At
/// shutdown, after the manager has gone, ends that.
void StartInterface();
void StopInterface();
void AcquireMapCamera();
void ReleaseMapCamera();
bool IsMapShown();
void RenderMapPass(const Viewport& viewport);
void RenderOverlays();
bool IsLetterboxActive();
void ResetOverlays();

// GetPreviousScreen, AddPartToScreen, OpenCinematicScreen, CloseCinematicScreen and the cinematic
// text parts work on screens alone: game/ui/parts/UIScreenServices.h.

}  // namespace game
