/*
 * Runs the window in which the player takes daily tasks, collects puzzle pieces, converts spare
 * ones and trades a full puzzle in. RegisterHandlers maps the server's answers and loads the task
 * texts, and CreateLayout binds the controls and sends the open request. OnOpenAck must come first
 * among the answers, because it builds the puzzle table that the inventory, price and drawing code
 * index into. After that, clicks send requests, and the answers update m_puzzles, m_counts and
 * m_ids and redraw from them. Pieces are identified by a key, puzzle id * 100 + piece number,
 * which ties the inventory, the selection and the pictures together.
 */
#include "dialog/pieces/PiecesDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlListCtrl.h"
#include "VogUIMgr.h"
#include "chat/LevelBadge.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "system/PackFile.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

constexpr uint32_t kPdNumberColour = 0xFF9227FF;
constexpr uint32_t kPdSelectedColour = 0xFFFFC600;
constexpr uint32_t kPdManyColour = 0xFFFFCD06;
constexpr uint32_t kPdWhite = 0xFFFFFFFF;
// Sent in place of the target number when the random slot is chosen. Inside the dialog that slot
// is an index into m_puzzles; this value exists just for the message.
constexpr uint32_t kPdRandomTarget = 255;
// Copies of the selected piece needed before the two conversion buttons are enabled; exactly 5 is
// enough.
constexpr uint32_t kPdTransformMin = 5;
constexpr float kPdAwardScale = 0.64f;
const char* const kPdNoMoney = "余额不足！";

// Numbered controls count from 0, while puzzle and piece numbers count from 1, so
// PdNumbered("Piece", 0) names the control of piece 1.
std::string PdNumbered(const char* prefix, int n) { return prefix + std::to_string(n); }

// Text is cut at 255 bytes. A format with one placeholder leaves b unused, which is why b has a
// default.
std::string PdFormat(const char* format, int32_t a, int32_t b = 0) {
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// Null covers a control of another type as well as a missing one, so callers test the result
// before use.
Ctl2D::CCtlLabel* PdLabel(const std::string& name) { return dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(name)); }
Ctl2D::CCtl3StateButton* PdCheck(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

// The number after `prefix` in the control's name, or -1 when it is not one of 0..count-1.
int PdIndexOf(const CCtlElement* source, const char* prefix, int count) {
    if (source == nullptr) return -1;
    const std::string name = source->GetName();
    // Whole names are compared, so "PuzzleNext" or a number past the range does not match by its
    // prefix.
    for (int i = 0; i < count; ++i)
        if (name == PdNumbered(prefix, i)) return i;
    return -1;
}

// The number a puzzle button shows (1..7), or 0.
int PdButtonNumber(int index) {
    // The label text is the record of which page is showing: FillPuzzleButtons writes it, and
    // OnPaging and OnPuzzleButton read it back through here. A missing label or text without a
    // leading number gives 0.
    Ctl2D::CCtlLabel* label = PdLabel(PdNumbered("Puzzle", index));
    return label ? std::atoi(label->GetText().c_str()) : 0;
}

const CPlayerInfo* PdOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// Click handlers drop any code that does not count as a press, so one click does not run them for
// other events of the control.
bool PdPress(uint32_t code) { return CDlgBase::IsPress(code); }

// A damaged answer is dropped whole, with one log entry.
void PdDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CPiecesDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: too short or damaged");
}

// Result 0 read; a message too short for its result is logged as damaged.
bool PdResultOk(plat::CMsg& msg) {
    // A readable result other than success ends quietly here. Handlers that must tell the player
    // about a particular code read the result themselves, as OnAcceptAck does.
    if (ReadResultOk(msg)) return true;
    if (msg.IsBad()) PdDamaged(msg);
    return false;
}

// A control of the award box by name, looked up inside the box's panel (the room has a control
// of one of these names too).
Ctl2D::CCtlBase* PdAwardControl(Ctl2D::CCtlBase* root, const std::string& name) {
    // Depth first: a child is tested before its own children, and the first match wins. A null
    // root skips the loop and gives null, so a box that was not found needs no test by the caller.
    for (Ctl2D::CCtlBase* child = root ? root->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
        if (child->GetName() == name) return child;
        if (Ctl2D::CCtlBase* found = PdAwardControl(child, name)) return found;
    }
    return nullptr;
}

// A picture of the UI pack placed inside a control at (x, y) of it, scaled; it goes with the box.
Ctl2D::CCtlBase* PdPlaceInside(Ctl2D::CCtlBase* parent, const std::string& picture, int32_t x, int32_t y, float scale) {
    // An empty picture name is a normal case: OnTransformAck passes one when the piece has no
    // picture to show.
    if (!parent || !g_pUIPicMgr || picture.empty()) return nullptr;
    int32_t w = 0, h = 0;
    g_pUIPicMgr->GetPicInfo(picture, w, h);
    if (w <= 0 || h <= 0) return nullptr;
    // The casts drop fractions. A 101 by 51 picture at (0, 3) with scale 0.64 becomes 64 by 32, so
    // the rectangle ends at (64, 35).
    const plat::RECT rect{x, y, x + static_cast<int32_t>(static_cast<float>(w) * scale),
                          y + static_cast<int32_t>(static_cast<float>(h) * scale)};
    auto* label = new Ctl2D::CCtlLabel;
    // Until AddChild the label belongs to this function, so a failed Create has to delete it here;
    // afterwards the parent owns it.
    if (!label->Create(picture.c_str(), &rect, nullptr, -1)) {
        delete label;
        return nullptr;
    }
    label->m_bStretch = 1;
    label->SetName(picture);
    parent->AddChild(label);
    return label;
}

}  // namespace

CPiecesDlg::CPiecesDlg() = default;

