// The own player's judgements: combo, counters, life meter, gauge and power, the pet's and the
// baby's cheers, the combo milestones told to the server, pills, bonus score, streak reports,
// the revive item, the hunt's combo attacks, the Angle room's challenges and the warning voice
// when the life meter runs low.
#include <algorithm>
#include <string>
#include <utility>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlNumLabel.h"
#include "ControlLookup.h"
#include "MsgHelpers.h"
#include "SoundClip.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteMgr.h"
#include "scene/Dancer.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/social/SocialInviteReplies.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"

namespace {

constexpr int32_t kJudgeLowLife = 100;
constexpr uint32_t kJudgeVoiceGapMs = 30000;
constexpr int32_t kJudgeTwinLevelPet = 1000237;
constexpr int kJudgeLastSlotKind = 73;
constexpr int32_t kJudgeRevivedLife = 500;

// The revive card works only while the player has put it in use: the item list then writes it
// into the own record's slot of its kind, whichever kind number the server gives it.
bool JudgeReviveCardInUse(CPlayerInfo& record) {
    for (int kind = 1; kind <= kJudgeLastSlotKind; ++kind)
        if (const int32_t* slot = social::WornKindSlot(record, kind);
            slot && *slot == static_cast<int32_t>(kLifeSavingCard))
            return true;
    return false;
}

// Reads the record from the room's seat list, whereas InitScoring and the revive item use the
// player manager's. No room, or a seat number outside the list, gives null, so callers test the
// result first.
const CPlayerInfo* JudgeOwnPlayer() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room && room->ownSeat < CRoomInfo::SEAT_COUNT ? room->seatPlayers[room->ownSeat] : nullptr;
}

// The pet's cheer: level-0 pets by item, levelled pets by item and level, each with its own
// blend.
void JudgePetCheer(Ctl2D::CCtlAvtShow* show, const CPetInfo& pet, int32_t plain, int32_t levelled, bool plainBlend,
                   bool levelledBlend) {
    if (!show) return;
    SelectPack("Datas\\petmotion.bin");
    if (pet.petByteB == 0) show->SetMotionByItem(plain, pet.petValueA, true, plainBlend);
    else show->SetMotionByItemEx(levelled, pet.petValueA, true, levelledBlend, pet.petByteB);
}

void JudgeBabyCheer(Ctl2D::CCtlAvtShow* show, int32_t babyId, int32_t motion, bool blend) {
    if (!show) return;
    SelectPack("Datas\\Baby\\Babymotion.bin");
    show->SetMotionParams(motion, babyId, true, blend);
}

}  // namespace

// Points into the own record's counter rather than copying it, so ReactNormal spends a card by
// decreasing the value. Null when there is no manager, own record or counter.
int32_t* OwnLifeSavingCards() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* record = players ? players->GetOwnPlayer() : nullptr;
    return record ? record->ItemCounter(kLifeSavingCard) : nullptr;
}

void CallEachListener2(const GameplayListeners& listeners, int32_t a, int32_t b) {
    for (const auto& listener : listeners)
        if (listener) listener(a, b);
}

// Meter changes in the order the reactions index them: grade 4, grade 3, grade 2, miss. At
// difficulty 1 a miss costs 40, which is ten grade-4 notes at 4. Values other than 1 and 2 share
// the last row, as does InitScoring's 0 for no room.
std::array<int32_t, 4> GameplayMeterGains(uint8_t difficulty) {
    switch (difficulty) {
        case 1: return {4, 2, -7, -40};
        case 2: return {2, 1, -5, -30};
        default: return {6, 4, -10, -50};
    }
}

void CStateGameplay::InitScoring() {
    const CRoomInfo* room = CRoomInfo::Instance();
    // The expression listeners belong to the play, not to one song's counts.
    GameplayListeners listeners = std::move(m_score.listeners);
    // The whole state is replaced here, so the listeners have to be moved out before this line and
    // put back after it.
    m_score = GameplayScoreState{};
    m_score.listeners = std::move(listeners);
    m_score.meterGains = GameplayMeterGains(room ? room->difficulty : 0);
    // The battle items chosen in the room before the start: the own defend item (1 pills, 2
    // dodge, 3 rebound) decides how the pills work, the attack item (1 to 12) lets a streak of 100
    // fire, and firing by hand turns each such streak into one charge the space bar spends.
    const CPlayerMgr* players = CPlayerMgr::Instance();
    // Without an own record the score fields keep their fresh defaults, while m_replies and m_keys
    // keep what they held before.
    if (const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr) {
        m_replies.defenceItemKind = own->defendItem;
        m_keys.itemBattle = own->manualRelease;
        m_score.pillMode = own->defendItem;
        m_score.streakLimit = own->attackItem;
        m_score.streakReportMode = own->manualRelease;
    }
}

