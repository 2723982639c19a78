// The panels beside the result table: festival gifts with their countdown, the prize draw, the
// contest item panels, the level task and play-time notices, the partner challenge and the
// certification follow-up.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/CoinBalance.h"
#include "data/PartnerMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/StatisticSide.h"
#include "platform/d3dx/D3DX.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

// Row controls are numbered from 1 to this count. ResultButtonRow tests the same range with its
// own character limits, so the two have to change together.
constexpr int kSideRows = 6;
constexpr int kSideSoundItem = 23;
constexpr int kSideSoundPrize = 332;
constexpr int32_t kSideFollowUpEffect = 144;
constexpr uint32_t kSidePartnerTopLevel = 1000;

// Builds the names of the per-row controls: "redbaoS" with 3 gives "redbaoS3". ResultButtonRow
// reads the number back out of such a name.
std::string SideName(const char* prefix, int n) { return prefix + std::to_string(n); }

// A control the layout lacks counts as not shown.
bool SideShown(const std::string& name) {
    const CCtlBase* control = FindControl(name);
    return control != nullptr && control->IsShown();
}

// Showing and enabling go together here. The end of the countdown, in contrast, disables the
// buttons with DisableControl and does not hide them.
void SideButton(const std::string& name, bool on) {
    ShowControl(name, on);
    EnableControl(name, on);
}

void SideNumber(const std::string& name, int32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetNumber(value);
}

// Some layouts may lack the control, so it is looked up first and its absence is not treated as an
// error.
void SideHideIfPresent(const std::string& name) {
    if (CCtlBase* control = FindControl(name)) control->Show(false);
}

// The picture of an item from the contest's item folder.
void SideItemPicture(const std::string& control, int32_t itemId) {
    // The plays put the item folder aside while they run, and this screen lives inside them.
    if (g_pUIPicMgr) {
        // A failed load is only logged: the lookup below still runs, and the result screen goes on
        // with its other panels.
        try {
            g_pUIPicMgr->LoadPics("MatchItems\\", 0);
        } catch (const CVogException&) {
            LOG_WARNING("CStatisticDlg", "the contest item pictures cannot be loaded");
        }
    }
    if (auto* picture = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(control))) {
        // The longest name takes 26 bytes: 11 for the folder and backslash, 11 for the smallest
        // negative int32, 3 for the extension and 1 for the terminator.
        char file[48];
        std::snprintf(file, sizeof file, "MatchItems\\%d.an", itemId);
        picture->AttachAnimation(file, nullptr);
    }
}

// The text is set by a second call, after MessageBox has opened the box. Without a UI manager
// nothing is shown.
void SideBox(int kind, int value, const std::string& text) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        ui->MessageBox(kind, value, 0, false);
        ui->SetMessageBoxString(text);
    }
}

// Without a clock the interval never counts as elapsed, so the panel that asked stays as it is.
bool SideCheck(uint32_t* stamp, uint32_t interval) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock != nullptr && clock->CheckInterval(stamp, interval, 1);
}

// The gender of the first play seat whose player has the name; false when none has it.
bool SideSeatGender(const std::string& name, uint8_t& gender) {
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int s = 0; room && s < CRoomInfo::PLAY_SEATS; ++s)
        if (room->seatPlayers[s] && name == room->seatPlayers[s]->name) {
            // Written only on a match; when no seat has the name, the caller's value is left alone
            // and the return value tells the two cases apart.
            gender = room->seatPlayers[s]->gender;
            return true;
        }
    return false;
}

}  // namespace

// Rows are drop kinds 1 to 3, columns are cost kinds 0 to 2. Kind 3 paid with cost kind 1 reads
// kCosts[2][1], which is 1000.
int32_t ResultDropCost(uint8_t dropKind, uint8_t costKind) {
    static const int32_t kCosts[3][3] = {{20000, 150, 2}, {20000, 150, 2}, {150000, 1000, 12}};
    // Tested before the table is indexed. Pay kind 3, the room's gift stock, ends here with 0, so
    // OnAngelGiveAck takes nothing from a balance for it.
    if (dropKind < 1 || dropKind > 3 || costKind > 2) return 0;
    return kCosts[dropKind - 1][costKind];
}

