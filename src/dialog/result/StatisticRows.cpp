// The result rows: one player's record into its row, and the own player's panels.
#include <cmath>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/result/ResultRow.h"
#include "dialog/result/StatisticDlg.h"
#include "platform/d3dx/D3DX.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/MotionLib.h"
#include "store/FamilyShopData.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

// Turns one player's record into one line of the result screen, writing each value to a control
// whose name is a prefix plus the row number. ShowResult drives the work: it shows the shared
// notices, then rank, judgements, hits and score, and for the player's own row it also fills the
// own panels and the members behind them. Order matters there, because the win test must run
// before the fireworks read m_bWon, and TakeOwnValues must run before ShowDegree reads the stored
// experience and points. The own row is recognised in two ways, by seat number for most panels and
// by player name for the item, drop and certification boxes.
const uint32_t kRowTeamColours[4] = {0xFFFFFECFu, 0xFFFFA500u, 0xFF4FE400u, 0xFF53C8FFu};

std::string RowName(const char* prefix, int n) { return prefix + std::to_string(n); }

// A control that is absent or of another type makes the cast yield null and the value is dropped,
// so the same calls work with layouts that lack some columns.
void RowNumber(const std::string& name, int32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetNumber(value);
}

// Kept apart from RowNumber so that counts above 2147483647 do not turn negative on the way
// through int32_t.
void RowUnsigned(const std::string& name, uint32_t value) {
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl(name))) number->SetUnsignedNumber(value);
}

// Tests for the control alone, not its type; the bonus and lucky columns use it to adapt to the
// loaded layout.
bool RowPresent(const std::string& name) { return FindControl(name) != nullptr; }

void RowShow(const std::string& name, bool show) { ShowControl(name, show); }

// The rows' heads are drawn a little smaller than the viewer's own scale.
constexpr float kRowHeadScale = 0.9f;

// Effects of the result screen play whatever the player's effect options say.
constexpr int32_t kRowAnyOption = 2;

}  // namespace

// Compares seat numbers, so it holds even if the name differs; without a room no row counts as
// own.
bool CStatisticDlg::IsOwnSeat(const ResultRow& row) const {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room != nullptr && row.seat == room->ownSeat;
}

// Exact, case-sensitive name match against the local player; false when there is no local player.
bool CStatisticDlg::IsLocalRow(const ResultRow& row) const { return m_pLocal != nullptr && row.name == m_pLocal->name; }

void CStatisticDlg::ShowResult(ResultRow& row, int index) {
    // Rows are numbered 0 to 5 here; anything else is logged and dropped before a control or
    // member is touched.
    if (index < 0 || index >= kRows) {
        LOG_WARNING("CStatisticDlg", "result row " + std::to_string(index) + " is outside the six rows; skipped");
        return;
    }
    // The row controls count from 1, so index 0 fills "rank1", "nick1" and so on.
    const int n = index + 1;
    CRoomInfo* room = CRoomInfo::Instance();
    const bool own = IsOwnSeat(row);
    ShowRoomNotices();
    if (m_room.roomKind != 5 && m_room.roomKind != 6) ShowFamilyPrivileges();
    if (m_room.IsOrdinaryOrPartner()) ShowAvatar(row, n);
    if (own) {
        m_nEmblemId = row.emblemId;
        m_nEmblemCount = row.emblemCount;
    }
    // The first row to arrive starts both timers from one reading of the clock; later rows must
    // not restart them.
    if (!m_bResultsArrived) {
        m_nFirstResultTime = Now();
        m_nPartnerTimer = m_nFirstResultTime;
        m_bResultsArrived = 1;
    }
    if (m_room.roomKind < 5 && room && room->giftTimeFlag == 0) EnableControl("ok", true);
    RowShow(RowName("Rank", n), true);
    if (m_room.IsPlain()) ShowFriendship(row, n);
    ShowRankAndLevelUp(row, n, own);
    // The pad is shown when the flag is zero and hidden otherwise.
    if (Ctl2D::CCtlBase* pad = FindControl(RowName("pad", n))) pad->Show(row.padFlag == 0);
    if (own) {
        // Sets m_bWon, which the fireworks test on the next line depends on.
        TestWin(row);
        if (m_room.IsContest() && m_bWon) PlayFireworks();
        TakeOwnValues(row);
    }
    ShowJudgements(row, n);
    if (own && m_room.specialMode == 2) ShowMonsterHunt(row);
    if (own && m_room.gameMode == 6) {
        RowShow("CookyNum", true);
        RowUnsigned("CookyNum", row.petCookies);
        RowShow("PetMood", true);
        RowUnsigned("PetMood", row.petMood);
    }
    if (own) {
        // In mode 11 g1 already contains g2, elsewhere the two are separate amounts. With g1 = 500
        // and g2 = 120, mode 11 shows 380, 120 and a total of 500; the other modes show 500, 120
        // and 620.
        const bool free = m_room.gameMode == 11;
        RowUnsigned("G1", free ? row.g1 - row.g2 : row.g1);
        RowUnsigned("G2", row.g2);
        RowUnsigned("G", free ? row.g1 : row.g1 + row.g2);
        // These labels count from 0 (Explo0 to Explo2), unlike the row controls. An entry equal to
        // kNoExplode leaves its label untouched.
        if (m_room.showTime == 1 && m_room.IsContest())
            for (int j = 0; j < 3; ++j)
                if (row.explodePoints[j] != ResultRow::kNoExplode)
                    if (auto* label = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(RowName("Explo", j))))
                        label->SetTextF("X%d", row.explodePoints[j]);
    }
    // Takes the row by mutable reference because outside key mode 3 it stores the computed hit
    // rate back into the record.
    ShowHits(row, n);
    RowUnsigned(RowName("score", n), row.score);
    if (IsLocalRow(row)) ShowLocalExtras(row);
    if (m_room.gameMode == 6 && m_bSpectator)
        for (const char* name : {"exp", "expadd", "expall"}) HideControl(name);
    // Has to follow TakeOwnValues, since it reads the degree points and the experience figures
    // stored there.
    if (own && m_room.specialMode == 1) ShowDegree(row);
    ShowSideRow(row, n, own);
}

