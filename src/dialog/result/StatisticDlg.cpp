/*
 * Runs the song result screen as a reveal in seven phases, driven by Update on one shared timer.
 * The constructor takes a view of the room and picks the layout from it; Create builds the
 * controls and tells the server the song is over. Phase 1 uncovers the rows once results have
 * arrived, 2 starts the experience numbers, 3 to 5 pace the banner, 6 may open the task notice and
 * 7 rests. Ok, the timeout and two server replies end in SetFinished, and apart from the
 * certification room's leave they set m_nNextState first for the owner to read.
 */
#include "dialog/result/StatisticDlg.h"

#include <algorithm>
#include <string>

#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "sound/SoundPlayer.h"
#include "state/StateIds.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlElement;

namespace {

std::string StatName(const char* prefix, int n) { return prefix + std::to_string(n); }

// Without a clock the answer is false, so a phase waiting on it stands still instead of rushing
// ahead.
bool StatCheck(uint32_t* stamp, uint32_t interval) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock != nullptr && clock->CheckInterval(stamp, interval, 1);
}

// A missing control counts as not shown, so in Update a layout without "exp" still gets its
// experience step.
bool StatShown(const std::string& name) {
    const CCtlBase* control = FindControl(name);
    return control != nullptr && control->IsShown();
}

// For controls a layout may lack: a missing one is skipped.
void StatHideIfPresent(const std::string& name) {
    if (CCtlBase* control = FindControl(name)) control->Show(false);
}

void StatRestartEffect(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CUIEffect* effect = ui ? ui->FindAnimation(name) : nullptr;
    if (effect != nullptr) effect->Restart();
}

bool StatHasEffect(const std::string& name) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    return ui != nullptr && ui->FindAnimation(name) != nullptr;
}

}  // namespace

void CStatisticDlg::PlayResultSound(int effect) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(effect);
}

// Gives 0 when there is no clock. If there never is one, AutoClose sees no time pass and the
// screen does not time out.
uint32_t CStatisticDlg::Now() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock ? clock->GetTime() : 0;
}

// m_layout is chosen from m_room, so m_room has to stay declared before it: members are
// initialised in the order of their declaration.
CStatisticDlg::CStatisticDlg(uint8_t playMode, uint8_t songEndResult, uint8_t songEndPet, uint8_t emblemWon, uint8_t kept,
                             uint8_t songEndPlain)
    : m_room(ResultRoomView::FromRoom()),
      m_layout(SelectStatisticLayout(playMode, m_room)),
      m_nPlayMode(playMode),
      m_nSongEndResult(songEndResult),
      m_nSongEndPet(songEndPet),
      m_nEmblemWon(emblemWon),
      m_nKept(kept),
      m_nSongEndPlain(songEndPlain) {
    CRoomInfo* room = CRoomInfo::Instance();
    if (m_room.IsPartner()) {
        m_bPartnerRoom = 1;
        if (room) room->partnerResultFlag = 1;
    } else if (room) {
        // Written for other rooms as well, so a flag left by an earlier partner result does not
        // linger.
        room->partnerResultFlag = 0;
    }
}

CStatisticDlg::~CStatisticDlg() {
    if (CRoomInfo* room = CRoomInfo::Instance()) room->SetPhase(3);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    for (C3DEft& effect : m_fireworks) effect.Stop();
    for (C3DEft& effect : m_modeEffects) effect.Stop();
}

// May be called before or after Create. Before, it just stores the flag, and Create applies the
// same rule to "saverecord"; after, it updates the control directly. The flag starts at 1, so
// without this call the save button stays hidden.
void CStatisticDlg::SetStateFlag(uint8_t spectator) {
    m_bSpectator = spectator;
    if (!IsCreated()) return;
    ShowControl("saverecord", spectator == 0);
    EnableControl("saverecord", spectator == 0);
}