// Uses up the first filled one of the room's three free-item slots: its kind goes to itemPending
// with the time and the own seat, and the slot is emptied so the item cannot be taken twice. False
// means no room or no filled slot, and nothing has changed.
bool CStateGameplay::TakeFreeItem() {
    CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return false;
    uint8_t* slots = room->freeItemSlots;
    uint8_t* kind = std::find_if(slots, slots + 3, [](uint8_t k) { return k != CRoomInfo::NO_FREE_ITEM; });
    if (kind == slots + 3) return false;
    if (m_pNoteMgr) m_pNoteMgr->StartNoteBlink();
    m_score.itemPending = *kind;
    *kind = CRoomInfo::NO_FREE_ITEM;
    m_score.itemStamp = LocalTimeNow();
    m_score.itemUserSeat = room->ownSeat;
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(100);
    return true;
}

// Stores the grade, hands it to the reaction of the play mode, then compares the life before and
// after for the warning voice. Play modes outside the two lists, and sub-modes other than 0 and 1,
// get no reaction.
void CStateGameplay::OnJudgement(int32_t grade) {
    // Stored one lower, so grades 1 to 4 become 0 to 3. This is the grade as played: a pill that
    // later turns a miss into a 4 does not alter it.
    m_score.gradeTrail.push_back(static_cast<uint8_t>(grade - 1));
    CDancer* own = m_bIsSpectator ? nullptr : m_pOwnDancer;
    const int32_t lifeBefore = own ? own->life : 0;
    switch (m_modes.playMode) {
        case 1:
        case 7:
            ReactPkBout(grade);
            break;
        case 0: case 2: case 5: case 6: case 8: case 9: case 11: case 12:
            if (m_modes.subMode == 0) ReactNormal(grade);
            else if (m_modes.subMode == 1) ReactShowTime(grade);
            break;
        default:
            break;
    }
    // Speaks on the crossing: 120 to 90 warns, 90 to 60 does not. A revive inside ReactNormal has
    // already set the life to 500 by now, so that fall stays silent.
    if (!own || lifeBefore < kJudgeLowLife || own->life >= kJudgeLowLife) return;
    // A crossing dropped here is not made up later; the life has to be back at 100 or more and
    // fall again.
    if (LocalTimeNow() - own->lastVoiceTime <= kJudgeVoiceGapMs) return;
    if (!m_score.warningVoice) m_score.warningVoice = std::make_shared<CSoundClip>();
    const std::string file = "SE\\VOICE_0012.wav";
    m_score.warningVoice->Play(std::u16string(file.begin(), file.end()), 0, false, true);
    own->MarkVoiceTime();
}

// Grades below 3 break the combo (and empty a full gauge); 3 and 4 count it, cheer and reach
// the combo milestones.
void CStateGameplay::JudgeBreakOrCombo(int32_t grade, bool countCombo, bool withBaby) {
    CDancer* own = m_pOwnDancer;
    if (grade < 3) {
        // ReactNormal passes countCombo false for key type 3. The dancer's combo and gauge then
        // stay untouched, but the cheers and milestones below still run on noteCombo.
        if (countCombo && own) {
            own->combo = 0;
            if (own->gauge == own->gaugeMax) own->gauge = 0;
        }
        return;
    }
    if (countCombo && own) {
        ++own->combo;
        own->UpdateMaxCombo();
    }
    // Cheers and milestones follow noteCombo, not the dancer's combo raised above. The bounds are
    // strict: 11 to 49 gives the first cheer, 51 and up the second, and exactly 10 or 50 gives
    // none.
    const int32_t n = m_score.noteCombo;
    const CPlayerInfo* player = JudgeOwnPlayer();
    auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(m_screen.PetShow);
    if (player && player->currentPet) {
        const CPetInfo& pet = *player->currentPet;
        // A levelled pet's cheer does not blend into its motion.
        if (n > 10 && n < 50) JudgePetCheer(show, pet, 6, 0, true, false);
        // Motion 0 replaces 20 for this one pet once it is levelled; at level 0 it plays 5 like
        // the others.
        if (n > 50) JudgePetCheer(show, pet, 5, pet.petValueA == kJudgeTwinLevelPet ? 0 : 20, true, false);
    }
    if (withBaby && player && player->petChild) {
        if (n > 10 && n < 50) JudgeBabyCheer(show, player->petChildId, 1, true);
        if (n > 50) JudgeBabyCheer(show, player->petChildId, 3, true);
    }
    const int32_t slot = own ? SeatToSlot(CRoomInfo::Instance() ? CRoomInfo::Instance()->ownSeat : NONE) : NONE;
    // The two fields are tested separately, so one count can send an effect, an expression, both
    // or neither; a negative value means none.
    const GameplayComboReport report = GameplayComboReportFor(n);
    if (report.comboEffect >= 0) {
        CMsg effect(MSG_COMBO_EFFECT_REQ);
        CMsgWriteU16(effect, static_cast<uint32_t>(report.comboEffect));
        SendToServer(effect, 0);
        if (own) own->ShowComboEffect(report.comboEffect);
    }
    if (report.expression >= 0) {
        CMsg expression(MSG_PLAY_EXPRESSION_REQ);
        CMsgWriteU16(expression, static_cast<uint32_t>(report.expression));
        SendToServer(expression, 0);
        CallEachListener2(m_score.listeners, slot, report.expression);
    }
}

