// The contest room's team buttons, the ready button and the start check: a click shows the
// choice at once and asks the server; the start check sends at most one request or shows why
// the teams do not make a start.
#include "2DControl/CtlElement.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/RoomInfo.h"
#include "state/matchroom/MatchRoomStartRules.h"
#include "state/matchroom/StateMatchRoom.h"
#include "system/RuntimeLog.h"

void CStateMatchRoom::ClearTeamButtons() { ClearTeamChoice(); }

void CStateMatchRoom::SetTeam(int32_t team) {
    // Any byte may come from the server: a team that cannot be shown is logged, not fatal.
    if (!ShowTeamChoice(team)) LOG_WARNING(m_variant.source, "SetTeam Error: wrong team number! " + std::to_string(team));
}

void CStateMatchRoom::OnTeamButton(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    const int32_t team = TeamOfButton(source);
    if (team < 0) {
        LOG_WARNING(m_variant.source, "OnTeamButton Error: wrong team button!");
        return;
    }
    ClearTeamButtons();
    SetTeam(team);
    CMsg request(MSG_TEAM_REQ);
    CMsgWriteU32(request, static_cast<uint32_t>(team));
    SendToServer(request, 1);
}

void CStateMatchRoom::OnStartButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) CheckStart();
}

bool CStateMatchRoom::CheckStart() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return false;
    const RoomStartPlan plan = PlanMatchRoomStart(room->gameMode, !m_variant.showTimeMode,
                                                  RoomStartSeatsOf(*room),
                                                  RoomStartCandidates(room->keyboardMode, room->difficulty),
                                                  room->levelBand);
    if (plan.teamMode >= 0) room->teamLayout = static_cast<uint8_t>(plan.teamMode);
    if (plan.unknownModes)
        LOG_WARNING(m_variant.source, "OnStartButtonClick Error: Wrong TeamMode! " + std::to_string(room->gameMode));
    if (plan.id == 0) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxString(plan.refusal);
        }
        return false;
    }
    CMsg request(plan.id);
    if (!plan.body.empty()) request.WriteData(plan.body.data(), plan.body.size());
    SendToServer(request, 1);
    return true;
}
