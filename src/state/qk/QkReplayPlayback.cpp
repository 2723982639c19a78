// The arrow-sequence replay's frame: the dancers made from the file's players, every recorded
// event played when it falls due (judgements, scores, motions, banners, expressions, the mode
// object's values), the recorded sequences fed to the mode object, and the crazy gauge.
#include <algorithm>
#include <cstring>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/EftAnimation.h"
#include "2DControl/UIEffect.h"
#include "BackgroundMgr.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "modes/QkMode.h"
#include "modes/QkModeVariants.h"
#include "replay/ReplayRecord.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/CompanionAvatars.h"
#include "scene/MotionLib.h"
#include "scene/QKDancer.h"
#include "scene/Scene.h"
#include "sound/SoundPlayer.h"
#include "state/play/StateGameplay.h"
#include "state/qk/StateReplayQK.h"
#include "system/BillboardSet.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/LocalClock.h"
#include "system/PackTable.h"
#include "system/MotionResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/TextureMgr.h"
#include "system/UIPicMngr.h"

namespace {

// The order is the picture index that CStateGameplay::TrailOf returns, and CreateDancers loads its
// textures in the same order, so an entry cannot be moved on its own.
const char* const kQkReplayTrails[7] = {"locus\\locus.png",   "locus\\locus1.png", "locus\\locus2.png", "locus\\locus3.png",
                                        "locus\\locus_h.png", "locus\\locus_b.png", "locus\\locus_z.png"};
// Indexed by grade, 0 for the best to 4 for a miss. The words are also spliced into control and
// effect names such as "WinEftPerfect", so their spelling must match the layout.
const char* const kQkReplayGrades[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
const char* const kQkReplayLetters[5] = {"gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2"};
// Entry 0 is a placeholder: ShowExpression turns away numbers outside 1..4 before it reads this
// table.
const char* const kQkReplayExpressions[5] = {"", "PlayingExp\\laugh.an", "PlayingExp\\cry.an", "PlayingExp\\happy.an",
                                             "PlayingExp\\surprise.an"};

// Each unexpected value is logged once per replay kind of fault, not every frame.
void QkReplayOddity(const char* what, int32_t value) {
    // The list outlives the call and is shared by all replays of the session. It stops growing at
    // 256 entries, so a damaged file cannot fill memory with keys.
    static std::vector<std::string> seen;
    const std::string key = std::string(what) + std::to_string(value);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    if (seen.size() < 256) seen.push_back(key);
    LOG_WARNING("CStateReplay_QK::StepPlayback", (key).c_str());
}

}  // namespace

uint32_t CStateReplay_QK::Now() const { return LocalTimeNow(); }

void CStateReplay_QK::PlaySound(int32_t index) {
    // The index is noted even when there is no sound player, so the list tells what was asked for,
    // not what was heard.
    m_playedSounds.push_back(index);
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

// The dance play's trail table, less its fifth-kind item, which the arrow-sequence screens draw
// without a trail.
bool CStateReplay_QK::TrailOf(uint32_t itemId, std::string& picture, uint8_t& kind) {
    int index = 0;
    // The range test guards the seven-entry table. On failure the picture is left untouched,
    // though the lookup may already have written kind.
    if (itemId == 101224 || !CStateGameplay::TrailOf(static_cast<int32_t>(itemId), index, kind) || index < 0 || index >= 7) return false;
    picture = kQkReplayTrails[index];
    return true;
}

// Makes the dancers from the file's player records. Unlike the live play, m_dancers is indexed by
// seat here, with null for an empty seat, so no seat-to-dancer map is needed.
void CStateReplay_QK::CreateDancers() {
    SelectPack("Datas\\3DEft.bin");
    // All seven textures are loaded up front, and the handles stay 0 without a texture manager.
    std::array<uint32_t, 7> trails{};
    if (g_pTextureMgr)
        for (size_t i = 0; i < trails.size(); ++i) trails[i] = g_pTextureMgr->Load(kQkReplayTrails[i], 1, true, false);
    ResetPack();
    m_trailKinds.fill(NONE);
    CMotionLib* motions = CMotionLib::Instance();
    for (size_t seat = 0; seat < SEATS; ++seat) {
        CPlayerInfo* player = m_file.players[seat].get();
        if (!player) continue;
        // The swap is made in the file's own record, not in a copy, so the record that MainStep
        // later passes to AddPlayer carries the base part too.
        if (player->wornItems[4] == 16569 || player->wornItems[4] == 16570) player->wornItems[4] = player->baseParts[4];
        SelectPack("Datas\\Avatar.bin");
        CAvatar* avatar = CreateAvatarFromPlayer(*player, true, true, false);
        ResetPack();
        if (avatar && motions)
            if (CMotionResource* idle = motions->GetRandomMotion(player->angelFlag ? 45 : 21, player->gender, nullptr))
                avatar->PlayMotion(idle, 1, 1, 0, 0, -1, -1);
        if (seat == m_recordingSeat && m_screen.arrowMarkers[seat]) m_screen.arrowMarkers[seat]->Show(true);
        CAvatar* companion = nullptr;
        if (player->currentPet) {
            SelectPack("Datas\\PetAvatar.bin");
            companion = CreatePetAvatar(*player->currentPet, true, 0);
            ResetPack();
            if (companion && motions) {
                const CPetInfo& pet = *player->currentPet;
                SelectPack("Datas\\QKMotion.bin");
                if (pet.petByteB != 0) companion->PlayPetMotion(22, static_cast<uint32_t>(pet.petValueA), pet.petByteB, 1, 1, player->gender);
                else if (CMotionResource* m = motions->GetRandomPetMotion(3, static_cast<uint32_t>(pet.petValueA), nullptr))
                    companion->PlayMotion(m, 1, 1, 0, 0, -1, -1);
                ResetPack();
            }
        }
        auto* dancer = new CQKDancer(player->gender, avatar, companion);
        if (g_pSceneMgr) {
            for (CAvatar* node : {avatar, companion})
                if (node && !node->m_pParent) g_pSceneMgr->GetRoot()->AttachChild(node);
        }
        static constexpr uint32_t kTeamColours[4] = {0xFFFFFECF, 0xFFFFA500, 0xFF4FE400, 0xFF53C8FF};
        const std::string name(player->name, strnlen(player->name, sizeof player->name));
        if (Ctl2D::CCtlLabel* tag = m_screen.nameTags[seat]) {
            tag->SetText(name);
            tag->SetColor(kTeamColours[player->team & 3]);
        }
        if (Ctl2D::CCtlStatic* container = m_screen.containers[seat]) container->Show(true);
        dancer->SetName(player->name, strnlen(player->name, 17));
        dancer->life = dancer->lifeMax = 1000;
        dancer->gaugeMax = 400;
        std::string picture;
        uint8_t kind = 0;
        if (TrailOf(static_cast<uint32_t>(player->trailItem), picture, kind)) {
            // Finds the picture's slot again to pick the handle loaded above. TrailOf takes its
            // pictures from this same table, so the search cannot run off the end.
            const auto at = std::find(std::begin(kQkReplayTrails), std::end(kQkReplayTrails), std::string_view(picture));
            dancer->InitHandTrails(trails[static_cast<size_t>(at - std::begin(kQkReplayTrails))], kind);
            m_trailKinds[seat] = kind;
        }
        dancer->FindBones();
        dancer->team = player->team;
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic("Expressions\\empty.an", &m_exprFrames[seat]);
        // The expression board hangs on the avatar, so a dancer without one gets no board, which
        // is why StepExpressions checks the pointer before use.
        if (avatar) {
            CBillboardSet* board = CreateBillboardSet();
            dancer->expressionBillboard = board->CreateBillboard(plat::D3DXVECTOR3(0, 0, 0), plat::D3DXVECTOR2(16, 16));
            if (!m_exprFrames[seat].empty()) board->SetFrame(m_exprFrames[seat].front());
            board->SetPosition(plat::D3DXVECTOR3(15, 60, -20));
            avatar->AttachChild(board);
            dancer->expressionBoard = board;
        }
        // The frames were needed for the blank first picture alone. An empty list tells
        // StepExpressions to skip this seat until ShowExpression fills it.
        m_exprFrames[seat].clear();
        dancer->ShowFloorDisc();
        // The place comes from the recording, not from the layout tables, so the dancers stand
        // where the file put them.
        const plat::D3DXVECTOR3 place(m_file.gameInfo.StartPosition(static_cast<int>(seat), 0), m_file.gameInfo.StartPosition(static_cast<int>(seat), 1),
                                      m_file.gameInfo.StartPosition(static_cast<int>(seat), 2));
        dancer->stageOffset = place;
        dancer->restPos = place - plat::D3DXVECTOR3(15, 0, 10);
        m_dancers[seat] = dancer;
        if (seat == m_recordingSeat) m_ownDancerPtr = dancer;
    }
    // The family contest needs just the facing set here, because the places were already read from
    // the file.
    if (m_subMode == 9) {
        static constexpr int32_t kFacing[2][3] = {{-85, -80, -75}, {-275, -280, -285}};
        for (int side = 0; side < 2; ++side) {
            const std::array<uint8_t, 3> team = TeamSeats(side);
            for (size_t i = 0; i < 3; ++i)
                if (CQKDancer* dancer = SeatDancer(team[i])) dancer->facingYaw = static_cast<float>(kFacing[side][i]);
        }
    }
}

// Runs the replay's frame in a fixed order: due events first, then the recorded inputs, the
// dancers' places and pictures, the camera, the ranks and the scene. Loading and a failed read
// each return before any of this.
void CStateReplay_QK::MainStep() {
    if (WaitLoading() != 0) {
        ShowLoadingPicture(0, 1, 4);
        return;
    }
    if (!m_readFailure.empty()) {
        // The message and the fade are started once. The later frames pass straight to StepLeave,
        // which waits for the fade to end.
        if (!m_failureShown) {
            m_failureShown = true;
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->MessageBox(0, 1, 0, false);
                ui->SetMessageBoxString(m_readFailure.c_str());
                ui->FadeOut(1000);
            }
            m_exitRequested = true;
        }
        StepLeave();
        return;
    }
    if (m_subMode == 5 || m_subMode == 6) UpdateCrazyGauge();
    StepScreen();
    // The first frame after loading builds the dancers and registers each player with the record,
    // together with the place its dancer was given. That is why CreateDancers has to come first.
    if (m_playPhase == 0) {
        CreateDancers();
        for (size_t seat = 0; seat < SEATS; ++seat) {
            m_moves[seat] = QkReplayMove{};
            if (m_file.players[seat] && m_record) {
                m_record->AddPlayer(*m_file.players[seat], static_cast<int>(seat), nullptr);
                if (CQKDancer* dancer = m_dancers[seat])
                    m_record->SetPlayerValues(static_cast<int>(seat), dancer->stageOffset.x, dancer->stageOffset.y, dancer->stageOffset.z);
            }
        }
        // Stamped after the dancers are built, so the time spent making them does not count as
        // replay time and no early event falls due at once.
        m_startStamp = Now();
        m_playPhase = 2;
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
        if (g_pCameraMgr) g_pCameraMgr->PlayCurrentCamera();
    }
    StepPlayback();
    FeedSequences();
    UpdateDancerPlacement();
    StepExpressions();
    // ShowExpression arms this. More than 350 ms later the discs of the listed seats are hidden
    // and shown again, and the flag is cleared so that it happens once.
    if (m_discQueue && Now() - m_discStamp > 350) {
        for (uint8_t seat : m_discSeats)
            if (CQKDancer* dancer = SeatDancer(seat)) {
                dancer->HideFloorDisc();
                dancer->ShowFloorDisc();
            }
        m_discQueue = 0;
    }
    if (m_ownDancerPtr && g_pCameraMgr) g_pCameraMgr->SetFollowPoint(m_ownDancerPtr->stageOffset);
    SortRanks();
    if (m_scene) m_scene->Update();
    for (CQKDancer* dancer : m_dancers)
        if (dancer) {
            dancer->UpdateHandTrails();
            dancer->UpdateEffects();
        }
    // StartReplayPlay sets phase 4 from within StepPlayback earlier in this same frame, so the
    // play reaches 5 and the first motion dispatch without waiting for another frame.
    if (m_playPhase == 4) m_playPhase = 5;
    if (m_playPhase == 5) DispatchMotionStarts();
    StepLeave();
}

// Leaves once an exit was requested and the fade has gone fully dark. The request is cleared
// first, so the state change is asked for a single time.
void CStateReplay_QK::StepLeave() {
    const CVogUIMgr* ui = CVogUIMgr::Instance();
    if (m_exitRequested && ui && ui->IsFading() && ui->IsFadedOut()) {
        m_exitRequested = false;
        CStateMgr* states = CStateMgr::Instance();
        if (!states) return;
        int previous = states->GetPrevStateId();
        // A missing previous state, or the replay itself, would lead nowhere or straight back
        // here, so the hall is taken instead.
        if (previous <= 0 || previous == STATE_ID) previous = HALL_STATE;
        if (CBackgroundMgr* backgrounds = CBackgroundMgr::Instance()) backgrounds->Request(previous);
        states->RequestState(previous);
    }
}

void CStateReplay_QK::StepExpressions() {
    const uint32_t now = Now();
    // At most one picture step per 200 ms for all seats together, and none while the result dialog
    // is open.
    if (now - m_exprTick <= 200 || m_resultDlg) return;
    for (size_t seat = 0; seat < SEATS; ++seat) {
        CQKDancer* dancer = m_dancers[seat];
        std::vector<PicRecord>& frames = m_exprFrames[seat];
        if (!dancer || frames.empty()) continue;
        int32_t& index = m_exprFrame[seat];
        auto* board = static_cast<CBillboardSet*>(dancer->expressionBoard);
        // After 3 seconds an expression ends on its last frame, not in the middle of a pass. The
        // start time is shared by all seats, so a new expression on one seat also prolongs those
        // still running on others.
        if (now - m_exprStart >= 3000 && index + 1 >= static_cast<int32_t>(frames.size())) {
            if (g_pUIPicMgr && board) {
                std::vector<PicRecord> empty;
                g_pUIPicMgr->GetPic("Expressions\\empty.an", &empty);
                if (!empty.empty()) board->SetFrame(empty.front());
            }
            // The emptied list takes the seat out of the stepping until the next expression.
            frames.clear();
            index = 0;
            continue;
        }
        index = index + 1 >= static_cast<int32_t>(frames.size()) ? 0 : index + 1;
        if (board) board->SetFrame(frames[static_cast<size_t>(index)]);
    }
    m_exprTick = now;
}

// Every event that is due is played in this frame, so a slow frame catches up instead of falling
// behind. The music position is given as 0 while there is no mode object.
void CStateReplay_QK::StepPlayback() {
    if (!m_record) return;
    m_record->UpdatePlaybackAt(m_startStamp, m_mode ? m_mode->m_musicPos : 0);
    ReplayEvent e;
    while (m_record->PopEventAny(e)) PlayEvent(e);
}

// Sends each recorded event to its handler by kind. The fields a, b, c, value and x change their
// meaning with the kind, so they must be read case by case.
void CStateReplay_QK::PlayEvent(const ReplayEvent& e) {
    const QkPlayScreen& s = m_screen;
    switch (e.kind) {
        case 1:
            if (CQKDancer* dancer = SeatDancer(e.seat)) {
                // The leaver's nodes are taken out of the scene, but the dancer stays in
                // m_dancers; m_seatLeft is what marks the seat as gone.
                for (CAvatar* node : {dancer->avatar, dancer->companion})
                    if (node && node->m_pParent) node->m_pParent->RemoveChild(node);
                m_record->FinishPlayerEvents(e.seat);
                dancer->HideFloorDisc();
                // The live play dropped the leaver's dancer and window: its later judgements showed nothing.
                m_seatLeft[e.seat] = true;
                if (Ctl2D::CCtlStatic* container = m_screen.containers[e.seat]) container->Show(false);
            }
            return;
        case 2:
            // The move is only noted here with its target and start time. The range test comes
            // first because the seat also indexes m_moves.
            if (e.seat < SEATS && SeatDancer(e.seat))
                m_moves[e.seat] = QkReplayMove{1, e.seat, e.X(), e.Y(), e.Z(), Now()};
            return;
        case 7: EndReplay(); return;
        case 13:
            if (CQKDancer* dancer = SeatDancer(e.seat)) {
                // Two values of b get extra treatment: 5 adds the finished effect and uses fixed
                // arguments, and 4 has its own sound. The sounds are played for the recording
                // player's seat alone.
                if (e.b == 5) {
                    dancer->PlayActionMotion(5, 255, 0, 0);
                    dancer->ShowFinishedEffect();
                    if (e.seat == m_recordingSeat) PlaySound(13);
                } else if (e.b == 4) {
                    dancer->PlayActionMotion(4, e.c, 0, 0);
                    if (e.seat == m_recordingSeat) PlaySound(14);
                } else {
                    dancer->PlayActionMotion(e.b, e.c, 0, 0);
                }
            }
            return;
        case 25:
            if (e.a) {
                s.Show("WinStartMusic", true);
                s.Restart("Start1");
            } else {
                s.Restart("Start2");
            }
            return;
        case 26:
            // A non-zero a brings the logo in and a zero takes it out. The live play records the
            // same pair around its logo, so the zero is also the moment the song starts.
            if (e.a) {
                if (m_subMode != 4) s.Show(LogoWindow(m_subMode), true);
                s.Restart("ScaleLogoIn");
                s.Show("WinLogo", true);
            } else {
                s.Restart("ScaleLogoOut");
                s.Restart("AlphaLogoOut");
                StartReplayPlay();
            }
            return;
        case 28: OnModeEvent(e.a, e.b); return;
        case 29: OnPlayerJudgement(e); return;
        // Kinds 30 and 34 show the same picture, but 30 also feeds the crazy gauge.
        case 30: ShowOwnJudgement(e.value, e.a, e.b, e.c); return;
        case 31:
            if (m_mode) {
                m_mode->SetOwnLevel(e.a);
                m_mode->m_freeStyle = e.b != 0;
                m_mode->m_finishReady = e.c != 0;
                // The event carries this whole number in its float field, so it is cast back.
                m_mode->m_replayValue = static_cast<int32_t>(e.x);
                if (auto* pet = dynamic_cast<CQkModePet*>(m_mode); pet && (m_subMode == 7 || m_subMode == 8)) pet->SetPetTurn(0);
            }
            return;
        case 32:
            if (m_mode) m_mode->SetOwnLevel(e.a);
            if (auto* pet = dynamic_cast<CQkModePet*>(m_mode)) pet->SetPetTurn(e.b != 0);
            return;
        case 33: OnCompanionJudgement(e); return;
        case 34: ShowOwnJudgement2(e.value, e.a, e.b, e.c); return;
        case 36: OnPetGameMotion(e); return;
        // An unknown kind is logged and skipped, and the replay goes on with the next event.
        default: QkReplayOddity("event kind ", e.kind); return;
    }
}

// Number 0 sets the board flag that the live play records, 3 to 5 and 10 have visible effects of
// their own, and the remaining known numbers are handed to the mode object unchanged.
void CStateReplay_QK::OnModeEvent(uint8_t sub, uint8_t b) {
    switch (sub) {
        case 0:
            if (m_mode) m_mode->m_boardShown = b != 0;
            return;
        case 3: ShowFinishAnimation(b); return;
        case 4: ShowFreeStyleAnimation(b); return;
        case 5: OnCrazyEvent(b); return;
        case 1:
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
            if (m_mode) m_mode->SetReplayStage(sub, b);
            return;
        case 10: ResetReplayGauge(); return;
        default: QkReplayOddity("mode event ", sub); return;
    }
}

// Works in three steps: the score is booked by the rules of the sub-mode, then the dancer's motion
// is queued or the default dance played, and last the grade picture is shown for the other seats.
void CStateReplay_QK::OnPlayerJudgement(const ReplayEvent& e) {
    CQKDancer* dancer = JudgedDancer(e.seat);
    const CPlayerInfo* player = e.seat < SEATS ? m_file.players[e.seat].get() : nullptr;
    if (!dancer) {
        QkReplayOddity("judgement of a seat without a dancer ", e.seat);
        return;
    }
    const bool pet = m_subMode == 7 || m_subMode == 8;
    if (pet && player) dancer->HidePetEffect(*player);
    // A player's judgement ends the companion's turn. It is the mirror of the switch in
    // OnCompanionJudgement, and both phases and the time have to change together.
    if (pet && dancer->companionTurn) {
        dancer->playerPhase = 1;
        dancer->companionPhase = 0;
        dancer->phaseTime = Now();
        dancer->companionTurn = 0;
    }
    const int32_t gain = e.value2;
    if (m_subMode <= 1 || pet) {
        AddScoreGain(dancer->score, gain);
        AddScoreGain(dancer->baseScore, gain);
        if (e.seat == m_recordingSeat) RollScoreLabel("myscore", dancer->baseScore, false);
    } else if (m_subMode == 9) {
        AddScoreGain(dancer->score, gain);
        AddScoreGain(dancer->baseScore, gain);
        m_screen.Show("myscore", false);
        const int side = TeamOfSeat(e.seat);
        if (side >= 0) {
            // The gain also goes to the side's total, which is shown on three labels per side; the
            // last argument picks out the label whose number equals the dancer's team.
            int32_t& total = side == 0 ? m_teamScoreA : m_teamScoreB;
            AddScoreGain(total, gain);
            const char* format = side == 0 ? "PKscore1_team%d" : "PKscore2_team%d";
            for (int t = 1; t <= 3; ++t) {
                char key[32];
                std::snprintf(key, sizeof key, format, t);
                RollScoreLabel(key, total, t == dancer->team);
            }
        }
    } else if (e.X() == 255.0f && e.value3 == 255) {
        // Reached in sub-modes other than 0, 1, 7, 8 and 9. There, 255 in both x and value3 marks
        // an expression, with value as the score gain, value2 as the floor effect and a as the
        // picture.
        ShowExpression(e, e.value, e.value2, e.a);
        return;
    }
    // Grades index five-entry tables further on, so anything above 4 stops here.
    if (e.a > 4) {
        QkReplayOddity("grade ", e.a);
        return;
    }
    const float speed = Speed();
    if (e.a != 4) {
        // The three lists run in parallel, one entry per judgement, and must be extended together.
        m_judgeKinds.push_back(e.a);
        m_judgeBars.push_back(static_cast<uint16_t>(e.value3));
        m_judgeSeats.push_back(e.seat);
        QkReplayPendingMotion motion{e.seat, static_cast<int16_t>(e.value), e.value3, e.X(), static_cast<uint8_t>(e.c != 0), 0, 0};
        if (pet) {
            // In the pet modes c carries two facts. A c of 23 sets listFlag with companion 0, a c
            // of 3 gives companion 2, and a c of 10 leaves both at 0.
            motion.listFlag = e.c > 20 ? 1 : 0;
            motion.companion = e.c > 20 ? 0 : e.c < 6 ? 2 : 0;
        }
        m_pending.push_back(motion);
    } else {
        if (pet && player) {
            // Takes off the 20 that marks the listed motions, so c = 23 counts as 3 and c = 3
            // stays 3; both are below 6 and make the pet react to the miss.
            const int32_t count = e.c > 20 ? e.c - 20 : e.c;
            if (count < 6) dancer->PlayPetMotion(*player, speed);
        }
        // In the family contest a miss with c up to 20 sends the whole side into the default
        // dance, not just the dancer who missed.
        if (m_subMode == 9 && e.c <= 20) {
            const int side = TeamOfSeat(e.seat);
            if (side >= 0)
                for (uint8_t member : TeamSeats(side))
                    if (CQKDancer* mate = SeatDancer(member)) mate->PlayDefaultDance(speed);
        }
        dancer->PlayDefaultDance(speed);
    }
    // The recording player's own grade arrives as a separate event, 30 or 34, so showing it here
    // would double it.
    if (e.seat != m_recordingSeat) ShowSeatGrade(e.seat, e.a, e.b);
}

void CStateReplay_QK::ShowSeatGrade(uint8_t seat, uint8_t grade, uint8_t combo) {
    if (seat >= SEATS || grade > 4) return;
    // The grade is kept in m_shown and m_seatJudgement as well as drawn, so both tell what each
    // seat last showed.
    m_shown.push_back({seat, grade, combo});
    m_seatJudgement[seat] = grade;
    // Above 100 the digits stay as they were.
    if (grade == 0 && combo > 100) {
        // Works on a copy: the window is switched on for this picture while the stored digits
        // remain those of the last combo up to 100.
        QkComboDigits keep = m_seatCombo[seat];
        keep.window = true;
        ShowSeatPicture(seat, grade, keep);
        return;
    }
    // Any grade but Perfect clears the digits, and a Perfect with a combo up to 100 replaces them.
    m_seatCombo[seat] = grade == 0 ? ComboDigits(combo) : QkComboDigits{};
    ShowSeatPicture(seat, grade, m_seatCombo[seat]);
}

// Hands the turn to the companion and books its gain twice, in the dancer's total and in the pet's
// own score. Of the two, the recording player's screen is given the pet score here.
void CStateReplay_QK::OnCompanionJudgement(const ReplayEvent& e) {
    CQKDancer* dancer = JudgedDancer(e.seat);
    const CPlayerInfo* player = e.seat < SEATS ? m_file.players[e.seat].get() : nullptr;
    if (!dancer) {
        QkReplayOddity("companion judgement of a seat without a dancer ", e.seat);
        return;
    }
    dancer->companionTurn = 1;
    dancer->companionPhase = 1;
    dancer->playerPhase = 0;
    dancer->phaseTime = Now();
    AddScoreGain(dancer->score, e.value2);
    AddScoreGain(dancer->petScore, e.value2);
    if (e.seat == m_recordingSeat) RollScoreLabel("mypetscore", dancer->petScore, false);
    if (e.a == 0 && player) dancer->ShowPetEffect(*player);
    // A miss plays the pet's motion at once; a better grade queues a motion whose last field is 1,
    // marking it as the companion's.
    if (e.a == 4) {
        if (player) dancer->PlayPetMotion(*player, Speed());
    } else if (e.a < 4) {
        m_pending.push_back({e.seat, static_cast<int16_t>(e.value), e.value3, e.X(), static_cast<uint8_t>(e.c != 0), 0, 1});
    }
    if (e.seat != m_recordingSeat) ShowSeatGrade(e.seat, e.a, e.b);
}

void CStateReplay_QK::OnPetGameMotion(const ReplayEvent& e) {
    CQKDancer* dancer = SeatDancer(e.seat);
    const CPlayerInfo* player = e.seat < SEATS ? m_file.players[e.seat].get() : nullptr;
    if (!dancer) return;
    const CPetInfo* pet = player ? player->currentPet : nullptr;
    // Without a pet, with petByteB at 0 or with no companion avatar there is nothing to perform,
    // so the dancer is flagged as having no companion any more.
    if (!pet || pet->petByteB == 0 || !dancer->companion) {
        dancer->companionOff = 1;
        dancer->companionGone = 1;
        return;
    }
    CMotionLib* motions = CMotionLib::Instance();
    // These checks stand before SelectPack, so no early return leaves the pack selected.
    if (!motions || !g_pResourceMgr) return;
    SelectPack("Datas\\QKMotion.bin");
    const std::string name = motions->GetPetGameMotionName(9, static_cast<uint32_t>(pet->petValueA), pet->petByteB, dancer->male);
    // An empty name means there is no matching motion; the dancer then merely stops dancing while
    // the pet still plays its part.
    CMotionResource* motion = name.empty() ? nullptr : CachedMotion(name);
    dancer->StopDance();
    if (motion && dancer->avatar) dancer->avatar->PlayMotion(motion, 0, 1, 0, 0, -1, -1);
    // The player's motion is looked up under 9 for every pet, but the pet itself plays 19 when its
    // byte is 1 and 9 otherwise.
    dancer->companion->PlayPetMotion(pet->petByteB == 1 ? 19 : 9, static_cast<uint32_t>(pet->petValueA), pet->petByteB, 0, 1, dancer->male);
    dancer->petMotion = 1;
    ResetPack();
}

// Books the gain, shows the floor effect and starts the expression picture. An odd floor effect is
// logged but does not stop the expression, while an odd expression number ends the method before
// any picture is loaded.
void CStateReplay_QK::ShowExpression(const ReplayEvent& e, int32_t value, int32_t value2, uint8_t a) {
    CQKDancer* dancer = SeatDancer(e.seat);
    if (!dancer) return;
    dancer->HideFloorDisc();
    dancer->ShowFloorDisc();
    AddScoreGain(dancer->score, value);
    m_discSeats.clear();
    if (e.seat == m_recordingSeat) RollScoreLabel("myscore", dancer->score, false);
    if (value2 == 1) {
        dancer->ShowFloorEffect(73);
    } else if (value2 == 2) {
        dancer->ShowFloorEffect(75);
        // Effect 75 also arms the disc renewal that MainStep carries out 350 ms later; effect 73
        // does not.
        m_discSeats.push_back(e.seat);
        m_discQueue = 1;
        m_discStamp = Now();
    } else {
        QkReplayOddity("floor effect ", value2);
    }
    if (a < 1 || a > 4) {
        QkReplayOddity("expression ", a);
        return;
    }
    m_exprFrames[e.seat].clear();
    if (g_pUIPicMgr) g_pUIPicMgr->GetPic(kQkReplayExpressions[a], &m_exprFrames[e.seat]);
    // StepExpressions measures the three seconds from this stamp, and the frame index starts over
    // with the new picture list.
    m_exprStart = Now();
    m_exprFrame[e.seat] = 0;
}

// Called when the logo goes out. Outside the pet modes the companions leave in smoke first; then
// the music and the recorded play start together, and phase 4 tells MainStep to go on.
void CStateReplay_QK::StartReplayPlay() {
    if (m_subMode != 7 && m_subMode != 8)
        for (CQKDancer* dancer : m_dancers) {
            if (!dancer) continue;
            if (dancer->companion) {
                dancer->HideSmoke();
                if (dancer->companion->m_pParent) dancer->companion->m_pParent->RemoveChild(dancer->companion);
                dancer->ShowSmoke();
                dancer->companionGone = 1;
            }
            // Set for every dancer, with or without a companion, while companionGone is set just
            // for those who had one.
            dancer->companionOff = 1;
        }
    if (m_mode) m_mode->StartMusic(m_songIdOfFile);
    if (m_record) m_record->StartPlayback();
    m_playPhase = 4;
}

void CStateReplay_QK::EndReplay() { OnReplayExit(); }

// Shows the recording player's grade: the old effects are stopped, the picture and combo are
// shown, the sounds are noted and the sparks are placed over the arrows.
void CStateReplay_QK::ShowOwnGrade(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row) {
    if (grade < 0 || grade > 4) {
        QkReplayOddity("own grade ", grade);
        return;
    }
    m_shown.push_back({m_recordingSeat, static_cast<uint8_t>(grade), combo});
    const QkPlayScreen& s = m_screen;
    const std::string k = kQkReplayGrades[grade];
    for (const char* stem : {"Scale%In", "Scale%Out", "Alpha%Out"}) {
        std::string name = stem;
        // The percent sign is replaced by the grade word, so "Scale%In" becomes "ScalePerfectIn".
        // Stopping first lets a grade that comes twice in a row start from its beginning.
        name.replace(name.find('%'), 1, k);
        s.Stop(name);
    }
    // Perfect has three stars, Great two and Cool one. The first two number theirs, as in
    // "AlphaPerfectStarIn2", and Cool has no number. The loop runs at least once, so Bad and Miss
    // also pass through without a suffix.
    const int stars = grade == 0 ? 3 : grade == 1 ? 2 : grade == 2 ? 1 : 0;
    for (int star = 0; star < std::max(stars, 1); ++star) {
        const std::string suffix = grade <= 1 ? std::to_string(star) : "";
        for (const char* stem : {"AlphaStarIn", "AlphaStarOut", "CircStar", "ScaleStar"}) {
            std::string name = stem;
            name.insert(name.find("Star"), k);
            s.Stop(name + suffix);
        }
    }
    // Past 100 the combo digits are left as they stand, so the Perfect picture is brought up by
    // hand and its sounds go through PlaySound. The other branch only adds them to the list
    // itself.
    if (grade == 0 && combo > 100) {
        s.Show("WinCombo", true);
        for (const char* other : kQkReplayGrades) s.Show(std::string("WinEft") + other, false);
        s.Restart("ScalePerfectIn");
        s.Show("WinEftPerfect", true);
        for (int32_t sound : JudgementSounds(grade, combo)) PlaySound(sound);
    } else {
        ShowJudgementPicture(grade, combo, false);
        for (int32_t sound : JudgementSounds(grade, combo)) m_playedSounds.push_back(sound);
    }
    m_lastBursts = BurstPositions(grade, arrows, row);
    std::vector<std::array<float, 2>> spots;
    for (const auto& [x, y] : m_lastBursts) spots.push_back({x, y});
    PlaySparksAt(spots);
}

// Gives the spark positions for one judgement. Three arrows in row 1 put them at x = -30, 4 and 38
// with y = -214; a miss has one fixed spot whatever the arrows.
std::vector<std::pair<float, float>> CStateReplay_QK::BurstPositions(int32_t grade, uint8_t arrows, uint8_t row) {
    if (grade == 4) return {{-128.0f, -162.0f}};
    std::vector<std::pair<float, float>> bursts;
    // One burst per arrow on its own effect handle; arrows past the handles are not drawn.
    const int count = std::min<int>(arrows, EFFECT_HANDLES);
    for (int i = 0; i < count; ++i)
        bursts.emplace_back(21.0f - 17.0f * arrows + 34.0f * i, -52.0f * row - 162.0f);
    return bursts;
}

void CStateReplay_QK::ShowOwnJudgement(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row) {
    ShowOwnGrade(grade, combo, arrows, row);
    if (grade >= 0 && grade <= 4) AddCrazyBonus(grade);
}

// Same picture as ShowOwnJudgement but without points for the crazy gauge.
void CStateReplay_QK::ShowOwnJudgement2(int32_t grade, uint8_t combo, uint8_t arrows, uint8_t row) {
    ShowOwnGrade(grade, combo, arrows, row);
}

// Hands recorded data to the mode object as the music reaches it, at most one group and one single
// input per frame. Nothing is fed until StartReplayPlay has set the record playing.
void CStateReplay_QK::FeedSequences() {
    if (!m_record || m_record->State() != CReplayRecord::PLAYING || !m_mode) return;
    const uint32_t clock = m_mode->m_musicPos;
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        // A group goes in whole as soon as any one of its records is due, even if others carry a
        // later time.
        const bool due = std::any_of(it->begin(), it->end(), [&](const QkStepRecord& r) { return r.time <= clock; });
        if (!due) continue;
        m_mode->FeedReplaySequences(*it);
        // Erasing makes the iterator invalid, so the loop has to be left right after it. Another
        // due group waits for the next frame.
        m_groups.erase(it);
        ++m_fedGroups;
        break;
    }
    for (auto it = m_singles.begin(); it != m_singles.end(); ++it) {
        if (it->time > clock) continue;
        m_mode->FeedReplayInput(*it);
        m_singles.erase(it);
        ++m_fedSingles;
        break;
    }
}

