#pragma once

namespace qelScene {

class CinematicManager;

/// The camera, script events, light, full-screen effects, debug texts and the time scale.
void RegisterGlobalCommands(CinematicManager& manager);
/// What an actor's double does and how it looks.
void RegisterActorCommands(CinematicManager& manager);
/// Sounds and particle effects.
void RegisterChannelCommands(CinematicManager& manager);
/// Models on the bones of a double.
void RegisterAttachmentCommands(CinematicManager& manager);

}  // namespace qelScene