void CStatisticDlg::SetExtraValue(int32_t rows) {
    m_nRowCount = rows;
    // A result without rows still closes by itself.
    if (rows <= 0 && m_nFirstResultTime == 0xFFFFFFFFu) m_nFirstResultTime = Now();
}

void CStatisticDlg::SetBestScore(int32_t score) {
    // The control may be either kind of label, so both casts are tried; if neither fits, nothing
    // is written.
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("bestscore"))) label->SetNumber(score);
    else if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("bestscore"))) number->SetNumber(score);
}

void CStatisticDlg::MarkFirstRowSeven() {
    // Both flags start at 1, so the call has no effect until both have been cleared.
    if (m_bNoneRanked || m_bAllFirst) return;
    if (auto* rank = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("rank1"))) rank->SetNumber(7);
}

void CStatisticDlg::HideBannersWhenAllFirst() {
    if (!m_bAllFirst) return;
    HideControl("YouWin");
    HideControl("YouLose");
}

void CStatisticDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    // The pack stays selected until ResetPack at the end, since the layout, the grade pictures and
    // the panels are all set up in between. The return above comes first, which keeps the two
    // calls paired.
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(m_layout.layout, true);
    m_gradeFrames.clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(m_layout.gradeSet, &m_gradeFrames);
    CreateModePanels();
    ui->ShowDialogBackdrop(false);
    if (m_room.IsOrdinaryOrPartner()) {
        // All growth controls start hidden; phase 4 of RevealStep brings back the ones that fit
        // m_nGrowthKind.
        HideControl("growvalue");
        HideControlRange("growvalue", 1, 2);
    }
    StatHideIfPresent("win_lingqu");
    BindClick("close", this, &CStatisticDlg::OnPrizeCloseClick);
    HideControl("hqian");

    BindClick("ok", this, &CStatisticDlg::OnOkClick);
    DisableControl("ok");
    DisableControl("continute");
    BindClick("saverecord", this, &CStatisticDlg::OnSaveRecordClick);
    ShowControl("saverecord", m_bSpectator == 0);
    EnableControl("saverecord", m_bSpectator == 0);

    // Game mode 2 shows the heart and mode 12 hides it. In other modes layout variant 11 hides it,
    // and the remaining variants keep what the layout file set.
    if (m_room.gameMode == 2 || m_room.gameMode == 12) ShowControl("statis_heart", m_room.gameMode == 2);
    else if (m_layout.variant == 11) HideControl("statis_heart");
    if (m_room.showTime == 1) {
        // Covers ExplodePoint1_1 to ExplodePoint5_3; those a layout lacks are passed over.
        for (int i = 1; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) StatHideIfPresent("ExplodePoint" + std::to_string(i) + "_" + std::to_string(j));
        if (m_room.IsContest())
            for (int j = 0; j <= 2; ++j) {
                SetControlShadow(StatName("Explo", j), 0xff252525u);
                SetLabelText(StatName("Explo", j), "");
            }
    }
    HideControl("YouWin");
    HideControl("YouLose");
    CreateRows();

    if (m_room.roomKind != 5 && m_room.roomKind != 6) {
        for (const char* name : {"EquippedRedBag", "HadRedBagNotice", "RedBagNum", "FatRedBagNum", "HadFatRedBagNotice",
                                 "NotHadRedBagNotice", "ValentineNoticeNoGift", "ValentineNoticeHadGift"})
            HideControl(name);
        DisableControl("EquippedRedBag");
        CPlayerMgr* players = CPlayerMgr::Instance();
        m_pLocal = players ? players->GetOwnPlayer() : nullptr;
        // The local player counts as not seated until one of the play seats holds a player of the
        // same name. The comparison is by name, not by pointer.
        m_bNotSeated = 1;
        if (const CRoomInfo* room = CRoomInfo::Instance(); room && m_pLocal)
            for (int seat = 0; seat < CRoomInfo::PLAY_SEATS; ++seat)
                if (room->seatPlayers[seat] && std::string(room->seatPlayers[seat]->name) == m_pLocal->name) m_bNotSeated = 0;
        ShowControl("timer", true);
        StatHideIfPresent("timerWord");
        HideControlRange("counter", 0, 7);
        HideControlRange("PlayerHead", 1, 6);
        CreateSidePanels();
    } else {
        CPlayerMgr* players = CPlayerMgr::Instance();
        m_pLocal = players ? players->GetOwnPlayer() : nullptr;
    }
    HideControl("exp");
    HideControl("expadd");
    HideControl("expall");
    if (m_room.roomKind != 5) {
        // The task panel stays hidden until phase 6 of RevealStep finds a pending task.
        HideControl("MissionDlg");
        if (m_layout.variant == 11) {
            HideControl("GetEmblem");
            SetLabelText("emblemlabel", "成功夺取对方家族徽章");
            BindClick("emblemok", this, &CStatisticDlg::OnEmblemOkClick);
        }
    }
    // Has to follow the creation of the screen, because besides sending it also hides and colours
    // controls.
    SendCreationRequests();
    if (CRoomInfo* room = CRoomInfo::Instance()) room->songFlagByte = 0;
    // Special mode 1 gives up the money and experience fields for the degree panel;
    // RevealExperience makes the same swap again when it shows its numbers.
    if (m_room.specialMode == 1) {
        for (const char* name : {"G1", "G2", "G", "exp", "expadd", "expall"}) HideControl(name);
        ShowControl("statis_bg_degree", true);
    } else if (m_room.specialMode == 2) {
        for (const char* name : {"G1", "G2", "G"}) HideControl(name);
    }
    if (m_room.roomKind != 5) HideControl("WinSendDlg");
    UpdateBossLogo();
    ResetPack();
}