// The head of the first seat with the row's name; a name that matches no seat has none.
void CStatisticDlg::ShowAvatar(const ResultRow& row, int n) { ShowResultHead(row.name, RowName("PlayerHead", n), kRowHeadScale); }

// Finds the seated player by name, builds an avatar from his record and shows it in the named
// viewer with a random motion. A missing room, viewer or seat leaves the control as it was.
void ShowResultHead(const std::string& name, const std::string& control, float displayScale) {
    const CRoomInfo* room = CRoomInfo::Instance();
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(control));
    if (room == nullptr || view == nullptr) return;
    const CPlayerInfo* seat = nullptr;
    // Stops at the first match, so of two seats with the same name the lower one supplies the
    // head.
    for (int s = 0; s < CRoomInfo::PLAY_SEATS && seat == nullptr; ++s)
        if (room->seatPlayers[s] != nullptr && name == room->seatPlayers[s]->name) seat = room->seatPlayers[s];
    if (seat == nullptr) return;
    view->SetViewMode(0);
    // Zero or a negative scale keeps the viewer's own.
    if (displayScale > 0.0f) view->SetRootScale(displayScale);
    // The avatar pack is selected for building the avatar and picking its motion. The early
    // returns all come before this point, so each selection is matched by the ResetPack at the
    // end.
    SelectPack("Datas\\Avatar.bin");
    const uint8_t male = seat->gender == 1 ? 1 : 0;
    if (CAvatar* avatar = CreateAvatarFromPlayer(*seat, false, true, false)) {
        view->SetModel(avatar, male);
        // Without a motion library or a matching motion the avatar is still shown, just without a
        // motion started here.
        if (CMotionResource* motion = g_pMotionLib ? g_pMotionLib->GetRandomMotion(21, male, nullptr) : nullptr)
            avatar->PlayMotion(motion, 1, 1, 0, 0, -1, -1);
    }
    view->Show(true);
    ResetPack();
}

// Runs for each row but only switches controls on, so repeating it changes nothing. It applies to
// modes 0, 2 and 11 without a special mode.
void CStatisticDlg::ShowRoomNotices() {
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t mode = m_room.gameMode;
    if (room == nullptr || m_room.specialMode != 0 || !(mode == 0 || mode == 2 || mode == 11)) return;
    // Kinds 0 to 2 map to Noticeact1 to Noticeact3; a higher kind shows neither a notice nor the
    // jar.
    if (room->noticeKind > 2) return;
    RowShow(RowName("Noticeact", room->noticeKind + 1), true);
    RowShow("NoticeJar", true);
}

