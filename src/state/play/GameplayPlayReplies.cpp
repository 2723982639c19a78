// What the server relays during a song: departures, other players' combos, expressions and
// special dances, the item battle's notices, the PK motions and walks, and the answers that only
// store a value. Every message is read whole (GameplayReplyReaders.cpp) before anything changes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BackgroundMgr.h"
#include "ControlLookup.h"
#include "DanceRoutine.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlLabel.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "dialog/play/TurnPlateDlg.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteGemRows.h"
#include "note/NoteMgr.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/BillboardAnim.h"
#include "scene/Dancer.h"
#include "scene/DancerMotionPort.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/lobby/LobbyCommon.h"
#include "state/qk/StateGamePlayQK.h"
#include "store/ActPrizeCache.h"
#include "store/MonsterHuntMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr int32_t kReplyDepartureEvent = 1;
constexpr int32_t kReplyComboEvent = 6;
constexpr int32_t kReplyResultMotionEvent = 5;
constexpr int32_t kReplyWalkStartEvent = 8;
constexpr int32_t kReplyWalkStopEvent = 9;
constexpr int kReplyItemSound = 100;
constexpr int kReplyItemMotionGroup = 34;
constexpr uint32_t kReplyDrumSpecialMs = 12000;
constexpr uint8_t kReplyReplayPlayback = 4;
constexpr int kReplyBubbleSound = 267;
constexpr int kReplyBubblePlay = 8;

uint8_t ReplyOwnSeat() {
    const CRoomInfo* room = CRoomInfo::Instance();
    return room ? room->ownSeat : 255;
}

bool ReplyNoDriverMode(int playMode) { return playMode == 3 || playMode == 4 || playMode == 10 || playMode > 12; }
bool ReplyPkMode(int playMode) { return playMode == 1 || playMode == 7; }

// 4109, the answer to the own bubble report: the bubbles the others sent land on the own board,
// which then goes out again. Only the value's low byte counts, so a wild value cannot fill the
// board a row at a time for minutes; a dancer out of the battle takes none.
void ReplyBubbleAck(CStateGameplay& play, uint32_t value) {
    const CDancer* own = play.GetOwnDancer();
    CNewNote* note = play.GetNoteMgr() ? play.GetNoteMgr()->Note() : nullptr;
    if (play.Modes().playMode != kReplyBubblePlay || !own || own->life <= CDancer::LIFE_FLOOR || !note) return;
    note->Gems().ReceiveGarbage(static_cast<int32_t>(value & 0xFF));
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kReplyBubbleSound);
    play.OnBubbleBoard(-1);
}

}  // namespace