// --- the crazy gauge --------------------------------------------------------------------------

void CStateReplay_QK::OnReplayEffectStarted(CUIEffect* effect) {
    const std::string* key = m_screen.KeyOf(effect);
    if (!key) return;
    if (*key == "AlphaCrazyMoveMain") {
        m_gauge.blinkStamp = Now();
        // Zero stands for no blink running, so a clock reading of 0 is stored as 1.
        if (m_gauge.blinkStamp == 0) m_gauge.blinkStamp = 1;
        m_gauge.blinkStep = 0;
    } else if (*key == "TransLargeMove") {
        m_screen.Show("gauge_lightning_y1", false);
    }
}

// Adds the points of one grade to the gauge. It does nothing unless the mode object is at level 10
// or 11.
void CStateReplay_QK::AddCrazyBonus(int32_t grade) {
    if (!m_mode || (m_mode->GetOwnLevel() != 10 && m_mode->GetOwnLevel() != 11)) return;
    const QkPlayScreen& s = m_screen;
    s.Show("WinCrazyMoveMain", true);
    s.Stop("AlphaCrazyMoveMain");
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"));
    // The first points of a round set the bar up: a miss starts it at 0, any other grade at 99
    // with the direction set. The target of 100 is replaced further down by the value CrazyGauge
    // gives.
    if (m_gauge.bonus == 0 && gauge) {
        gauge->SetRange(0, 99);
        if (grade == 4) {
            gauge->SetPos(0);
            gauge->SetDirection(0);
            gauge->SetStep(0);
        } else {
            gauge->SetPos(99);
            gauge->SetDirection(1);
        }
        gauge->SetTarget(100);
    }
    m_gauge.bonus += CrazyPointsOf(grade);
    if (grade <= 2) {
        // The lightning is a picture of the layout: its own animation runs again from the start.
        if (auto* lightning = dynamic_cast<Ctl2D::CCtlStatic*>(s.Control("gauge_lightning_b1"))) lightning->RestartAnimation();
        s.Show("gauge_lightning_b1", true);
    }
    // The thresholds are tested one after the other, so each later one overrides the earlier.
    auto digit = [&](int shown) {
        // Shows one of the three digits and hides the others; -1 matches none and hides all three.
        for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), i == shown);
    };
    // With 12500 points the first test sets level 1 and the next raises it to 2; the third, at
    // 19400, is not met.
    if (m_gauge.bonus >= 6000) {
        digit(1);
        m_gauge.level = 1;
    }
    if (m_gauge.bonus >= 12000) {
        digit(2);
        m_gauge.level = 2;
    }
    if (m_gauge.bonus >= 19400) {
        s.Show("gauge_font_level", false);
        digit(-1);
        m_gauge.level = 3;
        // The full-gauge lights do not come on yet: UpdateCrazyGauge waits for the bar to reach 99
        // before it shows them.
        m_gauge.fullPending = 1;
    }
    const QkGaugeView view = CrazyGauge(m_gauge.bonus);
    if (gauge) {
        gauge->SetTarget(view.value);
        gauge->SetStep(3);
    }
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"))) number->RollTo(m_gauge.bonus);
    for (size_t i = 0; i < 5; ++i) s.Show(kQkReplayLetters[i], view.letters[i]);
    m_crazyPoints = m_gauge.bonus;
    m_crazyLevel = m_gauge.level;
}

