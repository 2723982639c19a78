// The server's messages during an arrow-sequence play: the start time, every player's relayed
// judgement with its motion and score, expressions, gifts, the leave answers, and the ranks.
#include <algorithm>
#include <cstdio>
#include <bit>
#include <cstring>
#include <string>

#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/QkMode.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/QKDancer.h"
#include "system/PackTable.h"
#include "state/qk/StateGamePlayQK.h"
#include "store/ActPrizeCache.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/RuntimeLog.h"
#include "system/UIPicMngr.h"

namespace {

// Sub-modes 7 and 8 are the ones where OnQKPlayNtf handles the pet's aura and motion.
bool QkMsgPetMode(uint8_t subMode) { return subMode == 7 || subMode == 8; }

// Returns 0 when the instance manager or its clock is absent, so the caller gets a usable number
// either way.
uint32_t QkMsgLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Indexed by the expression number less one: expression 3 uses entry 2, the happy animation.
const char* const kQkExpressionAnimations[4] = {"PlayingExp\\laugh.an", "PlayingExp\\cry.an", "PlayingExp\\happy.an",
                                                "PlayingExp\\surprise.an"};

// The server's gains are signed words.
void QkAddGain(int32_t& score, uint32_t gain) { AddScoreGain(score, static_cast<int32_t>(gain)); }

void QkMsgWarn(const char* what, int value) {
    LOG_WARNING("CStateGamePlay_QK::OnMessage", std::string(what) + " " + std::to_string(value));
}

}  // namespace

// The two gift messages share one handler; the flag tells it whether each record ends with a
// number byte. An id not listed is ignored.
void CStateGamePlay_QK::OnMessage(CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_PLAY_START: OnPlayStart(msg); break;
    case MSG_QK_PLAY: OnQKPlayNtf(msg); break;
    case MSG_QK_PLAY3: OnQKPlay3Ntf(msg); break;
    case MSG_QK_EXPRESSION: OnQKExpressionNtf(msg); break;
    case MSG_QK_PLAY2: OnQKPlay2Ntf(msg); break;
    case MSG_GIFT_LIST: OnGiftList(msg, true); break;
    case MSG_GIFT_LIST2: OnGiftList(msg, false); break;
    case MSG_PLAY_RESULT: OnPlayResultNtf(msg); break;
    case MSG_LEAVE_ROOM_ACK: OnLeaveRoomAck(msg); break;
    case MSG_LEAVE_ROOM_BC: OnLeaveRoomBC(msg); break;
    default: break;
    }
}

void CStateGamePlay_QK::OnPlayStart(CMsg& msg) {
    uint32_t start = 0;
    msg >> start;
    // Tested before any member is set, so a message cut short does not start the play.
    if (msg.IsBad()) return;
    m_startTime = start;
    m_playPhase = 3;
    m_startReceived = 1;
    if (g_pCameraMgr) g_pCameraMgr->PlayCurrentCamera();
    for (int i = 0; i < SEATS; ++i) {
        m_screen.SetText("nick" + std::to_string(i), "");
        m_screen.SetText("score" + std::to_string(i), "");
    }
    TakeStartingPoses();
}

