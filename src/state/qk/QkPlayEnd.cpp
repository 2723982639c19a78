// The end of an arrow-sequence song: the end motions of winners and losers, the result dialog
// made once every dancer has finished, the server's final results (4083) ordered into its rows,
// and the dialog driven each frame until it has faded out and chosen the next state.
#include <algorithm>
#include <cstring>
#include <string>

#include "BackgroundMgr.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "dialog/result/StatisticQKDlg.h"
#include "system/AnimPlayer.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/QKDancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/GameplayFinish.h"
#include "state/qk/StateGamePlayQK.h"
#include "replay/ReplayRecord.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/PackTable.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UserSettings.h"
#include "system/RuntimeLog.h"

namespace {

// Carries a finished song to the next state. UpdateEndSequence steps m_endStep from 1 over 4, 5
// and 6 back to 0: it prepares a showcase, moves its two dancers into place, plays the end
// motions, waits for them and opens the result dialog. The server's results can fill that dialog
// only once it exists; OnQKPlay2Ntf reads them, groups them by team and hands over the ordered
// rows. StepResultDialog then drives the dialog until it has closed and requests the state it
// chose.
constexpr int kQkEndWinGroup = 5;
constexpr int kQkEndLoseGroup = 4;
constexpr int kQkEndIdleGroup = 21;
constexpr int kQkEndRaisedIdleGroup = 45;
constexpr int kQkEndShowcaseWinGroup = 42;
constexpr int kQkEndShowcaseLoseGroup = 43;
constexpr float kQkEndBlend = 0.03f;

// A missing avatar or animation player counts as not running, so the end sequence never waits for
// one.
bool QkEndMotionRuns(CAvatar* avatar) {
    CAnimPlayer* player = avatar ? avatar->GetAnimPlayer() : nullptr;
    return player && (player->m_nFlags & ANIM_PLAYING) != 0;
}

void QkEndSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index, 1);
}

uint32_t QkEndNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Matches the listed levels exactly: 24 is on the list, 25 is not. The list equals the one in
// IsLevelUnmarked and has to stay equal to it.
bool QkTaskLevel(uint16_t level) {
    static constexpr uint16_t kLevels[] = {3,  5,  7,  9,  11, 13, 15, 17, 19, 22, 24, 29, 34, 39,
                                           41, 44, 49, 54, 59, 64, 69, 74, 79, 84, 89, 94, 98};
    return std::find(std::begin(kLevels), std::end(kLevels), level) != std::end(kLevels);
}

// After its end motion the companion idles: the pet's level motion, a plain pet motion, or the baby's.
void QkEndCompanionIdle(CQKDancer& dancer) {
    CAvatar* companion = dancer.companion;
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!companion || !room) return;
    CDancerMotionPort& port = DancerMotions();
    // A baby goes before a pet. The matching pack is selected first, because the motion is looked
    // up while it is active.
    if (dancer.babyId != 0) {
        SelectPack("Datas\\Baby\\BabyMotion.bin");
        port.Play(companion, port.RandomBabyMotion(1, static_cast<uint32_t>(dancer.babyId)), 1, 1, 0, 0, -1, -1);
    } else {
        SelectPack("Datas\\petmotion.bin");
        // Levels 0 and 255 both count as having no level motion and fall back to a random plain
        // one.
        if (dancer.petLevel != 0 && dancer.petLevel != 255) port.PlayPet(companion, 22, static_cast<uint32_t>(dancer.petId), dancer.petLevel, 1, 1, 0);
        else port.Play(companion, port.RandomPetMotion(0, static_cast<uint32_t>(dancer.petId)), 1, 1, 0, 0, -1, -1);
    }
    ResetPack();
}

}  // namespace

