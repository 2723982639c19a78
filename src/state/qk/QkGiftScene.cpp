// The gift scene after an arrow-sequence song in a gift event (red envelopes, or chocolates and
// flowers): the server's gift records sorted by giver and receiver, the givers raising their
// gifts, the gifts flying, the own received gifts opening one by one, the others' sums, the
// dancers' reactions and the fade back to the room.
#include <algorithm>
#include <cstring>
#include <string>

#include "2DControl/CtlLabel.h"
#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlStatic.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "dialog/result/StatisticQKDlg.h"
#include "scene/Avatar.h"
#include "scene/DancerMotionPort.h"
#include "scene/QKDancer.h"
#include "sound/SoundPlayer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/Camera.h"
#include "system/CameraMgr.h"
#include "system/InstanceMgr.h"
#include "system/SceneMgr.h"
#include "system/SceneNode.h"
#include "system/UserSettings.h"

using Ctl2D::CCtlBase;
using Ctl2D::CCtlLabel;
using Ctl2D::CCtlNumLabel;
using Ctl2D::CCtlStatic;

namespace {

// Motion group numbers handed to the motion port: one for raising the gift, one for a dancer who
// received something and one for a dancer who did not.
constexpr int kGiftRaiseGroup = 64;
constexpr int kGiftGladGroup = 65;
constexpr int kGiftSadGroup = 63;
// Waits of the scene in milliseconds: from its start to the second transition, from raising to
// flying, and between two openings of the player's own gifts. The last one is used twice, before
// the reactions and again before the fade.
constexpr uint32_t kGiftRaiseWaitMs = 3000;
constexpr uint32_t kGiftFlyWaitMs = 1300;
constexpr uint32_t kGiftStepMs = 1500;
constexpr uint32_t kGiftReactionMs = 5000;
// Rows for the player's own gifts, keyed 0 to 4. The glows GiftGlow0 to GiftGlow4 belong to these
// rows and GiftGlow5 and GiftGlow6 to the other dancers' sums, so a higher value would run into
// those two keys unless the glow loop in MakeGiftPieces is changed as well.
constexpr int kGiftOwnRows = 5;
constexpr uint32_t kGiftBlendAdd = 1;  // source alpha onto the picture below: the glows light it up

// Without a clock this gives 0 for the start stamps and for the current time alike, so every
// difference stays 0 and the timed steps do not move on.
uint32_t GiftNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// Without a clock the interval never counts as passed, so the caller simply stays in its step.
bool GiftInterval(uint32_t* stamp, uint32_t ms) {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    plat::ILocalTime* clock = instances ? instances->GetLocalTime() : nullptr;
    return clock != nullptr && clock->CheckInterval(stamp, ms, 1);
}

void GiftSound(int index) {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(index);
}

// Pieces are stored and looked up under the same key, so the code that makes a piece and the code
// that shows it must agree on both name and dancer number.
std::string GiftKey(const std::string& name, int n) { return QkPlayScreen::SeatKey(name, n); }

// A gift picture or glow comes up with its animation from the start.
void GiftShowAnimated(const QkPlayScreen& s, const std::string& key) {
    s.Show(key, true);
    // The cast gives null for a missing control or one of another kind; then there is no animation
    // to restart.
    if (auto* picture = dynamic_cast<CCtlStatic*>(s.Control(key))) picture->RestartAnimation();
}

// Picks a random motion of the group that fits the dancer's sex. A missing dancer, avatar or
// motion is tolerated, so callers can pass an entry of m_dancers unchecked.
void GiftPlayOnce(CQKDancer* dancer, int group) {
    if (!dancer || !dancer->avatar) return;
    CDancerMotionPort& port = DancerMotions();
    if (CMotionResource* motion = port.RandomMotion(group, dancer->male)) port.Play(dancer->avatar, motion, 0, 1, 0, 0, -1, -1);
}

}  // namespace

// Two item numbers exist for each size, for example 100965 and 100971 are both small. Any other
// item is GIFT_NONE, and the scene then shows no picture for it.
int CStateGamePlay_QK::GiftClass(uint32_t item) {
    if (item == 100965 || item == 100971) return GIFT_SMALL;
    if (item == 100966 || item == 100972) return GIFT_BIG;
    return GIFT_NONE;
}

// Reduces the setting to 0, 1 or 2: a value such as 3, or missing settings, counts as no gift
// event. Callers can therefore treat everything that is not 0 or 1 as the second theme.
int32_t CStateGamePlay_QK::GiftTheme() {
    const CUserSettings* settings = CUserSettings::Instance();
    const int32_t theme = settings ? settings->m_nEventTheme : 0;
    return theme == 1 || theme == 2 ? theme : 0;
}