CPiecesDlg::~CPiecesDlg() = default;

void CPiecesDlg::RegisterHandlers() {
    MapMessage(MSG_OPEN_ACK, &CPiecesDlg::OnOpenAck);
    MapMessage(MSG_INFO_ACK, &CPiecesDlg::OnInfoAck);
    MapMessage(MSG_USER_INFO_ACK, &CPiecesDlg::OnUserInfoAck);
    MapMessage(MSG_PRICE_ACK, &CPiecesDlg::OnPriceAck);
    MapMessage(MSG_ACCEPT_ACK, &CPiecesDlg::OnAcceptAck);
    MapMessage(MSG_ABANDON_ACK, &CPiecesDlg::OnAbandonAck);
    MapMessage(MSG_CHANGE_ACK, &CPiecesDlg::OnChangeAck);
    MapMessage(MSG_OBTAIN_ACK, &CPiecesDlg::OnObtainAck);
    MapMessage(MSG_TITLE_ACK, &CPiecesDlg::OnTitleAck);
    MapMessage(MSG_ALCHEMY_ACK, &CPiecesDlg::OnAlchemyAck);
    MapMessage(MSG_TRANSFORM_ACK, &CPiecesDlg::OnTransformAck);
    MapMessage(MSG_EXCHANGE_ACK, &CPiecesDlg::OnExchangeAck);
    AddLockControl("WinPiecesSys");
    AddLockControl("WinTransformPiece");
    SetEffectFlags(true, true, true);
    m_tasks.clear();
    // The pack selection is shared state that the next read depends on, so it is set right before
    // reading. CreateLayout and PackHasPicture switch to the UI pack for the same reason.
    SelectPack("Datas.bin");
    std::vector<uint8_t> bytes;
    // If the file cannot be read, m_tasks stays empty and ShowTaskInfo falls back to a blank task
    // for every key.
    if (ReadPackFile("taskinfo.txt", bytes))
        m_tasks = ParsePiecesTaskTable(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CPiecesDlg::CreateLayout() {
    SelectPack("Datas\\UI.bin");
    // The controls must exist before the calls below, which find them by name.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CreateDialogScreen(kLayout, true);
    BindClick("Close", this, &CPiecesDlg::OnClose);
    BindClick("Accept", this, &CPiecesDlg::OnAccept);
    BindClick("Abandon", this, &CPiecesDlg::OnAbandon);
    BindClick("Change", this, &CPiecesDlg::OnChange);
    BindClick("Submit", this, &CPiecesDlg::OnSubmit);
    BindClick("RankButton", this, &CPiecesDlg::OnRankButton);
    // The rank list reports which of its rows was picked through the sub-command event, so it gets
    // a delegate taking an index instead of a plain click binding.
    if (auto* ranks = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("RankListBody")))
        ranks->Listeners<Ctl2D::CTL_EVT_SUB_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CPiecesDlg::OnRankPicked));
    for (int i = 0; i < 6; ++i) {
        BindClick(PdNumbered("Puzzle", i), this, &CPiecesDlg::OnPuzzleButton);
        if (Ctl2D::CCtlLabel* label = PdLabel(PdNumbered("Puzzle", i))) {
            label->SetFontName("宋体");
            label->SetFontHeight(14);
            label->SetBold();
            label->SetShadowMode(3);
            label->m_dwShadowColor = kPdWhite;
        }
    }
    for (int i = 0; i < kPieces; ++i) BindClick(PdNumbered("Piece", i), this, &CPiecesDlg::OnPieceButton);
    for (const char* name : {"PuzzleFirst", "PuzzleLast", "PuzzlePre", "PuzzleNext"})
        BindClick(name, this, &CPiecesDlg::OnPaging);
    BindClick("TransformMaterial", this, &CPiecesDlg::OnTransformMaterial);
    BindClick("TransformPiece", this, &CPiecesDlg::OnTransformPiece);
    BindClick("Exchange", this, &CPiecesDlg::OnExchange);
    BindClick("TransformPre", this, &CPiecesDlg::OnTransformStep);
    BindClick("TransformNext", this, &CPiecesDlg::OnTransformStep);
    BindClick("Transform", this, &CPiecesDlg::OnTransform);
    BindClick("TransformCancel", this, &CPiecesDlg::OnTransformCancel);

    // The first page shows 1 to 6, so the two buttons that lead backwards start disabled. The
    // conversion and exchange buttons wait for the inventory, which decides whether they may be
    // used.
    FillPuzzleButtons(1);
    for (const char* name : {"PuzzleFirst", "PuzzlePre", "TransformMaterial", "TransformPiece", "Exchange"})
        DisableControl(name);
    SetControlTipText("TransformMaterialTip", "单一碎片达到5块时可以转化为炼金元素1个");
    SetControlTipText("TransformPieceTip", "单一碎片达到5块时可以转化为随机碎片或者指定碎片1块");
    SetControlTipText("ExchangeHideTip", "集齐碎片才可以兑换！");
    SetControlTipText("AcceptHideTip", "今日任务已经全部完成，请明日再来！");
    SetControlTipText("Abandon", "放弃任务，今天完成任务数会累加哦！");
    SetControlTipText("Change", "困难任务，可以更换！");
    SetControlTipText("Points", "成功兑换一次拼图，可以获得1个积分哦！");
    HideControl("WinTransformPiece");
    HideControl("WinRankList");
    HideControl("AcceptHideTip");
    // The main window takes no input until OnInfoAck has filled it and enables it again.
    DisableControl("WinPiecesSys");
    // Sent last, when the controls that the answer fills are in place. The other opening requests
    // follow from OnOpenAck.
    Request(MSG_OPEN_REQ);
}

