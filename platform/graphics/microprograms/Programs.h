#pragma once

#include "platform/graphics/Vu1.h"

// The microprograms' entry points. Each draws the batch in the current buffer. A call by MSCAL
// first takes in what was sent with the part, except the `Resume` entries, which expect only new
// bones.

namespace host::vu {

void DrawRigid(Vu1& vu);
void BeginSkinned(Vu1& vu);
void ResumeSkinned(Vu1& vu);
void DrawAnimatedMaterial(Vu1& vu);

void DrawBending(Vu1& vu);
void BeginSkinnedBending(Vu1& vu);
void ResumeSkinnedBending(Vu1& vu);

void DrawScreenCopy(Vu1& vu);
void BeginSkinnedScreenCopy(Vu1& vu);
void ResumeSkinnedScreenCopy(Vu1& vu);
void DrawAnimatedScreenCopy(Vu1& vu);

void BeginShadowCaster(Vu1& vu);
void ResumeShadowCaster(Vu1& vu);
void DrawShadowReceiver(Vu1& vu);

void DrawSprites(Vu1& vu);

}  // namespace host::vu