// Reads the whole message without touching the screen. When it breaks off inside an entry, ok
// stays false and the caller drops everything, the entries already read included.
CStateGamePlay_QK::QkFinalResults CStateGamePlay_QK::ReadFinalResults(CMsg& msg, bool petMode, bool family) {
    QkFinalResults out;
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return out;
    // Keeps the count the server named even when the loop is cut shorter below; the dialog is
    // given this number.
    out.count = count;
    // An entry is 62 bytes (71 in the pet sub-modes): a count past the message is cut to what it holds.
    const uint32_t fit = static_cast<uint32_t>(msg.GetRemaining() / (petMode ? 71 : 62));
    // With 200 bytes left, three entries of 62 fit, or two of 71. Both sizes have to change with
    // the fields the loop reads.
    if (count > fit) {
        LOG_WARNING("CStateGamePlay_QK::OnMessage", "final results name " + std::to_string(count) + " entries, " +
                                                        std::to_string(fit) + " fit");
        count = fit;
    }
    for (uint32_t i = 0; i < count; ++i) {
        QkFinalEntry e;
        uint32_t values[12] = {};
        uint16_t pairA = 0, pairB = 0;
        uint8_t flag1 = 0, flag2 = 0, flag3 = 0;
        msg >> e.row.seat;
        // The fields must be read in exactly this order. The plain numbers come in three runs, 0
        // to 6, 7 and 8, and 9 to 11, with other fields in between. The last of them is read only
        // to move past it.
        for (int v = 0; v < 7; ++v) msg >> values[v];
        msg >> e.row.rank >> pairA >> pairB >> e.row.experience >> values[7] >> e.levelGain >> values[8] >> flag1 >> flag2;
        for (int v = 9; v < 12; ++v) msg >> values[v];
        if (petMode) msg >> e.row.petExp >> e.row.petLevel >> e.row.petScore;
        msg >> flag3;
        if (msg.IsBad()) return out;
        e.row.perfect = values[0];
        e.row.great = values[1];
        e.row.cool = values[2];
        e.row.bad = values[3];
        e.row.miss = values[4];
        e.row.bestCombo = values[5];
        e.row.score = values[6];
        // The two short values are in the message either way. In family play they are the emblem's
        // id and count; otherwise the first is a bonus and the second is not kept.
        if (family) {
            e.row.emblemId = static_cast<int16_t>(pairA);
            e.row.emblemCount = static_cast<int16_t>(pairB);
        } else {
            e.row.bonus16 = static_cast<int16_t>(pairA);
        }
        e.row.bonus32 = values[7];
        e.row.g1 = values[8];
        e.row.g2 = values[9];
        e.row.prizeValue = values[10];
        e.row.itemKind = flag1;
        e.row.taskPending = flag2;
        e.row.playTimeExempt = flag3;
        e.row.levelUp = e.levelGain != 0 ? 1 : 0;
        out.entries.push_back(e);
    }
    msg >> out.extra;
    // The closing byte may be missing: 255 then takes its place and the results still count as
    // read.
    if (msg.IsBad()) out.extra = 255;
    out.ok = true;
    return out;
}

// Gives the rows in display order, the groups one after another. The array comes by value, so the
// sorting works on this call's own copy.
std::vector<QkResultRow> CStateGamePlay_QK::OrderResults(std::array<std::vector<QkResultRow>, 4> groups) {
    // Within a group the lower rank comes first, and on equal ranks the higher score. The team
    // order below relies on this, since it looks only at each group's front row.
    for (std::vector<QkResultRow>& group : groups)
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j)
                if (group[j].rank < group[i].rank || (group[j].rank == group[i].rank && group[j].score > group[i].score))
                    std::swap(group[i], group[j]);
    std::vector<QkResultRow> rows;
    // ResultGroupOfSeat gives group 0 only in plays without teams, so its rows are then the
    // complete list.
    if (!groups[0].empty()) return groups[0];
    std::array<bool, 4> taken{};
    // The group led by rank 1 goes first, then the one led by rank 2, then the rest by number.
    // Groups 1, 2 and 3 led by ranks 3, 1 and 2 come out as 2, 3, 1.
    for (uint8_t best : {uint8_t{1}, uint8_t{2}})
        for (size_t g = 1; g < 4; ++g)
            if (!taken[g] && !groups[g].empty() && groups[g].front().rank == best) {
                rows.insert(rows.end(), groups[g].begin(), groups[g].end());
                taken[g] = true;
            }
    for (size_t g = 1; g < 4; ++g)
        if (!taken[g]) rows.insert(rows.end(), groups[g].begin(), groups[g].end());
    return rows;
}