// Lights a badge for each shop entry that applies to the current mode. Badges are only switched
// on, so several matching entries, or a call for each row, give the same picture.
void CStatisticDlg::ShowFamilyPrivileges() {
    const CFamilyShopData* family = CFamilyShopData::Instance();
    if (family == nullptr) return;
    for (int32_t id : family->m_shopInfo) {
        const bool exp5 = id == 604 || id == 609 || id == 612;
        const bool exp0 = id == 603 || id == 608 || id == 611;
        const bool honour = id == 602 || id == 607;
        // The experience badge depends on the key mode: ids 604, 609 and 612 count in mode 5, ids
        // 603, 608 and 611 in mode 0, and no entry counts in other key modes.
        if ((m_room.keyMode == 5 && exp5) || (m_room.keyMode == 0 && exp0)) RowShow("LB_Exp", true);
        if (m_room.gameMode == 7 && id == 614) RowShow("LB_Bedge", true);
        if ((m_room.gameMode == 7 || m_room.familyFlag != 0) && honour) RowShow("LB_Honor", true);
    }
}

// Looks the row's name up in the room's intimacy list and shows the picture for its level. The
// control name joins row and picture, so level 5 in row 2 shows "FriendValue22".
void CStatisticDlg::ShowFriendship(const ResultRow& row, int n) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr) return;
    for (int i = 0; i < CRoomInfo::INTIMACY_ENTRIES; ++i) {
        // Empty entries are skipped first, otherwise a row with an empty name would match an
        // unused slot.
        if (room->intimacyNames[i][0] == '\0' || row.name != room->intimacyNames[i]) continue;
        const int32_t level = room->intimacyValues[i];
        int picture = -1;
        // 255 is a special value with its own picture and must be tested before the "3 or more"
        // case that would swallow it. Level 0 shows no picture.
        if (level == 255) picture = 3;
        else if (level >= 3) picture = 2;
        else if (level == 2) picture = 1;
        else if (level == 1) picture = 0;
        if (picture >= 0) RowShow(RowName("FriendValue", n) + std::to_string(picture), true);
    }
}

// Writes the rank, updates the flags gathered over all rows, and outside contests swaps the rank
// for the level-up mark when the player has levelled.
void CStatisticDlg::ShowRankAndLevelUp(ResultRow& row, int n, bool own) {
    (void)own;
    m_bonus.HideForRecord(row);
    m_bonus.MarkRecord(row);
    // An unranked player is shown as 0. In a partner room rank 3 is displayed as 1, but the star
    // and the flags below still use the rank from the record.
    int32_t shown = row.rank == ResultRow::kUnranked ? 0 : row.rank;
    if (m_bPartnerRoom && row.rank == 3) shown = 1;
    RowNumber(RowName("rank", n), shown);
    if (m_room.IsContest() && row.rank == 1) RowShow(RowName("Star", n), true);
    // These flags are only cleared here: m_bAllFirst survives if each row had rank 1,
    // m_bNoneRanked if each was unranked. One row to the contrary settles it.
    if (row.rank != 1) m_bAllFirst = 0;
    if (row.rank != ResultRow::kUnranked) m_bNoneRanked = 0;
    if (m_room.IsContest()) return;
    const bool levelled = (m_room.gameMode == 6 ? row.petLevelUp : row.levelUp) != 0;
    // Rank and level-up mark exclude each other, so exactly one of the two is switched on.
    RowShow(RowName("rank", n), !levelled);
    RowShow(RowName("levelup", n), levelled);
    if (levelled) PlayResultSound(kSoundLevelUp);
}

// Decides win or lose from the rank: the upper half of the teams or occupied seats wins, rounded
// down. With 6 seats ranks 1 to 3 win, with 5 only 1 and 2. An unranked player loses outright.
void CStatisticDlg::TestWin(const ResultRow& row) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (row.rank == ResultRow::kUnranked) {
        m_bWon = 0;
        m_bUnranked = 1;
        return;
    }
    const bool teams = m_nPlayMode == 1 || m_nPlayMode == 7 || m_room.teamPlay != 0;
    const int count = room == nullptr ? 0 : teams ? room->CountTeams() : room->CountOccupiedSeats();
    m_bWon = row.rank <= count / 2 ? 1 : 0;
    // Half of one seat rounds down to 0, so a player alone in the room would lose without this.
    if (!teams && count <= 1) m_bWon = 1;
    // Comes last because it must override the half rule: with six seats rank 3 would otherwise
    // win.
    if (m_bPartnerRoom && row.rank == 3) m_bWon = 0;
}

