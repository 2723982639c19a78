// The partner team dialog: the team page (names, points, level marks, both members as avatars,
// the leader's and the member's actions), the invitation window with the friend list, and the
// prize page where the team spends its two gem counts on membership grades.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DlgBase.h"
#include "system/UIPicMngr.h"

class CPartnerPrize;
class CPartnerPrizeTable;
class CPlayerInfo;
struct PartnerTeam;

namespace Ctl2D {
class CCtlElement;
class CCtlLabel;
}  // namespace Ctl2D

class CPartnerInfoDlg final : public CDlgBase {
public:
    // Kept apart from kFolder although it repeats it: the layout file lies in that folder, so
    // moving the folder means changing both strings.
    static constexpr const char* kLayout = "Partner\\PartnerInfoDlg\\dialog.xml";
    static constexpr const char* kFolder = "Partner\\PartnerInfoDlg\\";
    static constexpr uint16_t MSG_USER_INFO_REQ = 2000;
    static constexpr uint16_t MSG_ITEM_BAG_REQ = 7017;
    static constexpr uint16_t MSG_ITEM_BAG_NTF = 7018;
    static constexpr uint16_t MSG_TEAM_INFO_ACK = 12001, MSG_TRANSFER_ACK = 12007, MSG_DISBAND_ACK = 12009;
    static constexpr uint16_t MSG_INVITE_ACK = 12011, MSG_KICK_ACK = 12015, MSG_PRIZE_ACK = 12017;
    static constexpr uint16_t MSG_SIGN_UP_ACK = 12019, MSG_EXIT_ACK = 12021, MSG_LEAVE_ACK = 12023;
    static constexpr uint16_t MSG_DISSOLVED_NTF = 12028;
    // Sizes m_rowAvailable and sets how far the prize page steps through its numbered controls. A
    // fourth row would need new numbering in the layout: its pictures would start at label 21 + 3
    // * 3 = 30, where the first row's amounts already stand.
    static constexpr int ROWS = 3;
    static constexpr int CONTEST_LOBBY_STATE = 4;
    static constexpr uint16_t PARTNER_ROOM_MODE = 7;
    // Colours carry the opacity in the top byte, so 0xFF in front makes each of them fully opaque.
    static constexpr uint32_t ORANGE = 0xFFFF7600, RED = 0xFFFF0000, BLACK = 0xFF000000;
    // Subtracting this from a prize id gives the row in the prize page's grade tables: 100986 is
    // row 0 and 100998 is row 12, the last one.
    static constexpr int32_t FIRST_GRADE_ITEM = 100986;

    CPartnerInfoDlg();
    ~CPartnerInfoDlg() override;

    void Activate() override;
    void Deactivate() override;
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    // Answers of the questions: 1 goes ahead.
    void OnTransferConfirm(int answer);
    void OnDisbandConfirm(int answer);
    void OnLeaveConfirm(int answer);
    void OnKickConfirm(int answer);
    void OnExchangeConfirm(int answer);
    // Works the other way round from the questions: here 0 is the answer that leads to a request,
    // the one for the item bag.
    void OnExchangeNoticeClosed(int answer);

    // What a member's label shows for a level, and where the label stands.
    struct MemberLabel {
        std::string text;
        int y;
        bool orange;
        int emblemLevel;  // 191 to 195: the emblem shows that level's picture; 0 none
    };
    static MemberLabel MemberLabelOf(const char* name, uint16_t level);

    int GetPosition() const { return m_nPosition; }
    int GetSelectedRow() const { return m_nSelected; }
    // Checks the range itself, so the -1 that GetSelectedRow gives when nothing is selected can be
    // passed in and yields false.
    bool IsRowAvailable(int row) const { return row >= 0 && row < ROWS && m_rowAvailable[row] != 0; }

private:
    // --- the team page
    void OnBtnSignUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnCancelSignUp(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnTransfer(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnDisband(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnLeave(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnInvite(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnKick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriendPicked(Ctl2D::CCtlElement* source, int32_t row);
    void OnBtnFriendList(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnInviteWindowButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTeamInfoAck(int32_t result);
    void OnKickAck(int32_t result);
    void OnLeaveAck(int32_t result);
    void OnInviteAck(int32_t result);
    void OnDisbandAck(int32_t result);
    void OnTransferAck(int32_t result);
    void OnSignUpAck(int32_t result);
    void OnCancelSignUpAck(int32_t result);
    void ShowTeam(const PartnerTeam& team, const CPlayerInfo* leader, const CPlayerInfo* member);
    void ShowButtons(const PartnerTeam& team);
    void ShowAvatars(const CPlayerInfo* leader, const CPlayerInfo* member);
    void ShowMemberLabel(const CPlayerInfo& record, const std::string& label, const char* emblem);
    void FillFriendList();
    void CloseHidden();

    // --- the prize page
    void OnBtnExchange(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBtnScroll(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeRowClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPrizeAck(int32_t result);
    void CreatePrizePage();
    // Fills m_rowAvailable anew, so code that reads the flags after m_nPosition has changed must
    // call this first.
    void ShowPrizeRows(const PartnerTeam& team);
    void ShowPrizeRow(const PartnerTeam& team, int row, const CPartnerPrize& prize, bool unlocked);
    // gradeKind is the index of the requirement that names a grade, or -1 when the prize asks for
    // none.
    void FillPrizeTip(int row, int gradeRow, int gradeKind);
    void ShowGemFrame(Ctl2D::CCtlLabel* label, int kind) const;
    // Null for a position outside the catalogue. The result points into the catalogue's own list,
    // so use it at once and don't store it.
    const CPartnerPrize* PrizeAt(int position) const;
    int PrizeCount() const;

    // While this is null PrizeCount gives 0 and PrizeAt gives null, so the prize page can run
    // without a catalogue.
    const CPartnerPrizeTable* m_pCatalogue = nullptr;
    // Indexed by requirement kind; 0 and 1 are the pictures beside the two gem costs in a tooltip.
    std::vector<PicRecord> m_gemFrames;
    // Catalogue position of the lowest visible row, not the top one. The rows show m_nPosition - 2
    // to m_nPosition, so the starting value 2 shows positions 0, 1 and 2, and scrolling never
    // takes it below 2.
    int m_nPosition = 2;
    // A visible row from 0 to 2, or -1 for none. It is not a catalogue position: that is
    // m_nPosition - 2 + m_nSelected.
    int m_nSelected = -1;
    // One flag per visible row, not per prize; it decides whether the exchange button is enabled
    // for the selected row.
    uint8_t m_rowAvailable[ROWS] = {};
    // Handed over with box callbacks that capture this, to tie them to the dialog's lifetime. The
    // number inside has no use; a new callback of that kind needs the token as well.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // The dialog layer is disabled until a team answer has been shown.
    bool m_bWaitingForTeam = false;
};