// A checkpoint of the step key: a perfect one cheers from the third note of a run and cheers
// harder from the tenth checkpoint in a row; any other grade disappoints.
void CStateGameplay::CheckpointCompanionCheer(int32_t grade) {
    const CPlayerInfo* player = JudgeOwnPlayer();
    const CDancer* own = m_pOwnDancer;
    if (!player || !own) return;
    auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(m_screen.PetShow);
    if (grade != 5) {
        if (player->currentPet) JudgePetCheer(show, *player->currentPet, 4, 7, false, false);
        if (player->petChild) JudgeBabyCheer(show, player->petChildId, 4, false);
        return;
    }
    const int32_t n = m_score.noteCombo;
    // These are two different counters, noteCombo and the dancer's combo, so both can hold at
    // once; the streak cheer is then asked for last.
    const bool run = n >= 3 && n <= 9, streak = own->combo >= 10;
    if (player->currentPet) {
        if (run) JudgePetCheer(show, *player->currentPet, 6, 0, true, true);
        if (streak) JudgePetCheer(show, *player->currentPet, 5, 20, true, true);
    }
    if (player->petChild) {
        if (run) JudgeBabyCheer(show, player->petChildId, 1, true);
        if (streak) JudgeBabyCheer(show, player->petChildId, 3, true);
    }
}

void CStateGameplay::JudgeMiss(bool withBaby) {
    CDancer* own = m_pOwnDancer;
    // Either an expression to report or -1 for none. Without an own dancer it is -1 too, so the
    // companions still react but nothing is sent.
    const int16_t milestone = own ? own->AddMisses(1) : -1;
    const CPlayerInfo* player = JudgeOwnPlayer();
    auto* show = dynamic_cast<Ctl2D::CCtlAvtShow*>(m_screen.PetShow);
    if (player && player->currentPet) JudgePetCheer(show, *player->currentPet, 4, 7, false, false);
    if (withBaby && player && player->petChild) JudgeBabyCheer(show, player->petChildId, 4, false);
    if (milestone == -1) return;
    CMsg expression(MSG_PLAY_EXPRESSION_REQ);
    CMsgWriteU16(expression, static_cast<uint32_t>(milestone));
    SendToServer(expression, 0);
    const CRoomInfo* room = CRoomInfo::Instance();
    CallEachListener2(m_score.listeners, SeatToSlot(room ? room->ownSeat : NONE), milestone);
}

void CStateGameplay::ShowPills() {
    for (int i = 0; i < 3; ++i)
        if (Ctl2D::CCtlBase* icon = FindControl("yaowan" + std::to_string(i))) icon->Show(i < m_score.pillCount);
}