// Only the last character counts: "GiftRose4" gives 4, while "GiftRose" gives 0. The click
// handlers treat 0 as a button without a row and ignore the click.
int ResultButtonRow(const std::string& name) {
    if (name.empty()) return 0;
    const char last = name.back();
    return last >= '1' && last <= '6' ? last - '0' : 0;
}

// The eye stands 1000 units before the z = 0 plane and looks straight at it. The near plane, 800
// by 600 at distance 800, widens to 1000 by 750 at that plane. Near and far limits of 800 and 1200
// keep only depths from z = -200 to 200 in view.
void ResultOverlayCamera(plat::D3DXMATRIX& view, plat::D3DXMATRIX& projection) {
    const plat::D3DXVECTOR3 eye(0, 0, -1000), at(0, 0, 0), up(0, 1, 0);
    plat::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    plat::D3DXMatrixPerspectiveLH(&projection, 800.0f, 600.0f, 800.0f, 1200.0f);
}

// In other rooms UpdateFestival still counts down and ends the round, but shows no further digits.
bool CStatisticDlg::ShowsCountdown() const { return m_room.IsPlain() || m_room.gameMode == 2; }

// Reads the festival mode once and keeps it in m_side, so the later steps work with the mode the
// dialog was made with. It sets the starting notice and countdown for that mode and binds the gift
// buttons of all six rows.
void CStatisticDlg::CreateSidePanels() {
    const CUserSettings* settings = CUserSettings::Instance();
    m_side.festival = settings ? settings->m_nEventTheme : 0;
    const CPlayerInfo* local = m_pLocal;
    if (m_side.festival == 1) {
        const uint32_t bag = local ? local->equippedRedBag : 0;
        const uint8_t gender = local ? local->gender : 0;
        if (bag == StatisticSideState::kSmallRedBag || bag == StatisticSideState::kBigRedBag) {
            const bool small = bag == StatisticSideState::kSmallRedBag;
            if (auto* worn = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("EquippedRedBag")))
                worn->ShowItem(static_cast<int32_t>(bag), gender);
            ShowControl(small ? "HadRedBagNotice" : "HadFatRedBagNotice", true);
            // The local player exists here: without one the bag is 0, which matches neither bag
            // id.
            SideNumber(small ? "RedBagNum" : "FatRedBagNum", small ? local->smallRedBags : local->bigRedBags);
            ShowControl(small ? "RedBagNum" : "FatRedBagNum", true);
        } else {
            ShowControl("NotHadRedBagNotice", true);
        }
    } else if (m_side.festival == 2) {
        ShowControl(local && local->festivalGifts != 0 ? "ValentineNoticeHadGift" : "ValentineNoticeNoGift", true);
    }
    if (m_side.festival == 1 || m_side.festival == 2) {
        // The digits run from 7 down to 0 and one more step ends the round, so there are eight
        // steps of just over a second each.
        m_side.countdown = 7;
        ShowControl("counter7", true);
        SideHideIfPresent("timerWord");
    } else if (m_side.festival == 3) {
        // The angel round waits for the play's word (SetGiftCountdown) before it shows its clock.
        m_side.countdown = 7;
        HideControl("counter7");
        if (ShowsCountdown()) {
            HideControl("timer");
            SideHideIfPresent("timerWord");
        }
    } else {
        // A negative countdown makes UpdateFestival return before its timed part, so no
        // end-of-round request is sent without a festival.
        m_side.countdown = -1;
        HideControl("timer");
        SideHideIfPresent("timerWord");
    }
    // UpdateFestival does not move this tick while it waits for the first row to be revealed. If
    // that wait lasts longer than one step, the first digit changes as soon as the wait is over.
    m_side.countdownTick = Now();
    for (int n = 1; n <= kSideRows; ++n) {
        BindClick(SideName("redbaoS", n), this, &CStatisticDlg::OnRedBagClick);
        BindClick(SideName("redbaoB", n), this, &CStatisticDlg::OnRedBagClick);
        BindClick(SideName("GiftChocolate", n), this, &CStatisticDlg::OnGiftClick);
        // The rose buttons serve two festivals. The angel gift has to go through the payment path
        // of OnAngelGiftClick, the others through OnGiftClick.
        if (m_side.festival == 3) BindClick(SideName("GiftRose", n), this, &CStatisticDlg::OnAngelGiftClick);
        else BindClick(SideName("GiftRose", n), this, &CStatisticDlg::OnGiftClick);
    }
}

