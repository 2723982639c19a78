// The ranking reward: choose one of three gift kinds, see its six prizes and draw. The web state
// and the UI manager open it on screen layer 5. Escape works as its "Close".
// Header-only, like the adventure result: a new source file would reshuffle the unity batches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlScrollBar.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/DialogControls.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

// One prize of a gift kind as 55019 lists it.
struct RankPrize {
    uint32_t itemId = 0;
    uint16_t count = 0;  // 65535: no count
    uint16_t days = 0;   // 65535: permanent
    std::string name;
};

// A chosen kind is the thread through this class: OnChooseKind stores it in m_nKind and asks for
// its prizes with 55018, the 55019 answer fills m_prizes and the six views, OnDraw sends the same
// kind with 55016, and the 55017 answer picks its text by it. Create has to run first, since it
// opens the screen and looks up the views that the answers fill.
class CRankRewardDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "StateWeb\\RankReward.xml";
    static constexpr uint16_t kRewardReq = 55016, kRewardAck = 55017, kListReq = 55018, kListAck = 55019;
    static constexpr int kPrizes = 6;
    static constexpr size_t kPrizeNameBytes = 51;
    static constexpr uint16_t kNone = 65535;

    CRankRewardDlg() = default;
    ~CRankRewardDlg() override {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseLayer5Screen();
    }

    void Create() override {
        m_bClosed = 0;
        CVogUIMgr* ui = CVogUIMgr::Instance();
        // Without a UI manager m_views stays null, which OnListAck tolerates by skipping null
        // views.
        if (ui == nullptr) return;
        SelectPack("Datas\\UI.bin");
        ui->CreateLayer5Screen(kLayout);
        // The first panel is "GetReward"; "ChooseReward" replaces it once a kind has been clicked,
        // and OnComeBack swaps them back.
        ShowControl("ChooseReward", false);
        ShowControl("GetReward", true);
        // The three buttons share one handler, which works out the kind from the control that sent
        // the click.
        for (int kind = 0; kind < 3; ++kind)
            BindClick("GetRewardBtn" + std::to_string(kind), this, &CRankRewardDlg::OnChooseKind);
        BindClick("Draw", this, &CRankRewardDlg::OnDraw);
        BindClick("ComeBack", this, &CRankRewardDlg::OnComeBack);
        BindClick("Close", this, &CRankRewardDlg::OnClose);
        BindClick("GetRewardClose", this, &CRankRewardDlg::OnClose);
        if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("RewardScroll"))) {
            scroll->SetRange(0, 3);
            scroll->Enable(false);
        }
        // A control that is absent or of another type leaves a null slot here, so that one prize
        // is not drawn while the others still are.
        for (int i = 0; i < kPrizes; ++i)
            m_views[i] = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("RankPrize_" + std::to_string(i)));
    }
    // Escape: as the "Close" button.
    void RequestClose() override { SetFinished(); }

    void OnMessage(plat::CMsg& msg) override {
        if (msg.GetID() == kListAck) OnListAck(msg);
        if (msg.GetID() == kRewardAck) OnRewardAck(msg);
    }

    void OnChooseKind(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
        if (code != Ctl2D::CTL_CMD_CLICK) return;
        for (int kind = 0; kind < 3; ++kind) {
            // The button's number is the kind: a click on "GetRewardBtn2" stores 2 in m_nKind and
            // sends 2 with 55018.
            if (FindControl("GetRewardBtn" + std::to_string(kind)) != static_cast<Ctl2D::CCtlBase*>(source)) continue;
            ShowControl("ChooseReward", true);
            ShowControl("GetReward", false);
            m_nKind = kind;
            SendToServer(plat::CMsg(kListReq) << static_cast<uint32_t>(kind), 0);
        }
    }
    void OnComeBack(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code != Ctl2D::CTL_CMD_CLICK) return;
        // Only the panels change; m_nKind and the prizes last read stay until another kind is
        // chosen and its list arrives.
        ShowControl("ChooseReward", false);
        ShowControl("GetReward", true);
    }
    void OnDraw(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(plat::CMsg(kRewardReq) << static_cast<uint32_t>(m_nKind), 0);
    }
    void OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
        if (code == Ctl2D::CTL_CMD_CLICK) SetFinished();
    }

    // The prize's tooltip: its name, the term and the count when it has one.
    static std::string PrizeTip(const RankPrize& prize) {
        // Only the fixed words and a 16-bit number of at most five digits go through this buffer;
        // the name is appended to the string directly, so its length does not matter here.
        char line[64];
        std::string tip = prize.name + "\n";
        // With days 7 and count 65535 the tip is the name, then "期限：7天", and no count line.
        if (prize.days == kNone)
            std::snprintf(line, sizeof(line), "期限：%s\n", "永久");
        else
            std::snprintf(line, sizeof(line), "期限：%d天\n", prize.days);
        tip += line;
        if (prize.count != kNone) {
            std::snprintf(line, sizeof(line), "个数：%d\n", prize.count);
            tip += line;
        }
        return tip;
    }
    // `kind` matters only for result 0. Null means there is nothing to show, as for a result of -6
    // or a kind outside 0 to 2.
    static const char* RewardText(int32_t result, int32_t kind) {
        static constexpr const char* kGot[3] = {"恭喜您获得了鼓励礼包！请去邮件中查收礼包！",
                                                "恭喜您获得了优胜礼包！请去邮件中查收礼包！",
                                                "恭喜您获得了明星礼包！请去邮件中查收礼包！"};
        switch (result) {
        case 0: return kind >= 0 && kind < 3 ? kGot[kind] : nullptr;
        case -1: return "您今天已经领过礼包了，请下次再来！";
        case -2: return "现在还没有到领奖时间，请在规定时间内领取奖励，不要错过噢！";
        case -3: return "您没有进入综合排行，请继续努力！进入了综合排行，每天可在此处领取一次奖励噢！";
        case -4:
            return "您没有进入综合排行前500名，请继续努力！每周五只要您进入综合排行的前500名，可以领取一次 优胜礼包！";
        case -5:
            return "您没有进入综合排行前100名，请继续努力！每个月的第一个周五，只要您进入综合排行的前100名，可以领取一次 明星礼包！";
        default: return nullptr;
        }
    }
    // 55019 read whole: false for a short message; `prizes` is untouched unless the result is 0.
    static bool ReadPrizeList(plat::CMsg& msg, int32_t& result, RankPrize (&prizes)[kPrizes]) {
        msg >> result;
        if (msg.IsBad()) return false;
        // A refusal counts as read whole: no prize fields are expected after a nonzero result.
        if (result != 0) return true;
        // The prizes are read into a local array first, so a message that ends at, say, the fourth
        // prize cannot leave a mix of old and new ones.
        RankPrize read[kPrizes];
        for (RankPrize& prize : read) {
            // Zeroed anew for each prize; the name is a fixed field of 51 bytes, whatever the
            // length of its text.
            char name[kPrizeNameBytes + 1] = {};
            msg >> prize.itemId >> prize.count >> prize.days;
            msg.ReadData(name, kPrizeNameBytes);
            prize.name = name;  // the extra byte keeps it terminated
        }
        if (msg.IsBad()) return false;
        for (int i = 0; i < kPrizes; ++i) prizes[i] = read[i];
        return true;
    }

    int32_t GetKind() const { return m_nKind; }
    // `i` must lie within 0 to 5; until a list has been read the prize is empty, with zero
    // numbers.
    const RankPrize& GetPrize(int i) const { return m_prizes[i]; }

