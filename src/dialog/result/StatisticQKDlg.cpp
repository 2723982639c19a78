/*
 * Runs a result screen of up to six rows: it builds the controls, fills a row per player and
 * reveals the totals and the banner in timed phases. Create has to come first, since it hides and
 * binds the controls that ShowPlayerResult fills. The first row lets the phases begin, and Update
 * then moves m_nPhase on towards 7, with m_nPhaseStamp as the timer the phases share. The local
 * player's row also leaves behind what later phases read, such as the win flag, the experience and
 * the prize. The OK button or the timeout ends in Leave, which picks the next state and marks the
 * dialog finished.
 */
#include "dialog/result/StatisticQKDlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/result/StatisticDlg.h"
#include "dialog/result/StatisticTables.h"
#include "sound/SoundPlayer.h"
#include "store/FamilyShopData.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

// Indexed by a row's team, 0 to 3; a row with a higher team keeps the colour its label already
// has.
const uint32_t kQkTeamColours[4] = {0xFFFFFECFu, 0xFFFFA500u, 0xFF4FE400u, 0xFF53C8FFu};
// Indexed by itemKind - 1: kind 1 gives 100905 and kind 4 gives 1120002.
const int32_t kQkRewardItems[4] = {100905, 100906, 1120001, 1120002};

std::string QkName(const char* prefix, int n) { return prefix + std::to_string(n); }

uint32_t QkNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock ? clock->GetTime() : 0;
}

// Without a clock the answer is false, so the timed phases stand still instead of running through
// at once.
bool QkInterval(uint32_t* stamp, uint32_t interval) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock != nullptr && clock->CheckInterval(stamp, interval, 1);
}

void QkSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

void QkRestart(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr) effect->Restart();
}

// Lets a phase test for an animation before it shows the control that goes with it.
bool QkHasEffect(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui != nullptr && ui->FindAnimation(name) != nullptr;
}

// The cast gives null for a missing control as well as for one of another type, so both are passed
// over silently.
void QkNumber(const std::string& name, int32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetNumber(value);
}

void QkUnsigned(const std::string& name, uint32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetUnsignedNumber(value);
}

void QkHideIfPresent(const std::string& name) {
    if (CCtlBase* control = FindControl(name)) control->Show(false);
}

void QkShowButton(const std::string& name, bool on) {
    ShowControl(name, on);
    EnableControl(name, on);
}

CPlayerInfo* QkLocalPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// The local player's festival holdings; all 0 without a local player.
uint32_t QkEquippedBag() {
    const CPlayerInfo* local = QkLocalPlayer();
    return local ? local->equippedRedBag : 0;
}

int32_t QkGiftsLeft() {
    const CPlayerInfo* local = QkLocalPlayer();
    return local ? local->festivalGifts : 0;
}

int32_t QkBagsLeft(bool small) {
    const CPlayerInfo* local = QkLocalPlayer();
    return local ? (small ? local->smallRedBags : local->bigRedBags) : 0;
}

}  // namespace

// The lowest bit is forced on so that the seed is never 0, even when there is no clock and QkNow
// answers 0.
CStatisticQKDlg::CStatisticQKDlg(uint8_t endOfSong) : m_nEndOfSong(endOfSong), m_prizeRand(QkNow() | 1u) {
    if (const CRoomInfo* room = CRoomInfo::Instance()) {
        m_nSubMode = room->qkSubMode;
        m_nRoomKind = room->channelGroup;
    }
    // Settled in the constructor because Create picks the layout by it, and later methods touch
    // the pet or the emblem controls accordingly.
    m_bPetLayout = m_nSubMode == 7 || m_nSubMode == 8;
}

// Delegates first, so the room fields are already set. TestWin reads both results as 2 for the
// first team, 1 for a draw and 0 for the second team.
CStatisticQKDlg::CStatisticQKDlg(uint8_t endOfSong, uint8_t teamResult, uint8_t emblemWinner)
    : CStatisticQKDlg(endOfSong) {
    m_bFamily = 1;
    m_nTeamResult = teamResult;
    m_nEmblemWinner = emblemWinner;
}

// The screen is closed here and not in Leave, so it stays up while the fade that Leave starts is
// running.
CStatisticQKDlg::~CStatisticQKDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The higher score wins, and the emblem is decided only if that score reaches 10000. So 12000
// against 9000 gives 2 and 2, 9000 against 8000 gives 2 with the emblem left UNSET, and 10000
// against 10000 gives 1 and 1.
void CStatisticQKDlg::FamilyResult(int32_t first, int32_t second, uint8_t& teamResult, uint8_t& emblemWinner) {
    teamResult = emblemWinner = UNSET;
    if (first > second) {
        teamResult = 2;
        if (first >= 10000) emblemWinner = 2;
    } else if (first == second) {
        teamResult = 1;
        if (first >= 10000) emblemWinner = 1;
    } else {
        teamResult = 0;
        if (second >= 10000) emblemWinner = 0;
    }
}