// The value is stored in every mode, but only the angel round acts on it. It has to come after the
// dialog is created, because the controls it changes do not exist before.
void CStatisticDlg::SetGiftCountdown(uint8_t shown) {
    m_nGiftCountdown = shown;
    if (m_side.festival != 3) return;
    if (!IsCreated()) {
        LOG_WARNING("CStatisticDlg", "gift countdown set before the result screen was made; ignored");
        return;
    }
    if (shown == 0) {
        // Zero rather than -1: the next step of UpdateFestival then takes the countdown below zero
        // and runs the normal end of the round, with its request to the server. With -1 that end
        // would never run.
        m_side.countdown = 0;
        HideControlRange("counter", 0, 7);
        HideControl("timer");
        SideHideIfPresent("timerWord");
        return;
    }
    ShowControl("counter7", true);
    ShowControl("timer", true);
    if (FindControl("timerWord")) ShowControl("timerWord", true);
}

// Called for one table row at a time. The festival buttons depend on the row's player, the prize
// draw and partner result on the player's own seat, and the play-time notice on the local player's
// row.
void CStatisticDlg::ShowSideRow(const ResultRow& row, int n, bool ownSeat) {
    if (m_room.IsOrdinaryOrPartner() && !m_bNotSeated) ShowFestivalRow(row, n);
    if (ownSeat && row.prizeValue != 0) {
        m_side.prizeValue = row.prizeValue;
        ShowControl("win_lingqu", true);
        // The dialog cannot be closed while the digits roll. StopPrizeRoll enables the button
        // again.
        EnableControl("close", false);
        m_side.prizeRolling = 1;
        m_side.rollTimer = Now();
        // Setting the lowest bit keeps the seed from being zero. The generator feeds only the
        // rolling digits; the prize itself comes from the row.
        m_side.prizeRand.seed(Now() | 1u);
    }
    // The notice is armed from the local player's minutes only, and not for an exempt player or in
    // a partner room.
    if (IsLocalRow(row) && row.playTimeExempt == 0 && !m_bPartnerRoom) m_side.playTime.Arm(row.onlineMinutes);
    if (ownSeat && m_bPartnerRoom) ShowPartnerResult(row);
}

// Decides which gift buttons row n offers. Red bags depend on the bag the local player has
// equipped; the other two festivals offer a gift only to a player of the other gender.
void CStatisticDlg::ShowFestivalRow(const ResultRow& row, int n) {
    const std::string small = SideName("redbaoS", n), big = SideName("redbaoB", n);
    const std::string rose = SideName("GiftRose", n), chocolate = SideName("GiftChocolate", n);
    // Nobody gives a red bag to himself or to an unranked row. The rose and chocolate buttons are
    // not touched on this path.
    if (row.rank == ResultRow::kUnranked || IsLocalRow(row)) {
        SideButton(small, false);
        SideButton(big, false);
        return;
    }
    const uint8_t ownGender = m_pLocal ? m_pLocal->gender : 0;
    uint8_t gender = 0;
    // A row no seat holds has no gender to compare: it is offered no gift.
    const bool seated = SideSeatGender(row.name, gender);
    // Any nonzero gender counts as one value, so 1 and 2 would be the same. With own gender 0 and
    // a row of gender 1 the result is false, and the row can be offered a gift.
    const bool same = !seated || (gender != 0) == (ownGender != 0);
    const CRoomInfo* room = CRoomInfo::Instance();
    switch (m_side.festival) {
        case 1: {
            const uint32_t bag = m_pLocal ? m_pLocal->equippedRedBag : 0;
            // The equipped bag can match only one of the two ids, so a row shows at most one red
            // bag button. Another item, or none, hides both.
            SideButton(small, bag == StatisticSideState::kSmallRedBag);
            SideButton(big, bag == StatisticSideState::kBigRedBag);
            break;
        }
        case 3:
            if (same) {
                SideButton(rose, false);
                SideButton(chocolate, false);
            } else {
                SideButton(rose, true);
                if (ownGender == 0) SideButton(chocolate, false);
            }
            break;
        case 2:
            // Without a drop hit there is nothing to offer, and the buttons stay as the layout has
            // them.
            if (room == nullptr || room->dropHitValue == 0) break;
            if (same) SideButton(rose, false);
            else if (room->dropHitValue == 1) SideButton(rose, true);
            break;
        default: break;
    }
}