// Puts the dancers into their first pose and ends the dance they were in. Motions are looked up in
// the pack selected at that moment, so each SelectPack comes before its lookups and is closed by
// ResetPack.
void CStateGamePlay_QK::TakeStartingPoses() {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (!room) return;
    CDancerMotionPort& port = DancerMotions();
    const bool pet = m_subMode == 7 || m_subMode == 8;
    if (m_subMode == 9) {
        // The two teams line up facing each other; once, however many places hold a dancer.
        SelectPack("Datas\\Motion.bin");
        for (int i = 0; i < SEATS; ++i) {
            // The team lists hold seat numbers, not places in m_dancers, hence the lookup. Places
            // 0 to 2 are recorded as side 0 and the rest as side 1.
            CQKDancer* member = DancerOfSeat(room->teamSeatLists[i]);
            if (!member) continue;
            if (member->avatar)
                if (CMotionResource* pose = port.Motion(58, 0, member->male)) port.Play(member->avatar, pose, 0, 1, 0, 0, -1, -1);
            RecordSeatEvent(RecordTime(), GetDancerIndex(room->teamSeatLists[i]), 58, i < 3 ? 0 : 1);
            member->StopDance();
        }
        ResetPack();
        return;
    }
    for (uint32_t d = 0; d < m_readyCount && d < SEATS; ++d) {
        CQKDancer* dancer = m_dancers[d];
        if (!dancer) continue;
        // m_dancers is in the order of its slots, while the room's players are kept by seat, so
        // the slot must be turned into a seat before the player is looked up.
        const uint8_t seat = GetSeatOfDancer(static_cast<uint8_t>(d));
        const CPlayerInfo* player = seat < SEATS ? room->seatPlayers[seat] : nullptr;
        const CPetInfo* petRecord = player ? player->currentPet : nullptr;
        // Without a pet record, or with petByteB at 0, the dancer takes the plain branch and only
        // stops dancing, even in a pet sub-mode.
        if (pet && petRecord && petRecord->petByteB > 0) {
            if (m_replay) m_replay->AddEvent36(RecordTime(), seat);
            SelectPack("Datas\\QKMotion.bin");
            const auto id = static_cast<uint32_t>(petRecord->petValueA);
            if (dancer->avatar)
                port.PlayNamed(dancer->avatar, port.PetGameMotionName(9, id, petRecord->petByteB, dancer->male), 0, 1, -1, -1);
            if (dancer->companion) port.PlayPet(dancer->companion, 19, id, petRecord->petByteB, 0, 1, dancer->male == 1 ? 1 : 0);
            // Closes the pet pack before the baby pack is opened. The baby's motion comes second,
            // on the same companion that has just been given its pet motion.
            ResetPack();
            if (player->petChild && dancer->companion) {
                SelectPack("Datas\\Baby\\BabyMotion.bin");
                if (CMotionResource* motion = port.RandomBabyMotion(5, static_cast<uint32_t>(player->petChild->childId)))
                    port.Play(dancer->companion, motion, 1, 1, 0, 0, -1, -1);
                ResetPack();
            }
            dancer->StopDance();
            dancer->petMotion = 1;
        } else {
            dancer->StopDance();
        }
    }
}

// Adds a gain to the dancer's two scores and then shows it either as a family team total or, for
// the own seat, in the own label. A seat without a dancer is skipped. The gain arrives unsigned
// but counts as signed, so 0xFFFFFFF6 takes off 10.
void CStateGamePlay_QK::AddScore(uint8_t seat, uint32_t gain) {
    const uint8_t index = GetDancerIndex(seat);
    CQKDancer* dancer = index == NONE ? nullptr : m_dancers[index];
    if (!dancer) return;
    QkAddGain(dancer->score, gain);
    QkAddGain(dancer->baseScore, gain);
    const CRoomInfo* room = CRoomInfo::Instance();
    if (m_subMode == 9 && room) {
        AddFamilyTeamScore(seat, gain, dancer->team);
        // In the family sub-mode the own label is not rolled from here; the team labels take its
        // place.
        return;
    }
    if (room && seat == room->ownSeat) {
        m_ownScoreShown = static_cast<uint32_t>(dancer->baseScore);
        RollScoreLabel("myscore", dancer->baseScore, true);
    }
}

// With show false only the number rolls, and a hidden label stays hidden. A missing control is
// ignored.
void CStateGamePlay_QK::RollScoreLabel(const std::string& key, int32_t value, bool show) {
    auto* label = dynamic_cast<Ctl2D::CCtlNumLabel*>(m_screen.Control(key));
    if (!label) return;
    label->RollTo(value);
    if (show) {
        label->SetRolling(true);
        label->Show(true);
    }
}