void CStatisticQKDlg::SetStateFlag(uint8_t spectator) {
    m_bSpectator = spectator;
    // Before Create there is no button to switch; Create applies the stored flag itself.
    if (!IsCreated()) return;
    ShowControl("saverecord", spectator == 0);
    EnableControl("saverecord", spectator == 0);
}

void CStatisticQKDlg::SetPlayerCount(int32_t count) {
    m_nPlayerCount = count;
    // With no players no row may come to start the auto-close clock, so it starts here. 0xFFFFFFFF
    // means not started, and a clock already running is left alone.
    if (count <= 0 && m_nFirstRowTime == 0xFFFFFFFFu) m_nFirstRowTime = QkNow();
}

void CStatisticQKDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The pack stays selected until ResetPack at the end of this method, so a return added in
    // between would leave it selected.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(m_bPetLayout ? PET_LAYOUT : LAYOUT, true);
    if (m_bPetLayout) {
        if (auto* text = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("petexp_num"))) text->SetColor(0xFFDDFDFFu);
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_exp"))) {
            bar->SetRange(0, 100);
            bar->SetPos(100);
        }
    }
    ui->ShowDialogBackdrop(false);
    for (const char* name : {"NoticeJar", "Noticeact1", "Noticeact2", "Noticeact3"}) HideControl(name);
    BindClick("ok", this, &CStatisticQKDlg::OnOkClick);
    // ShowPlayerResult enables OK with the first row, so the player cannot leave by hand before
    // there is a result to see.
    DisableControl("ok");
    BindClick("saverecord", this, &CStatisticQKDlg::OnSaveRecordClick);
    ShowControl("saverecord", m_bSpectator == 0);
    EnableControl("saverecord", m_bSpectator == 0);
    HideControl("YouWin");
    HideControl("YouLose");
    // Control names count rows from 1, while ShowPlayerResult takes an index from 0.
    for (int n = 1; n <= ROWS; ++n) {
        HideControl(QkName("Rank", n));
        HideControl(QkName("levelup", n));
        SetLabelText(QkName("nick", n), "");
        SetLabelText(QkName("level", n), "");
        HideControl(QkName("level", n));
        // One handler serves the bag buttons of both sizes on all rows. It reads the size and the
        // row from fixed places in the control's name, so these prefixes cannot change without
        // OnRedBagClick.
        for (const char* prefix : {"redbaoS", "redbaoB"}) {
            HideControl(QkName(prefix, n));
            DisableControl(QkName(prefix, n));
            BindClick(QkName(prefix, n), this, &CStatisticQKDlg::OnRedBagClick);
        }
        // OnGiftClick finds the row digit by the length of these prefixes, 8 and 13 characters.
        for (const char* prefix : {"GiftRose", "GiftChocolate"}) {
            HideControl(QkName(prefix, n));
            DisableControl(QkName(prefix, n));
            BindClick(QkName(prefix, n), this, &CStatisticQKDlg::OnGiftClick);
        }
    }
    for (const char* name : {"exp", "expadd", "expall"}) HideControl(name);
    CreateFestival();
    // Cleared only if a play seat holds a player with the local player's name. While it is set,
    // ShowPlayerResult offers no festival buttons, which is also the case without a room or a
    // local player.
    m_bOwnSeatMissing = 1;
    const CPlayerInfo* local = QkLocalPlayer();
    if (const CRoomInfo* room = CRoomInfo::Instance(); room && local)
        for (int seat = 0; seat < CRoomInfo::PLAY_SEATS; ++seat)
            if (room->seatPlayers[seat] && std::string(room->seatPlayers[seat]->name) == local->name) m_bOwnSeatMissing = 0;
    ShowControl("timer", true);
    HideControlRange("counter", 0, 7);
    m_nCountdownStamp = QkNow();
    // The countdown belongs to the two festival themes and runs from 7 down to 0. The value -1
    // means there is none, and UpdateFestival then leaves the counters alone.
    if (m_nFestival == 1 || m_nFestival == 2) {
        m_nCountdown = 7;
        ShowControl("counter7", true);
    } else {
        m_nCountdown = -1;
        HideControl("timer");
    }
    HideControlRange("PlayerHead", 1, ROWS);
    HideControl("MissionDlg");
    if (!m_bPetLayout) {
        HideControl("GetEmblem");
        SetLabelText("emblemlabel", "成功夺取对方家族徽章");
        BindClick("emblemok", this, &CStatisticQKDlg::OnEmblemOkClick);
    }
    QkHideIfPresent("win_lingqu");
    BindClick("close", this, &CStatisticQKDlg::OnPrizeCloseClick);
    HideControl("hqian");
    // Sent while m_nEndOfSong still holds the constructor's value; the local player's row later
    // overwrites it with the level-up flag.
    plat::CMsg end(MSG_SONG_END_REQ);
    CMsgWriteU8(end, 0);
    CMsgWriteU8(end, m_nEndOfSong);
    SendToServer(end, 0);
    if (CRoomInfo* room = CRoomInfo::Instance()) {
        room->songFlagByte = 0;
        room->songResultFlag = 0;
    }
    // Room kinds 5 and 6 send neither request below. The same test keeps them out of the family
    // privileges and the prize roll later on.
    if (m_nRoomKind != 5 && m_nRoomKind != 6) {
        // The activity panels of the dance result: this screen never fills them.
        for (const char* name : {"acctimes", "gametimes", "acctimes_cohabit", "actname", "meili", "jiazurongyu", "cishu",
                                 "WinCohabitData", "LBCohabit1", "LBCohabit2", "LBCohabit3", "LBCohabit4", "WinDegreeData",
                                 "LBDegreeActSign", "LBWanChengPanShu", "LBDegreePanShuAddOne", "LBDegreePanShuSubOne"})
            QkHideIfPresent(name);
        for (const char* name : {"LB_Exp", "LB_Honor", "LB_Bedge"}) HideControl(name);
        SendToServer(plat::CMsg(MSG_ACTIVITY_REQ), 0);
        SendToServer(plat::CMsg(MSG_STATISTICS_REQ), 0);
        // RevealStep shows the growth controls again under the same limit, kinds below 5, so the
        // two tests belong together.
        if (m_nRoomKind < 5)
            for (const char* name : {"growvalue", "growvalue1", "growvalue2"}) HideControl(name);
    }
    ResetPack();
}