bool CStateGameplay::OnPlayNotice(CMsg& msg) {
    if (!GameplayIsNoticeId(msg.GetID())) return false;
    GameplayNotice n;
    std::string problem;
    if (!GameplayReadNotice(msg, m_nSeatedCount, n, problem)) {
        LOG_WARNING("CStateGameplay::OnPlayNotice", "message " + std::to_string(msg.GetID()) + " dropped: " + problem);
        return true;
    }
    switch (n.id) {
        case GAMEPLAY_MSG_PLAY_RESULT_NTF: {
            CPlayPrizeNote note;
            // Kinds up to 1 carry a value, the others two bytes; what was not sent stays 0.
            const bool twoBytes = n.result >= 2;
            note.kind = n.result;
            note.value = twoBytes ? 0 : n.value;
            note.bytes[0] = twoBytes ? n.target : 0;
            note.bytes[1] = twoBytes ? n.kind : 0;
            if (CActPrizeCache* cache = CActPrizeCache::Instance()) CStateGamePlay_QK::ApplyPrizeNote(cache->m_playNotes, note);
            break;
        }
        case GAMEPLAY_MSG_LEAVE_ROOM_ACK: OnLeaveRoomAck(n); break;
        case GAMEPLAY_MSG_PLAYER_LEFT: OnPlayerLeft(n); break;
        case GAMEPLAY_MSG_PEER_INPUT: OnPeerInput(n); break;
        case GAMEPLAY_MSG_PK_PUNISH: OnPkPunishNtf(n); break;
        case GAMEPLAY_MSG_PK_RESULT_MOTION: OnPkResultMotion(n); break;
        case GAMEPLAY_MSG_PK_WALK: OnPkWalkNtf(n); break;
        case GAMEPLAY_MSG_COMBO_EFFECT: OnComboEffectNtf(n); break;
        case GAMEPLAY_MSG_EXPRESSION: {
            const uint8_t slot = SeatToSlot(n.seat);
            if (slot != m_byOwnSlot) CallEachListener2(m_score.listeners, slot, n.value);
            break;
        }
        case GAMEPLAY_MSG_SPECIAL_DANCE:
        case GAMEPLAY_MSG_DRUM_SPECIAL: OnPeerSpecialNtf(n); break;
        case GAMEPLAY_MSG_ITEM_USE:
        case GAMEPLAY_MSG_ITEM_SHOW: OnItemNtf(n); break;
        case GAMEPLAY_MSG_ITEM_END: OnItemEndNtf(n); break;
        case GAMEPLAY_MSG_DEFENCE_ITEM: OnDefenceItemNtf(n); break;
        case GAMEPLAY_MSG_PLAY_VALUE:
            m_replies.playValue = n.value;
            break;
        case GAMEPLAY_MSG_PET_PLAY2_ACK:
            // The revive card's count after the server took one.
            if (n.result != 0) break;
            if (CPlayerMgr* players = CPlayerMgr::Instance())
                if (CPlayerInfo* own = players->GetOwnPlayer()) *own->ItemCounter(kLifeSavingCard) = n.value;
            break;
        case GAMEPLAY_MSG_WEDDING_PHOTO:
            if (n.result == 0) m_replies.weddingVows = n.texts;
            break;
        case GAMEPLAY_MSG_INTIMACY:
            if (CRoomInfo* room = CRoomInfo::Instance()) {
                for (int i = 0; i < kGameplayIntimacyEntries; ++i) {
                    std::memset(room->intimacyNames[i], 0, sizeof room->intimacyNames[i]);
                    room->intimacyValues[i] = 0;
                }
                for (uint32_t i = 0; i < n.entries; ++i) {
                    std::snprintf(room->intimacyNames[i], sizeof room->intimacyNames[i], "%s", n.names[i].c_str());
                    room->intimacyValues[i] = n.levels[i];
                }
            }
            break;
        case GAMEPLAY_MSG_PK_DANCER_DONE:
            if (ReplyPkMode(m_modes.playMode)) OnPkDancerDone(n.seat);
            break;
        case GAMEPLAY_MSG_PK_NEXT_BOUT:
            if (ReplyPkMode(m_modes.playMode)) OnPkNextBout(static_cast<uint32_t>(n.value));
            break;
        case GAMEPLAY_MSG_BUBBLE_ACK: ReplyBubbleAck(*this, static_cast<uint32_t>(n.value)); break;
        case GAMEPLAY_MSG_CATCH_BALL_ACK: OnCatchBallAck(n); break;
        case GAMEPLAY_MSG_SEAT_CATCH: OnSeatCatchNtf(n.seat, n.flag); break;
        case GAMEPLAY_MSG_MONSTER_HP: OnMonsterHpNtf(n.value); break;
        case GAMEPLAY_MSG_MONSTER_STRIKE: OnMonsterStrikeNtf(n.kind); break;
        default:
            // 4030, 4111 and 12301 are read, checked and dropped.
            break;
    }
    return true;
}

void GameplayTakeCatchAnswer(GameplayReplyState& s, int32_t result, uint8_t ownSeat, uint32_t now) {
    if (result == 0) {
        s.monsterState = 1;
        if (ownSeat < GameplayReplyState::SLOTS) s.seatCaught[ownSeat] = 1;
        s.catchSucceeded = 1;
        s.attackBlocked = 1;
    } else {
        s.catchSucceeded = 0;
    }
    s.catchPending = 1;
    s.catchTimer = now;
}

void CStateGameplay::OnCatchBallAck(const GameplayNotice& n) {
    if (n.result != -2) {
        if (CMonsterHuntMgr* hunt = CMonsterHuntMgr::Instance()) hunt->SetBallCount(n.value);
        if (auto* amount = dynamic_cast<Ctl2D::CCtlLabel*>(FindControl("catchball_amount"))) {
            if (n.value == -1) amount->SetText("∞");
            else amount->SetTextF("x%d", n.value);
        }
    }
    GameplayTakeCatchAnswer(m_replies, n.result, ReplyOwnSeat(), LocalTimeNow());
    if (m_pMonsterDancer) {
        m_pMonsterDancer->HideNewCaptureEffect();
        m_pMonsterDancer->ShowNewCaptureEffect();
    }
}