// For requests that consist of their id alone; those with fields build their own message.
void CPiecesDlg::Request(uint16_t id) { SendRequest(plat::CMsg(id), 0); }

void CPiecesDlg::Update() {
    m_acceptPaid.Update();
    m_changePaid.Update();
    m_transformPaid.Update();
}

// Links a request id to the tracker that its answer handler later releases with TakeAnswer. An id
// that is not listed gives null, and Ask then sends the message the plain way.
CPaidRequest<bool>* CPiecesDlg::PaidOf(uint16_t requestId) {
    switch (requestId) {
    case MSG_ACCEPT_REQ: return &m_acceptPaid;
    case MSG_CHANGE_REQ: return &m_changePaid;
    case MSG_TRANSFORM_REQ: return &m_transformPaid;
    default: return nullptr;
    }
}

// Opens a yes/no box and sends the message on yes. With spends set, a request known to PaidOf goes
// through its tracker. If the box cannot be opened, nothing is sent.
void CPiecesDlg::Ask(const std::string& text, plat::CMsg message, bool spends) {
    CNoticeDlg* box = OpenNoticeBox(6, text);
    if (box == nullptr) return;
    // The answer comes after this method has returned, so the message is captured by value. The
    // callback also uses this, so it is tied to m_alive for the case that the dialog goes away
    // first.
    box->AddResultCallback(MakeGuardedAnswer(m_alive, [this, message, spends](int answer) {
        if (answer != CNoticeDlg::ANSWER_YES) return;
        if (CPaidRequest<bool>* paid = spends ? PaidOf(message.GetID()) : nullptr) {
            paid->Send(true, message, 0);
        } else {
            SendRequest(message, 0);
        }
    }));
}

bool CPiecesDlg::PackHasPicture(const std::string& name) {
    // Selected again on each call, because other code may have switched to another pack in
    // between.
    SelectPack("Datas\\UI.bin");
    CPackFile file;
    return file.Open(name);
}

// Derives the puzzle table from the pictures in the pack: the piece count is found by probing for
// files, not sent by the server. Slot 0 stands for the random transform target and gets just a
// normal picture; slots 1 to kPuzzles match the puzzle numbers.
void CPiecesDlg::BuildPuzzles(const std::function<bool(const std::string&)>& hasPicture) {
    const CPlayerInfo* own = PdOwn();
    // Without a known own player, the female pictures are used.
    const std::string gender = own && own->gender != 0 ? "male" : "female";
    char path[256];
    m_puzzles[0] = PuzzleRecord{};
    m_puzzles[0].normalPicture = "PiecesDlg\\Random.png";
    for (int k = 1; k <= kPuzzles; ++k) {
        PuzzleRecord& p = m_puzzles[static_cast<size_t>(k)];
        // The price comes from OnPriceAck, not from the pack, so it is carried over the reset. The
        // complete flag is not kept; OnInfoAck works it out again.
        const uint32_t price = p.transformPrice;
        p = PuzzleRecord{};
        // Puzzle 3 gets id 3000, and its second piece the key 3000 * 100 + 2 = 300002.
        p.id = 1000u * static_cast<uint32_t>(k);
        p.transformPrice = price;
        std::snprintf(path, sizeof path, "PiecesDlg\\%s\\normal\\%d.png", gender.c_str(), k);
        p.normalPicture = path;
        std::snprintf(path, sizeof path, "PiecesDlg\\%s\\grey\\%d.png", gender.c_str(), k);
        p.greyPicture = path;
        // Piece 1 is taken as present and probing starts at 2, stopping at the first gap or at
        // kPieces. With pictures 2, 3 and 4 found and 5 absent, the count is 4.
        int count = 1;
        while (count < kPieces) {
            std::snprintf(path, sizeof path, "PiecesDlg\\%s\\unchecked\\%d\\%d.png", gender.c_str(), k, count + 1);
            if (!hasPicture(path)) break;
            ++count;
        }
        p.pieceCount = count;
        for (int n = 1; n <= count; ++n) {
            // These three lists and the masks grow together, so index n - 1 is piece n in each and
            // all have pieceCount entries. ShowPuzzle and OnPieceButton index them after checking
            // pieceCount alone.
            for (auto [list, kind] : {std::pair{&p.unchecked, "unchecked"}, std::pair{&p.checked, "checked"},
                                      std::pair{&p.show, "show"}}) {
                std::snprintf(path, sizeof path, "PiecesDlg\\%s\\%s\\%d\\%d.png", gender.c_str(), kind, k, n);
                list->push_back(path);
            }
            std::snprintf(path, sizeof path, "%s\\mask\\%d\\%d.msk", gender.c_str(), k, n);
            p.masks.push_back(path);
        }
    }
}

std::string CPiecesDlg::GetShownPicture(const std::string& control) const {
    // Answers from the names that ShowPicture recorded, not from the control. A control that
    // ShowPicture has not set gives an empty string.
    auto it = m_shown.find(control);
    return it == m_shown.end() ? std::string() : it->second;
}

void CPiecesDlg::ShowPicture(const std::string& control, const std::string& picture) {
    // Picture changes that GetShownPicture should know about must go through here; calling
    // SetControlPicture directly would leave the old name in m_shown.
    m_shown[control] = picture;
    SetControlPicture(control, picture);
}

int32_t CPiecesDlg::PieceCountOf(int32_t key) const {
    // -1 means the piece is not in the inventory, which differs from an entry with count 0.
    // OnInfoAck clears the preview for -1, while ShowSelectedPieceCount treats it as 0.
    auto it = m_counts.find(key);
    return it == m_counts.end() ? -1 : static_cast<int32_t>(it->second);
}

// --- tasks -----------------------------------------------------------------------------------