// Theme 1 is the red bag festival and theme 2 the gift festival; any other value, or missing
// settings, leaves all these controls hidden. Everything is hidden first, so each branch only has
// to show its own part.
void CStatisticQKDlg::CreateFestival() {
    const CUserSettings* settings = CUserSettings::Instance();
    m_nFestival = settings ? settings->m_nEventTheme : 0;
    DisableControl("EquippedRedBag");
    HideControl("EquippedRedBag");
    for (const char* name : {"HadRedBagNotice", "HadFatRedBagNotice", "NotHadRedBagNotice", "RedBagNum", "FatRedBagNum",
                             "ValentineNoticeNoGift", "ValentineNoticeHadGift"})
        HideControl(name);
    const uint32_t bag = QkEquippedBag();
    // A worn item with any other id counts as no bag and falls through to the next branch.
    if (m_nFestival == 1 && (bag == QkFestival::SMALL_BAG || bag == QkFestival::BIG_BAG)) {
        const bool small = bag == QkFestival::SMALL_BAG;
        if (auto* worn = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("EquippedRedBag")))
            worn->ShowItem(static_cast<int32_t>(bag), LocalGender());
        ShowControl("EquippedRedBag", true);
        ShowControl(small ? "HadRedBagNotice" : "HadFatRedBagNotice", true);
        QkNumber(small ? "RedBagNum" : "FatRedBagNum", QkBagsLeft(small));
        ShowControl(small ? "RedBagNum" : "FatRedBagNum", true);
    } else if (m_nFestival == 1) {
        ShowControl("NotHadRedBagNotice", true);
    } else if (m_nFestival == 2) {
        ShowControl(QkGiftsLeft() != 0 ? "ValentineNoticeHadGift" : "ValentineNoticeNoGift", true);
    }
}

// Compares seats where IsLocalName compares names. ShowPlayerResult goes by the seat for the win,
// the experience and the prize, and by the name for the emblem panel, the reward item and the play
// time.
bool CStatisticQKDlg::IsLocalSeat(const QkResultRow& row) const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room != nullptr && row.seat == room->ownSeat;
}

bool CStatisticQKDlg::IsLocalName(const std::string& name) const {
    const CPlayerInfo* local = QkLocalPlayer();
    return local != nullptr && name == local->name;
}

uint8_t CStatisticQKDlg::LocalGender() const {
    const CPlayerInfo* local = QkLocalPlayer();
    return local ? local->gender : 0;
}