// Starts nine effects, three kinds at three horizontal positions, each in its own slot, so
// m_fireworks needs at least nine entries.
void CStatisticDlg::PlayFireworks() {
    const int32_t ids[3] = {23, 24, 25};
    const float scales[3] = {2.5f, 3.0f, 2.0f};
    const float xs[3] = {-50.0f, 0.0f, 50.0f};
    int slot = 0;
    for (int e = 0; e < 3; ++e)
        for (float x : xs) {
            const float position[3] = {x, 80.0f, 0.0f};
            const float rotation[3] = {0, 0, 0};
            const float scale[3] = {scales[e], scales[e], scales[e]};
            m_fireworks[slot++].PlayAt(ids[e], position, rotation, scale, kRowAnyOption, 0);
        }
}

// Copies the own row's values into the members that the own panels read, and opens the level box
// for a level-up within its range.
void CStatisticDlg::TakeOwnValues(const ResultRow& row) {
    m_nDegreePoints = row.degreePoints;
    // Degree points are the angel points: the degree table is the angel rank's.
    if (m_pLocal) m_nLocalDegreePoints = m_pLocal->angelPoints;
    // The bonus share is contained in the experience, so it is taken out here and added to the
    // bonus below, leaving the sum unchanged. Experience 1000, share 200, bonus 50 and extra 30
    // give 800 gained and 280 bonus, 1080 together.
    m_nExpGained = static_cast<int32_t>(row.experience - row.bonusShare);
    m_nExpShown = m_nExpGained;
    m_nBonusShown = static_cast<int32_t>(row.bonusExp + row.extraBonus + row.bonusShare);
    m_nPetExpAdded = row.petExpAdded;
    m_nPetMood = row.petMood;
    m_nPetLevel = row.petLevel;
    m_nPetExp = row.petExp;
    m_bPetLevelUp = row.petLevelUp;
    m_nSongEndResult = row.levelUp != 0 ? 1 : 0;
    m_bTaskPending = row.taskPending;
    m_nLocalLevel = m_pLocal ? m_pLocal->level : 0;
    // The level box needs both a level-up in this result and a local level from 6 to 190
    // inclusive.
    if (m_nLocalLevel >= 6 && m_nLocalLevel <= 190 && row.levelUp != 0) {
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
            ui->MessageBox(15, 0, 0, false);
            ui->ShowLevelDiscount(static_cast<uint16_t>(m_nLocalLevel));
        }
        PlayResultSound(kSoundLevelBox);
    }
}

void CStatisticDlg::ShowJudgements(const ResultRow& row, int n) {
    if (auto* nick = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl(RowName("nick", n)))) {
        nick->SetText(row.name);
        // The check keeps the index inside the four colours; a player with another team value,
        // such as 255, keeps the label's present colour.
        if (row.team < 4) nick->SetColor(kRowTeamColours[row.team]);
    }
    RowUnsigned(RowName("perfect", n), row.perfect);
    if (m_room.keyMode == 3) RowUnsigned(RowName("good", n), row.good);
    RowUnsigned(RowName("cool", n), row.cool);
    RowUnsigned(RowName("bad", n), row.bad);
    RowUnsigned(RowName("miss", n), row.miss);
    RowUnsigned(RowName("combo", n), row.bestCombo);
    // Show-time takes precedence: when it is on, the lucky column is not filled even in play mode
    // 5.
    if (m_room.showTime == 1) {
        if (RowPresent(RowName("bonus", n))) {
            RowShow(RowName("bonus", n), true);
            RowUnsigned(RowName("bonus", n), row.showTimeBonus);
        }
    } else if (m_nPlayMode == 5 && RowPresent(RowName("lucky", n))) {
        RowShow(RowName("lucky", n), true);
        RowNumber(RowName("lucky", n), row.lucky);
    }
}