// The family play's team of a seat: A among the room's first three team seats, B among the next.
void CStateGamePlay_QK::AddFamilyTeamScore(uint8_t seat, uint32_t gain, uint8_t team) {
    // Used without a null test: the caller must have checked the room, as AddScore does.
    const CRoomInfo* room = CRoomInfo::Instance();
    const auto& places = room->startData.familyPlaces;
    int side = -1;
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i] == seat) side = i < 3 ? 0 : 1;
    // A seat that is in none of the family places adds to neither total.
    if (side < 0) return;
    int32_t& total = side == 0 ? m_teamScoreA : m_teamScoreB;
    QkAddGain(total, gain);
    const char* format = side == 0 ? "PKscore1_team%d" : "PKscore2_team%d";
    // All three labels of the side roll to the new total, but only the one with the dancer's team
    // number is shown. For side A and team 2 that is "PKscore1_team2".
    for (int t = 1; t <= 3; ++t) {
        char key[32];
        std::snprintf(key, sizeof key, format, t);
        RollScoreLabel(key, total, t == team);
    }
}

// Splits the combo in the same way as ShowJudgementPicture: 7 gives the single digit 6, 35 gives
// tens 3 and units 4. Above 100 only the window is set, and below 2 everything keeps its default.
QkComboDigits CStateGamePlay_QK::ComboDigits(uint8_t combo) {
    QkComboDigits digits;
    if (combo < 2) return digits;
    digits.window = true;
    const int shown = combo - 1;
    if (combo <= 10) digits.single = shown;
    else if (combo <= 100) {
        digits.tens = shown / 10;
        digits.units = shown % 10;
    }
    return digits;
}

// Leaves out the own seat, whose picture comes from the own judgement events. The seat is checked
// against SEATS before it is used as an index.
void CStateGamePlay_QK::ShowSeatJudgement(uint8_t seat, uint8_t kind, uint8_t combo) {
    const CRoomInfo* room = CRoomInfo::Instance();
    if (seat >= SEATS || (room && seat == room->ownSeat)) return;
    if (kind <= 4) m_shown.push_back({seat, kind, combo});
    m_seatJudgement[seat] = kind;
    // Only a perfect keeps its digits; any other kind stores empty ones, which clears the seat's
    // earlier combo.
    m_seatCombo[seat] = kind == 0 ? ComboDigits(combo) : QkComboDigits{};
    ShowSeatPicture(seat, kind, m_seatCombo[seat]);
}

// Takes one relayed judgement through to the scores, the motion and the seat's picture, then ranks
// everyone again. A miss changes the dance at once, while any other kind puts a motion into
// m_scheduledMotions with its starting bar.
void CStateGamePlay_QK::OnQKPlayNtf(CMsg& msg) {
    QkRelayedJudgement j;
    uint8_t skip8 = 0;
    uint16_t skip16 = 0;
    uint32_t fraction = 0;
    // The skipped fields must still be read, each in its own width and place, or every later value
    // would come from the wrong bytes.
    msg >> j.seat >> skip8 >> skip8 >> j.syncLevel >> skip8 >> skip8 >> skip8 >> skip16 >> j.motionId >> j.gain >>
        j.partnerSeat >> j.kind >> j.startBar >> j.combo >> skip8 >> skip8 >> fraction;
    if (msg.IsBad()) return;
    if (j.seat >= SEATS) {
        QkMsgWarn("judgement of a seat that is not a seat:", j.seat);
        return;
    }
    // The word holds the bits of a float, not a whole number: 0x3F000000 becomes 0.5.
    j.startFraction = std::bit_cast<float>(fraction);
    RecordSeatJudgement(j);
    const CRoomInfo* room = CRoomInfo::Instance();
    // The three lists run in parallel, entry by entry, so they must be filled together. A miss
    // goes into none of them.
    if (j.kind != 4) {
        m_judgeKinds.push_back(j.kind);
        m_judgeBars.push_back(j.startBar);
        m_judgeSeats.push_back(j.seat);
    }
    const uint8_t index = GetDancerIndex(j.seat);
    CQKDancer* dancer = index == NONE ? nullptr : m_dancers[index];
    if (dancer) {
        const CPlayerInfo* player = room ? room->seatPlayers[j.seat] : nullptr;
        const bool pet = QkMsgPetMode(m_subMode);
        // The pet's aura lights for a perfect synchronised step only.
        if (pet && player) {
            // Hidden on every judgement first, so the aura of an earlier step does not stay on
            // after a weaker one.
            dancer->HidePetEffect(*player);
            if (j.syncLevel != 0 && j.kind == 0) dancer->ShowPetEffect(*player);
        }
        // In the remaining sub-modes, when no teams are formed, the relayed gain is not added to
        // the dancer's score here.
        const bool scored = m_subMode <= 1 || pet || m_subMode == 9 || m_teamKind != 0;
        if (scored) AddScore(j.seat, j.gain);
        if (j.kind == 4) {
            const float speed = m_mode ? MotionSpeed(m_mode->GetBpm()) : 1.0f;
            // The pet reacts only when the message names a valid partner seat; a value of SEATS or
            // above means there is none.
            if (pet && player && j.partnerSeat < SEATS) dancer->PlayPetMotion(*player, speed);
            // A family miss outside a synchronised step takes the whole team off its dance.
            if (m_subMode == 9 && j.syncLevel == 0)
                for (uint8_t member : FamilyTeamOf(j.seat))
                    if (CQKDancer* mate = DancerOfSeat(member); mate && mate != dancer) mate->PlayDefaultDance(speed);
            dancer->PlayDefaultDance(speed);
        } else {
            QkScheduledMotion motion;
            motion.seat = j.seat;
            motion.motionId = j.motionId;
            motion.startBar = static_cast<int16_t>(j.startBar);
            motion.startFraction = j.startFraction;
            motion.synchronised = j.syncLevel != 0;
            // Source 2 marks a synchronised step or one with a partner, and 0 a step alone. With
            // syncLevel 0 and partnerSeat 2 it is 2. The pet judgements in OnQKPlay3Ntf use 1.
            motion.source = j.syncLevel != 0 || j.partnerSeat < SEATS ? 2 : 0;
            m_scheduledMotions.push_back(motion);
        }
        ShowSeatJudgement(j.seat, j.kind, j.combo);
    }
    UpdateRanks();
}