// Fills one row of the table and, when the row is the local player's, stores what the later phases
// need. The totals and the banner are not shown here; they wait for RevealExperience and
// RevealStep.
void CStatisticQKDlg::ShowPlayerResult(const QkResultRow& row, int index) {
    if (index < 0 || index >= ROWS) {
        LOG_WARNING("CStatisticQKDlg", "result row " + std::to_string(index) + " is outside the six rows; skipped");
        return;
    }
    const int n = index + 1;
    if (m_nRoomKind != 5 && m_nRoomKind != 6) ShowFamilyPrivileges();
    if (m_bOwnSeatMissing == 0) ShowFestivalButtons(row, n);
    ShowResultHead(row.name, QkName("PlayerHead", n), 0.9f);
    // The first row sets the auto-close clock anew, even if SetPlayerCount had already started it.
    // The flag also releases RevealRow, which does nothing until it is set.
    if (!m_bResultsShown) {
        m_nFirstRowTime = QkNow();
        m_bResultsShown = 1;
    }
    EnableControl("ok", true);
    ShowControl(QkName("Rank", n), true);
    if (m_bPetLayout) {
        QkUnsigned(QkName("petscore", n), row.petScore);
        // Clamped to the range Create gave the bar, 0 to 100.
        if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_exp")))
            bar->SetPos(std::clamp(PetExperiencePercent(row.petExp, row.petLevel), 0, 100));
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("petexp_num")))
            label->SetTextF("%d EXP", static_cast<int32_t>(row.petExp));
    }
    QkNumber(QkName("rank", n), row.rank == UNSET ? 0 : row.rank);
    // The level-up sign takes the place of the rank number, so one of the two is hidden whenever
    // the other is shown.
    if (row.levelUp != 0) {
        HideControl(QkName("rank", n));
        ShowControl(QkName("levelup", n), true);
        QkSound(36);
    } else {
        ShowControl(QkName("rank", n), true);
        HideControl(QkName("levelup", n));
    }
    const bool localSeat = IsLocalSeat(row);
    if (localSeat) {
        // Has to run before the emblem panel further down, which depends on the m_bEmblemWon that
        // TestWin works out.
        TestWin(row);
        m_nExperience = static_cast<int32_t>(row.experience);
        m_nBonus = static_cast<int32_t>(row.bonus16) + static_cast<int32_t>(row.bonus32);
        // From here on the field holds the level-up flag. Phase 6 shows the task notice only when
        // it is 0, so a level-up suppresses that notice.
        m_nEndOfSong = row.levelUp;
        m_bTaskPending = row.taskPending;
        const CPlayerInfo* local = QkLocalPlayer();
        m_nLocalLevel = local ? local->level : 0;
        // The level is the player's stored one: a level-up at level 5 opens no box here, one at
        // level 6 does.
        if (m_nLocalLevel > 5 && row.levelUp != 0) {
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(15, 0, 0, false);
                ui->ShowLevelDiscount(static_cast<uint16_t>(m_nLocalLevel));
            }
            QkSound(295);
        }
    }
    // Put to 0 so that the numbers have a start to roll from; RevealExperience supplies the real
    // values.
    for (const char* name : {"exp", "expadd", "expall"}) QkNumber(name, 0);
    if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(QkName("nick", n)))) {
        nick->SetText(row.name);
        if (row.team < 4) nick->SetColor(kQkTeamColours[row.team]);
    }
    QkUnsigned(QkName("perfect", n), row.perfect);
    QkUnsigned(QkName("great", n), row.great);
    QkUnsigned(QkName("cool", n), row.cool);
    QkUnsigned(QkName("bad", n), row.bad);
    QkUnsigned(QkName("miss", n), row.miss);
    QkUnsigned(QkName("combo", n), row.bestCombo);
    if (localSeat) {
        // Stored before the emblem panel is tested below, because that test and its picture use
        // the count and the id from these fields.
        m_nEmblemId = row.emblemId;
        m_nEmblemCount = row.emblemCount;
        QkUnsigned("G1", row.g1);
        QkUnsigned("G2", row.g2);
        QkUnsigned("G", row.g1 + row.g2);
    }
    QkUnsigned(QkName("score", n), row.score);
    if (IsLocalName(row.name)) {
        if (m_bFamily && m_nEmblemCount != 0 && m_bEmblemWon) {
            if (auto* show = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("emblemshow"))) {
                char picture[48];
                std::snprintf(picture, sizeof picture, "Emblem\\big%d.an", m_nEmblemId);
                show->AttachAnimation(picture, nullptr);
            }
            ShowControl("GetEmblem", true);
            if (auto* count = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("emblemnum"))) count->SetTextF("X%d", m_nEmblemCount);
        }
        // The range test also keeps itemKind - 1 inside the four reward items.
        if (row.itemKind >= 1 && row.itemKind <= 4) {
            QkSound(90);
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(10, 0, 0, false);
                ui->ShowBoxContent(kQkRewardItems[row.itemKind - 1]);
            }
        }
    }
    if (IsLocalName(row.name) && row.playTimeExempt == 0) {
        const CPlayerInfo* local = QkLocalPlayer();
        // A reported 0 falls back to the minutes kept for the local player: a row with 0 and a
        // stored 95 arms with 95, a row with 30 arms with 30. Without a local player the 0 itself
        // is used.
        m_playTime.Arm(row.onlineMinutes != 0 || local == nullptr ? row.onlineMinutes : static_cast<uint32_t>(local->onlineMinutes));
    }
    // The panel opens with its close button disabled, and RollPrize changes the number until phase
    // 5 puts in the stored value and enables the button.
    if (localSeat && row.prizeValue != 0) {
        m_nPrizeValue = static_cast<int32_t>(row.prizeValue);
        ShowControl("win_lingqu", true);
        EnableControl("close", false);
        m_bPrizePending = 1;
        m_nPrizeStamp = QkNow();
    }
}

