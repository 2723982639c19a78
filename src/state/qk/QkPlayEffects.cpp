// The chains of the arrow-sequence play screen: each timed effect that ends starts the next of
// its picture (the judgement stars, the banners, the crazy-move gauge), the free-style banner,
// the relayed judgement pictures of the other seats, and the screen's timed pieces of the frame
// step (time label, start banner).
#include <cstdio>
#include <string>

#include "2DControl/CtlNumLabel.h"
#include "2DControl/CtlProgressBar.h"
#include "2DControl/UIEffect.h"
#include "2DControl/XMLInterfacePharse.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "modes/QkMode.h"
#include "sound/SoundPlayer.h"
#include "state/qk/StateGamePlayQK.h"
#include "system/InstanceMgr.h"

namespace {

// Runs the play screen's timed pictures as chains linked by effect names. OnControlEvent gets an
// effect, finds its key in m_screen and passes it to the chain helpers, which restart, show or
// hide the next pieces. The helpers store no progress: the key that reported is the position in
// the chain, so a renamed effect breaks its chain at that link. ShowSeatPicture and
// OnFreeStyleStart start chains from outside, ResetCrazyGauge clears one, and StepScreen polls the
// clock for the time label and the start banner. OnSongEnded only arms the end sequence.
const char* const kQkChainKinds[5] = {"Perfect", "Great", "Cool", "Bad", "Miss"};
// Runs parallel to kQkChainKinds. A 0 does not mean a picture without a star: those kinds have one
// star window that neither spins nor scales.
constexpr int kQkChainStars[5] = {3, 2, 1, 0, 0};

// Kinds 0 and 1 number their stars, the others use the bare name: kind 0 with star 2 gives
// "AlphaPerfectStarIn2", kind 2 gives "AlphaCoolStarIn".
std::string QkChainStar(int kind, int star) { return kind <= 1 ? std::to_string(star) : ""; }

uint32_t QkChainLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances && instances->GetLocalTime() ? instances->GetLocalTime()->GetTime() : 0;
}

// A banner's run: the entrance and ten moves each start the next, the last move the exit.
bool QkChainBanner(const QkPlayScreen& s, const std::string& key, const std::string& stem) {
    const std::string in = "Scale" + stem + "In";
    // The index -1 stands for the entrance: "ScaleFinishIn" starts "TransFinish0", and the last
    // pass takes "TransFinish8" on to "TransFinish9".
    for (int i = -1; i < 9; ++i) {
        const std::string current = i < 0 ? in : "Trans" + stem + std::to_string(i);
        if (key != current) continue;
        s.Restart("Trans" + stem + std::to_string(i + 1));
        return true;
    }
    if (key == "Trans" + stem + "9") {
        // The three ways out run side by side, and the window is hidden when the Alpha one ends.
        // The ends of the other two match nothing here.
        for (const char* tail : {"Trans", "Scale", "Alpha"}) s.Restart(std::string(tail) + stem + "Out");
        return true;
    }
    if (key == "Alpha" + stem + "Out") {
        s.Show("WinEft" + stem, false);
        return true;
    }
    return false;
}

