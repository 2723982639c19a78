// A whole UI on the null back ends for screen and dialog tests: render system, sprite batch and
// fonts, a hand-driven clock with the instance manager (timers and network handler), the state
// manager with a recording state, and the UI manager, with layouts from a UI pack written in the
// test (the global dialogs' generated layouts are always there too), and the devices a player's
// hand reaches (PlayerDevices.h). Clicks, keys and typing go in at the mouse, the keyboard and the
// window and reach the controls through the frame's input poll, and frames run on the injected
// clock, so a test reads like the player's session:
//
//   UiSession ui({{"Dlg\\Shop.xml", ScreenXml(WindowElement("WinMainEffect", 100, 100, 200, 100,
//                                                            ButtonElement("BtnOK", 10, 10, 40, 20)))}});
//   ui.Mgr().CreateDialogScreen("Dlg\\Shop.xml", false);
//   ui.Click("BtnOK");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CtlTestUtil.h"
#include "LayoutFixture.h"
#include "PlayerDevices.h"
#include "PlayerHand.h"
#include "Render2DEnv.h"
#include "DlgBase.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "state/StateBase.h"
#include "CallRef.h"

class CResourceMgr;
class ScriptedPeer;

// For a test that runs the login screen: a resource manager (unless one is up) for the shop
// skeletons the login loads from the session's archive, and the skeletons given back at the end.
// Declare it before the UiSession.
class LoginResources {
public:
    LoginResources();
    ~LoginResources();
    LoginResources(const LoginResources&) = delete;
    LoginResources& operator=(const LoginResources&) = delete;

private:
    std::unique_ptr<CResourceMgr> m_resources;
};

// The state the session's state manager makes for every id: it notes Escape's back requests and
// the messages it gets.
class RecordingState : public IState {
public:
    void Initialize() override {}
    void Leave() override {}
    void MainStep() override {}
    void OnBack() override { ++backs; }
    // A test holds the state in its loading phase with this.
    bool IsLoading() override { return loading || IState::IsLoading(); }
    void OnMessage(CMsg& msg) override { messages.push_back(msg.GetID()); }
    void Render() override {}
    void RenderOverlay() override {}

    int backs = 0;
    bool loading = false;
    std::vector<uint16_t> messages;
};

class UiSession {
public:
    static constexpr uint32_t kFrameMs = 20;

    // With a GL test window the session draws on the OpenGL back end.
    explicit UiSession(const std::vector<std::pair<std::string, std::string>>& layouts = {}, void* glWindow = nullptr,
                       const std::vector<FixtureEntry>& dataFiles = {});
    ~UiSession();
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    CVogUIMgr& Mgr() { return *m_ui; }
    CStateMgr& States() { return *m_states; }
    Render2DEnv& Env() { return m_env; }
    // The running state, after StartState.
    RecordingState* State() const;

    // Runs the state manager until the login state runs (so Escape has a state to go back to).
    bool StartState();
    // Requests the state and runs frames until it runs; false when it never does.
    bool RunUntilState(int id);
    // One frame: the clock steps, the link is serviced, states and UI update, the 2D passes draw.
    void Frame(uint32_t ms = kFrameMs);
    void Frames(int count, uint32_t ms = kFrameMs);