// Rank 3 is a draw and leaves the level as it is. If nobody was ranked, the captain is asked
// whether to go on; otherwise the change of the team's level is reported.
void CStatisticDlg::ShowPartnerResult(const ResultRow& row) {
    if (row.rank == 3) {
        SideBox(1, 1, "平局，您的队伍等级不变。");
        return;
    }
    CPartnerMgr* partners = CPartnerMgr::Instance();
    const PartnerTeam* team = partners ? &partners->GetTeam() : nullptr;
    if (m_bNoneRanked) {
        // The team's captain decides whether the team goes on.
        const bool leader = team && m_pLocal && std::string(team->captainName) == m_pLocal->name;
        if (!leader) return;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            CNoticeDlg* box = ui->MessageBox(6, 0, 0, false);
            ui->SetMessageBoxString("要继续挑战吗？");
            // The callback captures this and may be called much later, so it is wrapped together
            // with m_alive. The answer reaches OnContinueChallenge.
            if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnContinueChallenge(answer); }));
        }
        SendToServer(plat::CMsg(MSG_PARTNER_GAME_END_REQ), 0);
        return;
    }
    // The team record supplies the level to compare with, and the row brings the new one. Going
    // from 12 to 15 reports success with 3, from 12 to 10 failure with 2.
    const int32_t now = team ? team->teamPoints : 0;
    const int32_t after = row.partnerTeamLevel;
    const char* success = "挑战成功，您的搭档队伍等级增加了";
    const char* failure = "挑战失败，您的搭档队伍等级减少了";
    char text[160];
    if (after > now) std::snprintf(text, sizeof text, "%s%d", success, after - now);
    else if (after < now) std::snprintf(text, sizeof text, "%s%d", failure, now - after);
    else std::snprintf(text, sizeof text, "%s%d", static_cast<uint32_t>(after) == kSidePartnerTopLevel ? success : failure, 0);
    SideBox(1, 1, text);
}

void CStatisticDlg::OnContinueChallenge(int result) {
    // Any other result sends nothing and leaves the answer pending, so UpdatePartnerStep can still
    // send the refusal once its time is up.
    if (result != CNoticeDlg::ANSWER_YES && result != CNoticeDlg::ANSWER_NO) return;
    plat::CMsg msg(MSG_PARTNER_REWARD_REQ);
    CMsgWriteU32(msg, result == CNoticeDlg::ANSWER_YES ? 1u : 0u);
    SendToServer(msg, 0);
    // Answered: the 8-second step does not answer "stop" for the player afterwards.
    m_side.partnerAnswerPending = 0;
}

void CStatisticDlg::ShowTaskNotice() { ShowResultTaskNotice(m_nLocalLevel); }

// Replaces the random digits with the real prize, frees the close button and shows the amount as
// text. Further calls do nothing, because the rolling flag is cleared at the end.
void CStatisticDlg::StopPrizeRoll() {
    if (!m_side.prizeRolling) return;
    SideNumber("bai", static_cast<int32_t>(m_side.prizeValue));
    PlayResultSound(kSideSoundPrize);
    EnableControl("close", true);
    SideHideIfPresent("hua");
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("hqian"))) label->SetTextF("%d", static_cast<int32_t>(m_side.prizeValue));
    ShowControl("hqian", true);
    m_side.prizeRolling = 0;
}

// Advances the panels one step per call. Each part tests its own flags and timers, so calling it
// while nothing is active changes nothing.
void CStatisticDlg::UpdateSidePanels() {
    m_side.playTime.Update();
    // The interval check stands last, so its stamp is only used when the digits may roll. In a
    // contest or in room kind 6 the digits stand still, though the draw remains open until
    // StopPrizeRoll.
    if (m_side.prizeRolling && !m_room.IsContest() && m_room.roomKind != 6 && SideCheck(&m_side.rollTimer, StatisticSideState::kPrizeRollMs))
        SideNumber("bai", static_cast<int32_t>(m_side.prizeRand() % 1000));
    if (m_room.IsOrdinaryOrPartner()) UpdateFestival();
    UpdateItemPanels();
    UpdatePartnerStep();
    UpdateCertifyFollowUp();
}