// The own judgement pictures: the picture scales in, its stars spin and fade in and out, then
// the picture fades and scales out.
bool QkChainOwn(const QkPlayScreen& s, const std::string& key) {
    for (int kind = 0; kind < 5; ++kind) {
        const std::string k = kQkChainKinds[kind];
        const int stars = kQkChainStars[kind];
        // Only the first star's key moves the chain on. Stars 1 and 2 run beside it, and reacting
        // to their ends as well would restart the next link several times.
        const std::string first = QkChainStar(kind, 0);
        if (key == "Scale" + k + "In") {
            if (stars == 0) {
                s.Restart("Alpha" + k + "StarIn");
                s.Show("WinEft" + k + "Star", true);
            }
            for (int star = 0; star < stars; ++star) {
                const std::string n = QkChainStar(kind, star);
                s.StartRotation("Circ" + k + "Star" + n);
                s.Restart("Scale" + k + "Star" + n);
                s.Show(k + "Star" + n, true);
                s.Restart("Alpha" + k + "StarIn" + n);
                s.Show("WinEft" + k + "Star" + n, true);
            }
            return true;
        }
        if (key == "Alpha" + k + "StarIn" + first) {
            // A count of 0 still makes one pass, with the empty suffix, so the single star of Bad
            // and Miss fades out as well.
            for (int star = 0; star < (stars == 0 ? 1 : stars); ++star) s.Restart("Alpha" + k + "StarOut" + QkChainStar(kind, star));
            return true;
        }
        if (key == "Alpha" + k + "StarOut" + first) {
            for (int star = 0; star < (stars == 0 ? 1 : stars); ++star) {
                const std::string n = QkChainStar(kind, star);
                s.Show("WinEft" + k + "Star" + n, false);
                if (stars > 0) s.Show(k + "Star" + n, false);
            }
            // Both ways out start together; the end of the Scale one hides the picture.
            s.Restart("Alpha" + k + "Out");
            s.Restart("Scale" + k + "Out");
            return true;
        }
        if (key == "Scale" + k + "Out") {
            s.Show("WinEft" + k, false);
            return true;
        }
    }
    return false;
}

// A player window's judgement picture: one star window each.
void QkChainSeat(const QkPlayScreen& s, const std::string& name, int seat) {
    for (const char* kind : kQkChainKinds) {
        const std::string k = kind;
        // The name arrives with its seat part cut off by OnControlEvent, so the seat has to be put
        // back into every key used here.
        auto key = [&](const std::string& stem) { return QkPlayScreen::SeatKey(stem, seat); };
        if (name == "Scale" + k + "In") {
            s.Restart(key("Alpha" + k + "StarIn"));
            s.Show(key("WinEft" + k + "Star"), true);
        } else if (name == "Alpha" + k + "StarIn") {
            s.Restart(key("Alpha" + k + "StarOut"));
        } else if (name == "Alpha" + k + "StarOut") {
            s.Show(key("WinEft" + k + "Star"), false);
            s.Restart(key("Alpha" + k + "Out"));
            s.Restart(key("Scale" + k + "Out"));
        } else if (name == "Scale" + k + "Out") {
            s.Show(key("WinEft" + k), false);
        }
    }
}

}  // namespace

// Tries the keys from the special to the general and stops at the first match. An effect the
// screen does not know is ignored.
void CStateGamePlay_QK::OnControlEvent(CUIEffect* effect) {
    const std::string* found = m_screen.KeyOf(effect);
    if (!found) return;
    const std::string key = *found;  // the handlers below may restart this very effect
    const QkPlayScreen& s = m_screen;
    if (key == "GiftTrans2") {
        // Takes over the started value instead of a plain 1, so the two members match once the
        // effect has ended.
        m_giftTrans2Done = m_giftTrans2Started;
        return;
    }
    // This has to stand before the general '@' split below, which would take the key for a
    // judgement picture. Cutting nine characters keeps the '@': "WuyaStart@3" hides "WinWuya@3".
    if (key.rfind("WuyaStart@", 0) == 0) {
        // The crow of a dancer without gifts goes when its flight ends.
        if (m_giftScene) s.Show("WinWuya" + key.substr(9), false);
        return;
    }
    // Nothing follows these two flights; they are caught here only to keep them out of the seat
    // branch.
    if (key.rfind("XiaohongbaoStart@", 0) == 0 || key.rfind("DahongbaoStart@", 0) == 0) return;
    // "ScaleGreatIn@2" becomes the name "ScaleGreatIn" and seat 2. A number has to follow the '@',
    // because std::stoi throws when it finds none.
    if (const size_t at = key.find('@'); at != std::string::npos) {
        QkChainSeat(s, key.substr(0, at), std::stoi(key.substr(at + 1)));
        return;
    }
    if (key == "ScaleLogoOut") {
        s.Show("WinLogo", false);
        return;
    }
    // Each helper returns true when the key was its own, so the first match ends the handling. The
    // two banners share one helper and differ only in their stem.
    if (QkChainOwn(s, key) || QkChainBanner(s, key, "FreeStyle") || QkChainBanner(s, key, "Finish")) return;
    for (int i = 0; i < 9; ++i)
        if (key == "TransCrazyMove" + std::to_string(i)) {
            s.Restart("TransCrazyMove" + std::to_string(i + 1));
            return;
        }
    // The end of the move-in swaps the first pair of pictures for the second and starts the ten
    // moves, 0 to 9; the end of move 9 hides the second pair.
    if (key == "TransMoveIn") {
        for (const char* name : {"crazy", "move"}) s.Show(name, false);
        for (const char* name : {"crazy1", "move1"}) s.Show(name, true);
        s.Restart("TransCrazyMove0");
        return;
    }
    if (key == "TransCrazyMove9") {
        for (const char* name : {"crazy1", "move1"}) s.Show(name, false);
        return;
    }
    static const char* const kSmallChain[] = {"ScaleSmall1", "ScaleSmall2", "TransSmall1", "ScaleSmall3", "ScaleSmall4",
                                              "TransSmall2", "ScaleSmall5", "ScaleSmall6", "AlphaCrazyMoveMain"};
    // Nine names make eight links, so the bound stops one short. The last name has no successor
    // and resets the gauge below instead.
    for (size_t i = 0; i + 1 < std::size(kSmallChain); ++i)
        if (key == kSmallChain[i]) {
            s.Restart(kSmallChain[i + 1]);
            return;
        }
    if (key == "AlphaCrazyMoveMain") ResetCrazyGauge();
}