// The order matters: a pill may first raise the grade, then the combo is settled, then the counts
// and the meter. The item, pill and revive rules at the end read the streaks and the life those
// steps left.
void CStateGameplay::ReactNormal(int32_t grade) {
    CDancer* own = m_pOwnDancer;
    if (m_bIsSpectator || !own) return;
    GameplayScoreState& s = m_score;
    const CRoomInfo* room = CRoomInfo::Instance();
    const uint8_t difficulty = room ? room->difficulty : 0;
    const bool familyBattle = room && room->familyRoomFlag;
    const bool keyType3 = m_modes.keyType == 3;
    // This has to come before the rest of the method reads the grade: a miss caught by a pill then
    // counts as a 4 throughout and keeps the combo and both streaks going.
    if (s.pillMode == 1 && s.pillCount > 0 && grade < 3) {
        --s.pillCount;
        grade = 4;
        ShowPills();
    }
    JudgeBreakOrCombo(grade, !keyType3, true);
    if (grade >= 3 && !keyType3 && m_modes.playMode == 8 && own->life > CDancer::LIFE_FLOOR) {
        // The combo length per pet score. At difficulty 0 a combo of 26 sends 26 / 25 + 3 = 4 and
        // a combo of 51 sends 5. A combo of 1 is ruled out below because 1 % k is 1 as well.
        const uint32_t k = difficulty == 0 ? 25 : difficulty == 1 ? 50 : 100;
        if (own->combo != 1 && own->combo % k == 1) {
            CMsg pet(MSG_PET_SCORE_REQ);
            CMsgWriteU32(pet, own->combo / k + 3);
            SendToServer(pet, 0);
            if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(268);
        }
    }
    int32_t bonus = -1;
    // Taken before AddMeter runs below, so the life the note was hit with decides whether a grade
    // 4 or 3 is counted. Grade 2 and misses are counted regardless.
    const bool alive = own->life > CDancer::LIFE_FLOOR;
    const CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (note && note->IsHighlight()) ++m_song.highlightCounts[grade >= 2 && grade <= 4 ? 4 - grade : 3];
    if (grade == 4 || grade == 3) {
        if (alive) ++(grade == 4 ? own->bestCount : own->secondCount);
        if (!keyType3) own->AddMeter(s.meterGains[grade == 4 ? 0 : 1]);
        own->AddGauge(grade == 4 ? 2 : 1);
        ++s.segmentCounts[grade == 4 ? 0 : 1];
        ++s.itemStreak;
        ++s.pillStreak;
        bonus = grade == 4 ? 50 : 40;
    } else if (grade == 2) {
        ++own->thirdCount;
        if (!keyType3) own->AddMeter(s.meterGains[2]);
        ++s.segmentCounts[2];
        s.itemStreak = s.pillStreak = 0;
        bonus = 20;
    } else {
        JudgeMiss(true);
        const bool wedding = room && room->roomKind == 4;
        // A miss is spared in more cases than a grade 2: key type 4 and weddings lose nothing
        // here, while the branch above still applies meterGains[2] to them.
        if (!keyType3 && m_modes.keyType != 4 && !wedding) own->AddMeter(s.meterGains[3]);
        ++s.segmentCounts[3];
        s.itemStreak = s.pillStreak = 0;
    }
    const bool plainFree = m_modes.playMode == 11 && m_modes.subMode == 0 && m_modes.roomType == 0 && !familyBattle;
    if (bonus >= 0 && m_modes.keyType == 0 && plainFree && s.itemRunning) {
        // Integer division drops the rest: combo 10 with grade 4 gives (180 + 50) / 50 = 4. A
        // grade 2 adds 0, since JudgeBreakOrCombo has just zeroed the combo and 20 / 50 is 0.
        const int32_t add = (static_cast<int32_t>(own->combo) * 18 + bonus) / 50;
        s.score += add;
        s.addScore += add;
        if (auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(FindControl("AddPerScore"))) label->RollTo(s.addScore);
    }
    const bool streakRoom = (m_modes.keyType == 0 && m_modes.playMode == 5) || plainFree;
    // The item battle fires the own attack item (1 to 12): without one (0) there is nothing to ask
    // for. Free mode fires the room's items, whatever the own record holds.
    const bool armed = m_modes.playMode == 5 ? s.streakLimit >= 1 && s.streakLimit <= 12 : s.streakLimit <= 12;
    // A streak of 0 needs its own test, as 0 % 100 is 0 too.
    if (streakRoom && armed && s.itemStreak > 0 && s.itemStreak % 100 == 0) {
        if (s.streakReportMode == 0) {
            if (m_modes.playMode == 11) {
                // Free mode does not reset itemStreak, so the next item comes at 200.
                TakeFreeItem();
                return;
            }
            SendToServer(CMsg(MSG_ITEM_USE_REQ), 1);
            s.itemStreak = 0;
        } else {
            ++s.streakReports;
            s.itemStreak = 0;
        }
    }
    if (m_modes.playMode == 5) {
        // A pill comes after 25 good notes and the streak restarts from 0. With three pills held
        // the streak runs on instead, so a pill spent at streak 40 is replaced at 50.
        if (s.pillMode == 1 && s.pillStreak > 0 && s.pillStreak % 25 == 0 && s.pillCount < 3) {
            ++s.pillCount;
            s.pillStreak = 0;
            ++s.pillGrants;
            ShowPills();
        } else if ((s.pillMode == 2 || s.pillMode == 3) && s.pillStreak == (s.pillGrants + 2) * 50 && s.pillCount == 0) {
            // The goal grows with the grants: 100 notes with none so far, 150 after one, 200 after
            // two. The streak restarts from 0 after each.
            SendToServer(CMsg(MSG_DEFENCE_ITEM_REQ), 1);
            s.pillStreak = 0;
            ++s.pillGrants;
        }
    }
    ReactMonsterHunt();
    if (own->life <= CDancer::LIFE_FLOOR && !keyType3 && m_modes.keyType != 4 && m_modes.roomType != 2 &&
        m_modes.playMode != 8) {
        CPlayerMgr* players = CPlayerMgr::Instance();
        CPlayerInfo* record = players ? players->GetOwnPlayer() : nullptr;
        int32_t* cards = OwnLifeSavingCards();
        // A non-null cards means the own record exists, since OwnLifeSavingCards goes through the
        // same manager, so *record is valid here. Life and card count change at once, without
        // waiting for an answer.
        if (cards && *cards > 0 && JudgeReviveCardInUse(*record)) {
            SendToServer(CMsg(MSG_PET_PLAY2_REQ), 0);
            own->life = kJudgeRevivedLife;
            --*cards;
        }
    }
    CheckAngleTasks();
}