// The pet's counterpart of OnQKPlayNtf, with another order of fields. The gain is added in every
// sub-mode, and the aura needs only a perfect, not a synchronised step.
void CStateGamePlay_QK::OnQKPlay3Ntf(CMsg& msg) {
    uint8_t seat = 0, skip = 0, kind = 0, combo = 0;
    uint16_t motionId = 0, startBar = 0;
    uint32_t gain = 0, fraction = 0;
    msg >> seat >> motionId >> skip >> kind >> startBar >> combo >> gain >> fraction;
    if (msg.IsBad()) return;
    if (seat >= SEATS) {
        QkMsgWarn("pet judgement of a seat that is not a seat:", seat);
        return;
    }
    if (m_replay)
        m_replay->AddEvent33(RecordTime(), seat, motionId, static_cast<int32_t>(gain), kind, combo, startBar,
                             static_cast<int32_t>(fraction));
    const uint8_t index = GetDancerIndex(seat);
    CQKDancer* dancer = index == NONE ? nullptr : m_dancers[index];
    if (dancer) {
        const CRoomInfo* own = CRoomInfo::Instance();
        const CPlayerInfo* player = own ? own->seatPlayers[seat] : nullptr;
        if (kind == 0 && player) dancer->ShowPetEffect(*player);
        AddScore(seat, gain);
        // The gain counts twice on purpose of display: AddScore has put it into the dancer's
        // scores, and petScore keeps the pet's share apart for its own label.
        QkAddGain(dancer->petScore, gain);
        if (own && seat == own->ownSeat) RollScoreLabel("mypetscore", dancer->petScore, false);
        if (kind == 4 && player) dancer->PlayPetMotion(*player, m_mode ? MotionSpeed(m_mode->GetBpm()) : 1.0f);
        if (kind != 4) {
            QkScheduledMotion motion;
            motion.seat = seat;
            motion.motionId = motionId;
            motion.startBar = static_cast<int16_t>(startBar);
            motion.startFraction = std::bit_cast<float>(fraction);
            motion.source = 1;
            m_scheduledMotions.push_back(motion);
        }
        ShowSeatJudgement(seat, kind, combo);
    }
    UpdateRanks();
}