    // A player's hand. The control is found by its name ("Window/Button" picks the one inside a
    // window of that name), checked to be reachable (it and its windows shown and enabled, its
    // dialog done opening, on the screen, nothing over it taking the press first), then pointed at,
    // pressed and let go at the mouse, a frame each; a dialog still opening or a state loading is
    // waited for a while, as a player would. A click that cannot land does not happen: the test
    // fails, saying why, and the call returns false (ASSERT_TRUE it to stop there).
    bool Click(const std::string& name);
    bool DoubleClick(const std::string& name);
    bool RightClick(const std::string& name);
    // The same on a row of a list control.
    bool ClickRow(const std::string& list, int row);
    bool DoubleClickRow(const std::string& list, int row);
    bool RightClickRow(const std::string& list, int row);
    // A click on a point of the screen, whatever is there (a character in the scene).
    bool ClickAt(int x, int y);
    bool DoubleClickAt(int x, int y);
    bool RightClickAt(int x, int y);
    // Clicks the row of a combo: a button of a combo button's column, or (after a click that
    // unfolds it) a row of a combo box's drop list.
    bool Pick(const std::string& combo, int row);
    // The pointer comes to rest over the control (hover looks, tooltips), a frame.
    bool PointAt(const std::string& name);
    // The pointer over the control, then the wheel turned (positive: away from the player), a frame.
    bool Wheel(const std::string& name, int notches);
    // Clicks into the edit box, then types the text (GBK) as the window's characters.
    bool Type(const std::string& edit, const std::string& text);
    // Types into whichever box has the typing.
    void TypeText(const std::string& text);
    // A key pressed and let go at the keyboard and the window ("Escape", "Return", "A", "F1").
    bool PressKey(std::string_view key);
    // A bare main screen ("MainProbe"), as every state of the running client shows one: the keys
    // no control takes reach the screen's key catcher (Escape closes the topmost dialog).
    void OpenMainScreen();
    // A key held down or let go.
    bool HoldKey(std::string_view key, bool down);
    // Whether the hand can click the control now (the reason, when not, in `why`).
    bool CanClick(const std::string& name, std::string* why = nullptr);
    // An input record handed straight to the UI manager, skipping the devices: for tests of the
    // routing itself only.
    bool Input(const InputEvent& input);
    // The open message box's text ("<no box>" when none is open) and kind (-1 then), closing it.
    std::string TakeBoxText(int* kind = nullptr);
    // Clicks a button of the open message box; false, without a click, when no box is open.
    bool AnswerBox(const std::string& button);
    // The session alive now (the dialog tests' free helpers click through it).
    static UiSession* Current();

    // Connects the instance manager's handler to the peer (loopback); true once connected.
    bool Connect(ScriptedPeer& peer);
    // Services the link until `done` holds (bounded real-time wait for data, never a timing).
    bool PumpUntil(CallRef<bool()> done, uint32_t timeoutMs = 5000);
    // True when a frame's message pump met the quit message since the last call.
    bool TakeQuit();

private:
    enum class PressKind { Left, Double, Right };
    bool Press(const std::string& name, int row, PressKind kind);
    bool PressAt(int x, int y, PressKind kind);
    // Waits while the reach is passing (a dialog opening, a state loading); the reach after it.
    hand::ControlReach WaitForReach(const std::string& name, int row, Ctl2D::CCtlBase* control);
    bool PressControl(const std::string& name, int row, PressKind kind, Ctl2D::CCtlBase* control);
    bool PressHere(int x, int y, PressKind kind, const Ctl2D::CCtlBase* target, const std::string& what);

    Render2DEnv m_env;
    UiClock m_clock;
    std::unique_ptr<LayoutPack> m_pack;
    std::unique_ptr<PlayerDevices> m_devices;
    std::unique_ptr<CStateMgr> m_states;
    std::unique_ptr<CVogUIMgr> m_ui;
    UiSession* m_previous = nullptr;
};

// A dialog of the kit: builds the layout named at construction on the dialog layer and counts
// what the base calls.
class LayoutDialog : public CDlgBase {
public:
    explicit LayoutDialog(std::string layout) : m_layout(std::move(layout)) {}
    void Create() override;
    void Activate() override { ++activations; }
    void Update() override { ++updates; }
    void RequestClose() override { Close(); }
    void SetEffects(bool alpha, bool scale, bool rotation, bool move = false) {
        SetEffectFlags(alpha, scale, rotation);
        m_bEffectOn[EFFECT_MOVE] = move ? 1 : 0;
    }
    void SetSilent(bool silent) { m_bSilent = silent ? 1 : 0; }
    void SetAltSound(bool alt) { m_bAltSound = alt ? 1 : 0; }

    int activations = 0;
    int updates = 0;

private:
    std::string m_layout;
};