// The pieces each dancer's place gets for the gift scene; none without a gift event.
void CStateGamePlay_QK::MakeGiftPieces() {
    const int32_t theme = GiftTheme();
    if (theme == 0) return;
    CVogUIMgr* ui = CVogUIMgr::Instance();
    const bool red = theme == 1;
    const std::string folder = "GamePlay_QK\\Hongbao\\";
    // Makes a hidden piece and files it under its key. A piece whose Create failed and left it
    // without a parent is attached by hand, so it still belongs to the window tree.
    auto make = [&](auto* piece, const std::string& key, const char* picture, plat::RECT box, CCtlBase* parent) {
        const std::string path = folder + picture;
        if (!piece->Create(path.c_str(), &box, parent, -1) && !piece->GetParent()) parent->AddChild(piece);
        piece->Show(false);
        m_screen.controls[key] = piece;
        return piece;
    };
    // Number pieces go through a different Create, whose result is not looked at; the parent alone
    // decides whether the piece still has to be attached.
    auto number = [&](const std::string& key, const char* digits, plat::RECT box, uint16_t places, CCtlBase* parent) {
        auto* piece = new CCtlNumLabel();
        const std::string set = folder + digits;
        piece->Create(&box, 3, set.c_str(), places, parent);
        if (!piece->GetParent()) parent->AddChild(piece);
        piece->Show(false);
        m_screen.controls[key] = piece;
    };
    // The number n in these keys is the dancer index that StepGiftScene later uses, not the seat
    // in the room.
    for (int n = 0; n < SEATS; ++n) {
        auto* container = new CCtlStatic();
        const std::string empty = folder + "empty.an";
        const plat::RECT box{-50, 100, 50, 200};
        if (!container->Create(empty.c_str(), &box, ui->GetSlotWindow(n), -1) && !container->GetParent())
            ui->GetSlotWindow(n)->AddChild(container);
        container->Show(true);
        m_screen.giftContainers[static_cast<size_t>(n)] = container;
        // Glows 0 to 4 run down beside the player's own rows, and 5 and 6 sit higher up for the
        // two rows of sums. Glow 6, for instance, spans -135 to -35 vertically.
        for (int g = 0; g < 7; ++g) {
            const plat::RECT glow = g < 5 ? plat::RECT{-70, 90 + 50 * g, 30, 190 + 50 * g}
                                          : plat::RECT{-65, -185 + 50 * (g - 5), 35, -85 + 50 * (g - 5)};
            CCtlLabel* piece = make(new CCtlLabel(), GiftKey("GiftGlow" + std::to_string(g), n), "hongbaoeft.an", glow, container);
            piece->m_bStretch = 1;
            piece->SetBlend(CCtlBase::kBlendSrcAlpha, kGiftBlendAdd);
        }
        make(new CCtlLabel(), GiftKey("GiftUpGlow", n), "hongbaoupeft.an", plat::RECT{-115, -256, 131, 0}, container)
            ->SetBlend(CCtlBase::kBlendSrcAlpha, kGiftBlendAdd);
        // Both sizes get a piece in both rows, because ShowOthersGifts puts small gifts in row 1
        // and big ones in row 0 or 1, depending on what was received.
        for (int r = 0; r < 2; ++r) {
            const plat::RECT gift = red ? plat::RECT{-40, -140 + 50 * r, 110, 110 + 50 * r} : plat::RECT{-70, -145 + 50 * r, 80, 100 + 50 * r};
            const std::string k = std::to_string(r);
            make(new CCtlLabel(), GiftKey("GiftOtherBig" + k, n), red ? "otherdahongbao.an" : "otherqiaokeli.an", gift, container);
            make(new CCtlLabel(), GiftKey("GiftOtherSmall" + k, n), red ? "otherxiaohongbao.an" : "otherxianhua.an", gift, container);
            number(GiftKey("GiftOtherBigNum" + k, n), red ? "otherdahongbaonum.an" : "qiaokelinum.an",
                   plat::RECT{20, -128 + 50 * r, 170, 130 + 50 * r}, 1, container);
            number(GiftKey("GiftOtherSmallNum" + k, n), red ? "otherxiaohongbaonum.an" : "xianhuanum.an",
                   plat::RECT{red ? 10 : 20, -128 + 50 * r, 170, 130 + 50 * r}, 1, container);
        }
        // One row for each gift opened: giver's name, count and opening picture, each row 51 lower
        // than the one before. The name in row 2 spans 232 to 267. The pieces for big and small
        // lie on the same spot, since a row shows just one of them.
        for (int m = 0; m < kGiftOwnRows; ++m) {
            const std::string k = std::to_string(m);
            auto* giver = make(new CCtlLabel(), GiftKey("GiftGiver" + k, n), "empty.an", plat::RECT{-15, 130 + 51 * m, 85, 165 + 51 * m}, container);
            giver->SetBold();
            giver->SetColor(0xffe6ff3f);
            const plat::RECT count{52, 153 + 51 * m, 135, 195 + 51 * m};
            number(GiftKey("GiftOwnBigNum" + k, n), red ? "mydahongbaonum.an" : "qiaokelinum.an", count, 2, container);
            number(GiftKey("GiftOwnSmallNum" + k, n), red ? "myxiaohongbaonum.an" : "xianhuanum.an", count, 2, container);
            const plat::RECT open = red ? plat::RECT{-60, 110 + 51 * m, 100, 330 + 51 * m} : plat::RECT{-85, 115 + 51 * m, 120, 320 + 51 * m};
            make(new CCtlLabel(), GiftKey("GiftOwnBigOpen" + k, n), red ? "dahongbaoopen.an" : "myqiaokeli.an", open, container);
            make(new CCtlLabel(), GiftKey("GiftOwnSmallOpen" + k, n), red ? "xiaohongbaoopen.an" : "myxianhua.an", open, container);
        }
        // The layout for this dancer is loaded before its effects and controls are asked for by
        // name. Those names carry the dancer number: for n = 1 they are XiaohongbaoStart11 and
        // WinWuya1, while the stored key is built from the bare name and n.
        ui->CreateWindowFromXml(container, GiftLayout(theme, n).c_str());
        const std::string d = std::to_string(n);
        NeedEffect("XiaohongbaoStart" + d + "1", true, GiftKey("XiaohongbaoStart", n));
        NeedEffect("DahongbaoStart" + d + "1", true, GiftKey("DahongbaoStart", n));
        for (const char* name : {"WinDaHongbaoup", "WinXiaoHongbaoup", "dahongbaonum", "xiaohongbaonum", "WinWuya"})
            NeedControl(name + d, GiftKey(name, n))->Show(false);
        NeedEffect("WuyaStart" + d, true, GiftKey("WuyaStart", n));
    }
    NeedEffect(red ? "TransHongbao1" : "TransLover1", false, "GiftTrans1");
    NeedEffect(red ? "TransHongbao2" : "TransLover2", true, "GiftTrans2");
}