void CStatisticDlg::CreateModePanels() {
    switch (m_layout.variant) {
        case 1:
        case 2:
        case 3:
            for (const char* name : {"GetItem", "GetItemPiece", "GetLibao"}) HideControl(name);
            break;
        case 7:
            StatHideIfPresent("CookyNum");
            StatHideIfPresent("PetMood");
            // The bar starts full. PetExperienceStep later sets it to the pet's percentage, cut at
            // 100 to stay within this range.
            if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_exp"))) {
                bar->SetRange(0, 100);
                bar->SetPos(100);
            }
            SetControlShadow("petexp_num", 0xffddfdffu);
            break;
        case 9:
            SetControlShadow("LBAddedTp", 0xff045c99u);
            if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_Tp"))) {
                bar->SetRange(0, 99);
                bar->SetPos(99);
            }
            break;
        case 10:
            if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Monster_exp"))) {
                bar->SetRange(0, 100);
                bar->SetPos(0);
            }
            break;
        case 11: {
            m_bonus.Create();
            for (const char* name : {"Noticeact1", "Noticeact2", "Noticeact3", "NoticeJar", "NoticeJarIcon"}) HideControl(name);
            CRoomInfo* room = CRoomInfo::Instance();
            const uint8_t mode = m_room.gameMode;
            // The flag is used up as the notice is shown, so one setting brings one notice. In a
            // mode that does not qualify it stays set and can still be shown by a later result.
            if (room && m_room.specialMode == 0 && (mode == 0 || mode == 2 || mode == 11 || mode == 12) && room->jarFlag != 0) {
                room->jarFlag = 0;
                ShowControl("NoticeJar", true);
                ShowControl("NoticeJarIcon", true);
            }
            break;
        }
        default: break;
    }
}