// First removes buttons whose stock has run out, then moves the countdown by at most one step. The
// first part runs on every call, also before the first row is revealed and after the countdown has
// ended.
void CStatisticDlg::UpdateFestival() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const int32_t mode = m_side.festival;
    for (int n = 1; n <= kSideRows; ++n) {
        // The counts are lowered in OnStarGiftAck, so the buttons of all rows vanish on the next
        // call after the last bag is confirmed.
        if (mode == 1 && m_pLocal && m_pLocal->smallRedBags <= 0) SideButton(SideName("redbaoS", n), false);
        if (mode == 1 && m_pLocal && m_pLocal->bigRedBags <= 0) SideButton(SideName("redbaoB", n), false);
        if (mode == 2 && m_pLocal && m_pLocal->festivalGifts <= 0) {
            SideButton(SideName("GiftChocolate", n), false);
            SideButton(SideName("GiftRose", n), false);
        }
        if (mode == 3 && room && room->dropHitValue == 0) SideButton(SideName("GiftRose", n), false);
    }
    if (mode < 1 || mode > 3 || m_side.countdown < 0 || !m_bFirstRowRevealed) return;
    const uint32_t now = Now();
    // The unsigned difference stays right when the millisecond clock wraps around to zero.
    if (now - m_side.countdownTick <= StatisticSideState::kCountdownStepMs) return;
    HideControl(SideName("counter", m_side.countdown));
    // The old digit is hidden before the decrement, while its number is still known. Going from 7
    // to 6 hides "counter7" and then shows "counter6".
    if (--m_side.countdown >= 0) {
        if (ShowsCountdown()) ShowControl(SideName("counter", m_side.countdown), true);
        // The tick restarts from the present time, so a long pause costs one step and is not made
        // up by several quick ones.
        m_side.countdownTick = now;
        DisableControl("ok");
        return;
    }
    HideControl("timer");
    // The countdown is now -1, so this end runs only once. The flag also keeps LockAngelGifts from
    // giving the buttons back after the round.
    m_side.countdownEnded = 1;
    SideHideIfPresent("timerWord");
    // The request for the angel round; red bags and Valentine replace it below with their own.
    uint16_t ask = MSG_RESULT_WISH_REQ;
    for (int n = 1; n <= kSideRows; ++n) {
        if (mode == 1) {
            DisableControl(SideName("redbaoS", n));
            DisableControl(SideName("redbaoB", n));
        } else {
            DisableControl(SideName("GiftRose", n));
            if (mode == 2) DisableControl(SideName("GiftChocolate", n));
        }
    }
    if (mode == 1) ask = MSG_RANK_QUERY_REQ;
    if (mode == 2) {
        SideHideIfPresent("WinSendDlg");
        ask = MSG_RANK_QUERY2_REQ;
    }
    SendToServer(plat::CMsg(ask), 0);
    // A nonzero gift time flag in the room keeps the button disabled here. Without a room it is
    // enabled, so the player can leave.
    if (room == nullptr || room->giftTimeFlag == 0) EnableControl("ok", true);
}

// Sends the bag's item id and the nickname shown in the row, hides the button so the same row
// cannot be sent twice, and notes the bag's size for OnStarGiftAck.
void CStatisticDlg::OnRedBagClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    const int row = ResultButtonRow(name);
    // In "redbaoS3" the size letter stands at index 6, right after the six letters of "redbao".
    // The length is tested first, so the index stays inside the name.
    if (row == 0 || name.size() < 7 || (name[6] != 'S' && name[6] != 'B')) {
        LOG_WARNING("CStatisticDlg", "red bag button \"" + name + "\" names no row; ignored");
        return;
    }
    const bool big = name[6] == 'B';
    const auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(SideName("nick", row)));
    plat::CMsg msg(MSG_STAR_GIFT_REQ);
    msg << (big ? StatisticSideState::kBigRedBag : StatisticSideState::kSmallRedBag) << (nick ? nick->GetText() : std::string());
    SendToServer(msg, 0);
    SideButton(name, false);
    // The bag is counted off when the server confirms the gift.
    m_side.bagsAwaited.push_back(big);
}