// Returns the gauge to its empty state, both the pictures and the counters behind them. The small
// chain is stopped as well, since a link left running would start the next one through
// OnControlEvent when it ends.
void CStateGamePlay_QK::ResetCrazyGauge() {
    const QkPlayScreen& s = m_screen;
    for (const char* name : {"ScaleSmall3", "ScaleSmall4", "TransSmall2", "ScaleSmall5", "ScaleSmall6", "TransLargeMove",
                             "ScaleSmall1", "ScaleSmall2", "TransSmall1"})
        s.Stop(name);
    for (const char* name : {"bonus_large", "bouns_large_add", "gauge_bar_light"}) s.Show(name, false);
    s.SetNumber("bonus_small", 0);
    s.Show("WinCrazyMoveMain", false);
    m_crazyPoints = 0;
    // An emptied gauge stands at level 0 again, so the next rise flashes its level.
    m_crazyLevel = 0;
    m_crazyStepTime = 0;
    // The cast gives null when the control is missing or is no progress bar; the rest of the reset
    // still runs.
    if (auto* gauge = dynamic_cast<Ctl2D::CCtlProgressBar*>(s.Control("gaugeline_y"))) {
        gauge->SetPos(0);
        gauge->SetStep(0);
    }
    for (const char* name : {"gauge_font_y2", "gauge_font_z2", "gauge_font_a2", "gauge_font_r2", "gauge_font_c2",
                             "gauge_font_level_0", "gauge_font_level_1", "gauge_font_level_2"})
        s.Show(name, false);
    s.Show("gauge_font_level", true);
    // The list above hides level 0 together with the other levels, so this has to come after it.
    s.Show("gauge_font_level_0", true);
    for (const char* name : {"gauge_font_crazy", "gauge_font_crazy_3", "gauge_lightning_b0", "gauge_lightning_b1",
                             "gauge_lightning_y0", "gauge_lightning_y1"})
        s.Show(name, false);
    for (int i = 0; i < 10; ++i) s.Stop("TransCrazyMove" + std::to_string(i));
}