// Theme 2 has its own layout set and every other value gets the red envelope one; the caller has
// already left for theme 0. Dancer 1 in theme 2 gets WinLover1.xml.
std::string CStateGamePlay_QK::GiftLayout(int32_t theme, int n) {
    return std::string(theme == 2 ? "GamePlay_QK\\HongBao\\WinLover" : "GamePlay_QK\\HongBao\\WinHonbbao") + std::to_string(n) + ".xml";
}

// Spreads the pending records over two lists per seat by comparing names, then writes the record
// and starts the scene. One record goes into both the giver's and the receiver's list, and a name
// that matches no seated player is filed nowhere.
void CStateGamePlay_QK::SortGifts() {
    const CRoomInfo* room = CRoomInfo::Instance();
    for (const QkGiftRecord& gift : m_pendingGifts)
        for (int seat = 0; seat < SEATS && room; ++seat) {
            const CPlayerInfo* player = room->seatPlayers[seat];
            if (!player) continue;
            // The name field may fill its whole array without a closing zero, so the length is
            // bounded by the array size.
            const std::string name(player->name, strnlen(player->name, sizeof player->name));
            if (name == gift.giver) m_giftsBySender[static_cast<size_t>(seat)].push_back(gift);
            if (name == gift.receiver) m_giftsByReceiver[static_cast<size_t>(seat)].push_back(gift);
        }
    // The longest list of sent gifts. StepGiftScene replaces it with the longest list of received
    // gifts before it counts the openings.
    for (const auto& sent : m_giftsBySender) m_maxGiftCount = std::max(m_maxGiftCount, static_cast<int32_t>(sent.size()));
    // Emptied once sorted, so that another call does not file the same records twice.
    m_pendingGifts.clear();
    WriteRecord();
    StartGiftScene();
    m_resultDlg.reset();
}