void CStateGameplay::OnLeaveRoomAck(const GameplayNotice& n) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (n.result != 0) {
        if (ui) ui->CloseMessageBox();
        return;
    }
    m_bPacketCeremony = 0;
    m_nAngelCeremony = 0;
    if (!m_pPartnerDlg) {
        m_nNextState = HALL_STATE;
        if (ui) ui->FadeOut(1000);
    }
    if (m_modes.roomType == 3) {
        m_nNextState = HALL_STATE;
        m_replies.leaveAcked = 1;
    }
    const CRoomInfo* room = CRoomInfo::Instance();
    if (room && room->channelGroup == 8) {
        m_nNextState = HALL_STATE;
        if (ui) ui->FadeOut(1000);
    }
}

void CStateGameplay::OnPlayerLeft(const GameplayNotice& n) {
    const int mode = m_modes.playMode;
    if (ReplyNoDriverMode(mode)) return RefreshStandings();
    const bool pk = ReplyPkMode(mode);
    if (pk ? m_pResultDlg != nullptr : (m_pReplay && m_pReplay->State() == kReplyReplayPlayback)) return RefreshStandings();
    const uint8_t s = n.seat;
    if (s == ReplyOwnSeat()) {
        m_nNextState = HALL_STATE;
        RequestNextState();
    }
    // The room object drops the leaver's record itself when it reads the same message.
    RefreshLookers();
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), s, kReplyDepartureEvent, 0, 0, 0, 0);
    const uint8_t i = SeatToSlot(s);
    if (i < SEATS && m_nDancerCount > 0) {
        const int countBefore = m_nDancerCount;
        --m_nDancerCount;
        CDancer*& dancer = m_dancers[i];
        if (dancer) {
            if (pk) {
                // A contestant who leaves has finished its side's bout.
                if (i == m_pk.contestantA) {
                    m_pk.contestantA = -1;
                    ++m_pk.sideADone;
                } else if (i == m_pk.contestantB) {
                    m_pk.contestantB = -1;
                    ++m_pk.sideBDone;
                }
                if (Ctl2D::CCtlBase* tag = GetNameTag(i)) tag->Show(false);
            } else if (dancer->stageState == 3) {
                m_song.standingOrder.push_back(i);
            }
            if (dancer == m_pOwnDancer) m_pOwnDancer = nullptr;
            delete dancer;
            dancer = nullptr;
        }
        // The PK modes leave a hole; the others keep their slots packed.
        if (!pk) {
            const uint8_t moved = GameplayPackSlots(m_seatSlot, i, countBefore);
            // The couples count their partners by slot: they follow the packing, and a couple
            // left without partners puts its heart out.
            if (mode == 2 || mode == 12) {
                const int emptied = couple::LeaveSlot(m_couple.couples, i, static_cast<uint8_t>(countBefore - 1));
                if (emptied >= 0) {
                    CoupleHeartTrack& track = m_couple.hearts[static_cast<size_t>(emptied)];
                    for (CBillboardAnim* heart : {track.big, track.overlay})
                        if (heart) heart->SetVisible(false);
                }
            }
            if (moved < SEATS) {
                m_dancers[i] = m_dancers[moved];
                m_dancers[moved] = nullptr;
                m_replies.emotes[i] = m_replies.emotes[moved];
                m_replies.emotes[moved] = GameplayEmote{};
                // The moved dancer's name, team colour and own arrow go with it.
                const uint8_t seat = SeatOfDancer(m_dancers[i]);
                const CRoomInfo* room = CRoomInfo::Instance();
                if (const CPlayerInfo* player = room && seat < SEATS ? room->seatPlayers[seat] : nullptr)
                    ShowSeatTag(i, player->name, player->team, moved == m_byOwnSlot);
            }
            // The last slot in use is empty now: no tag or arrow hangs there.
            const int last = countBefore - 1;
            if (Ctl2D::CCtlBase* tag = GetNameTag(last)) tag->Show(false);
            if (Ctl2D::CCtlBase* arrow = GetArrow(last)) arrow->Show(false);
        }
    }
    if (!pk && !m_bIsSpectator) m_byOwnSlot = SeatToSlot(ReplyOwnSeat());
    RefreshStandings();
}

void CStateGameplay::OnComboEffectNtf(const GameplayNotice& n) {
    const int mode = m_modes.playMode;
    if (ReplyNoDriverMode(mode)) return;
    if (m_pReplay) m_pReplay->AddEvent(GetPlayTime(), n.seat, kReplyComboEvent, 0, 0, 0, n.value);
    CDancer* dancer = nullptr;
    if (ReplyPkMode(mode)) {
        if (n.seat == ReplyOwnSeat()) return;
        dancer = GetDancer(n.seat);
    } else {
        const uint8_t slot = SeatToSlot(n.seat);
        if (slot == m_byOwnSlot) return;
        dancer = GetDancer(slot);
    }
    if (dancer) dancer->ShowComboEffect(n.value);
}

