#include "UiSession.h"

#include <gtest/gtest.h>

#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlComboBox.h"
#include "2DControl/CtlListCtrl.h"
#include "platform/win32/PcKeys.h"
#include "DialogLayouts.h"
#include "dialog/LoginDlg.h"
#include "DlgBase.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "CallRef.h"

namespace {

UiSession* g_currentSession = nullptr;
// A player waits this long for a dialog to open or a state to load before giving up on a click.
constexpr int kReachWaitFrames = 150;

bool IsWithin(const Ctl2D::CCtlBase* control, const Ctl2D::CCtlBase* window) {
    for (const Ctl2D::CCtlBase* c = control; c != nullptr; c = c->GetParent())
        if (c == window) return true;
    return false;
}

constexpr const char* kMainProbeLayout = "Test\\MainProbe.xml";

// The test's layouts, then the global dialogs' (message box, notices, quit, activity panel) that
// the test does not replace: any screen may raise those.
std::vector<std::pair<std::string, std::string>> WithGlobalDialogs(
    std::vector<std::pair<std::string, std::string>> layouts) {
    // Made once: every session of a test program packs the same global layouts.
    static const std::vector<std::pair<std::string, std::string>> globals = GlobalDialogLayouts();
    bool probeGiven = false;
    for (const auto& layout : layouts) probeGiven = probeGiven || layout.first == kMainProbeLayout;
    if (!probeGiven) layouts.emplace_back(kMainProbeLayout, ScreenXml(WindowElement("MainProbe", 0, 0, 100, 100)));
    for (const auto& global : globals) {
        bool given = false;
        for (const auto& layout : layouts) given = given || layout.first == global.first;
        if (!given) layouts.push_back(global);
    }
    return layouts;
}

}  // namespace

LoginResources::LoginResources() {
    if (g_pResourceMgr == nullptr) m_resources = std::make_unique<CResourceMgr>();
}

LoginResources::~LoginResources() {
    Ctl2D::ReleaseHierarchies();
    m_resources.reset();
}

UiSession::UiSession(const std::vector<std::pair<std::string, std::string>>& layouts, void* glWindow,
                     const std::vector<FixtureEntry>& dataFiles)
    : m_env(false, nullptr, glWindow), m_pack(std::make_unique<LayoutPack>(WithGlobalDialogs(layouts), dataFiles)) {
    m_states = std::make_unique<CStateMgr>();
    m_states->SetStateFactory([](int) -> IState* { return new RecordingState(); });
    CStateMgr::s_keepAliveTime = 0;
    // The UI manager hooks itself to the input manager as it starts, as in the running client.
    m_devices = std::make_unique<PlayerDevices>();
    m_ui = std::make_unique<CVogUIMgr>();
    m_ui->Initialize();
    m_previous = g_currentSession;
    g_currentSession = this;
}

UiSession::~UiSession() {
    g_currentSession = m_previous;
    // Dialogs and states hold controls of the layers: they go first, then the layers.
    m_states->Release();
    m_states.reset();
    m_ui->Release();
    m_ui.reset();
    m_devices.reset();
    m_pack.reset();
}

UiSession* UiSession::Current() { return g_currentSession; }

RecordingState* UiSession::State() const { return static_cast<RecordingState*>(m_states->GetState()); }

bool UiSession::StartState() {
    m_states->Start();
    for (int i = 0; i < 200; ++i) {
        m_states->Update();
        if (State() && State()->GetSubState() == IState::SUB_RUNNING) return true;
    }
    return false;
}

bool UiSession::RunUntilState(int id) {
    m_states->RequestState(id);
    for (int i = 0; i < 200; ++i) {
        Frame();
        if (m_states->GetCurStateId() == id && State()->GetSubState() == IState::SUB_RUNNING) return true;
    }
    return false;
}

// The main loop's order: the window's messages between frames, then the link, the input poll and
// the frame itself, whose camera is brought up to date before the state runs (a click on the scene
// is picked through it). The scene's transforms are the test's to update: a test may hold them.
void UiSession::Frame(uint32_t ms) {
    m_clock.Step(ms);
    m_devices->Pump();
    plat::INetHandler* net = CInstanceMgr::Instance() ? CInstanceMgr::Instance()->GetNetHandler() : nullptr;
    if (net && !m_states->IsBusy()) net->Pump();
    m_devices->Poll();
    if (g_pCameraMgr) g_pCameraMgr->Update();
    m_states->Update();
    m_ui->Update();
    m_ui->RenderBackLayer();
    m_ui->RenderSlotLayer();
    m_ui->Render();
    m_ui->RenderFade();
    m_ui->RenderModalLayer();
}