// The confirmation is handled without any bag size, so the oldest entry of bagsAwaited is taken as
// the one confirmed. This relies on confirmations arriving in the order the bags were sent.
void CStatisticDlg::OnStarGiftAck() {
    if (m_side.bagsAwaited.empty()) {
        LOG_WARNING("CStatisticDlg", "red bag confirmation without a red bag given; ignored");
        return;
    }
    const bool big = m_side.bagsAwaited.front();
    // Removed before the player is tested: a confirmation uses up its entry even without a local
    // player, otherwise later ones would be matched with the wrong bag.
    m_side.bagsAwaited.pop_front();
    if (m_pLocal == nullptr) return;
    int32_t& count = big ? m_pLocal->bigRedBags : m_pLocal->smallRedBags;
    if (count > 0) --count;
    SideNumber(big ? "FatRedBagNum" : "RedBagNum", count);
}

void CStatisticDlg::OnGiftClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    const int row = ResultButtonRow(name);
    if (row == 0) {
        LOG_WARNING("CStatisticDlg", "gift button \"" + name + "\" names no row; ignored");
        return;
    }
    // The gift follows the giver's gender, not the button pressed. Without a local player it is
    // the female gift.
    const bool male = m_pLocal && m_pLocal->gender != 0;
    const auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(SideName("nick", row)));
    plat::CMsg msg(MSG_SEND_GIFT_REQ);
    msg << (male ? StatisticSideState::kMaleGift : StatisticSideState::kFemaleGift) << (nick ? nick->GetText() : std::string());
    CMsgWriteU32(msg, 1u);
    SendToServer(msg, 0);
    SideButton(SideName("GiftChocolate", row), false);
    // The gift count comes back with the server's answer (2162).
}

// Sends the receiver's nickname and a payment field, and hands the drop and pay kind to
// m_angelGift. OnAngelGiveAck later gets them back to work out the cost.
void CStatisticDlg::OnAngelGiftClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    const int row = ResultButtonRow(name);
    if (row == 0) {
        LOG_WARNING("CStatisticDlg", "gift button \"" + name + "\" names no row; ignored");
        return;
    }
    const auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(SideName("nick", row)));
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t cost = room ? room->dropPayKind : 0;
    plat::CMsg msg(MSG_ANGEL_GIVE_REQ);
    msg << (nick ? nick->GetText() : std::string());
    // The field differs in value and in width: pay kind 2 sends 4 as four bytes, pay kind 3 sends
    // 50 as a single byte, and the others send their own number as four bytes.
    if (cost == 2) CMsgWriteU32(msg, 4u);
    else if (cost == 3) CMsgWriteU8(msg, 50);
    else CMsgWriteU32(msg, static_cast<uint32_t>(cost));
    // Paid in coins or points: through the security password; from the room's gift stock: as is.
    const AngelGift gift{room ? room->dropKind : uint8_t{0}, cost};
    const bool sent = cost == 3 ? m_angelGift.SendDirect(gift, msg, 0) : m_angelGift.Send(gift, msg, 0);
    if (!sent) LOG_WARNING("CStatisticDlg", "an angel gift is already out");
}

// Locking remembers which rose buttons were visible and hides them all; unlocking brings back just
// those. The calls have to alternate: a second lock in a row finds every button hidden and
// replaces the list with an empty one.
void CStatisticDlg::LockAngelGifts(bool locked) {
    if (locked) {
        m_angelButtonsTaken.clear();
        for (int n = 1; n <= kSideRows; ++n) {
            const std::string name = SideName("GiftRose", n);
            const Ctl2D::CCtlBase* button = FindControl(name);
            if (button && button->IsShown()) m_angelButtonsTaken.push_back(name);
            SideButton(name, false);
        }
        return;
    }
    // Given back only while the countdown still allows a gift.
    if (m_side.countdownEnded == 0)
        for (const std::string& name : m_angelButtonsTaken) SideButton(name, true);
    m_angelButtonsTaken.clear();
}

// Result 0 brings the remaining gift count, which replaces the local one instead of being
// subtracted from it. At 0, UpdateFestival takes the Valentine buttons away.
void CStatisticDlg::OnLampGiftAck(plat::CMsg& msg) {
    uint32_t result = 0;
    CMsgReadU32(msg, result);
    uint32_t count = 0;
    // The count is read only on success, so a refusal without one is not mistaken for a short
    // message. The single IsBad test below covers both reads.
    if (result == 0) CMsgReadU32(msg, count);
    if (msg.IsBad()) {
        LOG_WARNING("CStatisticDlg", "short gift answer (2162) dropped");
        return;
    }
    if (result == 0) {
        // A count past the signed range would read as none left, or as a debt.
        if (m_pLocal) m_pLocal->festivalGifts = static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
    } else if (result == 1) {
        SideBox(1, 1, "该玩家当日达到获赠上限20个");
    } else if (result == 2) {
        SideBox(1, 1, "没那么多神灯送");
    }
}

