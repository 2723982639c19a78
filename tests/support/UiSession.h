// A whole UI on the null back ends for screen and dialog tests: render system, sprite batch and
// fonts, a hand-driven clock with the instance manager (timers and network handler), the state
// manager with a recording state, and the UI manager, with layouts from a UI pack written in the
// test (the global dialogs' generated layouts are always there too). Input goes in as the input manager delivers it and frames run on the injected clock, so
// a test reads like the player's session:
//
//   UiSession ui({{"Dlg\\Shop.xml", ScreenXml(WindowElement("WinMainEffect", 100, 100, 200, 100))}});
//   ui.Mgr().CreateDialogScreen("Dlg\\Shop.xml", false);
//   ui.Click(150, 150);
//   ui.Frame();
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CtlTestUtil.h"
#include "LayoutFixture.h"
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

    // Input as the input manager delivers it (press-taken cleared before a left release).
    bool Input(const InputEvent& input);
    void Click(uint32_t x, uint32_t y);
    void PressKey(uint32_t scanCode);
    // The open message box's text ("<no box>" when none is open) and kind (-1 then), closing it.
    std::string TakeBoxText(int* kind = nullptr);
    // Presses a button of the open message box, then runs a frame; false when no box is open or
    // the button is missing.
    bool AnswerBox(const std::string& button);

    // Connects the instance manager's handler to the peer (loopback); true once connected.
    bool Connect(ScriptedPeer& peer);
    // Services the link until `done` holds (bounded real-time wait for data, never a timing).
    bool PumpUntil(CallRef<bool()> done, uint32_t timeoutMs = 5000);

private:
    Render2DEnv m_env;
    UiClock m_clock;
    std::unique_ptr<LayoutPack> m_pack;
    std::unique_ptr<CStateMgr> m_states;
    std::unique_ptr<CVogUIMgr> m_ui;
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