// Any result but NONE means that the room exists and a player sits in that seat. OnQKPlay2Ntf
// relies on this when it uses both without checking again.
uint8_t CStateGamePlay_QK::ResultGroupOfSeat(uint8_t seat) const {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room == nullptr || seat >= SEATS || room->seatPlayers[seat] == nullptr) return NONE;
    // The first three places of the seat list form group 1 and the next three group 2; the team
    // byte plays no part here.
    if (m_subMode == 9) {
        for (int i = 0; i < 6; ++i)
            if (room->teamSeatLists[i] == seat) return static_cast<uint8_t>(i < 3 ? 1 : 2);
        return NONE;
    }
    if (m_teamKind == 0) return 0;
    // A team play groups its rows by team byte (1-3); a seat without a team has no group.
    const uint8_t team = room->seatPlayers[seat]->team;
    return team >= 1 && team <= 3 ? team : NONE;
}

// Without an open dialog the message is dropped unread, so the dialog must have been made before
// the results arrive.
void CStateGamePlay_QK::OnQKPlay2Ntf(CMsg& msg) {
    if (!m_resultDlg) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (room) room->songResultFlag = 0;
    const QkFinalResults results = ReadFinalResults(msg, m_subMode == 7 || m_subMode == 8, m_subMode == 9);
    if (!results.ok) return;
    m_resultDlg->SetPlayerCount(static_cast<int32_t>(results.count));
    std::array<std::vector<QkResultRow>, 4> groups;
    for (const QkFinalEntry& entry : results.entries) {
        const uint8_t group = ResultGroupOfSeat(entry.row.seat);
        // Leaves out entries for empty seats and for players without a group, and keeps the index
        // below within the four groups.
        if (group == NONE || group > 3) continue;
        QkResultRow row = entry.row;
        CPlayerInfo* player = room->seatPlayers[row.seat];
        // Raises the level in the room's player record itself, not just in the row shown.
        player->level = static_cast<uint16_t>(player->level + entry.levelGain);
        // The name may fill its array without a closing zero, so the length is limited to the
        // array's size.
        row.name.assign(player->name, strnlen(player->name, sizeof player->name));
        row.team = player->team;
        groups[group].push_back(row);
    }
    m_resultExtra = results.extra;
    RecordEnd();
    m_resultDlg->SetGrowthKind(results.extra);
    const std::vector<QkResultRow> rows = OrderResults(std::move(groups));
    for (size_t i = 0; i < rows.size(); ++i) m_resultDlg->ShowPlayerResult(rows[i], static_cast<int>(i));
}

uint8_t CStateGamePlay_QK::EndOfSongFlag() const {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // A spectator played nothing; a player on a task level has the notice waiting for him.
    if (m_isSpectator || m_ownDancerPtr == nullptr) return 0;
    // The test covers the whole condition, so a missing own player gives 1. Level 11 gives 0,
    // level 12 gives 1.
    return own != nullptr && QkTaskLevel(own->level) ? 0 : 1;
}

void CStateGamePlay_QK::OpenResultDialog() {
    if (m_subMode == 9) {
        uint8_t team = 255, emblem = 255;
        CStatisticQKDlg::FamilyResult(m_teamScoreA, m_teamScoreB, team, emblem);
        // m_teamWinTime is set when the first step starts TransFamillywin1, so the second part
        // runs only for a team that had the first.
        if (m_teamWinTime != 0) m_screen.Restart("TransFamillywin2");
        m_resultDlg = std::make_unique<CStatisticQKDlg>(EndOfSongFlag(), team, emblem);
    } else {
        m_resultDlg = std::make_unique<CStatisticQKDlg>(EndOfSongFlag());
    }
    m_resultDlg->SetStateFlag(0);
    m_screen.Show("WinGameMain", false);
    if (CRoomInfo* room = CRoomInfo::Instance()) room->inRoom = 0;
}