// The message supplies only an error code. What to charge comes from the gift remembered when it
// was sent, so a change in the room since then does not alter the price.
void CStatisticDlg::OnAngelGiveAck(plat::CMsg& msg) {
    const std::optional<AngelGift> gift = m_angelGift.TakeAnswer();
    if (!gift) {
        LOG_WARNING("CStatisticDlg", "angel gift answer (57025) without a gift out dropped");
        return;
    }
    // Given: one gift a result screen.
    for (int n = 1; n <= kSideRows; ++n) SideButton(SideName("GiftRose", n), false);
    uint32_t error = 0;
    CMsgReadU32(msg, error);
    if (msg.IsBad()) {
        LOG_WARNING("CStatisticDlg", "short angel gift answer (57025) dropped");
        return;
    }
    if (error != 0) {
        SideBox(1, 1, "数据库错误，赠送错误！");
        return;
    }
    CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr) return;
    // A gift of drop kind 2 paid with kind 0 costs 20000, which is taken from gCoins below. For
    // pay kind 3 the cost is 0 and the room's gift pack count drops by one instead.
    const int32_t cost = ResultDropCost(gift->dropKind, gift->payKind);
    if (m_pLocal) {
        if (gift->payKind == 0) m_pLocal->gCoins = BalanceAfter(m_pLocal->gCoins, -cost);
        else if (gift->payKind == 1) m_pLocal->mCoins = BalanceAfter(m_pLocal->mCoins, -cost);
        else if (gift->payKind == 2) m_pLocal->coinValue = BalanceAfter(m_pLocal->coinValue, -cost);
    }
    if (gift->payKind == 3 && room->startData.giftPackCount > 0) --room->startData.giftPackCount;
}

// One message can bring an item, a piece and a gift bag. Each sets its flag and picture, but only
// the first of them in that order shows its panel now; UpdateItemPanels brings up the others in
// turn.
void CStatisticDlg::OnMatchItemNtf(plat::CMsg& msg) {
    int32_t error = 0;
    CMsgReadU32(msg, error);
    // These starting values match none of the cases below. After an error nothing was read, so no
    // panel opens and the ok button is enabled at the end.
    uint8_t kind = 0, row = 255, column = 255;
    int32_t bag = 0;
    if (error == 0) {
        CMsgReadU8(msg, kind);
        CMsgReadU8(msg, row);
        CMsgReadU8(msg, column);
        CMsgReadU32(msg, bag);
    }
    if (msg.IsBad()) {
        LOG_WARNING("CStatisticDlg", "short contest item message (2507) dropped");
        return;
    }
    if (error == 0) {
        if (kind >= 1 && kind <= 14) {
            SideItemPicture("matchitem", 1000000 + kind);
            // An unranked player gets no item panel. The flag then stays 0, so a piece or bag in
            // the same message can show its panel at once.
            m_side.itemFlag = m_bUnranked ? 0 : 1;
            ShowControl("GetItem", m_side.itemFlag != 0);
            PlayResultSound(kSideSoundItem);
        }
        // Rows 0 to 6 have six columns and row 7 has twelve. Row 6 column 5 gives picture 1000141,
        // row 7 column 0 gives 1000142 and column 11 gives 1000153, so no two pieces share a
        // picture.
        if ((row <= 6 && column <= 5) || (row == 7 && column <= 11)) {
            m_side.pieceFlag = 1;
            if (!m_side.itemFlag) ShowControl("GetItemPiece", true);
            SideItemPicture("itempiece", 1000100 + row * 6 + column);
        }
        // Both 0 and INT_MAX mean no bag. Any other value leads to the same picture.
        if (bag != 0 && bag != INT_MAX) {
            m_side.bagFlag = 1;
            if (!m_side.itemFlag && !m_side.pieceFlag) ShowControl("GetLibao", true);
            SideItemPicture("libao", 100400);
        }
    }
    m_side.itemTimer = Now();
    m_side.itemPanelsOn = 1;
    // With no panel to wait for, the player may go on at once.
    if (!m_side.itemFlag && !m_side.pieceFlag && !m_side.bagFlag) EnableControl("ok", true);
}