void CPiecesDlg::SetAccepted(int32_t accepted) {
    m_nAccepted = accepted;
    if (Ctl2D::CCtlLabel* label = PdLabel("NumAccept")) {
        label->SetText(std::to_string(accepted));
        // The last free task still counts as normal; the colour changes from the first paid one
        // on.
        label->SetColor(accepted > kFreeTasks ? kPdManyColour : kPdWhite);
    }
}

// Sets the task texts and buttons from info.state: 0 offers Accept and Change, 1 is a running task
// that can be abandoned, and 2 enables Submit. It also reads m_nAccepted, so SetAccepted must run
// first when that count changes.
void CPiecesDlg::ShowTaskInfo(const PiecesTaskInfo& info) {
    auto task = m_tasks.find(static_cast<int32_t>(info.key));
    // A blank task for keys that are not in the table. It must outlive the reference below, which
    // may be bound to it.
    const PiecesTask none;
    const PiecesTask& shown = task == m_tasks.end() ? none : task->second;
    if (auto* content = dynamic_cast<Ctl2D::CCtlListCtrl*>(FindControl("Content"))) {
        content->DeleteAllItems();
        for (const std::string& row : SplitPiecesTaskRows(shown.text)) content->AddItem(row.c_str());
    }
    SetLabelText("Degree", std::to_string(info.progress));
    SetLabelText("Total", PdFormat("/%d", shown.total));
    SetLabelText("NumFree", PdFormat("/%d", kFreeTasks));
    SetLabelText("NumObtain", std::to_string(shown.obtain));
    // Kept for the notice in OnObtainAck, which arrives when the task itself is no longer at hand.
    m_nObtain = shown.obtain;
    // Equality is enough because both callers of SetAccepted cap the count at kDayLimit.
    const bool dayDone = m_nAccepted == kDayLimit;
    ShowControl("Accept", info.state == 0);
    EnableControl("Accept", !dayDone);
    // With the limit reached, Accept stays visible but disabled, and this control carries the tip
    // that says why.
    ShowControl("AcceptHideTip", dayDone && info.state == 0);
    ShowControl("Submit", info.state != 0);
    EnableControl("Submit", info.state == 2);
    EnableControl("Abandon", info.state == 1);
    EnableControl("Change", info.state == 0 && !dayDone);
}

void CPiecesDlg::OnOpenAck(plat::CMsg& msg) {
    if (!PdResultOk(msg)) return;
    PiecesTaskInfo info;
    // Everything is read into locals first, so a damaged message leaves the dialog's state as it
    // was.
    std::array<uint32_t, 6> prices{};
    if (ReadPiecesTaskInfo(msg, true, info))
        for (uint32_t& price : prices) CMsgReadU32(msg, price);
    if (msg.IsBad()) return PdDamaged(msg);
    // A count past the day's limit is the server's fault; the buttons treat it as the limit.
    SetAccepted(static_cast<int32_t>(std::min<uint32_t>(info.accepted, kDayLimit)));
    ShowTaskInfo(info);
    m_prices = prices;
    // Must come before the inventory answer is handled, since OnInfoAck judges completeness by the
    // piece counts found here.
    BuildPuzzles(&CPiecesDlg::PackHasPicture);
    Request(MSG_INFO_REQ);
    Request(MSG_USER_INFO_REQ);
    Request(MSG_PRICE_REQ);
}

void CPiecesDlg::OnAccept(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    // The number of the task about to be taken. Up to kFreeTasks it is requested at once, beyond
    // that up to kDayLimit the player confirms a price first, and past the limit the click does
    // nothing.
    const int n = static_cast<uint8_t>(m_nAccepted + 1);
    if (n <= kFreeTasks) {
        Request(MSG_ACCEPT_REQ);
        return;
    }
    if (n > kDayLimit) return;
    Ask(PdFormat("今日免费任务已全部完成，要接受第%d个任务，需要花费%dM币，但获得碎片的机率有所提高，是否接受任务", n,
                 static_cast<int32_t>(m_prices[static_cast<size_t>(n - 6)])),
        plat::CMsg(MSG_ACCEPT_REQ), true);
}

void CPiecesDlg::OnAbandon(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    // Abandoning costs nothing, so spends keeps its default and the message goes out without a
    // tracker.
    Ask("确定放弃任务", plat::CMsg(MSG_ABANDON_REQ));
}

void CPiecesDlg::OnChange(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    Ask(PdFormat("更换任务花费%dM币，是否更换", static_cast<int32_t>(m_prices[5])), plat::CMsg(MSG_CHANGE_REQ), true);
}

void CPiecesDlg::OnSubmit(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    Request(MSG_OBTAIN_REQ);
}

void CPiecesDlg::OnAcceptAck(plat::CMsg& msg) {
    m_acceptPaid.TakeAnswer();  // whatever the answer says, the windows come back
    // Read by hand instead of through PdResultOk, because result 1 has its own notice. Other
    // nonzero results end without one.
    int32_t result = -1;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return PdDamaged(msg);
    if (result == 1) OpenNoticeBox(1, kPdNoMoney);
    if (result != 0) return;
    // The count is raised here because this handler reads no task data from the answer. The calls
    // below switch to the look of state 1 by hand; Submit becomes visible but stays disabled, as
    // ShowTaskInfo left it for state 0.
    SetAccepted(std::min(m_nAccepted + 1, kDayLimit));
    HideControl("Accept");
    ShowControl("Submit", true);
    EnableControl("Abandon", true);
    DisableControl("Change");
}

void CPiecesDlg::OnObtainAck(plat::CMsg& msg) {
    PiecesTaskInfo info;
    if (!PdResultOk(msg)) return;
    if (!ReadPiecesTaskInfo(msg, false, info)) return PdDamaged(msg);
    // Must come before ShowTaskInfo, which overwrites m_nObtain with the reward of the next task.
    OpenNoticeBox(1, PdFormat("恭喜您获得%d块新碎片", m_nObtain));
    HideControl("Submit");
    ShowControl("Accept", true);
    ShowTaskInfo(info);
    // The reward adds pieces, so the inventory is fetched anew.
    Request(MSG_INFO_REQ);
}

