#pragma once

#include "sample/scripts/Scripts.h"

// What the interface's packages build their screens from.

namespace sample {

AsmValue Colour(float r, float g, float b, float a);

/// Claims the action that reached the handler.
AsmCode& Claim(AsmCode& code);
AsmCode& Place(AsmCode& code, double x, double y, double width, double height);
/// The whole screen is the viewport of what its parts draw.
AsmCode& FillScreen(AsmCode& code, const char* screen, const char* name, int zsort);
/// Makes a part of a class into a member, and adds it below this part.
AsmCode& AddPart(AsmCode& code, const char* member, const char* className);
/// Moves a part this much further back, and builds it there.
AsmCode& PushBack(AsmCode& code, const char* member, int steps);

/// A widget of the package. What it draws, it draws from its "drawprim" handler, through the
/// widget's own native.
AsmClass& Widget(ScriptAssembler& scripts, const char* name, const char* base);
/// A text widget whose "setup" shows a text of the table, or, with `plain`, the key itself,
/// placed and aligned.
AsmClass& TextWidget(ScriptAssembler& scripts, const char* name, const char* base);
/// A flat rectangle of a colour, which "setup" places.
void AssembleBox(ScriptAssembler& scripts, const char* name);
/// A panel that darkens towards its foot, with a pale rim, which "setup" places.
void AssemblePanel(ScriptAssembler& scripts, const char* name);
/// The interface's model, turning a little each time it is drawn.
void AssembleEmblem(ScriptAssembler& scripts, const char* name);

}  // namespace sample