void CStatisticDlg::CreateRows() {
    for (int i = 1; i <= kRows; ++i) {
        HideControl(StatName("Rank", i));
        // The row number and k are simply joined: row 1 covers FriendValue10 to FriendValue13.
        for (int k = 0; k <= 3; ++k) StatHideIfPresent(StatName("FriendValue", i) + std::to_string(k));
        if (m_room.IsContest()) HideControl(StatName("Star", i));
        StatHideIfPresent(StatName("pad", i));
        if (!m_room.IsContest()) HideControl(StatName("levelup", i));
        SetLabelText(StatName("nick", i), "");
        StatHideIfPresent(StatName("magic", i));
        if (m_room.showTime == 1) StatHideIfPresent(StatName("bonus", i));
        if (m_nPlayMode == 5 && m_room.showTime == 0) StatHideIfPresent(StatName("lucky", i));
        if (m_room.IsOrdinaryOrPartner())
            for (const char* prefix : {"redbaoS", "redbaoB", "GiftRose", "GiftChocolate"}) {
                HideControl(StatName(prefix, i));
                DisableControl(StatName(prefix, i));
            }
    }
}

// Reports the song's end with two byte fields, plus a third that depends on the mode: the pet
// value in play mode 6, the plain value in plain rooms, none otherwise. The order of the writes is
// the message format.
void CStatisticDlg::SendCreationRequests() {
    plat::CMsg end(MSG_SONG_END_REQ);
    CMsgWriteU8(end, 0);
    CMsgWriteU8(end, m_nSongEndResult);
    if (m_nPlayMode == 6) CMsgWriteU8(end, m_nSongEndPet);
    else if (m_room.IsPlain()) CMsgWriteU8(end, m_nSongEndPlain);
    SendToServer(end, 0);
    // Room kinds 5 and 6 send the song end alone; the activity and statistics requests, and the
    // panels hidden for them here, belong to the other rooms.
    if (m_room.roomKind == 5 || m_room.roomKind == 6) return;
    for (const char* name : {"acctimes", "gametimes"}) {
        SetControlShadow(name, 0xffffffffu);
        HideControl(name);
    }
    SetControlShadow("actname", 0xff050063u);
    HideControl("actname");
    for (const char* name : {"meili", "cishu", "jiazurongyu", "LB_Exp", "LB_Honor", "LB_Bedge"}) HideControl(name);
    for (const char* name : {"WinDegreeData", "WinDegreeData1"}) StatHideIfPresent(name);
    // Runs over two sets of names, the bare ones and the same ones ending in 1.
    for (const char* suffix : {"", "1"})
        for (const char* name : {"LBDegreePanShuAddZero", "LBDegreePanShuAddOne", "LBDegreePanShuAddTwo", "LBDegreePanShuAddThree",
                                 "LBDegreePanShuAddFour"})
            StatHideIfPresent(std::string(name) + suffix);
    SendToServer(plat::CMsg(MSG_ACTIVITY_REQ), 0);
    SendToServer(plat::CMsg(MSG_STATISTICS_REQ), 0);
}

// Called from Create and again each frame, so the logo follows the player manager's flag while the
// screen is open.
void CStatisticDlg::UpdateBossLogo() {
    CCtlBase* logo = FindControl("LogoOfBoss");
    if (logo == nullptr) return;
    const CPlayerMgr* players = CPlayerMgr::Instance();
    logo->Show(players != nullptr && players->bossLogoFlag != 0);
}

void CStatisticDlg::Update() {
    m_angelGift.Update();
    UpdateBossLogo();
    if (m_nPhase == 1 && m_bResultsArrived) RevealRows();
    if (m_nPhase == 2 && !StatShown("exp")) RevealExperience();
    if (m_room.roomKind < 5) {
        // Must come before RevealStep, whose ShowBanners reads m_bBannerEffects; otherwise a
        // banner due in this frame could still appear.
        if (m_bonus.SuppressWinLose()) m_bBannerEffects = 0;
        m_bonus.Update();
    }
    RevealStep();
    AutoClose();
    UpdateSidePanels();
    // Repeated each frame and after the other steps, so an ok button enabled meanwhile is switched
    // off again. AutoClose also skips partner rooms, which leaves the reward answer in OnMessage
    // as a way out.
    if (m_bPartnerRoom) DisableControl("ok");
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // The certification effect lasts as long as the message box. The id test leaves out an effect
    // that holds none.
    if (ui && ui->GetMessageBox() == nullptr && !m_modeEffects[EFFECT_CERTIFY].IsStopped() &&
        m_modeEffects[EFFECT_CERTIFY].GetEffectId() >= 0)
        m_modeEffects[EFFECT_CERTIFY].Stop();
}