void CPiecesDlg::OnAbandonAck(plat::CMsg& msg) {
    PiecesTaskInfo info;
    if (!PdResultOk(msg)) return;
    if (!ReadPiecesTaskInfo(msg, false, info)) return PdDamaged(msg);
    // m_nAccepted is left alone, so abandoning does not give the day's task back.
    ShowTaskInfo(info);
}

void CPiecesDlg::OnChangeAck(plat::CMsg& msg) {
    m_changePaid.TakeAnswer();  // whatever the answer says, the windows come back
    int32_t result = -1;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return PdDamaged(msg);
    if (result == 1) OpenNoticeBox(1, kPdNoMoney);
    if (result != 0) return;
    // Task data is read just for result 0; after a refusal the current task stays on display.
    PiecesTaskInfo info;
    if (!ReadPiecesTaskInfo(msg, false, info)) return PdDamaged(msg);
    ShowTaskInfo(info);
}

// The answer needs no work here: OnRankPicked has already put the chosen title on the label.
void CPiecesDlg::OnTitleAck(plat::CMsg&) {}

// --- titles ----------------------------------------------------------------------------------

void CPiecesDlg::OnUserInfoAck(plat::CMsg&) {
    // The message body is not read. Points and titles are taken from the own player's record, so
    // the answer serves as the signal to redraw.
    const CPlayerInfo* own = PdOwn();
    if (own == nullptr) return;
    CLevelBadge badge(own, CLevelBadge::PUZZLE_TITLES);
    const LevelTitle* table = badge.GetTable();
    // Rank 3 means that rows 1 and 2 of the table are earned: the list shows two buttons, and
    // table[3] is the next title. Ranks 0 and 1 give an empty list.
    const int rank = badge.GetRank();
    auto* body = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("RankListBody"));
    if (body && table) {
        // The layout holds a sub-button for every title; the earned ones are shown.
        const int rows = std::min(rank > 0 ? rank - 1 : 0, static_cast<int>(body->GetButtons().size()));
        // Remembered so that OnRankPicked can turn down a row that is not earned.
        m_nRankRows = rows;
        body->SetButtonCount(rows);
        const auto& buttons = body->GetButtons();
        for (int i = 0; i < rows && i < static_cast<int>(buttons.size()); ++i) {
            Ctl2D::CCtlButton* button = buttons[static_cast<size_t>(i)];
            button->SetFontName("宋体");
            button->SetFontHeight(13);
            button->SetBold();
            button->SetColor(kPdWhite);
            // Button 0 shows table row 1; row 0 is left out of the list.
            button->SetText(table[i + 1].title ? table[i + 1].title : "");
        }
        // Puts the list's lower edge right below the last shown row. With a first row at y 10, a
        // height of 20 and 3 rows, it lands at 10 + 3 * 20 = 70; with no rows it takes the first
        // row's place.
        if (CCtlBase* tail = FindControl("RankListTail"); tail && !buttons.empty()) {
            const Ctl2D::CCtlButton* first = buttons.front();
            const float height = static_cast<float>(first->m_rcDisplay.bottom - first->m_rcDisplay.top);
            tail->m_fX = first->m_fX;
            tail->m_fY = first->m_fY + static_cast<float>(rows) * height;
        }
    }
    SetLabelText("Points", std::to_string(own->puzzlePoints));
    const LevelTitle* worn = badge.GetHighLevelPicture();
    SetLabelText("Rank", worn && worn->title ? worn->title : "未装备");
    if (table) {
        // The table's end row has threshold -1; a rank never passes it.
        const LevelTitle& next = table[rank];
        // The tip counts what is still needed: a threshold of 50 with 42 points says 8 more.
        SetControlTipText("Rank", next.threshold == -1
                                      ? std::string("您已获得所有头衔！")
                                      : PdFormat("再兑换%d张拼图就能开启新头衔哦！", next.threshold - own->puzzlePoints));
    }
}

void CPiecesDlg::OnRankButton(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    CCtlBase* list = FindControl("WinRankList");
    // A second click closes the list again; handlers such as OnAccept and OnPaging hide it as
    // well.
    if (list) list->Show(!list->IsShown());
}

void CPiecesDlg::OnRankPicked(CCtlElement*, uint32_t index) {
    auto* body = dynamic_cast<Ctl2D::CCtlComboButton*>(FindControl("RankListBody"));
    // The button vector may hold more entries than the player has earned, so the index is checked
    // against m_nRankRows too.
    if (body == nullptr || index >= body->GetButtons().size() || static_cast<int>(index) >= m_nRankRows) return;
    plat::CMsg msg(MSG_TITLE_REQ);
    // Adding 1 turns the button index into the table row, matching the shift in OnUserInfoAck: the
    // first button sends 1.
    msg << kTitleCard << static_cast<uint32_t>(index + 1);
    SendRequest(msg, 0);
    // The label changes right away, without waiting for the answer.
    SetLabelText("Rank", body->GetButtons()[index]->GetText());
    HideControl("WinRankList");
}

// --- collection ------------------------------------------------------------------------------