void CStatisticQKDlg::ShowFamilyPrivileges() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (family == nullptr || family->m_shopInfo.empty()) return;
    const bool familyRoom = room != nullptr && room->familyRoomFlag != 0;
    // Runs again for each row, but since it only shows controls, a repeat changes nothing. For
    // example, id 605 shows LB_Exp in sub-mode 4, while id 602 shows LB_Honor there only in a
    // family room.
    for (int32_t id : family->m_shopInfo) {
        const bool exp = id == 605 || id == 610 || id == 613;
        const bool honour = id == 602 || id == 607;
        if (exp && ((m_nSubMode >= 2 && m_nSubMode <= 6) || m_nSubMode == 9 || familyRoom)) ShowControl("LB_Exp", true);
        if (honour && (m_nSubMode == 9 || familyRoom)) ShowControl("LB_Honor", true);
        if (id == 614 && m_nSubMode == 9) ShowControl("LB_Bedge", true);
    }
}

void CStatisticQKDlg::ShowFestivalButtons(const QkResultRow& row, int n) {
    const std::string small = QkName("redbaoS", n), big = QkName("redbaoB", n);
    // Nobody gives to themselves, and a row without a rank gets no bag button either.
    if (row.rank == UNSET || IsLocalName(row.name)) {
        QkShowButton(small, false);
        QkShowButton(big, false);
        return;
    }
    if (m_nFestival == 1) {
        // Only the size the player wears is offered; the other button is switched off.
        QkShowButton(small, QkEquippedBag() == QkFestival::SMALL_BAG);
        QkShowButton(big, QkEquippedBag() == QkFestival::BIG_BAG);
    } else if (m_nFestival == 2 && QkGiftsLeft() != 0) {
        const CRoomInfo* room = CRoomInfo::Instance();
        // 255 stands for a receiver not found yet, and the search stops as soon as a seat replaces
        // it.
        uint8_t gender = 255;
        for (int s = 0; room && s < CRoomInfo::PLAY_SEATS && gender == 255; ++s)
            if (room->seatPlayers[s] && row.name == room->seatPlayers[s]->name) gender = room->seatPlayers[s]->gender;
        const uint8_t own = LocalGender();
        const bool male = own != 0;
        // A receiver who was not found counts as a different gender, so the gift is still offered.
        // A giver with gender 1 facing 0 gets the rose button, 0 facing 1 the chocolate button,
        // and equal genders neither.
        const bool same = gender != 255 && (gender != 0) == male;
        QkShowButton(QkName("GiftRose", n), !same && male);
        QkShowButton(QkName("GiftChocolate", n), !same && !male);
    }
}

