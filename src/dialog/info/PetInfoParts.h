// What the pet dialog's parts share: the local player's record, notices and requests.
#pragma once

#include <cstdint>
#include <string>

#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/global/SecurityPassword.h"
#include "platform/net/Msg.h"

namespace pet_info {

inline CPlayerInfo* Own() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

inline void Notice(const std::string& text) { OpenNoticeBox(1, text); }

inline void Send(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

inline void EnableScreen(bool enable) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableDialogScreen(enable);
}

}  // namespace pet_info