void CPiecesDlg::OnInfoAck(plat::CMsg& msg) {
    std::vector<PieceEntry> entries;
    if (!PdResultOk(msg)) return;
    if (!ReadPiecesInventory(msg, entries)) return PdDamaged(msg);
    // The counts are replaced as a whole, so a piece absent from the answer no longer counts as
    // owned.
    m_counts.clear();
    for (const PieceEntry& entry : entries) {
        const int32_t key = static_cast<int32_t>(PieceKey(entry.id));
        m_counts[key] = entry.count;
        // The full id is kept beside the key, because OnTransformMaterial and OnTransform have to
        // send the id, while the display code looks pieces up by key.
        m_ids[key] = entry.id;
    }
    for (int k = 1; k <= kPuzzles; ++k) {
        PuzzleRecord& p = m_puzzles[static_cast<size_t>(k)];
        // A puzzle is complete when each of its keys is present; the counts themselves are not
        // looked at. Having no pieces must not pass as complete, hence the start value.
        p.complete = p.pieceCount > 0;
        for (int n = 1; n <= p.pieceCount; ++n)
            if (!m_counts.contains(static_cast<int32_t>(p.id * 100 + static_cast<uint32_t>(n)))) p.complete = false;
    }
    ShowPuzzle();
    // The selected piece may have been used up since the last answer. Then the count is -1, and
    // the preview and both conversion buttons are cleared.
    const int32_t count = PieceCountOf(m_nSelectedPiece);
    if (count >= 0) {
        SetLabelText("PieceCount", std::to_string(count));
        EnableControl("TransformMaterial", count >= static_cast<int32_t>(kPdTransformMin));
        EnableControl("TransformPiece", count >= static_cast<int32_t>(kPdTransformMin));
    } else {
        // Pictures are found by their full names; the folder is part of the name.
        ShowPicture("PieceShow", "PiecesDlg\\empty.an");
        SetLabelText("PieceCount", "");
        DisableControl("TransformMaterial");
        DisableControl("TransformPiece");
    }
    // Comes last, ending the disabled state set in CreateLayout.
    EnableControl("WinPiecesSys", true);
}

void CPiecesDlg::ShowPuzzle() {
    if (m_nSelectedPuzzle < 1 || m_nSelectedPuzzle > kPuzzles) return;
    const PuzzleRecord& p = m_puzzles[static_cast<size_t>(m_nSelectedPuzzle)];
    for (int i = 0; i < kPieces; ++i) {
        const std::string name = PdNumbered("Piece", i);
        // For puzzle 2 the id is 2000, so control Piece0 stands for key 200001.
        const int32_t key = static_cast<int32_t>(p.id * 100) + i + 1;
        // The test against pieceCount also guards the list accesses below, which have no check of
        // their own.
        if (!m_counts.contains(key) || i >= p.pieceCount) {
            HideControl(name);
            continue;
        }
        auto* button = PdCheck(name);
        ShowPicture(name, p.unchecked[static_cast<size_t>(i)]);
        if (button) {
            // A ticked check button shows its pushed look: the selected piece and the hovered one
            // both show the piece's checked picture.
            for (int look : {Ctl2D::CCtlButton::kAniHover, Ctl2D::CCtlButton::kAniPushed})
                button->SetStateAni(p.checked[static_cast<size_t>(i)].c_str(), look);
            // A mask that cannot be read would leave the piece taking no clicks at all.
            std::vector<uint8_t> mask;
            if (ReadPackFileBytes(p.masks[static_cast<size_t>(i)], mask))
                button->SetHitMask(p.masks[static_cast<size_t>(i)].c_str());
            // The key contains the puzzle, so a piece selected in another puzzle ticks nothing
            // here and shows as ticked again on return.
            button->SetChecked(key == m_nSelectedPiece);
        }
        ShowControl(name, true);
    }
    ShowPicture("Puzzle", p.greyPicture);
    EnableControl("Exchange", p.complete);
    ShowControl("ExchangeHideTip", !p.complete);
}

void CPiecesDlg::ShowSelectedPieceCount() {
    // A piece that is not owned reads as -1 and is shown as 0, which also disables both
    // conversions.
    const int32_t count = std::max(PieceCountOf(m_nSelectedPiece), 0);
    SetLabelText("PieceCount", std::to_string(count));
    EnableControl("TransformMaterial", count >= static_cast<int32_t>(kPdTransformMin));
    EnableControl("TransformPiece", count >= static_cast<int32_t>(kPdTransformMin));
}

void CPiecesDlg::FillPuzzleButtons(int first) {
    for (int i = 0; i < 6; ++i) {
        Ctl2D::CCtlLabel* label = PdLabel(PdNumbered("Puzzle", i));
        const int number = first + i;
        // Tick and colour follow the puzzle number, not the button. With puzzle 4 selected, a page
        // starting at 1 marks Puzzle3 and one starting at 2 marks Puzzle2.
        if (label) {
            label->SetText(std::to_string(number));
            label->SetColor(number == m_nSelectedPuzzle ? kPdSelectedColour : kPdNumberColour);
        }
        if (auto* check = PdCheck(PdNumbered("Puzzle", i))) check->SetChecked(number == m_nSelectedPuzzle);
    }
}

void CPiecesDlg::OnPuzzleButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    const int j = PdIndexOf(source, "Puzzle", 6);
    if (j < 0) return;
    // The page's first and last numbers come from the labels. On page 2 to 7 with puzzle 5
    // selected, s - b = 3 is its button, and a click on Puzzle1 selects 2 + 1 = 3.
    const int b = PdButtonNumber(0), e = PdButtonNumber(5), s = m_nSelectedPuzzle;
    // The old selection has a button to untick only while it lies on this page.
    if (b <= s && s <= e) {
        if (s - b == j) {
            // A check button unticks itself on a click; the selected puzzle stays ticked.
            if (auto* check = PdCheck(PdNumbered("Puzzle", j))) check->SetChecked(true);
            return;
        }
        if (auto* old = PdCheck(PdNumbered("Puzzle", s - b))) old->SetChecked(false);
        if (Ctl2D::CCtlLabel* old = PdLabel(PdNumbered("Puzzle", s - b))) old->SetColor(kPdNumberColour);
    }
    if (auto* check = PdCheck(PdNumbered("Puzzle", j))) check->SetChecked(true);
    if (Ctl2D::CCtlLabel* label = PdLabel(PdNumbered("Puzzle", j))) label->SetColor(kPdSelectedColour);
    // Keeps an unusable number, such as one from a missing label, out of m_nSelectedPuzzle, which
    // serves as an index.
    if (b + j < 1 || b + j > kPuzzles) return;
    m_nSelectedPuzzle = b + j;
    ShowPuzzle();
}