// Shows either the hit count (key mode 3) or the hit rate with its grade picture, replacing the
// figure with the full-combo mark where it was earned.
void CStatisticDlg::ShowHits(ResultRow& row, int n) {
    if (m_room.keyMode == 3) {
        RowUnsigned(RowName("hit", n), row.moveUpHitsA + row.moveUpHitsB);
        HideControl(RowName("level", n));
        // A full combo here needs a ranked player with no bad, no miss and no move-up miss of
        // either kind.
        const bool all = row.bad == 0 && row.miss == 0 && row.moveUpMissesA == 0 && row.moveUpMissesB == 0 &&
                         row.rank != ResultRow::kUnranked;
        RowShow(RowName("hit", n), !all);
        RowShow(RowName("AllCombo", n), all);
        return;
    }
    row.hitRate = ResultHitRate(row.perfect, row.cool, row.bad, row.miss);
    const char* parts[4] = {"hitint", "hitdeci", "percent", "dot"};
    // The lucky column replaces both the percentage and the full-combo mark, so all of these are
    // hidden.
    if (m_nPlayMode == 5 && RowPresent(RowName("lucky", n))) {
        RowShow(RowName("AllCombo", n), false);
        for (const char* part : parts) RowShow(RowName(part, n), false);
    } else if (row.hitRate == 100.0f) {
        RowShow(RowName("AllCombo", n), true);
        for (const char* part : parts) RowShow(RowName(part, n), false);
    } else {
        // The rate is cut into whole part and two decimals, truncated rather than rounded: 87.5
        // gives 87, and 8750 % 100 gives 50.
        RowNumber(RowName("hitint", n), static_cast<int32_t>(row.hitRate));
        RowNumber(RowName("hitdeci", n), static_cast<int32_t>(row.hitRate * 100.0f) % 100);
        RowShow(RowName("AllCombo", n), false);
        for (const char* part : parts) RowShow(RowName(part, n), true);
    }
    const int frame = ResultGradeFrame(row.hitRate);
    // The frame is set only if the loaded list contains it; otherwise the picture stays as it is.
    if (auto* level = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(RowName("level", n))))
        if (static_cast<size_t>(frame) < m_gradeFrames.size()) level->SetFrame(m_gradeFrames[static_cast<size_t>(frame)]);
}

// Shows the local player's emblem, drop, item and certification results. The blocks are
// independent, so one row can open several boxes.
void CStatisticDlg::ShowLocalExtras(const ResultRow& row) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const CRoomInfo* room = CRoomInfo::Instance();
    if (ui == nullptr || room == nullptr) return;
    if (m_room.gameMode == 7 && m_nEmblemWon != 0 && row.emblemCount != 0) {
        if (auto* show = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("emblemshow"))) {
            char picture[48];
            std::snprintf(picture, sizeof(picture), "Emblem\\big%d.an", row.emblemId);
            show->AttachAnimation(picture, nullptr);
        }
        RowShow("GetEmblem", true);
        if (auto* count = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("emblemnum"))) count->SetTextF("X%d", row.emblemCount);
    }
    // The drop's cost is the server's to take: the balances come back with its next update.
    if (room->dropRewardFlag == 1) {
        ui->MessageBox(10, 0, 0, false);
        ui->ShowBoxContent(room->dropKind == 2 ? 101218 : 101219);
    }
    // An item box is held back when a drop reward or a certificate is reported in the same result,
    // in theme 4 and in partner rooms.
    if (m_room.theme != 4 && row.itemKind != 0 && !m_bPartnerRoom && room->dropRewardFlag == 0 && row.certified == 0) {
        PlayResultSound(kSoundItem);
        const int32_t kRewardItems[4] = {100905, 100906, 1120001, 1120002};
        // The kind is 1-based in the record, hence the minus one; a kind above 4 plays the sound
        // but opens no box.
        if (row.itemKind >= 1 && row.itemKind <= 4) {
            ui->MessageBox(10, 0, 0, false);
            ui->ShowBoxContent(kRewardItems[row.itemKind - 1]);
        }
    }
    if (room->dropFlag == 1 && ((room->dropKind == 1 && room->dropHitValue == 0) ||
                                ((room->dropKind == 2 || room->dropKind == 3) && room->dropRewardFlag == 0))) {
        ui->MessageBox(1, 0, 0, false);
        // The text goes in as an argument of "%s", so a percent sign in it is not read as a
        // format.
        ui->SetMessageBoxText("%s", "很遗憾，您未能击中掉落的道具，请继续努力。(未击中不扣除道具费用)");
    }
    if (m_room.specialMode == 3) {
        m_bCertified = row.certified;
        if (row.certified != 0) {
            // The certificate box, sound and effect are played once per dialog; a repeated row
            // finds the flag set.
            if (!m_bCertifyShown) {
                m_bCertifyShown = 1;
                m_side.certifyTime = Now();
                ui->MessageBox(14, 0, 0, false);
                PlayResultSound(kSoundCertified);
                plat::D3DXMATRIX view, projection;
                ResultOverlayCamera(view, projection);
                const float position[3] = {28.0f, -15.0f, 0.0f};
                const float rotation[3] = {0, 0, 0};
                const float scale[3] = {100.0f, 100.0f, 100.0f};
                m_modeEffects[EFFECT_CERTIFY].PlayAt(126, position, rotation, scale, kRowAnyOption, 2, 1, &view, &projection);
                ui->ShowDegreeType(row.badgeLevel);
            }
        } else {
            ui->MessageBox(1, 0, 0, false);
            ui->SetMessageBoxText("%s", "很遗憾，您的认证未通过，继续加油哦！");
        }
    }
}