// Advances the gauge's timed pictures from the flags and stamps that the event handlers leave in
// m_gauge. The blink, the lightning, the full gauge and the start of the crazy part are handled
// separately, so several can act in one frame.
void CStateReplay_QK::UpdateCrazyGauge() {
    const QkPlayScreen& s = m_screen;
    const uint32_t now = Now();
    auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"));
    // Level 3 has no digit of its own, as the names end at 2, so it borrows digit 1 here.
    const std::string levelDigit = "gauge_font_level_" + std::to_string(m_gauge.level >= 3 ? 1 : m_gauge.level);
    // The blink runs through steps 0, 1, 2 and back to 0, after 650, 50 and 50 ms. The last step
    // is tested first in one else-if chain, so each frame makes at most one move.
    if (m_gauge.blinkStep == 2 && now - m_gauge.blinkStamp > 50) {
        if (m_gauge.level >= 3) s.Show("gauge_font_level_2", false);
        s.Show(levelDigit, true);
        for (const char* name : {"gauge_font_crazy", "gauge_font_crazy_3", "gauge_bar_light"}) s.Show(name, false);
        s.Show("gauge_font_level", true);
        if (gauge) gauge->SetPos(0);
        m_gauge.blinkStamp = 0;
        m_gauge.blinkStep = 0;
    } else if (m_gauge.blinkStep == 1 && now - m_gauge.blinkStamp > 50) {
        s.Show("gauge_font_level_2", false);
        s.Show("gauge_font_level_1", false);
        if (m_gauge.level >= 3) {
            for (const char* name : {"gauge_font_crazy", "gauge_font_crazy_3", "gauge_bar_light"}) s.Show(name, true);
            s.Show("gauge_font_level", false);
        }
        // Whole-number division scales the points to the bar: 6000 gives 27 and 19400 gives 88.
        if (gauge) gauge->SetPos(m_gauge.bonus / 220);
        m_gauge.blinkStep = 2;
        m_gauge.blinkStamp = now;
    } else if (m_gauge.blinkStep == 0 && m_gauge.blinkStamp != 0 && now - m_gauge.blinkStamp > 650) {
        for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), false);
        s.Show(levelDigit, true);
        m_gauge.blinkStep = 1;
        m_gauge.blinkStamp = now;
    }
    // Ends the flash that the start below begins, 30 ms after its stamp; as with the blink, 0
    // means that none is running.
    if (m_gauge.lightningStamp != 0 && now - m_gauge.lightningStamp > 30) {
        s.Show("gauge_lightning_y1", false);
        s.Show("gauge_lightning_y0", false);
        if (m_gauge.level >= 3) {
            for (const char* name : {"gauge_lightning_y0", "gauge_font_level_2", "gauge_font_level"}) s.Show(name, true);
        } else {
            s.Show(levelDigit, true);
        }
        for (const char* name : {"gauge_bar_light", "gauge_font_crazy", "gauge_font_crazy_3"}) s.Show(name, false);
        if (gauge) gauge->SetPos(0);
        m_gauge.lightningStamp = 0;
    }
    // Gone once its picture has run its passes (a picture that loops for ever stays).
    if (auto* lightning = dynamic_cast<Ctl2D::CCtlStatic*>(s.Control("gauge_lightning_b1")))
        if (const CEftAnimation* flash = lightning->GetAnimation();
            flash && flash->GetRepeat() != -1 && flash->GetCount() >= flash->GetRepeat())
            lightning->Show(false);
    if (m_gauge.fullPending && gauge && gauge->GetPos() >= 99) {
        for (const char* name : {"gauge_bar_light", "gauge_font_crazy", "gauge_font_crazy_3", "gauge_lightning_y1", "gauge_lightning_y0"})
            s.Show(name, true);
        // Cleared so that the lights are switched on once, not on every frame the bar stands at
        // the top.
        m_gauge.fullPending = 0;
    }
    // OnCrazyEvent sets this flag. The pictures are put in their waiting state on each frame until
    // the small number has finished rolling down to 0, and then the large number takes over.
    if (m_gauge.startPending) {
        for (const char* name : {"gauge_bar_light", "gauge_font_crazy", "gauge_font_crazy_3", "gauge_lightning_y1",
                                 "gauge_font_level_2", "gauge_font_level_0"})
            s.Show(name, false);
        s.Show("gauge_font_level", true);
        s.Show(m_gauge.level >= 3 ? "gauge_font_level_2" : levelDigit, true);
        auto* small = dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"));
        // A missing label counts as finished; otherwise the flag would never be cleared and the
        // large number would not appear.
        if (!small || small->IsRollIdle()) {
            if (m_gauge.level >= 3) {
                for (const char* name : {"gauge_bar_light", "gauge_font_crazy", "gauge_font_crazy_3", "gauge_lightning_y1"}) s.Show(name, true);
                s.Show("gauge_font_level", false);
                for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), false);
            } else {
                s.Show(levelDigit, true);
            }
            s.SetNumber("bonus_large", m_gauge.bonus);
            s.Show("bonus_large", true);
            s.Show("bouns_large_add", true);
            s.Restart("TransLargeMove");
            // Starts the 30 ms flash handled above. The clock value 0 is replaced by 1 because 0
            // means no flash.
            m_gauge.lightningStamp = now == 0 ? 1 : now;
            s.Restart("ScaleSmall1");
            if (gauge) {
                gauge->SetPos(m_gauge.bonus / 220);
                gauge->SetDirection(0);
            }
            m_gauge.startPending = 0;
        }
    }
}