private:
    void OnListAck(plat::CMsg& msg) {
        int32_t result = 0;
        if (!ReadPrizeList(msg, result, m_prizes)) {
            LOG_WARNING("CRankRewardDlg", "message 55019 dropped: short");
            return;
        }
        // On a refusal the earlier prizes and their pictures stay as they were.
        if (result != 0) return;
        // Create selected the UI pack for its layout, so the pack is switched before the ShowItem
        // calls.
        SelectPack("Datas\\Avatar.bin");
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        for (int i = 0; i < kPrizes; ++i) {
            if (m_views[i] == nullptr) continue;
            // Gender 1 stands in when there is no player manager or no own player yet.
            m_views[i]->ShowItem(static_cast<int32_t>(m_prizes[i].itemId), own ? own->gender : 1);
            m_views[i]->SetTipText(PrizeTip(m_prizes[i]));
        }
    }
    void OnRewardAck(plat::CMsg& msg) {
        int32_t result = 0;
        msg >> result;
        if (msg.IsBad()) {
            LOG_WARNING("CRankRewardDlg", "message 55017 dropped: short");
            return;
        }
        // The answer is read for its result only, so the text follows the kind held now: result 0
        // with kind 1 gives the second text.
        const char* text = RewardText(result, m_nKind);
        CVogUIMgr* ui = CVogUIMgr::Instance();
        if (text == nullptr || ui == nullptr) return;
        ui->MessageBox(1, 0, 0, false);
        ui->SetMessageBoxString(text);
    }

    int32_t m_nKind = 0;
    RankPrize m_prizes[kPrizes];
    // Looked up once in Create and never deleted here.
    Ctl2D::CCtlAvtShow* m_views[kPrizes] = {};
};