// Uncovers one row per 300 ms tick. Rows past the sixth are counted without effect or sound: with
// 8 rows, ticks 7 and 8 are silent and tick 8 moves on to phase 2. With no rows the first tick
// already does so.
void CStatisticDlg::RevealRows() {
    if (!StatCheck(&m_nPhaseTimer, kRowMs)) return;
    if (m_nRowsShown < m_nRowCount) {
        if (m_nRowsShown < kRows) {
            StatRestartEffect(StatName("tranwinRank", m_nRowsShown + 1));
            PlayResultSound(kSoundRow);
            m_bFirstRowRevealed = 1;
        }
        ++m_nRowsShown;
    }
    if (m_nRowsShown >= m_nRowCount) m_nPhase = 2;
}

// Waits 1500 ms, then starts the numbers rolling and moves to phase 3, which keeps Update from
// coming back here. Game mode 6 shows pet experience instead.
void CStatisticDlg::RevealExperience() {
    if (!StatCheck(&m_nPhaseTimer, 1500)) return;
    if (m_room.gameMode == 6) return PetExperienceStep();
    for (const char* name : {"exp", "expadd", "expall"}) ShowControl(name, true);
    if (m_room.specialMode == 1) {
        for (const char* name : {"G1", "G2", "G", "exp", "expadd", "expall"}) HideControl(name);
        for (const char* name : {"statis_bg_degree", "NumLBG_Degree", "NumLBExp_Degree", "NumLAllTp_Degree", "LBAddedTp"})
            ShowControl(name, true);
    }
    // With no experience gained nothing is rolled, the bonus included, and the pause of phase 3 is
    // skipped.
    if (m_nExpGained == 0) {
        m_nPhase = 4;
        return;
    }
    // The cap applies to the gained part before the sum: 120000 gained with a bonus of 500 rolls
    // to 99999, 500 and 100499.
    const int32_t gained = std::min(m_nExpGained, kExperienceCap);
    const int32_t values[3] = {gained, m_nBonusShown, gained + m_nBonusShown};
    const char* names[3] = {"exp", "expadd", "expall"};
    for (int i = 0; i < 3; ++i)
        if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(names[i]))) {
            number->SetRolling(true);
            number->RollTo(values[i]);
        }
    m_nPhase = 3;
}

void CStatisticDlg::PetExperienceStep() {
    // A spectator stays in phase 2 with "exp" hidden, so Update keeps returning here and neither
    // banner nor task notice follows.
    if (m_bSpectator) {
        for (const char* name : {"exp", "expadd", "expall"}) HideControl(name);
        return;
    }
    auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_exp"));
    if (m_nPetExpAdded != 0) {
        // A level-up empties the bar and leaves m_nPetExp as it is; the added amount is counted in
        // just for a pet that keeps its level.
        if (m_bPetLevelUp) {
            if (bar) bar->SetPos(0);
            m_nPhase = 3;
            return;
        }
        // Each path below changes the phase, so the amount is added a single time.
        m_nPetExp += m_nPetExpAdded;
        if (bar) bar->SetPos(std::min(PetExperiencePercent(m_nPetExp, m_nPetLevel), 100));
        if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("petexp_num")))
            label->SetTextF("+%d EXP", static_cast<int32_t>(m_nPetExpAdded));
        PlayResultSound(kSoundPetExp);
        m_nPhase = 3;
        return;
    }
    if (bar) bar->SetPos(std::min(PetExperiencePercent(m_nPetExp, m_nPetLevel), 100));
    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("petexp_num"))) label->SetTextF("+%d EXP", 0);
    m_nPhase = 4;
}