// Sets the win flag by one of three rules: by rank among players, by rank among teams, or, in
// sub-mode 9, by the team result from the constructor. Without a room the flags keep their values.
void CStatisticQKDlg::TestWin(const QkResultRow& row) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr) return;
    const bool teamPlay = room->teamPlayFlag != 0;
    if (!teamPlay) {
        int playing = 0;
        for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s)
            if (room->seatStates[s] == 1) ++playing;
        // The upper half wins, rounded down: with six playing, ranks 1 to 3 win, with five only 1
        // and 2. A player alone would get 1 / 2 = 0 and lose, hence the second test.
        m_bWon = (playing / 2 >= row.rank || playing <= 1) ? 1 : 0;
    } else if (m_nSubMode != 9) {
        // Counts the different teams among the playing seats, each once. With four teams ranks 1
        // and 2 win, with three only rank 1. The test for a team below 4 keeps the index inside
        // seen.
        int teams = 0;
        bool seen[4] = {};
        for (int s = 0; s < CRoomInfo::PLAY_SEATS; ++s)
            if (room->seatStates[s] == 1 && room->seatPlayers[s] && room->seatPlayers[s]->team < 4 &&
                !seen[room->seatPlayers[s]->team]) {
                seen[room->seatPlayers[s]->team] = true;
                ++teams;
            }
        m_bWon = teams / 2 >= row.rank ? 1 : 0;
    } else {
        // The family sub-mode: the first team's three seats, then the second's.
        const auto side = [room](uint8_t winner) -> uint8_t {
            const uint8_t own = room->ownSeat;
            if (winner == 2) {
                for (int i = 0; i < 3; ++i)
                    if (room->teamSeatLists[i] == own) return 1;
                return 0;
            }
            // A draw counts as won for whoever sits in a play seat, whichever team list holds that
            // seat.
            if (winner == 1) return own < CRoomInfo::PLAY_SEATS ? 1 : 0;
            if (winner == 0) {
                for (int i = 3; i < 6; ++i)
                    if (room->teamSeatLists[i] == own) return 1;
                return 0;
            }
            // An UNSET emblem winner ends here, so a score below 10000 wins the match without the
            // emblem.
            return 0;
        };
        m_bWon = side(m_nTeamResult);
        m_bEmblemWon = side(m_nEmblemWinner);
    }
    // Comes last to overrule all three rules; otherwise a player alone without a rank would be
    // shown as the winner.
    if (row.rank == UNSET) m_bWon = 0;
}

// Runs at most one phase method a frame, so a phase that ends hands over to the next on a later
// call. The prize, the auto-close and the festival countdown run beside the phases and do not wait
// for them.
void CStatisticQKDlg::Update() {
    m_playTime.Update();
    RollPrize();
    switch (m_nPhase) {
        case 1: RevealRow(); break;
        case 2: RevealExperience(); break;
        default: RevealStep(); break;
    }
    AutoClose();
    UpdateFestival();
}

// Shows a new random number from 0 to 999 at each interval. It stops when phase 5 clears
// m_bPrizePending, after which the real value can stand.
void CStatisticQKDlg::RollPrize() {
    if (m_nRoomKind == 5 || m_nRoomKind == 6 || !m_bPrizePending) return;
    if (!QkInterval(&m_nPrizeStamp, 100)) return;
    if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("bai")))
        label->SetNumber(static_cast<int32_t>(m_prizeRand() % 1000));
}

void CStatisticQKDlg::RevealRow() {
    if (!m_bResultsShown || !QkInterval(&m_nPhaseStamp, ROW_MS)) return;
    // Reveals one row per interval. With three players the third call that passes the interval
    // reveals row 3 and moves to phase 2 at once. A player count above six still plays the sound
    // for the extra rows but has no animation to restart.
    if (m_nNextRow < m_nPlayerCount) {
        if (m_nNextRow < ROWS) QkRestart(QkName("tranwinRank", m_nNextRow + 1));
        QkSound(20);
        // The festival countdown waits for this flag, so it does not run down while the table is
        // still empty.
        m_bCountdownStarted = 1;
        ++m_nNextRow;
    }
    if (m_nNextRow >= m_nPlayerCount) m_nPhase = 2;
}

void CStatisticQKDlg::RevealExperience() {
    const CCtlBase* exp = FindControl("exp");
    if ((exp != nullptr && exp->IsShown()) || !QkInterval(&m_nPhaseStamp, 1500)) return;
    ShowControl("exp", true);
    ShowControl("expadd", true);
    if (!m_bPetLayout) ShowControl("expall", true);
    // With nothing gained there is no number to roll, so the wait of phase 3 is skipped and the
    // banner comes next.
    if (m_nExperience == 0) {
        m_nPhase = 4;
        return;
    }
    // The cap applies to the experience alone, and the bonus is added in full afterwards. An
    // experience of 120 under the cap with a bonus of 30 rolls to 120, 30 and 150.
    const int32_t gained = std::min(m_nExperience, EXPERIENCE_CAP);
    const int32_t values[3] = {gained, m_nBonus, gained + m_nBonus};
    const char* names[3] = {"exp", "expadd", "expall"};
    for (int i = 0; i < 3; ++i)
        if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(names[i]))) {
            number->SetRolling(true);
            number->RollTo(values[i]);
        }
    QkSound(21);
    m_nPhase = 3;
}