// A b of 4 closes the crazy part and empties the gauge; any other value opens it.
void CStateReplay_QK::OnCrazyEvent(uint8_t b) {
    if (b == 4) {
        ResetReplayGauge();
        return;
    }
    const QkPlayScreen& s = m_screen;
    for (const char* name : {"WinCrazyIn", "crazy", "WinMoveIn", "move"}) s.Show(name, true);
    for (const char* name : {"ScaleCrazyIn", "TransCrazyIn", "AlphaCrazyIn1", "ScaleMoveIn", "TransMoveIn", "AlphaMoveIn1"}) {
        // Each effect is put back to its start before it is run, so a second crazy part plays the
        // same entry again.
        s.Stop(name);
        s.Restart(name);
    }
    s.Show("gauge_bar_light", false);
    if (auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"))) {
        // The bar drains to 0 in steps of 4 while the small number rolls down. The points stay in
        // m_gauge.bonus, because UpdateCrazyGauge still has to show them on the large label.
        gauge->SetDirection(-1);
        gauge->SetTarget(0);
        gauge->SetStep(4);
    }
    m_gauge.startPending = 1;
    if (auto* number = dynamic_cast<Ctl2D::CCtlNumLabel*>(s.Control("bonus_small"))) number->RollTo(0);
    PlaySound(226);
}