// Paces the end of the reveal. From phase 3 the waits are 500, 500, 300 and 500 ms, so the screen
// comes to rest about 1.8 seconds after the numbers start rolling.
void CStatisticDlg::RevealStep() {
    switch (m_nPhase) {
        case 3:
            if (StatCheck(&m_nPhaseTimer, 500)) m_nPhase = 4;
            break;
        case 4:
            if (m_bBannerShown || !StatCheck(&m_nPhaseTimer, 500)) break;
            // m_nGrowthKind starts at 255, which shows nothing; 1 and 2 pick growvalue1 and
            // growvalue2.
            if (m_room.roomKind < 5 && StatHasEffect("scalgrow") && (m_nGrowthKind == 1 || m_nGrowthKind == 2)) {
                ShowControl("growvalue", true);
                StatRestartEffect("scalgrow");
                ShowControl(m_nGrowthKind == 1 ? "growvalue1" : "growvalue2", true);
            }
            ShowBanners();
            // Special mode 2 takes the banners away in the same step that may have shown them; the
            // sound and the change of phase still happen.
            if (m_room.specialMode == 2)
                for (const char* name : {"YouLose", "YouWin", "G1", "G2", "G"}) HideControl(name);
            m_bBannerShown = 1;
            PlayResultSound(kSoundBanner);
            m_nPhase = 5;
            break;
        case 5:
            if (!StatCheck(&m_nPhaseTimer, 300)) break;
            m_nPhase = 6;
            if (!m_room.IsContest() && m_room.roomKind != 6) StopPrizeRoll();
            break;
        case 6:
            if (!StatCheck(&m_nPhaseTimer, 500)) break;
            // The notice needs a song end result of 0 and a pending task, and is left out in game
            // mode 6 and room kind 5. Its texts are filled in before the panel is shown.
            if (m_room.gameMode != 6 && m_nSongEndResult == 0 && m_bTaskPending > 0 && m_room.roomKind != 5) {
                ShowTaskNotice();
                ShowControl("MissionDlg", true);
            }
            m_nPhase = 7;
            break;
        default: break;
    }
}

// Shows at most one banner, and none to a spectator. In special mode 3 a win without certification
// shows YouLose, and a certified one shows nothing here. In theme 4 a win needs a nonzero wedding
// result to show YouWin, and a loss shows no banner.
void CStatisticDlg::ShowBanners() {
    const bool effects = m_bBannerEffects != 0;
    if (effects && StatHasEffect("scalewin") && m_bWon && !m_bSpectator) {
        if (m_room.specialMode == 3) {
            if (!m_bCertified && m_room.theme != 4) {
                ShowControl("YouLose", true);
                StatRestartEffect("scalelose");
            }
        } else if (m_room.theme != 4 || m_nWeddingResult != 0) {
            ShowControl("YouWin", true);
            StatRestartEffect("scalewin");
        }
    }
    if (effects && StatHasEffect("scalelose") && !m_bWon && !m_bSpectator && m_room.theme != 4) {
        ShowControl("YouLose", true);
        StatRestartEffect("scalelose");
    }
}

void CStatisticDlg::AutoClose() {
    // Every frame until the owner deletes the dialog, so a contest keeps its choice against a
    // late channel-exit answer. The certification room leaves once: its leave reply takes the
    // client to the hall, which a room state chosen by a second pass would undo.
    if (m_nFirstResultTime == 0xFFFFFFFFu || m_bPartnerRoom) return;
    if (m_room.specialMode == 3 && IsClosed()) return;
    // The unsigned difference survives a clock wrap: a start of 0xFFFFFF00 and a now of 0x100 give
    // 512 ms.
    if (Now() - m_nFirstResultTime < kAutoCloseMs) return;
    Leave(true);
}

void CStatisticDlg::OnOkClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) Leave(false);
}