// Kinds 1 and 2 choose the label and run the banner. Any other kind just leaves the banner hidden,
// yet it is still counted and recorded.
void CStateGamePlay_QK::OnFreeStyleStart(uint8_t kind) {
    // The current picture folder is shared state, so it is put back below; a return added in
    // between would leave it changed.
    const std::string saved = Ctl2D::GetCurrentPicFolder();
    Ctl2D::SetCurrentPicFolder("Gameplay_QK\\");
    const QkPlayScreen& s = m_screen;
    s.Show("WinEftFreeStyle", false);
    if (kind == 1 || kind == 2) {
        s.Show("LabelFreeStyle1", kind == 1);
        s.Show("LabelFreeStyle2", kind == 2);
        // All links of an earlier banner are stopped before the entrance starts again. One still
        // running would carry on its own run beside the new one.
        s.Stop("ScaleFreeStyleIn");
        for (int i = 0; i < 10; ++i) s.Stop("TransFreeStyle" + std::to_string(i));
        for (const char* name : {"TransFreeStyleOut", "ScaleFreeStyleOut", "AlphaFreeStyleOut"}) s.Stop(name);
        s.Restart("ScaleFreeStyleIn");
        s.Show("WinEftFreeStyle", true);
    }
    Ctl2D::SetCurrentPicFolder(saved);
    ++m_freeStyleEvents;
    RecordModeNotice(4, kind);
}

void CStateGamePlay_QK::OnFreeStyleEvent(const uint8_t* kind) {
    if (kind) OnFreeStyleStart(*kind);
}

void CStateGamePlay_QK::OnSongOverEvent(const uint8_t*) { OnSongEnded(); }

// Moves UpdateEndSequence to its first step. A second call changes nothing while the sequence
// runs; after it the step is 0 again, and the open result dialog takes over as the guard.
void CStateGamePlay_QK::OnSongEnded() {
    if (m_endStep == 0 && !m_resultDlg && !m_leaveRequested) m_endStep = 1;
}

// Searches the seats for the one whose GetDancerIndex gives this dancer. Passing NONE returns
// NONE, since seats without a dancer are skipped.
uint8_t CStateGamePlay_QK::GetSeatOfDancer(uint8_t dancer) const {
    for (int seat = 0; seat < SEATS; ++seat) {
        const uint8_t index = GetDancerIndex(seat);
        if (index != NONE && index == dancer) return static_cast<uint8_t>(seat);
    }
    return NONE;
}

// Matches single levels, not ranges: 22 gives false, 23 gives true. Without an own dancer the
// answer is false for any level. QkTaskLevel in the end sequence holds the same list, so both have
// to change together.
bool CStateGamePlay_QK::IsLevelUnmarked(bool hasOwnDancer, uint16_t level) {
    static const uint16_t kMarked[] = {3,  5,  7,  9,  11, 13, 15, 17, 19, 22, 24, 29, 34, 39,
                                       41, 44, 49, 54, 59, 64, 69, 74, 79, 84, 89, 94, 98};
    if (!hasOwnDancer) return false;
    for (uint16_t marked : kMarked)
        if (level == marked) return false;
    return true;
}

bool CStateGamePlay_QK::IsLevelUnmarked() const {
    const CRoomInfo* room = CRoomInfo::Instance();
    // The seat is checked before it indexes the array. The level 0 passed for a missing player has
    // no effect, because the first argument is then false.
    const CPlayerInfo* own = room && room->ownSeat < SEATS ? room->seatPlayers[room->ownSeat] : nullptr;
    return IsLevelUnmarked(m_ownDancerPtr != nullptr && own != nullptr, own ? own->level : 0);
}