// Reads its entries one by one and applies each at once. If the message breaks off, the entries
// before the break stay applied and the ranks are still updated.
void CStateGamePlay_QK::OnQKExpressionNtf(CMsg& msg) {
    uint8_t count = 0;
    msg >> count;
    if (msg.IsBad()) return;
    if (count > MAX_EXPRESSIONS) {
        QkMsgWarn("expression notice capped, entries:", count);
        count = MAX_EXPRESSIONS;
    }
    // Each notice starts a new list, so dancers left from the previous one do not flash again.
    m_floorFlashDancers.clear();
    const uint32_t now = QkMsgLocalNow();
    for (uint8_t i = 0; i < count; ++i) {
        uint8_t seat = 0, effect = 0, expression = 0;
        uint32_t gain = 0;
        msg >> seat >> gain >> effect >> expression;
        if (msg.IsBad()) break;
        if (seat >= SEATS) {
            QkMsgWarn("expression of a seat that is not a seat:", seat);
            // The entry has been read completely by now, so skipping it leaves the next one
            // correctly aligned.
            continue;
        }
        if (m_replay)
            m_replay->AddEvent29(RecordTime(), seat, static_cast<int32_t>(gain), effect, expression, 255, 255,
                                 std::bit_cast<int32_t>(255.0f), 255);
        const uint8_t index = GetDancerIndex(seat);
        CQKDancer* dancer = index == NONE ? nullptr : m_dancers[index];
        if (!dancer) continue;
        // Hidden before it is shown, so a disc still on the floor from an earlier expression is
        // dealt with first.
        dancer->HideFloorDisc();
        dancer->ShowFloorDisc();
        // Only score grows here, not baseScore. The own label is therefore rolled to score, while
        // AddScore rolls it to baseScore.
        QkAddGain(dancer->score, gain);
        const CRoomInfo* room = CRoomInfo::Instance();
        if (room && seat == room->ownSeat) {
            m_ownScoreShown = static_cast<uint32_t>(dancer->score);
            RollScoreLabel("myscore", dancer->score, false);
        }
        if (effect == 1) dancer->ShowFloorEffect(73);
        if (effect == 2) {
            dancer->ShowFloorEffect(75);
            // Keeps the slot in m_dancers, not the seat. All dancers of one notice share a single
            // pending flag and start time.
            m_floorFlashDancers.push_back(index);
            m_floorFlashPending = 1;
            m_floorFlashTime = now;
        }
        if (expression >= 1 && expression <= 4) {
            // Kept per dancer slot. A new expression replaces the one still running, and its
            // frames are cleared before the new ones are fetched.
            GameplayEmote& emote = m_expressions[index];
            emote.expression = expression;
            emote.animation = kQkExpressionAnimations[expression - 1];
            emote.start = now;
            emote.frame = 0;
            emote.frames.clear();
            if (g_pUIPicMgr) g_pUIPicMgr->GetPic(emote.animation, &emote.frames);
        }
    }
    UpdateRanks();
}

// An empty list means there are no gifts to show, and otherwise the records are queued in
// m_pendingGifts. The number stays 0 for the message that does not carry one.
void CStateGamePlay_QK::OnGiftList(CMsg& msg, bool withCount) {
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return;
    if (count > MAX_GIFTS) {
        QkMsgWarn("gift notice capped, records:", static_cast<int>(count));
        count = MAX_GIFTS;
    }
    if (count == 0) {
        // With the result dialog open the player leaves by its button, which is enabled now.
        // Without a dialog the state fades out and returns to the room by itself.
        if (m_resultDlg) {
            EnableControl("ok", true);
            return;
        }
        if (g_pCameraMgr) g_pCameraMgr->Reset();
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->FadeOut(1000);
        m_nextState = ROOM_STATE;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t item = 0;
        char giver[17] = {}, receiver[17] = {};
        uint8_t number = 0;
        msg >> item;
        msg.ReadString(giver, sizeof giver);
        msg.ReadString(receiver, sizeof receiver);
        if (withCount) msg >> number;
        if (msg.IsBad()) break;
        // strnlen keeps the length within the 17 bytes even if a name fills them without an ending
        // zero.
        m_pendingGifts.push_back(QkGiftRecord{item, std::string(giver, strnlen(giver, sizeof giver)),
                                              std::string(receiver, strnlen(receiver, sizeof receiver)), number});
    }
    // The first notice starts the gift scene; later ones only add to what waits.
    if (!m_giftsSorted && !m_pendingGifts.empty()) {
        // Set before sorting, so that a second gift message does not start the scene over.
        m_giftsSorted = 1;
        SortGifts();
    }
}