void CStatisticDlg::UpdateItemPanels() {
    if (!m_side.itemPanelsOn || m_room.roomKind == 6) return;
    if (!SideCheck(&m_side.itemTimer, StatisticSideState::kItemPanelMs)) return;
    // Tested before the switch below, so a bag panel opened in this call still stands for a whole
    // period. When it is over, the panel closes and the ok button is enabled.
    if (m_side.bagFlag && SideShown("GetLibao")) {
        HideControl("GetLibao");
        EnableControl("ok", true);
    }
    // Each panel stands one period, then the next; the gift bag's panel comes last and stays.
    const char* from = nullptr;
    const char* to = "GetLibao";
    // With item, piece and bag all won, "GetItem" gives way to "GetItemPiece" after the first
    // period, "GetLibao" follows after the second, and the block above closes it after the third.
    if (m_side.itemFlag && m_side.pieceFlag) {
        if (SideShown("GetItem")) {
            from = "GetItem";
            to = "GetItemPiece";
        } else if (SideShown("GetItemPiece")) {
            from = "GetItemPiece";
        }
    } else if (m_side.itemFlag && SideShown("GetItem")) {
        from = "GetItem";
    } else if (m_side.pieceFlag && !m_side.itemFlag && SideShown("GetItemPiece")) {
        from = "GetItemPiece";
    }
    if (from == nullptr) return;
    HideControl(from);
    ShowControl(to, true);
}

// Acts once the partner step time has passed since the first result. A ranked game finishes the
// screen; one in which nobody was ranked waits for the captain's answer and then refuses for him.
void CStatisticDlg::UpdatePartnerStep() {
    if (!m_bPartnerRoom || !m_bResultsArrived || IsClosed()) return;
    if (Now() - m_nFirstResultTime <= kPartnerStepMs) return;
    if (!m_bNoneRanked) {
        // Never finished without a next state: the room, or the hall for a player off his seat.
        if (m_nNextState < 0) {
            const CRoomInfo* room = CRoomInfo::Instance();
            // The seat index is tested against SEAT_COUNT before it is used. Seat state 3 leads to
            // state 16, anything else, including a missing room, to state 6.
            const bool hall = room && room->ownSeat < CRoomInfo::SEAT_COUNT && room->seatStates[room->ownSeat] == 3;
            m_nNextState = hall ? 16 : 6;
        }
        SetFinished();
        return;
    }
    CPartnerMgr* partners = CPartnerMgr::Instance();
    const bool leader = partners && m_pLocal && std::string(partners->GetTeam().captainName) == m_pLocal->name;
    // Only the captain's client sends the refusal, and only once. The value 0 is the same one
    // OnContinueChallenge sends for a no.
    if (leader && m_side.partnerAnswerPending) {
        plat::CMsg msg(MSG_PARTNER_REWARD_REQ);
        CMsgWriteU32(msg, 0u);
        SendToServer(msg, 0);
        m_side.partnerAnswerPending = 0;
    }
}

// Plays the second certification effect once, more than 2200 ms after certifyTime, and only if the
// song was certified.
void CStatisticDlg::UpdateCertifyFollowUp() {
    if (m_room.specialMode != 3 || !m_bCertifyShown || !m_bCertified || m_side.followUpDone) return;
    if (Now() - m_side.certifyTime <= StatisticSideState::kFollowUpMs) return;
    m_side.followUpDone = 1;
    C3DEft& effect = m_modeEffects[EFFECT_CERTIFY];
    // The follow-up reuses the slot of the certification effect, so the first one is stopped
    // before the next is started.
    effect.Stop();
    plat::D3DXMATRIX view, projection;
    ResultOverlayCamera(view, projection);
    const float position[3] = {28.0f, -15.0f, 0.0f};
    const float rotation[3] = {0, 0, 0};
    const float scale[3] = {100.0f, 100.0f, 100.0f};
    effect.PlayAt(kSideFollowUpEffect, position, rotation, scale, 2, 2, 1, &view, &projection);
}