// Returns the winner's seat, or -1 when no seat has a dancer. StartEndMotions also derives the
// winning team from it.
int CStateGamePlay_QK::EndWinnerSeat() const {
    int best = -1;
    int32_t bestScore = 0;
    // The front places decide; with teams the best of the front dancers wins.
    const bool teams = m_teamKind >= 1 && m_teamKind <= 3 && m_subMode != 9;
    // Without teams only the first front place is looked at, whatever the scores say. With teams
    // the best score among three places wins, and a tie keeps the earlier place.
    for (int k = 0; k < (teams ? 3 : 1); ++k) {
        const int seat = m_frontSeats[static_cast<size_t>(k)];
        const CQKDancer* dancer = DancerOfSeat(seat);
        if (dancer && (best < 0 || dancer->score > bestScore)) {
            best = seat;
            bestScore = dancer->score;
        }
    }
    if (best >= 0) return best;
    // Used only when none of those front places had a dancer: the highest score of all seats wins,
    // and the lower seat on a tie.
    for (int seat = 0; seat < SEATS; ++seat) {
        const CQKDancer* dancer = DancerOfSeat(seat);
        if (dancer && (best < 0 || dancer->score > bestScore)) {
            best = seat;
            bestScore = dancer->score;
        }
    }
    return best;
}

// Picks the lowest scorer other than the leader. With leader 0 and scores of 500, 300 and 400 on
// seats 1 to 3 the rival is seat 2; if seat 3 also had 300, the result would be -1. It is also -1
// when the leader is absent or alone.
int CStateGamePlay_QK::ShowcaseRival(const std::array<int32_t, SEATS>& scores, const std::array<bool, SEATS>& present,
                                     int leader) {
    if (leader < 0 || leader >= SEATS || !present[static_cast<size_t>(leader)]) return -1;
    int rival = -1;
    for (int s = 0; s < SEATS; ++s)
        if (present[static_cast<size_t>(s)] && s != leader &&
            (rival < 0 || scores[static_cast<size_t>(s)] < scores[static_cast<size_t>(rival)]))
            rival = s;
    if (rival < 0) return -1;
    // Two dancers sharing the lowest score leave nobody to stand beside the leader.
    for (int s = 0; s < SEATS; ++s)
        if (present[static_cast<size_t>(s)] && s != leader && s != rival &&
            scores[static_cast<size_t>(s)] == scores[static_cast<size_t>(rival)])
            return -1;
    return rival;
}

// Called every frame of step 4 and returns true once the end motions may start. Until then it
// moves the showcase pair towards their places.
bool CStateGamePlay_QK::StepShowcase() {
    const bool pet = m_subMode == 7 || m_subMode == 8;
    // A showcase needs a play without teams, outside the pet and family modes, with at least two
    // dancers; otherwise the request is withdrawn here.
    if (pet || m_subMode == 9 || m_teamKind != 0 || m_dancerCount <= 1) m_showcase = 0;
    const int leaderSeat = m_frontSeats[0];
    CQKDancer* leader = DancerOfSeat(leaderSeat);
    CQKDancer* rival = nullptr;
    if (m_showcase) {
        std::array<int32_t, SEATS> scores{};
        std::array<bool, SEATS> present{};
        for (int seat = 0; seat < SEATS; ++seat) {
            const CQKDancer* dancer = DancerOfSeat(seat);
            present[static_cast<size_t>(seat)] = dancer != nullptr;
            scores[static_cast<size_t>(seat)] = dancer ? dancer->score : 0;
        }
        m_showcaseRival = ShowcaseRival(scores, present, leaderSeat);
        rival = DancerOfSeat(m_showcaseRival);
        // Without a clear rival the showcase is off, and everything later treats the song as an
        // ordinary end.
        if (!rival) {
            m_showcase = 0;
            m_showcaseRival = -1;
        }
    }
    if (m_showcase) {
        const CRoomInfo* room = CRoomInfo::Instance();
        const plat::D3DXVECTOR3 front = FrontPlace(0, room ? room->stageLayout : 0, m_dancerCount, 0);
        const std::array<float, 2> off = FinishFinaleOffset(rival->male, leader->male);
        const plat::D3DXVECTOR3 beside(front.x + off[0], front.y, front.z - off[1]);
        // Each call covers a tenth of the way that is left: a distance of 10 shrinks to 9, then to
        // 8.1. The pace therefore follows the frame rate, not the clock.
        rival->stageOffset.x = 0.9f * rival->stageOffset.x + 0.1f * beside.x;
        rival->stageOffset.z = 0.9f * rival->stageOffset.z + 0.1f * beside.z;
        if (rival->flying) rival->stageOffset.y = 0.9f * rival->stageOffset.y + 0.1f * (beside.y - 15.0f);
        if (leader->flying) {
            leader->stageOffset.y = 0.9f * leader->stageOffset.y + 0.1f * front.y;
            // The approach only ever nears its goal, so a small remainder is set to zero and the
            // flight ended.
            if (leader->stageOffset.y <= 0.01f) {
                leader->stageOffset.y = 0;
                leader->flying = 0;
            }
        }
    }
    // Holds the sequence for one second after the showcase began, even if it has been withdrawn
    // since, because the start time stays set. Without a start time there is no wait.
    if (m_showcaseStartTime != 0 && QkEndNow() - m_showcaseStartTime < 1000) return false;
    if (m_showcase) {
        // Both pointers are set here: the showcase survives only with a rival, and a rival is
        // found only when the leader is present.
        for (CQKDancer* dancer : {leader, rival}) {
            dancer->stageOffset.y = 0;
            dancer->flying = 0;
        }
        const CUserSettings* settings = CUserSettings::Instance();
        if (g_pCameraMgr && !(settings && settings->GetViewFixation())) g_pCameraMgr->PlayCairenCamera();
    }
    return true;
}