// Takes phases 3 to 6 one after the other, each behind its own interval; phase 7 has no case and
// is where the sequence rests.
void CStatisticQKDlg::RevealStep() {
    switch (m_nPhase) {
        case 3:
            if (QkInterval(&m_nPhaseStamp, 500)) m_nPhase = 4;
            break;
        case 4:
            if (m_bBannerPlayed || !QkInterval(&m_nPhaseStamp, 500)) break;
            if (m_nRoomKind < 5 && QkHasEffect("scalgrow") && (m_nGrowthKind == 1 || m_nGrowthKind == 2)) {
                ShowControl("growvalue", true);
                QkRestart("scalgrow");
                ShowControl(m_nGrowthKind == 1 ? "growvalue1" : "growvalue2", true);
            }
            // A spectator gets neither banner. A missing animation leaves its banner out, but the
            // phase still moves on.
            if (QkHasEffect("scalewin") && m_bWon && !m_bSpectator) {
                ShowControl("YouWin", true);
                QkRestart("scalewin");
            } else if (QkHasEffect("scalelose") && !m_bWon && !m_bSpectator) {
                ShowControl("YouLose", true);
                QkRestart("scalelose");
            }
            m_bBannerPlayed = 1;
            QkSound(22);
            m_nPhase = 5;
            break;
        case 5:
            if (!QkInterval(&m_nPhaseStamp, 300)) break;
            m_nPhase = 6;
            // The pending flag is cleared along with the final number, since RollPrize would
            // otherwise overwrite it at its next interval.
            if (m_nRoomKind != 5 && m_nRoomKind != 6 && m_bPrizePending) {
                QkNumber("bai", m_nPrizeValue);
                EnableControl("close", true);
                QkHideIfPresent("hua");
                if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("hqian"))) label->SetTextF("%d", m_nPrizeValue);
                ShowControl("hqian", true);
                m_bPrizePending = 0;
            }
            break;
        case 6:
            if (!QkInterval(&m_nPhaseStamp, 500)) break;
            if (m_nEndOfSong == 0 && m_bTaskPending) {
                ShowTaskNotice();
                ShowControl("MissionDlg", true);
            }
            m_nPhase = 7;
            break;
        default: break;
    }
}

void CStatisticQKDlg::ShowTaskNotice() { ShowResultTaskNotice(static_cast<uint32_t>(m_nLocalLevel)); }

void CStatisticQKDlg::AutoClose() {
    if (m_nFirstRowTime == 0xFFFFFFFFu || IsClosed()) return;
    const uint32_t now = QkNow();
    // A clock that reads earlier than the stamp counts as no time passed; the unsigned difference
    // would wrap to a huge value and close the screen at once.
    const uint32_t elapsed = now >= m_nFirstRowTime ? now - m_nFirstRowTime : 0;
    if (elapsed >= AUTO_CLOSE_MS) Leave(true);
}

void CStatisticQKDlg::UpdateFestival() {
    if (m_nFestival == 1) {
        for (int n = 1; n <= ROWS; ++n) {
            // Looked at every frame because OnRedBagClick lowers the count: once the last bag of a
            // size is given, its button disappears from all rows.
            if (QkBagsLeft(true) <= 0) QkShowButton(QkName("redbaoS", n), false);
            if (QkBagsLeft(false) <= 0) QkShowButton(QkName("redbaoB", n), false);
        }
    } else if (m_nFestival == 2 && QkGiftsLeft() <= 0) {
        for (int n = 1; n <= ROWS; ++n) {
            QkShowButton(QkName("GiftRose", n), false);
            QkShowButton(QkName("GiftChocolate", n), false);
        }
    }
    if (m_nFestival != 1 && m_nFestival != 2) return;
    const uint32_t now = QkNow();
    // A step needs more than 1000 since the last one. The stamp dates from Create, so the first
    // step can come right after the first row is revealed if the rows took longer than that.
    if (now - m_nCountdownStamp <= 1000 || m_nCountdown < 0 || !m_bCountdownStarted) return;
    HideControl(QkName("counter", m_nCountdown));
    --m_nCountdown;
    // The 0 is shown for a full step too. Only the step after it reaches -1 and runs the part
    // below, and the test for a negative count above keeps that part from running twice.
    if (m_nCountdown >= 0) {
        ShowControl(QkName("counter", m_nCountdown), true);
        m_nCountdownStamp = now;
        return;
    }
    HideControl("timer");
    m_bCountdownOver = 1;
    // Both arrays must keep the same length and element type: the conditional in the loop then
    // stays an array, while arrays of different lengths would not give the range-for anything it
    // can walk.
    static const char* const kBags[2] = {"redbaoS", "redbaoB"};
    static const char* const kGifts[2] = {"GiftRose", "GiftChocolate"};
    for (int n = 1; n <= ROWS; ++n)
        for (const char* prefix : m_nFestival == 1 ? kBags : kGifts) DisableControl(QkName(prefix, n));
    SendToServer(plat::CMsg(m_nFestival == 1 ? MSG_RANK_QUERY_REQ : MSG_RANK_QUERY2_REQ), 0);
}