void CStateGamePlay_QK::StartGiftScene() {
    // The camera is made once and kept by this state. The manager is handed a plain pointer, so
    // the object has to live until Reset in StepGiftScene takes the manager off it.
    if (!m_giftCamera) m_giftCamera = std::make_unique<CCamera>();
    m_giftCamera->InitLookAt(plat::D3DXVECTOR3(2, 120, -257), plat::D3DXVECTOR3(15, -22, 187));
    if (g_pCameraMgr) g_pCameraMgr->ChangeCamera(m_giftCamera.get());
    m_giftScene = 1;
    const CRoomInfo* room = CRoomInfo::Instance();
    for (int seat = 0; seat < SEATS; ++seat) {
        const size_t s = static_cast<size_t>(seat);
        // Hidden for every seat first, since the loop leaves early for an empty seat and its
        // pieces must not stay visible.
        if (m_screen.containers[s]) m_screen.containers[s]->Show(false);
        if (m_screen.arrowMarkers[s]) m_screen.arrowMarkers[s]->Show(false);
        const uint8_t d = GetDancerIndex(seat);
        CQKDancer* dancer = d == NONE ? nullptr : m_dancers[d];
        const CPlayerInfo* player = room ? room->seatPlayers[seat] : nullptr;
        if (!dancer || !player) continue;
        if (m_screen.nameTags[s]) {
            m_screen.nameTags[s]->SetText(std::string(player->name, strnlen(player->name, sizeof player->name)));
            m_screen.nameTags[s]->Show(true);
        }
        if (m_screen.arrowMarkers[s]) m_screen.arrowMarkers[s]->Show(room->ownSeat == seat);
        // Containers, markers and name tags are indexed by seat, whereas m_dancers and the stage
        // place use the dancer index d.
        if (m_screen.containers[s]) m_screen.containers[s]->Show(true);
        // Everybody lines up in one row facing the gift camera, the companions off the stage.
        for (CAvatar* node : {dancer->avatar, dancer->companion})
            if (node && node->m_pParent) node->m_pParent->RemoveChild(node);
        // The avatar has just been taken from its old parent and now goes under the scene root.
        // The companion is taken out too but not attached again.
        CDancerMotionPort& port = DancerMotions();
        if (dancer->avatar) {
            port.Play(dancer->avatar, port.RandomMotion(player->angelFlag ? 45 : 21, dancer->male), 1, 1, 0, 0, -1, -1);
            if (g_pSceneMgr) g_pSceneMgr->GetRoot()->AttachChild(dancer->avatar);
        }
        dancer->stageOffset = StagePlace(m_dancerCount, d);
        dancer->SetFacing(2);
        dancer->Update();
    }
    // The second transition is not started here; StepGiftScene does that after its wait. The
    // counters and flags below must be back at 0, or step 0 would skip the wait or the transition.
    m_screen.Restart("GiftTrans1");
    m_giftSceneStartTime = GiftNow();
    m_quitStep = 0;
    m_giftStep = 0;
    m_giftTrans2Started = 0;
    m_giftTrans2Done = 0;
}

