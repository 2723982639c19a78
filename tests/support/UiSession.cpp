#include "UiSession.h"

#include "2DControl/CtlAvtShowSkeletons.h"
#include "2DControl/CtlBase.h"
#include "DialogLayouts.h"
#include "dialog/LoginDlg.h"
#include "DlgBase.h"
#include "NetTestUtil.h"
#include "ScriptedPeer.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/Resource.h"
#include "CallRef.h"

namespace {

// The test's layouts, then the global dialogs' (message box, notices, quit, activity panel) that
// the test does not replace: any screen may raise those.
std::vector<std::pair<std::string, std::string>> WithGlobalDialogs(
    std::vector<std::pair<std::string, std::string>> layouts) {
    // Made once: every session of a test program packs the same global layouts.
    static const std::vector<std::pair<std::string, std::string>> globals = GlobalDialogLayouts();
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
    m_ui = std::make_unique<CVogUIMgr>();
    m_ui->Initialize();
}

UiSession::~UiSession() {
    // Dialogs and states hold controls of the layers: they go first, then the layers.
    m_states->Release();
    m_states.reset();
    m_ui->Release();
    m_ui.reset();
    m_pack.reset();
}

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

void UiSession::Frame(uint32_t ms) {
    m_clock.Step(ms);
    plat::INetHandler* net = CInstanceMgr::Instance() ? CInstanceMgr::Instance()->GetNetHandler() : nullptr;
    if (net && !m_states->IsBusy()) net->Pump();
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

void UiSession::Click(uint32_t x, uint32_t y) {
    Input(PointerInput(INPUT_LBUTTON_DOWN, x, y, INPUT_FLAG_LBUTTON));
    Input(PointerInput(INPUT_LBUTTON_UP, x, y));
}

void UiSession::PressKey(uint32_t scanCode) {
    Input(KeyInput(INPUT_KEY_DOWN, scanCode));
    Input(KeyInput(INPUT_KEY_UP, scanCode));
}

std::string UiSession::TakeBoxText(int* kind) {
    CNoticeDlg* box = m_ui->GetMessageBox();
    const std::string text = box ? box->GetText() : "<no box>";
    if (kind) *kind = box ? box->GetKind() : -1;
    m_ui->CloseMessageBox();
    return text;
}

bool UiSession::AnswerBox(const std::string& button) {
    Ctl2D::CCtlBase* control = m_ui->GetMessageBox() ? m_ui->FindControl(button) : nullptr;
    if (control == nullptr) return false;
    control->Listeners<Ctl2D::CTL_EVT_COMMAND>().Fire(Ctl2D::CTL_CMD_CLICK, control, 0);
    Frame();
    return true;
}

bool UiSession::Connect(ScriptedPeer& peer) {
    plat::INetHandler& net = *CInstanceMgr::Instance()->GetNetHandler();
    return net.Connect("127.0.0.1", peer.Port()) && ::PumpUntil(net, [&] { return net.IsConnected(); });
}

bool UiSession::PumpUntil(CallRef<bool()> done, uint32_t timeoutMs) {
    return ::PumpUntil(*CInstanceMgr::Instance()->GetNetHandler(), done, timeoutMs);
}

void LayoutDialog::Create() {
    SelectPack("Datas\\UI.bin");
    CVogUIMgr::Instance()->CreateDialogScreen(m_layout.c_str(), false);
}
