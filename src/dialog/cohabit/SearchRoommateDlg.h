// The cohabitation notice board: the roommate posts newest first, a post's text on request, the
// player's own post written or edited in the editor, and a mail to a post's author.
#pragma once

#include <cstdint>
#include <string>

#include "DlgBase.h"
#include "store/SmallStores.h"

namespace Ctl2D {
class CCtlElement;
class CCtlReportList;
}  // namespace Ctl2D

// The ids come in pairs, with each post ack one above its request: a request sent as 13016 is
// answered by 13017. For mail only the ack id, 6005, is declared here.
class CSearchRoommateDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "CohabitDlg\\CohabitCollectDlg\\SearchRoommate.xml";
    static constexpr const char* kFolder = "CohabitDlg\\CohabitCollectDlg\\";
    static constexpr uint16_t MSG_POST_REQ = 13014;
    static constexpr uint16_t MSG_POST_ACK = 13015;
    static constexpr uint16_t MSG_POST_ADD_REQ = 13016;
    static constexpr uint16_t MSG_POST_ADD_ACK = 13017;
    static constexpr uint16_t MSG_POST_EDIT_REQ = 13018;
    static constexpr uint16_t MSG_POST_EDIT_ACK = 13019;
    static constexpr uint16_t MSG_MAIL_SEND_ACK = 6005;
    static constexpr size_t TITLE_LIMIT = 40;
    static constexpr size_t TEXT_LIMIT = 150;
    static constexpr int PAPERS = 17;

    CSearchRoommateDlg();
    ~CSearchRoommateDlg() override;

    void Create() override;
    void OnMessage(plat::CMsg& msg) override;

    bool IsEditing() const { return m_bEditing; }
    // Points into the dialog's own m_selected, so a caller must not keep the pointer past the
    // dialog's life, and later writes to m_selected show through it. Null means that no post is
    // selected, whatever m_selected still holds.
    const CRecruitPost* GetSelectedPost() const { return m_bSelected ? &m_selected : nullptr; }
    int GetLetterPaper() const { return m_nLetterPaper; }

    void OnLaunch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReply(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPostOk(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPostCancel(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnSendMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCloseMail(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnFriend(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    // The two row callbacks receive a row index in place of a command code, so they have no code
    // to test before acting, unlike the handlers above.
    void OnPostSelect(Ctl2D::CCtlElement* source, int32_t row);
    void OnFriendPick(Ctl2D::CCtlElement* source, int32_t row);

private:
    void RefreshPostList();
    void ShowLaunchButtons();
    void OpenEditor();
    void CloseEditor();
    void OnPostAck(plat::CMsg& msg);
    void OnPostAddAck(plat::CMsg& msg);
    void OnPostEditAck(plat::CMsg& msg);
    void OnMailSendAck(plat::CMsg& msg);
    // 13017 and 13019 on success: post id, extra text and title.
    static bool ReadOwnPost(plat::CMsg& msg, int32_t& result, CRecruitPost& post);

    // Held by value, so it does not depend on the lifetime of the list it was taken from.
    // m_bSelected decides whether it counts, so the two have to change together.
    CRecruitPost m_selected;
    bool m_bSelected = false;
    bool m_bEditing = false;
    int m_nLetterPaper = 0;
};