// Family play has its own motions for the two sides of three seats. The result tells
// StartEndMotions whether the own dancer's sound was played; if not, the music is switched there.
bool CStateGamePlay_QK::StartFamilyEndMotions() {
    const CRoomInfo* room = CRoomInfo::Instance();
    CDancerMotionPort& port = DancerMotions();
    bool ownSound = false;
    SelectPack("Datas\\Motion.bin");
    for (int side = 0; side < 2 && room; ++side) {
        // Equal scores make both sides winners.
        const bool won = m_teamScoreA == m_teamScoreB || (side == 0 ? m_teamScoreA > m_teamScoreB : m_teamScoreB > m_teamScoreA);
        for (int k = 0; k < 3; ++k) {
            const uint8_t seat = room->teamSeatLists[side * 3 + k];
            CQKDancer* dancer = DancerOfSeat(seat);
            if (!dancer) continue;
            // Stands before the avatar check, so the own sound comes even when there is no avatar
            // to move.
            if (dancer == m_ownDancerPtr && !ownSound) {
                QkEndSound(13);
                ownSound = true;
            }
            if (!dancer->avatar) continue;
            CMotionResource* motion = won ? port.Motion(57, 0, dancer->male) : port.Motion(9, 1, dancer->male);
            // Without a motion the playing flag is cleared, which makes QkEndMotionRuns report the
            // dancer as finished instead of waiting for an older motion.
            if (motion) port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
            else if (CAnimPlayer* anim = dancer->avatar->GetAnimPlayer()) anim->m_nFlags &= ~ANIM_PLAYING;
        }
    }
    ResetPack();
    return ownSound;
}