// Meant to be called again and again; each call does at most one step and returns. m_quitStep
// holds the place: 0 raise, 1 fly, 2 open, 3 react, 4 start the fade, 5 wait for it and ask for
// the next state, -1 finished. Each finished step stamps the time from which the next one waits.
void CStateGamePlay_QK::StepGiftScene() {
    const uint32_t now = GiftNow();
    const QkPlayScreen& s = m_screen;
    // A dancer without a seat falls back to the list of seat 0 just to have something to refer to.
    // Callers must therefore also test the seat, as both loops below do, or that dancer would
    // raise another player's gifts.
    auto sent = [&](int d) -> const std::vector<QkGiftRecord>& {
        const uint8_t seat = GetSeatOfDancer(static_cast<uint8_t>(d));
        return m_giftsBySender[seat < SEATS ? seat : 0];
    };
    // Gives null for a dancer without a seat, so the result must be tested before use.
    auto received = [&](int d) -> const std::vector<QkGiftRecord>* {
        const uint8_t seat = GetSeatOfDancer(static_cast<uint8_t>(d));
        return seat < SEATS ? &m_giftsByReceiver[seat] : nullptr;
    };
    const int dancers = static_cast<int>(std::min<uint32_t>(m_dancerCount, SEATS));
    switch (m_quitStep) {
        case 0: {
            if (now - m_giftSceneStartTime > kGiftRaiseWaitMs && !m_giftTrans2Started) {
                s.Restart("GiftTrans2");
                m_giftTrans2Started = 1;
                // Without the transition (no gift event) there is nothing to wait for.
                if (!s.Effect("GiftTrans2")) m_giftTrans2Done = 1;
                // The gifts are not raised in the call that starts the transition; a later call
                // does it once m_giftTrans2Done is set.
                break;
            }
            if (!m_giftTrans2Done) break;
            for (int d = 0; d < dancers; ++d) {
                if (static_cast<int32_t>(sent(d).size()) <= m_giftStep || GetSeatOfDancer(static_cast<uint8_t>(d)) >= SEATS) continue;
                // The motion comes before the class test, so a giver of an unknown item still
                // raises the arms but gets no picture, sound or number.
                GiftPlayOnce(m_dancers[d], kGiftRaiseGroup);
                // m_giftStep is 0 here, so the first gift sent picks the picture.
                const int cls = GiftClass(sent(d)[static_cast<size_t>(m_giftStep)].item);
                if (cls == GIFT_NONE) continue;
                const bool small = cls == GIFT_SMALL;
                s.Show(GiftKey(small ? "WinXiaoHongbaoup" : "WinDaHongbaoup", d), true);
                GiftSound(258);
                // The number is the length of the whole list of sent records: three records show a
                // 3.
                s.SetNumber(GiftKey(small ? "xiaohongbaonum" : "dahongbaonum", d), static_cast<int32_t>(sent(d).size()));
                s.Show(GiftKey(small ? "xiaohongbaonum" : "dahongbaonum", d), true);
            }
            m_quitStep = 1;
            m_giftStep = 0;
            m_quitStartTime = m_giftStepTime = now;
            break;
        }
        case 1:
            if (now - m_quitStartTime <= kGiftFlyWaitMs) break;
            for (int d = 0; d < dancers; ++d) {
                if (static_cast<int32_t>(sent(d).size()) <= m_giftStep || GetSeatOfDancer(static_cast<uint8_t>(d)) >= SEATS) continue;
                const int cls = GiftClass(sent(d)[static_cast<size_t>(m_giftStep)].item);
                if (cls == GIFT_NONE) continue;
                GiftShowAnimated(s, GiftKey("GiftUpGlow", d));
                GiftSound(262);
                s.Restart(GiftKey(cls == GIFT_SMALL ? "XiaohongbaoStart" : "DahongbaoStart", d));
            }
            // From here on the steps count openings, so the limit becomes the longest received
            // list among all seats.
            m_maxGiftCount = 0;
            for (const auto& list : m_giftsByReceiver) m_maxGiftCount = std::max(m_maxGiftCount, static_cast<int32_t>(list.size()));
            m_quitStep = 2;
            m_giftStep = 0;
            m_quitStartTime = m_giftStepTime = now;
            break;
        case 2: {
            if (!GiftInterval(&m_giftStepTime, kGiftStepMs)) break;
            // A spectator has no own dancer. With -1 no row is opened, and ShowOthersGifts leaves
            // nobody out.
            const int own = m_isSpectator ? -1 : static_cast<int>(m_ownDancer);
            if (own >= 0 && own < dancers) {
                const std::vector<QkGiftRecord>* mine = received(own);
                // The player's own list may be shorter than the longest one, and there are only
                // kGiftOwnRows rows. Further steps then open nothing while the count goes on. With
                // two own gifts and a longest list of three, steps 0 and 1 fill rows 0 and 1 and
                // step 2 just passes.
                if (mine && static_cast<int32_t>(mine->size()) > m_giftStep && m_giftStep < kGiftOwnRows) {
                    const QkGiftRecord& gift = (*mine)[static_cast<size_t>(m_giftStep)];
                    const int cls = GiftClass(gift.item);
                    const std::string m = std::to_string(m_giftStep);
                    if (cls != GIFT_NONE) {
                        GiftShowAnimated(s, GiftKey((cls == GIFT_SMALL ? "GiftOwnSmallOpen" : "GiftOwnBigOpen") + m, own));
                        GiftShowAnimated(s, GiftKey("GiftGlow" + m, own));
                        GiftSound(260);
                        s.SetText(GiftKey("GiftGiver" + m, own), gift.giver);
                        s.Show(GiftKey("GiftGiver" + m, own), true);
                        // Only the red envelopes show a number beside the opened gift; in the
                        // other theme the picture stands alone.
                        if (GiftTheme() == 1) {
                            const std::string count = (cls == GIFT_SMALL ? "GiftOwnSmallNum" : "GiftOwnBigNum") + m;
                            s.SetNumber(GiftKey(count, own), gift.count);
                            s.Show(GiftKey(count, own), true);
                        }
                    }
                } else if (mine && mine->empty()) {
                    // The test for an empty list matters, because a list that has merely run out
                    // also gets past the first condition and must not bring up the crow.
                    s.Show(GiftKey("WinWuya", own), true);
                    s.Restart(GiftKey("WuyaStart", own));
                    GiftSound(263);
                }
            }
            ++m_giftStep;
            // Runs after the increment, so with a longest list of three the sums appear in the
            // same call as the third opening, and the scene moves on to the reactions.
            if (m_giftStep == m_maxGiftCount) ShowOthersGifts(own, dancers);
            if (m_giftStep >= m_maxGiftCount) {
                m_quitStep = 3;
                m_quitStartTime = now;
            }
            break;
        }
        case 3:
            if (now - m_quitStartTime <= kGiftReactionMs) break;
            for (int d = 0; d < dancers; ++d) {
                const std::vector<QkGiftRecord>* got = received(d);
                // A dancer without a seat has no list and reacts like one who received nothing.
                GiftPlayOnce(m_dancers[d], got && !got->empty() ? kGiftGladGroup : kGiftSadGroup);
            }
            m_quitStep = 4;
            m_quitStartTime = now;
            break;
        case 4:
            if (now - m_quitStartTime <= kGiftReactionMs) break;
            // The gift camera is given up before the fade begins, and both screens are switched
            // off so that they take no part while the room is being prepared.
            if (g_pCameraMgr) g_pCameraMgr->Reset();
            if (CVogUIMgr* ui = CVogUIMgr::Instance()) {
                ui->FadeOut(1000);
                ui->EnableMainScreen(false);
                ui->EnableDialogScreen(false);
            }
            m_quitStep = 5;
            m_nextState = ROOM_STATE;
            break;
        case 5: {
            const CVogUIMgr* ui = CVogUIMgr::Instance();
            if (ui && ui->IsFading() && ui->IsFadedOut()) {
                // The next state is asked for only once the picture is fully faded out. Setting
                // the step to -1 sends later calls to the default branch, so the request is made
                // once.
                RequestNext(m_nextState);
                m_quitStep = -1;
            }
            break;
        }
        default: break;
    }
}