// Keeps at most one even note followed by one odd note. An even kind replaces the whole list, and
// an odd one takes the place of an earlier odd one. Kinds 0, 1, 3, 2 in turn give [0], [0,1],
// [0,3] and [2].
void CStateGamePlay_QK::ApplyPrizeNote(std::vector<CPlayPrizeNote>& list, const CPlayPrizeNote& note) {
    if (note.kind % 2 == 0) {
        list.clear();
        list.push_back(note);
        return;
    }
    // The remainder of a negative odd number is -1 in C++, so it passes the even test above and is
    // dropped here.
    if (note.kind < 0) return;
    if (list.empty()) list.push_back(note);
    else if (list.size() == 1) {
        if (list[0].kind % 2 != 0) list.clear();
        list.push_back(note);
    } else if (list.size() == 2) {
        list[1] = note;
    }
}

void CStateGamePlay_QK::OnPlayResultNtf(CMsg& msg) {
    if (m_subMode == 5 || m_subMode == 6) m_screen.Show("WinCrazyMoveMain", false);
    CPlayPrizeNote note;
    msg >> note.kind;
    // The kind decides what follows in the message, one 32-bit value for kinds up to 1 and two
    // bytes for the others, so it has to be read first.
    if (note.kind <= 1) {
        uint32_t value = 0;
        msg >> value;
        note.value = static_cast<int32_t>(value);
    } else {
        msg >> note.bytes[0] >> note.bytes[1];
    }
    if (msg.IsBad()) return;
    if (CActPrizeCache* cache = CActPrizeCache::Instance()) ApplyPrizeNote(cache->m_playNotes, note);
}

void CStateGamePlay_QK::OnLeaveRoomAck(CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // Anything but 0 is a refusal: the message box closes and the play goes on.
    if (result != 0) {
        if (ui) ui->CloseMessageBox();
        return;
    }
    m_giftScene = 0;
    m_nextState = HALL_STATE;
    if (ui) ui->FadeOut(1000);
}

// Removes the leaver's dancer and closes the gap, so that the dancers stay in slots 0 to
// m_dancerCount - 1 as UpdateRanks expects. The seat map, the expressions and the own dancer's
// pointer have to follow each move.
void CStateGamePlay_QK::OnLeaveRoomBC(CMsg& msg) {
    uint8_t seat = 0;
    msg >> seat;
    if (msg.IsBad()) return;
    CRoomInfo* room = CRoomInfo::Instance();
    if (room && seat == room->ownSeat) RequestNext(HALL_STATE);
    // The room object owns the player records and drops the leaver's record itself.
    UpdateSpectatorNames();
    // Looked up before the seat map changes, since the mapping of this seat is cleared below.
    const uint8_t d = GetDancerIndex(seat);
    if (m_replay && m_playStartTime != 0) m_replay->AddEvent(RecordTime(), seat, 1, 0, 0, 0, 0);
    if (d != NONE) {
        if (seat < SEATS)
            if (Ctl2D::CCtlStatic* container = m_screen.containers[seat]) container->Show(false);
        // Lowered first, so that the new count is the slot of the last dancer. With 4 dancers and
        // slot 1 leaving, the count becomes 3, the dancer of slot 3 moves to slot 1 and slot 3 is
        // empty.
        if (m_dancerCount > 0) --m_dancerCount;
        // Cleared before the delete, or the pointer would go on naming a destroyed dancer.
        if (m_dancers[d] == m_ownDancerPtr) m_ownDancerPtr = nullptr;
        delete m_dancers[d];
        m_dancers[d] = nullptr;
        const uint8_t last = static_cast<uint8_t>(m_dancerCount);
        // Emptied before the swap, so the slot given up at the end receives the blank expression
        // and the moved dancer keeps its own.
        m_expressions[d] = GameplayEmote{};
        if (d != last && last < SEATS) {
            m_dancers[d] = m_dancers[last];
            m_dancers[last] = nullptr;
            std::swap(m_expressions[d], m_expressions[last]);
        }
        // One pass with else-if changes each seat at most once. Moving the last dancer's seat to d
        // in a separate, earlier pass would let the test for d wipe it out again.
        for (uint8_t& mapped : m_seatToDancer) {
            if (mapped == d) mapped = NONE;
            else if (mapped == last && d != last) mapped = d;
        }
        m_seatToDancer[seat] = NONE;
    }
    if (!m_isSpectator && room) {
        // The own dancer may be the one that was moved into the gap, so its slot and pointer are
        // taken again from the seat map.
        m_ownDancer = GetDancerIndex(room->ownSeat);
        m_ownDancerPtr = m_ownDancer == NONE ? nullptr : m_dancers[m_ownDancer];
    }
    UpdateRanks();
}