void CPiecesDlg::OnPieceButton(uint32_t code, CCtlElement* source, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    const int j = PdIndexOf(source, "Piece", kPieces);
    if (j < 0 || m_nSelectedPuzzle < 1 || m_nSelectedPuzzle > kPuzzles) return;
    const PuzzleRecord& p = m_puzzles[static_cast<size_t>(m_nSelectedPuzzle)];
    if (j >= p.pieceCount) return;
    const int32_t base = static_cast<int32_t>(p.id * 100);
    // Dividing and multiplying by 100 strips the piece number: 300002 becomes 300000. If that is
    // this puzzle's base, the old piece's button is on screen, here at 300002 - 300000 - 1 =
    // Piece1, and has to be unticked.
    if (m_nSelectedPiece / 100 * 100 == base && m_nSelectedPiece != base + j + 1)
        if (auto* old = PdCheck(PdNumbered("Piece", m_nSelectedPiece - base - 1))) old->SetChecked(false);
    if (auto* check = PdCheck(PdNumbered("Piece", j))) check->SetChecked(true);
    m_nSelectedPiece = base + j + 1;
    ShowPicture("PieceShow", p.show[static_cast<size_t>(j)]);
    // Uses the counts already held; selecting a piece sends no request.
    ShowSelectedPieceCount();
}

void CPiecesDlg::OnPaging(uint32_t code, CCtlElement* source, uint32_t) {
    if (!PdPress(code) || source == nullptr) return;
    HideControl("WinRankList");
    const std::string name = source->GetName();
    auto enable = [](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) EnableControl(n, on);
    };
    if (name == "PuzzleFirst") {
        FillPuzzleButtons(1);
        enable({"PuzzleLast", "PuzzleNext"}, true);
        enable({"PuzzleFirst", "PuzzlePre"}, false);
    } else if (name == "PuzzleLast") {
        FillPuzzleButtons(2);
        enable({"PuzzleFirst", "PuzzlePre"}, true);
        enable({"PuzzleLast", "PuzzleNext"}, false);
    } else if (name == "PuzzlePre") {
        // Works from the last number shown: with 7 there, (7 - 1) / 6 - 1 = 0, so the page starts
        // at 1 and the backward buttons are disabled. The max keeps a small number from giving a
        // negative page.
        const int n = PdButtonNumber(5);
        const int q = std::max((n - 1) / 6 - 1, 0);
        FillPuzzleButtons(q * 6 + 1);
        enable({"PuzzleNext", "PuzzleLast"}, true);
        enable({"PuzzlePre", "PuzzleFirst"}, q != 0);
    } else if (name == "PuzzleNext") {
        int n = PdButtonNumber(5);
        // A full step of six would run past the last puzzle, so the page moves by one instead.
        // With 7 puzzles and 1 to 6 showing, 6 + 6 exceeds 7, n becomes 1 and the page is 2 to 7;
        // n == 1 then disables the forward buttons.
        if (n + 6 > kPuzzles) n = 1;
        FillPuzzleButtons(n + 1);
        enable({"PuzzlePre", "PuzzleFirst"}, true);
        enable({"PuzzleNext", "PuzzleLast"}, n != 1);
    }
}

void CPiecesDlg::OnTransformMaterial(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    // The id is looked up before the question is asked, so the message names the piece that was
    // selected at the click.
    auto id = m_ids.find(m_nSelectedPiece);
    if (id == m_ids.end()) return;
    plat::CMsg msg(MSG_ALCHEMY_REQ);
    msg << id->second;
    Ask("你的碎片已经达到5块，可以转化为炼金元素1个，是否转化", msg);
}

void CPiecesDlg::FillTransformWindow() {
    // m_nTarget is a direct index, with 0 for the random slot, so that slot needs no special case
    // here.
    const PuzzleRecord& target = m_puzzles[static_cast<size_t>(m_nTarget)];
    ShowPicture("PuzzleShow", target.normalPicture);
    ShowPicture("Word", PdFormat("PiecesDlg\\Word%d.an", m_nTarget));
    SetLabelText("TransformMoney", std::to_string(target.transformPrice));
}

void CPiecesDlg::OnTransformPiece(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    FillTransformWindow();
    // The main window is blocked while the conversion window is open; ClosePieceWindow undoes both
    // steps.
    DisableControl("WinPiecesSys");
    ShowControl("WinTransformPiece", true);
}

void CPiecesDlg::OnTransformStep(uint32_t code, CCtlElement* source, uint32_t) {
    if (!PdPress(code) || source == nullptr) return;
    // Stepping back is done by adding kPuzzles, which is one less than the number of slots, so the
    // value stays non-negative. With 7 puzzles, slot 3 goes to (3 + 7) % 8 = 2 and slot 0 wraps to
    // 7.
    const int step = source->GetName() == "TransformNext" ? 1 : kPuzzles;
    m_nTarget = (m_nTarget + step) % (kPuzzles + 1);
    FillTransformWindow();
}