// 4024: the room's block of reversed notes, 60 values, for the note engine (which keeps only
// note numbers it can mark); the wait of phase 1 ends with it.
void CStateGameplay::OnPeerInput(const GameplayNotice& n) {
    CNewNote* note = m_pNoteMgr ? m_pNoteMgr->Note() : nullptr;
    if (!note || n.bytes.size() != 2 * CNewNote::REVERSE_BLOCK_VALUES) return;
    CNewNote::ReverseBlock block{};
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint16_t(n.bytes[2 * i] | n.bytes[2 * i + 1] << 8);
    if (!note->TakeReverseExchangeBlock(block))
        LOG_WARNING("CStateGameplay::OnPeerInput", "reversed notes came after they were marked; the marks stay");
    m_song.peerDataReady = 1;
}

// 4047 (show-time play) and 4072 (the drum special): another player's special covers segments
// from its first on; the own player's were applied when it began.
void CStateGameplay::OnPeerSpecialNtf(const GameplayNotice& n) {
    if (n.result != 0 || n.seat == ReplyOwnSeat()) return;
    const uint8_t i = SeatToSlot(n.seat);
    if (i >= SEATS) return;
    const bool drum = n.id == GAMEPLAY_MSG_DRUM_SPECIAL;
    if (!drum && n.flag > 2) return;
    const uint32_t limit = drum ? kReplyDrumSpecialMs : static_cast<uint32_t>(m_song.specialLengths[n.flag]);
    // Each special is measured anew: the span of an earlier one does not carry over.
    const uint32_t span = m_pRoutine ? GameplaySpecialSpan(*m_pRoutine, n.target, m_nSegmentUnitMs, limit).ms : 0;
    if (drum) {
        m_replies.specialFirstSegment[i] = n.target;
        // The count includes the sender's current segment and its last one; the special ends
        // at its last segment as the sender's own does.
        m_replies.specialLastSegment[i] = n.kind >= 2 ? uint32_t{n.target} + n.kind - 2 : n.target;
        m_replies.peerSpecialMs[i] = span;
        m_replies.specialActive[i] = 1;
        return;
    }
    m_replies.peerSpecialFrom[i] = n.target;
    // A special running past segment 255 ends there instead of wrapping to an end before its start.
    m_replies.peerSpecialTo[i] = static_cast<uint8_t>(std::min(n.target + n.kind, 255));
    m_replies.peerSpecialMs[i] = span;
    if (span == 0) return;
    m_replies.peerSpecialStart[i] = 0;
    m_replies.peerSpecialLevel[i] = n.flag;
}

// 4049 (an item hit its target) and 4053 (the same shown to the others).
void CStateGameplay::OnItemNtf(const GameplayNotice& n) {
    if (m_nPhase != 5 || m_modes.playMode != 5) return;
    const uint8_t own = ReplyOwnSeat();
    const uint8_t kind = n.kind == 0 ? 8 : n.kind;
    if (n.id == GAMEPLAY_MSG_ITEM_USE && kind <= 12 && n.target == own) {
        if (m_pNoteMgr) m_pNoteMgr->StartNoteBlink();
        m_score.itemPending = kind;
        m_score.itemStamp = LocalTimeNow();
        m_score.itemUserSeat = n.seat;
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kReplyItemSound);
    }
    // The notice (4053) shows the kind as it came.
    if (n.seat == own && n.flag == 0 && n.target < SEATS) ShowItemTargetView(n.target, n.id == GAMEPLAY_MSG_ITEM_USE ? kind : n.kind);
    if (n.target == own) return;
    const uint8_t slot = SeatToSlot(n.target);
    if (slot >= SEATS || !m_dancers[slot]) return;
    if (kind <= 12) m_replies.itemKind[slot] = kind;
    ShowRowItemPicture(slot);
}