void CStatisticQKDlg::Leave(bool automatic) {
    const CRoomInfo* room = CRoomInfo::Instance();
    // The seat is checked against SEAT_COUNT before it indexes the states. A seat in state 3 sends
    // the player to state 16; everyone else, also without a room, goes to state 6.
    const bool removed = room && room->ownSeat < CRoomInfo::SEAT_COUNT && room->seatStates[room->ownSeat] == 3;
    m_nNextState = removed ? 16 : 6;
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
        // The timeout does not restart a fade that is already running, whereas a press on OK
        // always begins one.
        if (!automatic || !ui->IsFading()) ui->FadeOut(FADE_MS);
        ui->EnableMainScreen(false);
        // Only a press on OK locks the dialog layer; after a timeout it keeps its input.
        if (!automatic) ui->EnableDialogScreen(false);
    }
    SetFinished();
}

void CStatisticQKDlg::OnOkClick(uint32_t code, CCtlElement*, uint32_t) {
    // The test for a closed dialog keeps a second press from starting the fade again.
    if (IsPress(code) && !IsClosed()) Leave(false);
}

void CStatisticQKDlg::OnSaveRecordClick(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Only records the wish; nothing is written here. Hiding the button shows that the request was
    // taken and prevents another press.
    m_bSaveRecord = 1;
    HideControl("saverecord");
}

void CStatisticQKDlg::OnEmblemOkClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("GetEmblem");
}

void CStatisticQKDlg::OnPrizeCloseClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) QkHideIfPresent("win_lingqu");
}

void CStatisticQKDlg::OnRedBagClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    // "redbaoS3": the kind letter, then the row digit.
    if (name.size() < 8 || (name[6] != 'S' && name[6] != 'B') || name[7] < '1' || name[7] > '6') return;
    const bool small = name[6] == 'S';
    // Switched off before the message goes out, so a second press cannot send another bag to the
    // same row.
    QkShowButton(name, false);
    const auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(QkName("nick", name[7] - '0')));
    plat::CMsg msg(MSG_STAR_GIFT_REQ);
    // The item id goes first, then the receiver, who is named by the text in the row's nick label.
    // Without that label an empty name is sent.
    msg << (small ? QkFestival::SMALL_BAG : QkFestival::BIG_BAG) << (nick ? nick->GetText() : std::string());
    SendToServer(msg, 0);
    if (CPlayerInfo* local = QkLocalPlayer()) {
        // The count drops at once on this side, without waiting for an answer, and never below 0.
        // UpdateFestival reads the same field to decide whether the buttons stay.
        int32_t& count = small ? local->smallRedBags : local->bigRedBags;
        if (count > 0) --count;
        QkNumber(small ? "RedBagNum" : "FatRedBagNum", count);
    }
}

void CStatisticQKDlg::OnGiftClick(uint32_t code, CCtlElement* source, uint32_t) {
    if (!IsPress(code) || source == nullptr) return;
    const std::string name = source->GetName();
    const bool male = LocalGender() != 0;
    // "GiftRose3" and "GiftChocolate3": the row digit follows the gift's name.
    const size_t at = male ? 8 : 13;
    // The place of the digit also ties the button to the giver's gender. At index 8
    // "GiftChocolate3" has the letter o and is refused, and "GiftRose3" is too short for index 13.
    if (name.size() <= at || name[at] < '1' || name[at] > '6') return;
    QkShowButton(name, false);
    const auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(QkName("nick", name[at] - '0')));
    plat::CMsg msg(MSG_SEND_GIFT_REQ);
    msg << (male ? QkFestival::ROSE : QkFestival::CHOCOLATE) << (nick ? nick->GetText() : std::string());
    SendToServer(msg, 0);
    // Lowered here as for the bags; when it reaches 0, UpdateFestival hides the gift buttons on
    // all rows.
    if (CPlayerInfo* local = QkLocalPlayer(); local && local->festivalGifts > 0) --local->festivalGifts;
}