// Moves power where ReactNormal moves the life meter: 2, 1, -1 and -2 for grades 4, 3, 2 and a
// miss. While specialPending is set the power stands still, but the notes are still counted.
void CStateGameplay::ReactShowTime(int32_t grade) {
    CDancer* own = m_pOwnDancer;
    if (m_bIsSpectator || !own) return;
    GameplayScoreState& s = m_score;
    JudgeBreakOrCombo(grade, true, true);
    const bool alive = own->life > CDancer::LIFE_FLOOR;
    const bool power = s.specialPending == 0;
    if (grade == 4 || grade == 3) {
        if (alive) ++(grade == 4 ? own->bestCount : own->secondCount);
        if (power) own->ChangePower(grade == 4 ? 2 : 1);
        ++s.segmentCounts[grade == 4 ? 0 : 1];
    } else if (grade == 2) {
        ++own->thirdCount;
        if (power) own->ChangePower(-1);
        ++s.segmentCounts[2];
    } else {
        JudgeMiss(true);
        if (power) own->ChangePower(-2);
        ++s.segmentCounts[3];
    }
}

// Notes count only while a bout is running. Unlike ReactNormal, the counts do not depend on the
// life, the meter moves for any key type, and the baby stays out of the cheers.
void CStateGameplay::ReactPkBout(int32_t grade) {
    CDancer* own = m_pOwnDancer;
    if (!own || !m_score.boutRunning) return;
    GameplayScoreState& s = m_score;
    JudgeBreakOrCombo(grade, true, false);
    if (grade == 4 || grade == 3) {
        ++(grade == 4 ? own->bestCount : own->secondCount);
        own->AddMeter(s.meterGains[grade == 4 ? 0 : 1]);
        own->AddGauge(grade == 4 ? 2 : 1);
        ++s.segmentCounts[grade == 4 ? 0 : 1];
    } else if (grade == 2) {
        ++own->thirdCount;
        own->AddMeter(s.meterGains[2]);
        ++s.segmentCounts[2];
    } else {
        JudgeMiss(false);
        own->AddMeter(s.meterGains[3]);
        ++s.segmentCounts[3];
    }
}

uint8_t CStateGameplay::SeatToSlot(uint8_t seat) const { return seat < SEATS ? m_seatSlot[seat] : NONE; }

// The reverse of SeatToSlot, by search. Without the null test an empty place in m_dancers would
// match a null dancer.
uint8_t CStateGameplay::SeatOfDancer(const CDancer* dancer) const {
    if (!dancer) return NONE;
    for (uint8_t seat = 0; seat < SEATS; ++seat) {
        const uint8_t slot = m_seatSlot[seat];
        if (slot < SEATS && m_dancers[slot] == dancer) return seat;
    }
    return NONE;
}