// The seat's face takes the item's look and its body the item's motion, once, in its own view.
void CStateGameplay::ShowItemTargetView(uint8_t target, uint8_t look) {
    if (target >= SEATS) return;
    for (int seat = 0; seat < SEATS; ++seat)
        if (Ctl2D::CCtlBase* view = FindControl("avttarget" + std::to_string(seat))) view->Show(seat == target);
    const CRoomInfo* room = CRoomInfo::Instance();
    const CPlayerInfo* player = room ? room->seatPlayers[target] : nullptr;
    auto* view = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("avttarget" + std::to_string(target)));
    if (CAvatar* body = view ? view->GetAvatar() : nullptr; body && player) {
        SelectPack("Datas\\Avatar.bin");
        body->SetFace(player->skinTone, look, player->gender);
        body->ApplyMakeup(*player, look);
        CDancerMotionPort& port = DancerMotions();
        if (CMotionResource* motion = port.Motion(kReplyItemMotionGroup, look, player->gender)) port.Play(body, motion, 0, 1, 0, 0, -1, -1);
    }
    if (Ctl2D::CCtlBase* shown = FindControl("itemavtar")) shown->Show(true);
}

void CStateGameplay::OnItemEndNtf(const GameplayNotice& n) {
    if (m_nPhase != 5 || m_modes.playMode != 5 || n.seat == ReplyOwnSeat()) return;
    const uint8_t slot = SeatToSlot(n.seat);
    if (slot >= SEATS || !m_dancers[slot]) return;
    if (n.kind >= 1 && n.kind <= 11) m_replies.itemKind[slot] = 0;
    if (n.kind >= 12 && n.kind <= 15) m_replies.itemKind2[slot] = 0;
    ShowRowItemPicture(slot);
}

// The count may come before the notes start (the buttons wait disabled for it), so it is taken in
// any phase.
void CStateGameplay::OnDefenceItemNtf(const GameplayNotice& n) {
    if (n.seat != ReplyOwnSeat()) return;
    const uint8_t q = m_replies.defenceItemKind;
    const uint8_t count = n.flag;
    if (n.kind == q && (q == 2 || q == 3)) {
        const std::string name = q == 2 ? "shanbi" : "fantan";
        Ctl2D::CCtlBase* button = FindControl(name);
        if (count < m_replies.defenceItemCount) {
            if (Ctl2D::CCtlBase* win = FindControl(q == 2 ? "winItemshanbi" : "winItemfantan")) win->Show(true);
            lobby::RestartEffect(q == 2 ? "AlphaItemshanbi" : "AlphaItemfantan");
            if (button) {
                button->Show(true);
                button->Enable(false);
            }
        } else if (button) {
            button->Show(true);
            button->Enable(true);
        }
    }
    m_replies.defenceItemCount = count;
}

void CStateGameplay::OnPkPunishNtf(const GameplayNotice& n) {
    if (m_replies.wheelOpen) return;
    m_replies.wheelOpen = 1;
    m_replies.punishment = -1;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (size_t i = 0; i < n.bytes.size(); ++i) {
        // The action byte indexes the punishment table (rows 0 to 4): others count as none.
        const uint8_t action = n.bytes[i] < 5 ? n.bytes[i] : 255;
        if (room && room->seatPlayers[i]) m_replies.actionBytes[i] = action;
        if (action != 255) m_replies.punishment = action;
    }
    delete m_pWheelDlg;
    auto* wheel = new CTurnPlateDlg();
    wheel->SetResult(m_replies.punishment);
    m_pWheelDlg = wheel;
}

void CStateGameplay::OnPkResultMotion(const GameplayNotice& n) {
    CDancer* dancer = n.seat < SEATS ? m_dancers[n.seat] : nullptr;
    if (!dancer || dancer->resultMotionOn) return;
    if (m_pReplay) m_pReplay->AddPlayerEvent(GetPlayTime(), n.seat, kReplyResultMotionEvent, n.kind, 255);
    dancer->PlayResultMotion(n.kind);
}

void CStateGameplay::OnPkWalkNtf(const GameplayNotice& n) {
    if (!ReplyPkMode(m_modes.playMode) || n.seat >= SEATS || !m_dancers[n.seat] || !CanWalkInPkModes(n.seat)) return;
    CDancer& dancer = *m_dancers[n.seat];
    const float* p = n.pos.data();
    if (n.kind == 0) {
        dancer.stageOffset = plat::D3DXVECTOR3{p[0], p[1], p[2]};
        if (m_pReplay) m_pReplay->AddMoveEvent(GetPlayTime(), n.seat, kReplyWalkStartEvent, n.target, p[0], p[1], p[2]);
        dancer.StartWalk(n.target);
    } else if (n.kind == 1) {
        dancer.SetFacing(n.target);
        dancer.UpdateEntrance(p);
        if (m_pReplay) m_pReplay->AddMoveEvent(GetPlayTime(), n.seat, kReplyWalkStopEvent, n.target, p[0], p[1], p[2]);
    }
}