void CStatisticDlg::Leave(bool automatic) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    CRoomInfo* room = CRoomInfo::Instance();
    // The certification room asks the server to let it out and leaves m_nNextState alone, as the
    // reply decides where the client goes.
    if (m_room.specialMode == 3 && !IsClosed()) {
        if (room) room->inRoom = 1;
        SendToServer(plat::CMsg(MSG_LEAVE_ROOM_REQ), 0);
        if (ui) {
            ui->MessageBox(0, 0, 0, true);
            ui->SetMessageBoxText("%s", "退回大厅……");
        }
        if (g_pCameraMgr) g_pCameraMgr->Reset();
        if (ui && !ui->IsFading()) ui->FadeOut(kFadeMs);
        SetFinished();
        return;
    }
    // The range test has to come first, because ownSeat indexes seatStates. Seat state 3 leads to
    // state 16; another state, a seat out of range or no room leads to 6.
    const bool hall = room && room->ownSeat < CRoomInfo::SEAT_COUNT && room->seatStates[room->ownSeat] == 3;
    m_nNextState = hall ? 16 : 6;
    if (m_room.roomKind == 5 || m_room.roomKind == 6) {
        // The ranking pages; until that screen is part of the program, the server and channel
        // choice, where the channel exit leads as well.
        m_nNextState = IsStateBuilt(kWebState) ? kWebState : kServerState;
        if (CUserSettings* settings = CUserSettings::Instance()) settings->m_byWebPageKind = kWebPageResult;
        // An automatic leave repeats each frame, so the flag holds the request to one while the
        // next state is set anew each time.
        if (!m_bChannelExitSent) SendToServer(plat::CMsg(MSG_CHANNEL_EXIT_REQ), 0);
        m_bChannelExitSent = 1;
    }
    if (g_pCameraMgr) g_pCameraMgr->Reset();
    if (ui) {
        if (automatic) {
            ui->EnableMainScreen(false);
            // Starting a fade on each repeated call would keep setting it back, hence the test. A
            // press of ok starts its fade at once and also switches off the dialog screen.
            if (!ui->IsFading()) ui->FadeOut(kFadeMs);
        } else {
            ui->FadeOut(kFadeMs);
            ui->EnableMainScreen(false);
            ui->EnableDialogScreen(false);
        }
    }
    SetFinished();
}

// Just notes the wish, which the owner reads through WantsRecordSaved. With the button hidden the
// choice cannot be taken back here.
void CStatisticDlg::OnSaveRecordClick(uint32_t code, CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_bSaveRecord = 1;
    HideControl("saverecord");
}

void CStatisticDlg::OnPrizeCloseClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("win_lingqu");
}

void CStatisticDlg::OnEmblemOkClick(uint32_t code, CCtlElement*, uint32_t) {
    if (IsPress(code)) HideControl("GetEmblem");
}

void CStatisticDlg::OnMessage(plat::CMsg& msg) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    switch (msg.GetID()) {
        case MSG_CHANNEL_EXIT_ACK:
            // In room kinds 5 and 6 this choice is not final: the next automatic Leave sets the
            // state again.
            m_nNextState = kServerState;
            if (ui) ui->FadeOut(kFadeMs);
            SetFinished();
            break;
        case MSG_PARTNER_REWARD_ACK:
            m_nNextState = 4;
            if (ui) ui->FadeOut(kFadeMs);
            SetFinished();
            break;
        case MSG_STAR_GIFT_ACK: OnStarGiftAck(); break;
        case MSG_LAMP_GIFT_ACK: OnLampGiftAck(msg); break;
        case MSG_ANGEL_GIVE_ACK: OnAngelGiveAck(msg); break;
        case MSG_MATCH_ITEM_NTF: OnMatchItemNtf(msg); break;
        // Ignored on purpose of the flow: the rows reach the dialog through ShowResult, called by
        // the play state.
        case MSG_RESULT_NTF:
        default: break;
    }
}