// Hides all five pictures of the seat before showing one, so a new judgement replaces the picture
// still running. The kind indexes kQkChainKinds, hence the limit of 4.
void CStateGamePlay_QK::ShowSeatPicture(uint8_t seat, uint8_t kind, const QkComboDigits& digits) {
    if (!m_screen.built || seat >= SEATS || kind > 4) return;
    const QkPlayScreen& s = m_screen;
    for (const char* k : kQkChainKinds) s.Show(QkPlayScreen::SeatKey(std::string("WinEft") + k, seat), false);
    const std::string k = kQkChainKinds[kind];
    // The '%' gives way to the kind's name: "Alpha%StarIn" becomes "AlphaMissStarIn" for kind 4.
    for (const char* stem : {"Scale%In", "Scale%Out", "Alpha%Out", "Alpha%StarIn", "Alpha%StarOut"}) {
        std::string name = stem;
        name.replace(name.find('%'), 1, k);
        // The replay runs the chain from its scale-in: the stars and the way out follow its end.
        if (m_replayScreen) s.Stop(QkPlayScreen::SeatKey(name, seat));
        else s.Restart(QkPlayScreen::SeatKey(name, seat));
    }
    if (m_replayScreen) s.Restart(QkPlayScreen::SeatKey("Scale" + k + "In", seat));
    s.Show(QkPlayScreen::SeatKey("WinEft" + k, seat), true);
    // Only kind 0 touches the combo windows; the other kinds leave them as they were.
    if (kind != 0) return;
    s.Show(QkPlayScreen::SeatKey("WinCombo", seat), digits.window);
    // A single digit goes to NumCombo1, a pair to NumCombo2 and NumCombo3, and the unused windows
    // are hidden. When both single and tens are negative, the digits stay unchanged.
    if (digits.single >= 0) {
        s.SetNumber(QkPlayScreen::SeatKey("NumCombo1", seat), digits.single);
        s.Show(QkPlayScreen::SeatKey("NumCombo1", seat), true);
        s.Show(QkPlayScreen::SeatKey("NumCombo2", seat), false);
        s.Show(QkPlayScreen::SeatKey("NumCombo3", seat), false);
    } else if (digits.tens >= 0) {
        s.SetNumber(QkPlayScreen::SeatKey("NumCombo2", seat), digits.tens);
        s.SetNumber(QkPlayScreen::SeatKey("NumCombo3", seat), digits.units);
        s.Show(QkPlayScreen::SeatKey("NumCombo1", seat), false);
        s.Show(QkPlayScreen::SeatKey("NumCombo2", seat), true);
        s.Show(QkPlayScreen::SeatKey("NumCombo3", seat), true);
    }
}

// The remaining time comes in seconds but the length in milliseconds: 75 and 200000 give "1 : 15
// 3 : 20".
std::string CStateGamePlay_QK::TimeLabelText(bool loaded, int32_t remainingSeconds, uint32_t lengthMs) {
    if (!loaded) return "-- : --    -- : --";
    char text[64];
    std::snprintf(text, sizeof text, "%d : %02d    %d : %02d", remainingSeconds / 60, remainingSeconds % 60,
                  static_cast<int>(lengthMs / 60000), static_cast<int>(lengthMs / 1000 % 60));
    return text;
}

void CStateGamePlay_QK::StepScreen() {
    if (!m_screen.built) return;
    const QkPlayScreen& s = m_screen;
    CSoundPlayer* sound = CSoundPlayer::Instance();
    // The player and its music channel must both exist; this flag also guards the two reads
    // through the pointer in the next line.
    const bool loaded = sound && sound->GameMusicChannel();
    s.SetText("musictime", TimeLabelText(loaded, loaded ? sound->GetMusicRemaining() : 0, loaded ? sound->GetMusicLength() : 0));
    const uint32_t now = QkChainLocalNow();
    // While the window is still shown, the start flag stays set and is taken up in a later frame.
    // Clearing it inside makes each start run the banner once.
    if (!s.IsShown("WinStartMusic") && m_startReceived) {
        s.Show("WinStartMusic", true);
        s.Restart("Start1");
        m_startReceived = 0;
        m_startBannerRunning = 1;
        m_startBannerTime = now;
        RecordBanner(25, 1);
    }
    CUIEffect* first = s.Effect("Start1");
    // Both must hold: Start1 has come to a pause and more than 4000 ms have passed since the
    // banner appeared. The unsigned difference stays right when the clock wraps around. Clearing
    // the running flag below keeps Start2 from restarting every frame.
    if (m_startBannerRunning && first && first->IsPaused() && now - m_startBannerTime > 4000) {
        s.Restart("Start2");
        m_startBannerRunning = 0;
        RecordBanner(25, 0);
    }
}
