// The bag's radar window: where another player is, by channel group and channel.
#include <string>

#include "ControlLookup.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "chat/ChannelList.h"
#include "dialog/DialogControls.h"
#include "dialog/bag/BagUseWindows.h"
#include "dialog/bag/ItemDlg.h"
#include "system/RuntimeLog.h"

// Asks the server for a player by name and shows in a notice where that player is. OnSearch sends
// the name, raises m_waiting and disables the window. OnMessage takes an answer only while the
// flag is up, then lowers it, shows the text and closes and empties the window. OnClose lowers the
// flag too, so an answer that comes after it is ignored.
void CRadarWin::Bind() {
    BindClick("UseRadar", this, &CRadarWin::OnSearch);
    BindClick("CloseRadar", this, &CRadarWin::OnClose);
}

void CRadarWin::Open(uint32_t) {
    bag_win::Open("WinRadarUse", true);
    DisableControl("WinItemMain");
}

void CRadarWin::OnSearch(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    const std::string name = bag_win::EditText("RadarObj");
    if (name.empty()) {
        OpenNoticeBox(1, "请输入搜索对象");
        return;
    }
    SendToServer(plat::CMsg(MSG_SEARCH_PLAYER_REQ) << name, 1);
    m_waiting = true;
    DisableControl("WinRadarUse");
}

std::string CRadarWin::AnswerText(const std::string& name, int32_t result, int32_t group, int32_t channel) {
    switch (result) {
    case 0: {
        std::string text = "超级雷达搜索到玩家" + name + "在\r\n";
        const CChannelList* channels = CChannelList::Instance();
        // The numbers come from the server and are checked against the local channel list before
        // they are used. A group out of range ends the text after the player's name, and a channel
        // out of range ends it after the group's name.
        if (!channels || group < 0 || group >= channels->GetGroupCount()) return text;
        // Zeroed first, so the text appended below is ended even if no name is written.
        char groupName[261] = {};
        channels->GetGroupName(group, groupName, sizeof groupName);
        text += groupName;
        if (channel >= 0 && channel < channels->GetChannelCount(group)) {
            char channelName[21] = {};
            channels->GetChannelName(group, channel, channelName, sizeof channelName);
            text += channelName;
        }
        return text;
    }
    case 1: return "超级雷达搜索到玩家" + name + "不在线";
    case 2: return "超级雷达未搜索到玩家" + name;
    case 3: return "请去商城购买超级雷达";
    default: return "";
    }
}

void CRadarWin::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_SEARCH_PLAYER_ACK || !m_waiting) return;
    std::string name;
    int32_t result = 0;
    // Results other than 0 carry no place. Both numbers then stay at -1, which the range checks in
    // AnswerText would turn away.
    int32_t group = -1;
    int32_t channel = -1;
    msg >> name >> result;
    if (result == 0) msg >> group >> channel;
    if (msg.IsBad()) {
        LOG_WARNING("CRadarWin::OnMessage", "damaged radar answer dropped");
        return;
    }
    m_waiting = false;
    OpenNoticeBox(1, AnswerText(name, result, group, channel));
    SendToServer(plat::CMsg(CItemDlg::MSG_USER_INFO_REQ), 1);
    bag_win::AskForBag();
    EnableControl("WinItemMain", true);
    bag_win::Open("WinRadarUse", false);
    bag_win::SetEditText("RadarObj", "");
}

void CRadarWin::OnClose(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!CDlgBase::IsPress(code)) return;
    EnableControl("WinItemMain", true);
    bag_win::Open("WinRadarUse", false);
    bag_win::SetEditText("RadarObj", "");
    m_waiting = false;
}