// A rank is the number of dancers who stand ahead, with 0 as the best. Equal scores go by the
// lower slot, so no rank is given twice: 50, 80, 50 gives 1, 0, 2. Slots from count on keep 0.
std::array<int32_t, CStateGamePlay_QK::SEATS> CStateGamePlay_QK::RankByScore(const std::array<uint32_t, SEATS>& scores,
                                                                           uint32_t count) {
    std::array<int32_t, SEATS> ranks{};
    const uint32_t n = std::min<uint32_t>(count, SEATS);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t rank = 0;
        for (uint32_t k = 0; k < n; ++k)
            if (scores[k] > scores[i] || (k < i && scores[k] == scores[i])) ++rank;
        ranks[i] = rank;
    }
    return ranks;
}

// Works out the rank of each dancer and the picture that shows it. Scores, teams, ranks and
// pictures are all indexed by dancer slot; seats appear only while the leaders are looked up.
void CStateGamePlay_QK::UpdateRanks() {
    std::array<uint32_t, SEATS> scores{};
    std::array<int, SEATS> teams{};
    teams.fill(-1);
    for (size_t i = 0; i < SEATS; ++i)
        if (m_dancers[i]) {
            scores[i] = static_cast<uint32_t>(m_dancers[i]->score);
            teams[i] = m_dancers[i]->team;
        }
    m_dancerRank = RankByScore(scores, m_dancerCount);
    // NONE stands for no picture, so a dancer whom no branch below reaches shows none.
    m_rankPicture.fill(NONE);
    if (m_teamKind == 0) {
        // Without teams the picture number is simply the rank.
        for (uint32_t i = 0; i < m_dancerCount && i < SEATS; ++i) m_rankPicture[i] = static_cast<uint8_t>(m_dancerRank[i]);
        return;
    }
    // Holds dancer slots, with -1 for a team that has no leader in play.
    std::array<int, 3> leader{-1, -1, -1};
    const CRoomInfo* room = CRoomInfo::Instance();
    for (size_t t = 0; t < 3; ++t) {
        int seat = m_frontSeats[t];
        // The family relay's leaders are the best of each team's three seats.
        if (m_subMode == 9 && room && t < 2) {
            seat = -1;
            for (size_t k = 0; k < 3; ++k) {
                const uint8_t s = room->teamSeatLists[t * 3 + k], d = GetDancerIndex(s);
                if (d == NONE || !m_dancers[d]) continue;
                // Only a strictly higher score takes over, so on a tie the earlier place in the
                // team's list leads. The seat kept so far has a dancer, because empty ones were
                // passed over above.
                if (seat < 0 || m_dancers[d]->score > m_dancers[GetDancerIndex(static_cast<uint8_t>(seat))]->score) seat = s;
            }
        }
        const uint8_t d = seat < 0 ? NONE : GetDancerIndex(static_cast<uint8_t>(seat));
        if (d != NONE && m_dancers[d]) leader[t] = d;
    }
    // A missing leader counts as 0 points, so the comparisons below need no extra test.
    auto score = [&](int d) { return d >= 0 ? scores[static_cast<size_t>(d)] : 0u; };
    // Gives one picture to everyone in the leader's team except the leader. With no leader it does
    // nothing.
    auto membersOf = [&](int lead, uint8_t base) {
        for (size_t i = 0; i < SEATS; ++i)
            if (lead >= 0 && static_cast<int>(i) != lead && teams[i] >= 0 && teams[i] == teams[static_cast<size_t>(lead)])
                m_rankPicture[i] = static_cast<uint8_t>(base);
    };
    // Three teams need three leaders. If one is missing, the play is ranked as kind 1 from now on;
    // the second call cannot come back here because the kind has changed.
    if (m_teamKind == 3 && (leader[0] < 0 || leader[1] < 0 || leader[2] < 0)) {
        m_teamKind = 1;
        UpdateRanks();
        return;
    }
    if (m_teamKind == 1 || m_teamKind == 2) {
        // The family play's two teams are decided by their totals.
        const bool firstWins = m_subMode == 9 && m_teamKind == 2 ? m_teamScoreA >= m_teamScoreB
                                                                 : score(leader[0]) >= score(leader[1]);
        const int win = firstWins ? 0 : 1;
        // The losing leader's picture follows the winners' pictures. Kind 1 uses 0 and 1 for the
        // winners and 2 and 3 for the losers; kind 2 has a picture for each of three members, 0 to
        // 2 and then 3 to 5.
        const uint8_t other = m_teamKind == 1 ? 2 : 3;
        m_teamPlace = {firstWins ? 0 : 1, firstWins ? 1 : 0, 0};
        for (int t = 0; t < 2; ++t) {
            if (leader[static_cast<size_t>(t)] < 0) continue;
            // A team without an opposing leader is shown as first whatever the scores say, which
            // also covers a lone second team with 0 points.
            const bool alone = leader[static_cast<size_t>(1 - t)] < 0;
            const uint8_t pic = alone || t == win ? 0 : other;
            m_rankPicture[static_cast<size_t>(leader[static_cast<size_t>(t)])] = pic;
            if (m_teamKind == 1) {
                membersOf(leader[static_cast<size_t>(t)], pic + 1);
                continue;
            }
            const int place = alone ? 0 : m_teamPlace[static_cast<size_t>(t)];
            int first = -1, second = -1;
            for (int i = 0; i < SEATS; ++i) {
                const int lead = leader[static_cast<size_t>(t)];
                if (i == lead || teams[static_cast<size_t>(i)] < 0 || teams[static_cast<size_t>(i)] != teams[static_cast<size_t>(lead)]) continue;
                if (first < 0) first = i;
                else second = i;
            }
            // The two mates are found in slot order and then ordered by score. With place 1 the
            // better one gets picture 4 and the other 5.
            if (second >= 0 && score(second) > score(first)) std::swap(first, second);
            if (first >= 0) m_rankPicture[static_cast<size_t>(first)] = static_cast<uint8_t>(3 * place + 1);
            if (second >= 0) m_rankPicture[static_cast<size_t>(second)] = static_cast<uint8_t>(3 * place + 2);
        }
        return;
    }
    std::array<int, 3> order{0, 1, 2};
    // Equal scores keep the lower team number in front because the sort is stable. Leaders with
    // 300, 500 and 300 give the order 1, 0, 2, and so the places 1, 0, 2 for teams 0, 1, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return score(leader[static_cast<size_t>(a)]) > score(leader[static_cast<size_t>(b)]); });
    for (int place = 0; place < 3; ++place) {
        const int t = order[static_cast<size_t>(place)];
        m_teamPlace[static_cast<size_t>(t)] = place;
        // Each place has a pair of pictures, the even one for the leader and the next for the
        // team's other members: second place uses 2 and 3.
        m_rankPicture[static_cast<size_t>(leader[static_cast<size_t>(t)])] = static_cast<uint8_t>(2 * place);
        membersOf(leader[static_cast<size_t>(t)], static_cast<uint8_t>(2 * place + 1));
    }
}