void UiSession::Frames(int count, uint32_t ms) {
    for (int i = 0; i < count; ++i) Frame(ms);
}

bool UiSession::Input(const InputEvent& input) {
    if (input.type == INPUT_LBUTTON_UP) m_ui->SetPressTaken(false);
    return m_ui->OnInput(input);
}

bool UiSession::Click(const std::string& name) { return Press(name, -1, PressKind::Left); }
bool UiSession::DoubleClick(const std::string& name) { return Press(name, -1, PressKind::Double); }
bool UiSession::RightClick(const std::string& name) { return Press(name, -1, PressKind::Right); }
bool UiSession::ClickRow(const std::string& list, int row) { return Press(list, row, PressKind::Left); }
bool UiSession::DoubleClickRow(const std::string& list, int row) { return Press(list, row, PressKind::Double); }
bool UiSession::RightClickRow(const std::string& list, int row) { return Press(list, row, PressKind::Right); }

bool UiSession::ClickAt(int x, int y) { return PressAt(x, y, PressKind::Left); }
bool UiSession::DoubleClickAt(int x, int y) { return PressAt(x, y, PressKind::Double); }
bool UiSession::RightClickAt(int x, int y) { return PressAt(x, y, PressKind::Right); }

bool UiSession::PressAt(int x, int y, PressKind kind) {
    if (!hand::OnScreen(x, y)) {
        ADD_FAILURE() << "click at (" << x << ", " << y << "): the point is off the screen";
        return false;
    }
    hand::MovePointer(x, y);
    Frame();
    return PressHere(x, y, kind, nullptr, "the point");
}

bool UiSession::CanClick(const std::string& name, std::string* why) {
    const hand::ControlReach reach = hand::ReachControl(name);
    if (why) *why = reach.Describe();
    return reach.Reachable();
}

hand::ControlReach UiSession::WaitForReach(const std::string& name, int row, Ctl2D::CCtlBase* control) {
    const auto reachNow = [&] { return control ? hand::ReachThis(*control, row) : hand::ReachControl(name, row); };
    hand::ControlReach reach = reachNow();
    for (int i = 0; i < kReachWaitFrames && reach.Passing(); ++i) {
        Frame();
        reach = reachNow();
    }
    return reach;
}

bool UiSession::Press(const std::string& name, int row, PressKind kind) { return PressControl(name, row, kind, nullptr); }

// The hand points first; what the pointer's frame changed (a dialog that came up, a list that
// scrolled) is seen before it presses.
bool UiSession::PressControl(const std::string& name, int row, PressKind kind, Ctl2D::CCtlBase* control) {
    const std::string what = "'" + name + "'" + (row >= 0 ? " row " + std::to_string(row) : std::string());
    const hand::ControlReach reach = WaitForReach(name, row, control);
    if (!reach.Reachable()) {
        ADD_FAILURE() << "click on " << what << ": " << reach.Describe();
        return false;
    }
    hand::MovePointer(reach.x, reach.y);
    Frame();
    const hand::ControlReach pointed = control ? hand::ReachThis(*control, row) : hand::ReachControl(name, row);
    if (!pointed.Reachable() || pointed.control != reach.control || pointed.x != reach.x || pointed.y != reach.y) {
        ADD_FAILURE() << "click on " << what << ": once pointed at, " << pointed.Describe();
        return false;
    }
    return PressHere(reach.x, reach.y, kind, reach.control, what);
}

// A combo button is a column of buttons, the row one of them; a combo box unfolds a drop list.
bool UiSession::Pick(const std::string& combo, int row) {
    Ctl2D::CCtlBase* control = hand::ReachControl(combo).control;
    if (auto* column = dynamic_cast<Ctl2D::CCtlComboButton*>(control)) {
        if (row < 0 || row >= static_cast<int>(column->GetButtons().size())) {
            ADD_FAILURE() << "pick in '" << combo << "': it has " << column->GetButtons().size() << " buttons, no "
                          << row;
            return false;
        }
        return PressControl(combo + "_" + std::to_string(row), -1, PressKind::Left, column->GetButtons()[row]);
    }
    auto* box = dynamic_cast<Ctl2D::CCtlComboBox*>(control);
    if (box == nullptr || box->GetListBox() == nullptr) {
        ADD_FAILURE() << "pick in '" << combo << "': no combo of that name";
        return false;
    }
    if (!Click(combo)) return false;
    // The list unfolds on the combo's next update.
    for (int i = 0; i < kReachWaitFrames && !box->GetListBox()->IsShown(); ++i) Frame();
    if (!PressControl(combo + " list", row, PressKind::Left, box->GetListBox())) return false;
    // The choice is taken a moment after the press.
    Frames(static_cast<int>(Ctl2D::CCtlComboBox::kChoiceDelayMs / kFrameMs) + 2);
    return true;
}