void CPiecesDlg::OnTransform(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    // A complete puzzle is refused as a target. OnInfoAck sets this flag for slots 1 and up, so it
    // does not mark the random slot complete.
    if (m_puzzles[static_cast<size_t>(m_nTarget)].complete) {
        OpenNoticeBox(1, "拼图已集齐，请转化为其他碎片吧");
        return;
    }
    auto id = m_ids.find(m_nSelectedPiece);
    if (id == m_ids.end()) return;
    plat::CMsg msg(MSG_TRANSFORM_REQ);
    msg << id->second << (m_nTarget == kTargetRandom ? kPdRandomTarget : static_cast<uint32_t>(m_nTarget));
    // A chosen puzzle costs its transform price; the random one is free.
    if (m_puzzles[static_cast<size_t>(m_nTarget)].transformPrice != 0) {
        m_transformPaid.Send(true, msg, 0);
    } else {
        SendRequest(msg, 0);
    }
}

// Shared by the cancel button and OnTransformAck, so the main window is enabled again on either
// way out.
void CPiecesDlg::ClosePieceWindow() {
    HideControl("WinTransformPiece");
    EnableControl("WinPiecesSys", true);
}

void CPiecesDlg::OnTransformCancel(uint32_t code, CCtlElement*, uint32_t) {
    if (PdPress(code)) ClosePieceWindow();
}

void CPiecesDlg::OnExchange(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    if (m_nSelectedPuzzle < 1 || m_nSelectedPuzzle > kPuzzles) return;
    plat::CMsg msg(MSG_EXCHANGE_REQ);
    // The message carries the puzzle's id, such as 3000, not its number 3. Completeness is
    // enforced through the Exchange button, which ShowPuzzle enables.
    msg << m_puzzles[static_cast<size_t>(m_nSelectedPuzzle)].id;
    SendRequest(msg, 0);
}

void CPiecesDlg::OnPriceAck(plat::CMsg& msg) {
    if (!PdResultOk(msg)) return;
    // Read into a local array first, so a short message does not leave some prices new and others
    // old.
    std::array<uint32_t, kPuzzles> prices{};
    for (uint32_t& price : prices) CMsgReadU32(msg, price);
    if (msg.IsBad()) return PdDamaged(msg);
    // The first price belongs to puzzle 1. Slot 0 has no price in the message and is not written
    // here.
    for (int k = 1; k <= kPuzzles; ++k) m_puzzles[static_cast<size_t>(k)].transformPrice = prices[static_cast<size_t>(k - 1)];
}

void CPiecesDlg::OnAlchemyAck(plat::CMsg& msg) {
    uint32_t element = 0;
    if (!PdResultOk(msg)) return;
    CMsgReadU32(msg, element);
    if (msg.IsBad()) return PdDamaged(msg);
    const char* name = AlchemyElementName(element);
    if (name == nullptr) return;
    OpenNoticeBox(1, std::string("恭喜你获得了") + name + "炼金元素1个");
    // The conversion used up pieces, so counts and buttons need a fresh inventory.
    Request(MSG_INFO_REQ);
}

void CPiecesDlg::OnTransformAck(plat::CMsg& msg) {
    m_transformPaid.TakeAnswer();  // whatever the answer says, the windows come back
    // Done before the result is looked at, so the conversion window closes after a refusal too.
    ClosePieceWindow();
    int32_t result = -1;
    CMsgReadU32(msg, result);
    if (msg.IsBad()) return PdDamaged(msg);
    if (result == 1) OpenNoticeBox(1, kPdNoMoney);
    if (result != 0) return;
    uint32_t piece = 0;
    CMsgReadU32(msg, piece);
    if (msg.IsBad()) return PdDamaged(msg);
    // Cleared first, so a piece without a picture does not show the previous award.
    m_awardPicture.clear();
    for (int k = 1; k <= kPuzzles; ++k) {
        const PuzzleRecord& p = m_puzzles[static_cast<size_t>(k)];
        // The answer holds a piece key: 300002 / 100 = 3000 finds puzzle 3, and 300002 % 10 = 2
        // picks show[1].
        if (p.id != piece / 100) continue;
        // The piece number picks the picture; one outside the puzzle's pictures shows none.
        const uint32_t n = piece % 10;
        if (n >= 1 && n <= p.show.size()) m_awardPicture = p.show[n - 1];
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(9, 0, 0, false);
            // Looked up after MessageBox, which opens the box this panel belongs to.
            Ctl2D::CCtlBase* panel = FindControl("openbaoxiang");
            PdPlaceInside(PdAwardControl(panel, "ItemAward"), m_awardPicture, 0, 3, kPdAwardScale);
            // The puzzle number is recovered from the id, 3000 / 1000 = 3, to choose the word
            // picture.
            PdPlaceInside(PdAwardControl(panel, "unnamed3"),
                          PdFormat("PiecesDlg\\Word%d.an", static_cast<int32_t>(p.id / 1000)), 113, 32, 1.0f);
            if (auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(PdAwardControl(panel, "AwardText"))) {
                text->SetText("恭喜你获得了新碎片1块");
                text->m_fY -= 12.0f;
            }
        }
        break;
    }
    // Sent even when no puzzle matched the key, since the pieces have changed on the server in any
    // case.
    Request(MSG_INFO_REQ);
}

void CPiecesDlg::OnExchangeAck(plat::CMsg& msg) {
    if (!PdResultOk(msg)) return;
    OpenNoticeBox(1, "兑换成功，请去邮箱查收");
    // An exchange changes the points, and with them perhaps the titles, as well as the pieces, so
    // both sets of data are fetched again.
    Request(MSG_USER_INFO_REQ);
    Request(MSG_INFO_REQ);
}

void CPiecesDlg::OnClose(uint32_t code, CCtlElement*, uint32_t) {
    if (!PdPress(code)) return;
    HideControl("WinRankList");
    Close();
}