// The sums of every other dancer's received gifts; the crow for one who got none.
void CStateGamePlay_QK::ShowOthersGifts(int own, int dancers) {
    const QkPlayScreen& s = m_screen;
    for (int d = 0; d < dancers; ++d) {
        if (d == own) continue;
        const uint8_t seat = GetSeatOfDancer(static_cast<uint8_t>(d));
        if (seat >= SEATS) continue;
        // These count records by class, so two small records and one big one give small = 2 and
        // big = 1. Items of no known class are left out.
        int big = 0, small = 0;
        for (const QkGiftRecord& gift : m_giftsByReceiver[seat]) {
            const int cls = GiftClass(gift.item);
            big += cls == GIFT_BIG ? 1 : 0;
            small += cls == GIFT_SMALL ? 1 : 0;
        }
        // Row 0 goes with GiftGlow5 and row 1 with GiftGlow6, matching the places set in
        // MakeGiftPieces.
        auto show = [&](const char* picture, const char* count, int row, int value) {
            const std::string r = std::to_string(row);
            GiftShowAnimated(s, GiftKey(picture + r, d));
            GiftShowAnimated(s, GiftKey("GiftGlow" + std::to_string(5 + row), d));
            s.SetNumber(GiftKey(count + r, d), value);
            s.Show(GiftKey(count + r, d), true);
        };
        // With both sizes, big takes the upper row and small the lower. A single size uses the
        // lower row, so the upper one stays empty.
        if (big > 0 && small > 0) {
            show("GiftOtherBig", "GiftOtherBigNum", 0, big);
            show("GiftOtherSmall", "GiftOtherSmallNum", 1, small);
        } else if (big > 0) {
            show("GiftOtherBig", "GiftOtherBigNum", 1, big);
        } else if (small > 0) {
            show("GiftOtherSmall", "GiftOtherSmallNum", 1, small);
        } else {
            // Also reached when the list holds nothing but items of no known class, since both
            // sums are then 0.
            s.Show(GiftKey("WinWuya", d), true);
            s.Restart(GiftKey("WuyaStart", d));
        }
    }
}