bool UiSession::PointAt(const std::string& name) {
    const hand::ControlReach reach = WaitForReach(name, -1, nullptr);
    if (!reach.Reachable()) {
        ADD_FAILURE() << "point at '" << name << "': " << reach.Describe();
        return false;
    }
    hand::MovePointer(reach.x, reach.y);
    Frame();
    return true;
}

bool UiSession::Wheel(const std::string& name, int notches) {
    if (!PointAt(name)) return false;
    hand::TurnWheel(notches);
    Frame();
    return true;
}

// Press and let go (twice for a double click), a frame each, as the devices' poll sees a hand.
// A button that takes a press keeps it (the capture): when another control has it after the
// press, the click went there and the target never got it.
bool UiSession::PressHere(int x, int y, PressKind kind, const Ctl2D::CCtlBase* target, const std::string& what) {
    const bool right = kind == PressKind::Right;
    bool landed = true;
    for (int press = 0; press < (kind == PressKind::Double ? 2 : 1); ++press) {
        hand::PressPointer(right, true, x, y);
        Frame();
        if (press == 0 && target != nullptr && !right && Ctl2D::GetCaptureFlag()) {
            const auto* holder = dynamic_cast<const Ctl2D::CCtlBase*>(Ctl2D::GetFocusElement());
            if (holder != nullptr && !IsWithin(holder, target)) {
                ADD_FAILURE() << "click on " << what << ": the press went to '" << holder->GetName() << "'";
                landed = false;
            }
        }
        hand::PressPointer(right, false, x, y);
        Frame();
    }
    return landed;
}

bool UiSession::Type(const std::string& edit, const std::string& text) {
    if (!Click(edit)) return false;
    TypeText(text);
    return true;
}

void UiSession::TypeText(const std::string& text) {
    hand::TypeText(text);
    Frame();
}

bool UiSession::HoldKey(std::string_view key, bool down) {
    const plat::PcKey pc = plat::PcKeyFromName(key);
    if (pc.scanCode == 0 || pc.virtualKey == 0) {
        ADD_FAILURE() << "no key named '" << key << "'";
        return false;
    }
    if (!hand::ChangeKey(pc.scanCode, pc.virtualKey, down)) {
        ADD_FAILURE() << "the keyboard did not take '" << key << "'";
        return false;
    }
    Frame();
    return true;
}

// Down and up before the next poll, as a quick press is read.
bool UiSession::PressKey(std::string_view key) {
    const plat::PcKey pc = plat::PcKeyFromName(key);
    if (pc.scanCode == 0 || pc.virtualKey == 0) {
        ADD_FAILURE() << "no key named '" << key << "'";
        return false;
    }
    if (!hand::ChangeKey(pc.scanCode, pc.virtualKey, true) || !hand::ChangeKey(pc.scanCode, pc.virtualKey, false)) {
        ADD_FAILURE() << "the keyboard did not take '" << key << "'";
        return false;
    }
    Frame();
    return true;
}

void UiSession::OpenMainScreen() { m_ui->CreateMainScreen(kMainProbeLayout); }

std::string UiSession::TakeBoxText(int* kind) {
    CNoticeDlg* box = m_ui->GetMessageBox();
    const std::string text = box ? box->GetText() : "<no box>";
    if (kind) *kind = box ? box->GetKind() : -1;
    m_ui->CloseMessageBox();
    return text;
}

bool UiSession::AnswerBox(const std::string& button) {
    if (m_ui->GetMessageBox() == nullptr) return false;
    return Click(button);
}

bool UiSession::Connect(ScriptedPeer& peer) {
    plat::INetHandler& net = *CInstanceMgr::Instance()->GetNetHandler();
    return net.Connect("127.0.0.1", peer.Port()) && ::PumpUntil(net, [&] { return net.IsConnected(); });
}

bool UiSession::TakeQuit() { return m_devices->TakeQuit(); }

bool UiSession::PumpUntil(CallRef<bool()> done, uint32_t timeoutMs) {
    return ::PumpUntil(*CInstanceMgr::Instance()->GetNetHandler(), done, timeoutMs);
}

void LayoutDialog::Create() {
    SelectPack("Datas\\UI.bin");
    CVogUIMgr::Instance()->CreateDialogScreen(m_layout.c_str(), false);
}