// Plays effect 147 with a sound for a kill and 148 without one, then sets the bar from the local
// player's hunt points, 0 if there is no local player.
void CStatisticDlg::ShowMonsterHunt(const ResultRow& row) {
    const int32_t id = row.monsterKill != 0 ? 147 : 148;
    if (row.monsterKill != 0) PlayResultSound(kSoundMonsterKill);
    const float position[3] = {110.0f, 130.0f, 150.0f};
    const float rotation[3] = {0, 0, 0};
    const float scale[3] = {50.0f, 50.0f, 50.0f};
    m_modeEffects[EFFECT_HUNT].PlayAt(id, position, rotation, scale, kRowAnyOption, 2);
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("Monster_exp"))) {
        bar->SetPos(MonsterHuntPercent(m_pLocal ? m_pLocal->huntPoints : 0));
        bar->SetTextF("+%d", static_cast<int32_t>(row.monsterExp));
        bar->PlayHeadEffect(149, kRowAnyOption, 2);
    }
}

// Fills the degree panel for special mode 1: effect, progress bar, money, experience, and the
// points held and gained.
void CStatisticDlg::ShowDegree(const ResultRow& row) {
    plat::D3DXMATRIX view, projection;
    ResultOverlayCamera(view, projection);
    const float position[3] = {-310.0f, -300.0f, 0.0f};
    // A quarter turn backwards about the second axis, converted from degrees to radians (about
    // -1.571).
    const float rotation[3] = {0.0f, -90.0f * 3.14159265f / 180.0f, 0.0f};
    const float scale[3] = {80.0f, 80.0f, 80.0f};
    m_modeEffects[EFFECT_DEGREE].PlayAt(122, position, rotation, scale, kRowAnyOption, 2, 1, &view, &projection);
    const int level = m_pLocal ? m_pLocal->angelLevel : 0;
    if (level > 10) LOG_WARNING("CStatisticDlg", "degree level " + std::to_string(level) + " is past the table; shown as 10");
    if (auto* bar = dynamic_cast<Ctl2D::CCtlProgressBar*>(FindControl("pro_Tp"))) {
        bar->SetPos(DegreePercent(m_nLocalDegreePoints, level));
        bar->PlayHeadEffect(125, kRowAnyOption, 2);
    }
    RowUnsigned("NumLBG_Degree", row.g1 + row.g2);
    // Gained experience and bonus were split in TakeOwnValues; adding them gives the full amount
    // of this song.
    RowUnsigned("NumLBExp_Degree", static_cast<uint32_t>(m_nExpShown) + static_cast<uint32_t>(m_nBonusShown));
    // A total of zero or less is shown as 0 and without the sound.
    if (m_nLocalDegreePoints > 0) {
        RowNumber("NumLAllTp_Degree", m_nLocalDegreePoints);
        PlayResultSound(kSoundDegree);
    } else {
        RowNumber("NumLAllTp_Degree", 0);
    }
    if (auto* added = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("LBAddedTp"))) {
        // A negative number prints its own minus sign, so the plus is written only for zero and
        // above: 5 gives "+5", -5 gives "-5".
        if (row.degreePoints >= 0) added->SetTextF("+%d", row.degreePoints);
        else added->SetTextF("%d", row.degreePoints);
    }
}