// Puts the gauge back to its empty look. Setting the points to 0 also makes the next AddCrazyBonus
// set the bar up afresh, since it tests for exactly that.
void CStateReplay_QK::ResetReplayGauge() {
    const QkPlayScreen& s = m_screen;
    for (const char* name : {"bonus_large", "bouns_large_add", "gauge_bar_light", "WinCrazyMoveMain"}) s.Show(name, false);
    m_gauge.bonus = 0;
    m_crazyPoints = 0;
    if (auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"))) {
        gauge->SetPos(0);
        gauge->SetTarget(0);
        gauge->SetStep(0);
        gauge->SetDirection(0);
    }
    s.SetNumber("bonus_small", 0);
    for (const char* name : kQkReplayLetters) s.Show(name, false);
    // All three digits are hidden first and digit 0 is shown afterwards, so the order of these
    // lines matters.
    for (int i = 0; i < 3; ++i) s.Show("gauge_font_level_" + std::to_string(i), false);
    s.Show("gauge_font_level", true);
    s.Show("gauge_font_level_0", true);
    for (const char* name : {"gauge_font_crazy", "gauge_font_crazy_3", "gauge_lightning_b0", "gauge_lightning_y0",
                             "gauge_lightning_b1", "gauge_lightning_y1"})
        s.Show(name, false);
    // Stops the ten numbered move effects, TransCrazyMove0 to TransCrazyMove9, so none is still
    // running over the emptied gauge.
    for (int i = 0; i < 10; ++i) s.Stop("TransCrazyMove" + std::to_string(i));
}