// Runs once, on the way from step 4 to step 5, and starts for every dancer what step 5 then waits
// for.
void CStateGamePlay_QK::StartEndMotions() {
    const bool pet = m_subMode == 7 || m_subMode == 8;
    bool ownSound = false;
    if (m_subMode == 9) {
        ownSound = StartFamilyEndMotions();
    } else {
        CDancerMotionPort& port = DancerMotions();
        const CRoomInfo* room = CRoomInfo::Instance();
        const int winnerSeat = EndWinnerSeat();
        const uint8_t winnerIndex = winnerSeat < 0 ? NONE : GetDancerIndex(winnerSeat);
        // Stays -1 when there is no winner, so the team comparison below cannot match by accident.
        const int winnerTeam = winnerIndex == NONE || !m_dancers[winnerIndex] ? -1 : m_dancers[winnerIndex]->team;
        for (int seat = 0; seat < SEATS; ++seat) {
            CQKDancer* dancer = DancerOfSeat(seat);
            if (!dancer) continue;
            // In a team play everyone in the winner's team wins with him; without teams only the
            // winner's own seat counts.
            const bool won = seat == winnerSeat || (m_teamKind != 0 && winnerTeam >= 0 && dancer->team == winnerTeam);
            const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
            const CPetInfo* petRecord = player ? player->currentPet : nullptr;
            if (dancer->avatar) {
                if (CAnimPlayer* anim = dancer->avatar->GetAnimPlayer()) anim->m_fSpeed = kQkEndBlend;
                int group = won ? kQkEndWinGroup : kQkEndLoseGroup;
                // The showcase pair gets its own motion groups, whatever the win test said about
                // their seats.
                if (m_showcase && seat == m_frontSeats[0]) {
                    group = kQkEndShowcaseWinGroup;
                    dancer->avatar->SetScale(plat::D3DXVECTOR3(1, 1, 1));
                    m_showcaseUsed = 1;
                } else if (m_showcase && seat == m_showcaseRival) {
                    group = kQkEndShowcaseLoseGroup;
                }
                // In the pet modes a pet with a nonzero petByteB picks the dancer's motion by
                // name, 14 for winning and 15 for losing. This goes before the group chosen above.
                if (pet && petRecord && petRecord->petByteB != 0) {
                    port.PlayNamed(dancer->avatar,
                                   port.PetGameMotionName(won ? 14 : 15, static_cast<uint32_t>(petRecord->petValueA),
                                                          petRecord->petByteB, dancer->male),
                                   0, 1, -1, -1);
                } else if (CMotionResource* motion = port.RandomMotion(group, dancer->male)) {
                    port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
                } else if (CAnimPlayer* anim = dancer->avatar->GetAnimPlayer()) {
                    anim->m_nFlags &= ~ANIM_PLAYING;  // without its motion the dancer is done at once
                }
            }
            // The companion answers to the same result: a baby with motion 3 or 4, a plain pet
            // with 5 or 4. A pet with a nonzero petByteB plays 22 whether won or lost.
            if (CAvatar* companion = dancer->companion) {
                if (dancer->babyId != 0) {
                    SelectPack("Datas\\Baby\\BabyMotion.bin");
                    port.Play(companion, port.RandomBabyMotion(won ? 3 : 4, static_cast<uint32_t>(dancer->babyId)), 0, 1, 0, 0, -1, -1);
                    ResetPack();
                } else if (petRecord) {
                    SelectPack("Datas\\petmotion.bin");
                    const auto id = static_cast<uint32_t>(petRecord->petValueA);
                    if (petRecord->petByteB != 0) port.PlayPet(companion, 22, id, petRecord->petByteB, 0, 1, 0);
                    else port.Play(companion, port.RandomPetMotion(won ? 5 : 4, id), 0, 1, 0, 0, -1, -1);
                    ResetPack();
                }
            }
            RecordSeatEvent(RecordTime(), GetDancerIndex(seat), won ? 5 : 4, 255);
            if (dancer == m_ownDancerPtr) {
                QkEndSound(won ? 13 : 14);
                ownSound = true;
            }
            if (won) dancer->ShowFinishedEffect();
            if (dancer->companion) {
                dancer->ShowSmoke();
                // Only a companion without a parent is attached, so one already in the scene keeps
                // its place there.
                if (!pet && g_pSceneMgr && !dancer->companion->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(dancer->companion);
            }
        }
    }
    if (!ownSound && !m_isSpectator)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(-1, 1);
    m_screen.Show("PetShow", false);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    // The flag lets the pet's sound play once; spectators and the pet modes go without it.
    if (!pet && !m_petCheerPlayed && own && own->currentPet && !m_isSpectator) {
        m_petCheerPlayed = 1;
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(PET_OUT_SOUND, 0, 1);
    }
    // Clears the count and the marks that step 5 builds on; leftovers from before would end its
    // wait too early.
    m_endMotionsDone = 0;
    m_endDancerDone.fill(0);
}

// Handles one step per call, so a step set here takes effect in the next call. Step 0 means that
// nothing is running.
void CStateGamePlay_QK::UpdateEndSequence() {
    switch (m_endStep) {
        case 1:
            if (m_isSpectator)
                if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->SwitchBgm(-1, 1);
            if (m_subMode == 9) {
                const CRoomInfo* room = CRoomInfo::Instance();
                const uint8_t own = room ? room->ownSeat : NONE;
                const int32_t top = std::max(m_teamScoreA, m_teamScoreB);
                bool cheer = false;
                // On a tie any seated player is cheered; otherwise the own seat has to be among
                // the winning side's three places, 0 to 2 or 3 to 5. In both cases the top score
                // must reach 10000.
                if (m_teamScoreA == m_teamScoreB) {
                    cheer = top >= 10000 && own < SEATS;
                } else if (top >= 10000 && room) {
                    const int first = m_teamScoreA > m_teamScoreB ? 0 : 3;
                    for (int i = first; i < first + 3; ++i) cheer = cheer || room->teamSeatLists[i] == own;
                }
                if (cheer) {
                    m_screen.Restart("TransFamillywin1");
                    m_teamWinTime = QkEndNow();
                }
            }
            m_endStep = 4;
            // The server's showcase notice belongs to the song it ends.
            if (CRoomInfo* room = CRoomInfo::Instance(); room && room->gateNoticeFlag) {
                m_showcase = 1;
                room->gateNoticeFlag = 0;
            }
            // The time starts the one-second wait in StepShowcase, so it is taken only when there
            // is a showcase.
            if (m_showcase) m_showcaseStartTime = QkEndNow();
            break;
        case 4:
            if (!StepShowcase()) break;
            m_endStep = 5;
            StartEndMotions();
            break;
        case 5:
            // A dancer whose end motion has stopped goes over to a looping idle. The mark makes
            // him count once, since the number of finished dancers decides when step 6 begins.
            for (uint32_t d = 0; d < m_dancerCount && d < SEATS; ++d) {
                CQKDancer* dancer = m_dancers[d];
                if (!dancer || !dancer->avatar || m_endDancerDone[d] || QkEndMotionRuns(dancer->avatar)) continue;
                m_endDancerDone[d] = 1;
                ++m_endMotionsDone;
                CDancerMotionPort& port = DancerMotions();
                port.Play(dancer->avatar, port.RandomMotion(dancer->flying ? kQkEndRaisedIdleGroup : kQkEndIdleGroup, dancer->male),
                          1, 1, 0, 0, -1, -1);
                QkEndCompanionIdle(*dancer);
            }
            // A dancer without an avatar has no motion to wait for.
            for (uint32_t d = 0; d < m_dancerCount && d < SEATS; ++d)
                if ((!m_dancers[d] || !m_dancers[d]->avatar) && !m_endDancerDone[d]) {
                    m_endDancerDone[d] = 1;
                    ++m_endMotionsDone;
                }
            // Also holds at once when there are no dancers.
            if (m_endMotionsDone >= m_dancerCount) m_endStep = 6;
            break;
        case 6:
            if (m_showcase && g_pCameraMgr) g_pCameraMgr->StopCairenCamera();
            // Waits here, frame after frame, while a gift scene runs. An existing dialog is never
            // replaced.
            if (m_resultDlg || m_giftScene) break;
            m_endStep = 0;
            OpenResultDialog();
            break;
        default: break;
    }
}

void CStateGamePlay_QK::StepResultDialog() {
    if (!m_resultDlg) return;
    m_resultDlg->Process();
    if (!m_resultDlg->IsClosed()) return;
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    // With a UI manager the dialog stays until the fade is active and fully out; without one there
    // is nothing to wait for.
    if (ui && !(ui->IsFading() && ui->IsFadedOut())) return;
    // The choice is read before the dialog is destroyed below. A negative value means none was
    // made and leads back to the room.
    const int32_t next = m_resultDlg->GetNextState() >= 0 ? m_resultDlg->GetNextState() : ROOM_STATE;
    WriteRecord();
    m_resultDlg.reset();
    RequestNext(next);
}
