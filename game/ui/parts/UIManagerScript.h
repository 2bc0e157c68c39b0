#pragma once

#include "core/containers/Array.h"
#include "core/object/GCPtr.h"
#include "game/Namespace.h"
#include "natives/values/VectorValues.h"
#include "script/BaseScript.h"

namespace game {

class UIScreenScript;

/// The one current manager of the interface: the registry of its screens and their stack, whose
/// top screen alone takes actions and is drawn. The game makes it from the loaded interface package
/// and pins it; the scripts push and pop the screens.
class UIManagerScript : public BaseScript {
public:
    /// Null when there is no such class or it is no manager. Empty names: the native class.
    static UIManagerScript* New(const Symbol& className, const Symbol& packageName);
    /// The game's current manager, or null.
    static UIManagerScript* GetCurrent();

    explicit UIManagerScript(ScriptClass* scriptClass);
    ~UIManagerScript() override;

    void MarkReferences() override;
    bool WantsTick() const override { return true; }
    /// Serves the open-map request, drains the queue of actions, then steps the script.
    bool Tick(float dt) override;

    // Registry and stack. Focus events may change both while these run.

    /// Twice registers it twice.
    void AddScreen(UIScreenScript* screen);
    /// Pops it when it is on top; removes it from the rest of the stack and the registry.
    void DeleteScreen(UIScreenScript* screen);
    UIScreenScript* GetScreen(const Symbol& name) const;
    UIScreenScript* GetScreenOnStack(const String& name) const;
    void PushScreen(UIScreenScript* screen);
    /// The removed screen, or null when the stack is empty.
    UIScreenScript* PopScreen();
    UIScreenScript* TopScreen() const;
    UIScreenScript* PrevTopScreen() const;
    /// By identity.
    bool HasScreenOnStack(const UIScreenScript* screen) const;
    uint32_t GetStackDepth() const { return m_stack.GetCount(); }

    static void GainFocus();
    static void LoseFocus();
    /// Returns the previous setting.
    static bool SetRenderIgnoreTempAlloc(bool ignore);

    // What the game asks of the interface.

    /// False when there is no screen.
    bool SendToTopScreen(const Symbol& action);
    void RenderTopScreen();
    /// "updatestate" to the top screen, unless the application is quitting.
    void SendUpdateState(const Symbol& topic);
    void OpenConversation(int first, const Symbol& key, int second);
    void OpenTextMessageBox(const Symbol& key, float x, int number, bool flag, float y);
    void PushLiveText(const Symbol& key, const Vec4& position);

    static inline ScriptEvent<void(int first, const Symbol& key, int second)> Send_openconversation;
    static inline ScriptEvent<void(const Symbol& key, float x, int number, bool flag, float y)>
        Send_opentextmessagebox;
    static inline ScriptEvent<void(const Symbol& key, const Vec4& position)> Send_pushlivetext;
    static inline ScriptEvent<void()> Send_opencinematicscreen;
    static inline ScriptEvent<void(bool saving)> Send_reportmufileerror;
    static inline ScriptEvent<bool()> Call_isfrontend;

private:
    void ServeMapRequest();
    void DispatchActions();

    Array<ScriptRef<UIScreenScript>> m_screens{AllocKind::Game};
    Array<ScriptRef<UIScreenScript>> m_stack{AllocKind::Game};
    bool m_openMapRequested = false;
};

}  // namespace game
