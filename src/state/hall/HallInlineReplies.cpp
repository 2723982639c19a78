// Replies the hall reads itself on every place: the rich-list switch, the refining notice, the
// angel rank, the rainbow task's opening and the server configuration's pieces.
#include "2DControl/CtlLabel.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "dialog/refine/RefineDlg.h"
#include "platform/core/Time.h"
#include "state/SharedReplies.h"
#include "state/hall/StateCommunityHall.h"
#include "state/social/SocialBox.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/UserSettings.h"

namespace {

constexpr int kInlineWebState = 17;
constexpr uint8_t kInlineRichPage = 4;
constexpr uint32_t kInlineFadeMs = 1000;
constexpr uint16_t kInlineClientInfoAck = 2072;

}  // namespace

bool CStateCommunityHall::OnInlineReply(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_RICH_VALUE_NTF: OnRichValueNtf(msg); return true;
    case MSG_REFINE_EX_OPEN_NTF: OnRefineOpenNtf(); return true;
    case MSG_ANGEL_INFO_ACK: OnAngelInfoAck(msg); return true;
    case MSG_RAINBOW_TASK_OPEN_ACK: OnRainbowTaskOpenAck(msg); return true;
    case kInlineClientInfoAck:
        // The last piece writes "serverconfig.dat" and loads it again: the song lists follow.
        if (CServerConfig* config = CServerConfig::Instance()) config->ReceiveConfigPiece(msg);
        return true;
    default: return false;
    }
}

void CStateCommunityHall::OnRichValueNtf(CMsg& msg) {
    uint32_t value = 0;
    CMsgReadU32(msg, value);
    if (msg.IsBad()) return;
    if (value == 0) {
        OnBack();
        return;
    }
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->FadeOut(kInlineFadeMs);
        ui->MessageBox(0, 1, 0, false);
        ui->SetMessageBoxString("");
    }
    m_nTargetState = kInlineWebState;
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = kInlineRichPage;
    m_bSetBackground = 1;
    // Both flags: the leave step reads the lobby panel's in the dance place, the hall's elsewhere.
    m_bLeave = 1;
    m_bLobbyLeave = 1;
}

void CStateCommunityHall::OnAngelInfoAck(CMsg& msg) {
    int32_t result = -1, first = 0, second = 0;
    std::string name;
    CMsgReadU32(msg, result);
    if (msg.IsBad() || result != 0) return;
    CMsgReadU32(msg, first);
    CMsgReadU32(msg, second);
    msg >> name;
    if (msg.IsBad()) return;
    // An empty name is the own player's rank.
    if (name.empty())
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("charduanwei"))) label->SetNumber(second);
}

void CStateCommunityHall::OnRainbowTaskOpenAck(CMsg& msg) {
    if (StoreRainbowTask(msg)) m_panelDialogs.OpenRainbow();
}
