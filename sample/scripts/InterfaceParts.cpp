/*
 * Helpers that append script instructions to a listing or declare small widget classes, for the
 * interface's screens to be built from. The listing helpers return the listing they were given, so
 * a caller goes on chaining where they stop. The widget makers all go through Widget and give most
 * classes a "setup" that stores its arguments in fields and then calls "buildprim".
 */
#include "sample/scripts/InterfaceParts.h"

#include "tests/support/natives/NativeWorld.h"

namespace sample {

AsmValue Colour(float r, float g, float b, float a)
{
    return NativeFloats({r, g, b, a});
}

// The listings keep one statement of the script to a line.
// clang-format off

AsmCode& Claim(AsmCode& code)
{
    // It takes effect only where the script reaches it: a handler that returns early must claim
    // first, and one that jumps to a closing label claims after it.
    return code.Push(true).Set("handledinput");
}

AsmCode& Place(AsmCode& code, double x, double y, double width, double height)
{
    // These are the running script's own fields, not those of a part it holds.
    return code.Set("x", x).Set("y", y).Set("width", width).Set("height", height);
}

AsmCode& FillScreen(AsmCode& code, const char* screen, const char* name, int zsort)
{
    return code
        .Get(screen).FieldRef("name").Push(name).Store()
        .Get(screen).FieldRef("x").Push(0.0).Store()
        .Get(screen).FieldRef("y").Push(0.0).Store()
        .Get(screen).FieldRef("width").Push(1.0).Store()
        .Get(screen).FieldRef("height").Push(1.0).Store()
        .Get(screen).FieldRef("zsort").Push(zsort).Store();
}

AsmCode& AddPart(AsmCode& code, const char* member, const char* className)
{
    // The member keeps only the newest part, so adding several through one member leaves it on the
    // last.
    return code.New(className).Set(member).Get(member).Call("addsubpart");
}

AsmCode& PushBack(AsmCode& code, const char* member, int steps)
{
    // A larger zsort lies further back: a part that starts at 38 goes to 39 with one step. The
    // rebuild follows the store so that it uses the new depth.
    return code.Get(member).FieldRef("zsort").Get(member).Field("zsort").Push(steps).Add().Store()
        .Get(member).CallOn("buildprim");
}

AsmClass& Widget(ScriptAssembler& scripts, const char* name, const char* base)
{
    AsmClass& widget = scripts.Class(name, base);
    widget.Event("drawprim").Invoke(Opcode::CallClass, "drawprim");
    return widget;
}

AsmClass& TextWidget(ScriptAssembler& scripts, const char* name, const char* base)
{
    AsmClass& text = Widget(scripts, name, base);
    text.Function("setup", kVoid, {{"key", kSymbol}, {"at", kFloat}, {"top", kFloat}, {"align", kInt}, {"plain", kBool}})
        .Get("at").Set("x").Get("top").Set("y")
        .Get("align").Set("horzalignment")
        .Get("plain").Call("setnotextlookup")
        .Get("key").Set("textkey")
        .Call("buildprim");
    return text;
}

void AssembleBox(ScriptAssembler& scripts, const char* name)
{
    Widget(scripts, name, "uiflatrectscript")
        .Function("setup", kVoid, {{"at", kFloat}, {"top", kFloat}, {"w", kFloat}, {"h", kFloat}, {"colour", "color"}})
        .Get("at").Set("x").Get("top").Set("y").Get("w").Set("width").Get("h").Set("height")
        .Get("colour").Set("flatcolor")
        .Call("buildprim");
}

void AssemblePanel(ScriptAssembler& scripts, const char* name)
{
    AsmClass& panel = Widget(scripts, name, "uishadedrectscript")
        .Member("light", "color", Colour(0.2f, 0.25f, 0.45f, 0.9f))
        .Member("dark", "color", Colour(0.05f, 0.05f, 0.15f, 0.9f))
        .Member("rim", "color", Colour(0.8f, 0.8f, 0.9f, 1));
    // Both top corners take the light colour and both bottom ones the dark, which gives the
    // vertical fade.
    panel.Function("setup", kVoid, {{"at", kFloat}, {"top", kFloat}, {"w", kFloat}, {"h", kFloat}})
        .Get("at").Set("x").Get("top").Set("y").Get("w").Set("width").Get("h").Set("height")
        .Get("light").Set("colortl").Get("light").Set("colortr")
        .Get("dark").Set("colorbl").Get("dark").Set("colorbr")
        .Get("rim").Set("borderlinecolor")
        .Call("buildprim");
}

void AssembleEmblem(ScriptAssembler& scripts, const char* name)
{
    // The angle grows by 6 per draw, not per second, so the turning speed follows the drawing
    // rate.
    Widget(scripts, name, "uimodelscript").Event("drawprim")
        .Get("zrot").Push(6.0).Add().Set("zrot")
        .Invoke(Opcode::CallClass, "drawprim");
}

// clang-format on

}  // namespace sample
