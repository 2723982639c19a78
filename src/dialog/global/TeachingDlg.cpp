/*
 * Runs the tutorial's lesson choice, from the dressed avatars to the key window. Create builds the
 * screen, dresses the avatars, loads their motions and freezes the dancers in their first pose. A
 * lesson click stores the choice and sets m_bLessonChosen; Update waits until that dancer stands
 * still, then swaps the lesson window for the key window. The chosen lesson and the player's kept
 * keys live in function statics, so they outlast the dialog and stay reachable through the static
 * methods.
 */
#include "dialog/global/TeachingDlg.h"

#include <algorithm>
#include <memory>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "2DControl/CtlButton.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "system/AnimPlayer.h"
#include "system/PackTable.h"
#include "system/MotionResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

const TeachingLesson kTeachLessons[CTeachingDlg::LESSONS] = {
    {1, {900001, 1434, 1133, 1311, 900005, 1438}},
    {0, {900007, 1178, 1285, 1292, 828, 358}},
    {1, {900001, 1125, 1242, 1258, 900005, 1437}},
    {0, {900007, 1408, 1277, 1278, 949, 1411}},
};

struct TeachViewPlacement {
    const char* motion;
    float x, y, z, zoom;
};
// Row order must match kTeachLessons: the same index picks the dress, the motion, the offset and
// the scale of a view.
const TeachViewPlacement kTeachViews[CTeachingDlg::LESSONS] = {
    {"teach_mdance9001.mot", -4, 4, 0, 2.6f},
    {"teach_wdance9003.mot", -12, 4, 0, 2.6f},
    {"teach_mdance9000.mot", 0, 4, 0, 2.6f},
    {"teach_wdance9002.mot", -25, -3, 0, 2.3f},
};

std::string TeachNumbered(const char* prefix, int i) { return prefix + std::to_string(i); }

CAnimPlayer* TeachAnim(Ctl2D::CCtlAvtShow* view) {
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    return avatar ? avatar->GetAnimPlayer() : nullptr;
}

// The settings byte clamped into [0, top]; a value outside is logged once per read.
int TeachClamped(uint8_t value, int top, const char* what) {
    // The value is unsigned, so just the upper bound needs a test: progress 7 against a top of 4
    // is logged and read as 4.
    if (value <= top) return value;
    LOG_WARNING("CTeachingDlg", std::string("tutorial ") + what + " " + std::to_string(value) + " taken as " +
                                    std::to_string(top));
    return top;
}

uint8_t& TeachChosen() {
    static uint8_t lesson = 0;
    return lesson;
}

struct TeachKeptKeys {
    bool kept = false;
    uint8_t codes[8] = {};
};
// Static storage, because OnNextClick fills it just after closing the dialog and TakePlayerKeys
// empties it later without one.
TeachKeptKeys& TeachPlayerKeys() {
    static TeachKeptKeys keys;
    return keys;
}

}  // namespace

const TeachingLesson& CTeachingDlg::Lesson(int lesson) { return kTeachLessons[std::clamp(lesson, 0, LESSONS - 1)]; }

// The worn items are emptied before the six are copied in, so a record reused from another lesson
// keeps nothing of the old dress.
void CTeachingDlg::DressLesson(int lesson, PlayerRecordFields& record) {
    const TeachingLesson& dress = Lesson(lesson);
    record.gender = dress.gender;
    record.skinTone = 0;
    record.bodySize = 1;
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CAvatar::EMPTY_ITEM);
    std::copy(std::begin(dress.items), std::end(dress.items), record.wornItems);
}

int CTeachingDlg::Progress() {
    const CUserSettings* settings = CUserSettings::Instance();
    return settings ? TeachClamped(settings->m_byTutorialProgress, LESSONS, "progress") : 0;
}

int CTeachingDlg::ChosenLesson() { return TeachClamped(TeachChosen(), LESSONS - 1, "lesson"); }

// Clamped to what a byte holds, not to the lessons: 300 is stored as 255, and ChosenLesson later
// logs that and takes it as 3. A bare cast would turn 256 into lesson 0.
void CTeachingDlg::SetChosenLesson(int lesson) { TeachChosen() = static_cast<uint8_t>(std::clamp(lesson, 0, 255)); }

CTeachingDlg::CTeachingDlg() { SetEffectFlags(true, true, true); }

// Gives back the motions that Create fetched; entries that were never loaded are null and skipped.
CTeachingDlg::~CTeachingDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    for (CMotionResource*& motion : m_motions)
        if (motion && g_pResourceMgr) g_pResourceMgr->Release(motion);
}

void CTeachingDlg::Activate() {
    for (Ctl2D::CCtlAvtShow* view : m_views)
        if (view) view->Show(true);
}

void CTeachingDlg::Deactivate() {
    for (Ctl2D::CCtlAvtShow* view : m_views)
        if (view) view->Show(false);
}

// The order matters: controls must exist before avatars can be put into them, and HoldFirstPose
// needs both the avatar and its motion, so it comes last.
void CTeachingDlg::Create() {
    m_byResult = RESULT_START;
    // Read once per Create; hovering, clicking and enabling all test against this copy, not the
    // live setting.
    m_nProgress = Progress();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    m_pModeWindow = FindControl("WinModeSelect");
    m_pKeyWindow = FindControl("WinKeySelect");
    if (m_pKeyWindow) m_pKeyWindow->Show(false);
    for (int i = 0; i < LESSONS; ++i) {
        const size_t k = static_cast<size_t>(i);
        m_views[k] = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(TeachNumbered("Avt", i)));
        // With progress 2, pass0 and pass1 stay visible, black0 to black2 are hidden, and black3
        // keeps covering the last lesson.
        if (i >= m_nProgress) HideControl(TeachNumbered("pass", i));
        if (i <= m_nProgress) HideControl(TeachNumbered("black", i));
        m_hovers[k] = FindControl(TeachNumbered("Hover", i));
        if (m_hovers[k])
            m_hovers[k]->Listeners<Ctl2D::CTL_EVT_HOVER>().PushBack(Ctl2D::MakeDelegate(this, &CTeachingDlg::OnAvatarHover));
        if (m_views[k]) {
            m_views[k]->SetModelOffset(kTeachViews[k].x, kTeachViews[k].y, kTeachViews[k].z);
            m_views[k]->SetRootScale(kTeachViews[k].zoom);
        }
    }
    for (int i = 0; i < LESSONS; ++i) {
        const size_t k = static_cast<size_t>(i);
        m_buttons[k] = BindClick(TeachNumbered("Button", i), this, &CTeachingDlg::OnLessonClick);
        if (m_buttons[k] == nullptr) continue;
        // The lesson at index m_nProgress is the next one to play, so it is open too; progress 4
        // opens all four.
        m_buttons[k]->Enable(i <= m_nProgress);
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(m_buttons[k])) button->m_bHoverSoundOn = 1;
    }
    if (auto* quit = dynamic_cast<Ctl2D::CCtlButton*>(BindClick("Quit", this, &CTeachingDlg::OnQuitClick)))
        quit->m_bCommandSoundOn = 0;
    m_pCloseControl = BindClick("Close", this, &CTeachingDlg::OnQuitClick);
    BindClick("prev", this, &CTeachingDlg::OnPrevClick);
    BindClick("next", this, &CTeachingDlg::OnNextClick);

    SelectPack("Datas\\Avatar.bin");
    PlayerRecordFields record;
    for (int i = 0; i < LESSONS; ++i) {
        Ctl2D::CCtlAvtShow* view = m_views[static_cast<size_t>(i)];
        if (view == nullptr) continue;
        DressLesson(i, record);
        if (CAvatar* avatar = CreateAvatarFromPlayer(record, false, true, false))
            view->SetModel(avatar, Lesson(i).gender == 1 ? 1 : 0);
    }
    ResetPack();
    SelectPack("Datas\\Motion.bin");
    for (int i = 0; i < LESSONS; ++i)
        if (g_pResourceMgr) m_motions[static_cast<size_t>(i)] = g_pResourceMgr->GetMotion(kTeachViews[i].motion);
    ResetPack();
    for (int i = 0; i < LESSONS; ++i) HoldFirstPose(i);
}

// PlayMotion sets the motion on the avatar, and clearing ANIM_PLAYING straight after stops it
// there. IsDancing then answers false, which Update relies on.
void CTeachingDlg::HoldFirstPose(int lesson) {
    const size_t k = static_cast<size_t>(lesson);
    CAvatar* avatar = m_views[k] ? m_views[k]->GetAvatar() : nullptr;
    if (avatar == nullptr || m_motions[k] == nullptr) return;
    avatar->PlayMotion(m_motions[k], 0, 0, 0, 0, -1, -1);
    if (CAnimPlayer* anim = avatar->GetAnimPlayer()) anim->m_nFlags &= ~ANIM_PLAYING;
}

bool CTeachingDlg::IsDancing(int lesson) const {
    const CAnimPlayer* anim = TeachAnim(m_views[static_cast<size_t>(lesson)]);
    return anim && (anim->m_nFlags & ANIM_PLAYING) != 0;
}

// A control missing from the layout is stored as null, so a null source must be refused or it
// would match that entry.
int CTeachingDlg::LessonOf(const std::array<Ctl2D::CCtlBase*, LESSONS>& controls,
                           const Ctl2D::CCtlElement* source) const {
    for (int i = 0; i < LESSONS; ++i)
        if (source != nullptr && controls[static_cast<size_t>(i)] == source) return i;
    return -1;
}

// State 0 starts the dance from time 0; any other state rewinds it and stops it. Locked lessons do
// not react.
void CTeachingDlg::OnAvatarHover(Ctl2D::CCtlElement* source, uint32_t state) {
    const int lesson = LessonOf(m_hovers, source);
    if (lesson < 0 || lesson > m_nProgress) return;
    const size_t k = static_cast<size_t>(lesson);
    CAvatar* avatar = m_views[k] ? m_views[k]->GetAvatar() : nullptr;
    if (avatar == nullptr || m_motions[k] == nullptr) return;
    if (state == 0) {
        avatar->PlayMotion(m_motions[k], 1, 0, 0, 0, -1, -1);
        if (CAnimPlayer* anim = avatar->GetAnimPlayer()) anim->m_fTime = 0;
    } else if (CAnimPlayer* anim = avatar->GetAnimPlayer()) {
        anim->m_fTime = 0;
        anim->m_nFlags &= ~ANIM_PLAYING;
    }
}

// Records the choice and leaves the window change to Update. The buttons are locked meanwhile, so
// a second click cannot change the lesson while the dance ends.
void CTeachingDlg::OnLessonClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const int lesson = LessonOf(m_buttons, source);
    if (lesson < 0 || lesson > m_nProgress) return;
    SetChosenLesson(lesson);
    m_bLessonChosen = 1;
    for (Ctl2D::CCtlBase* button : m_buttons)
        if (button) button->Enable(false);
}

void CTeachingDlg::Update() {
    if (!m_bLessonChosen) return;
    // The chosen dancer finishes its dance before the key window comes.
    const int lesson = ChosenLesson();
    if (IsDancing(lesson)) return;
    if (m_pModeWindow) m_pModeWindow->Show(false);
    if (m_pKeyWindow) m_pKeyWindow->Show(true);
    // Back to the first pose, so the dancer stands ready if `prev` brings the lesson window back.
    HoldFirstPose(lesson);
    m_bLessonChosen = 0;
    // Undoes the lock from OnLessonClick, under the same progress rule as in Create.
    EnableLessonButtons();
}

void CTeachingDlg::EnableLessonButtons() {
    for (int i = 0; i < LESSONS; ++i)
        if (Ctl2D::CCtlBase* button = m_buttons[static_cast<size_t>(i)]) button->Enable(i <= m_nProgress);
}

void CTeachingDlg::OnPrevClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    if (m_pModeWindow) m_pModeWindow->Show(true);
    if (m_pKeyWindow) m_pKeyWindow->Show(false);
}

// The result and the close come first, so the dialog still ends with RESULT_START when there are
// no settings; the keys are then left alone.
void CTeachingDlg::OnNextClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_byResult = RESULT_START;
    Close();
    CUserSettings* settings = CUserSettings::Instance();
    if (settings == nullptr) return;
    TeachKeptKeys& kept = TeachPlayerKeys();
    // The player's keys must be copied before SetKeyBindings overwrites them.
    std::copy(settings->GetFourKeyCodes(), settings->GetFourKeyCodes() + 8, kept.codes);
    kept.kept = true;
    settings->SetKeyBindings(kDefaultKeys);
}

// Hands the keys over once: a second call returns false and leaves `codes` untouched until `next`
// stores a set again.
bool CTeachingDlg::TakePlayerKeys(uint8_t codes[8]) {
    TeachKeptKeys& kept = TeachPlayerKeys();
    if (!kept.kept) return false;
    std::copy(std::begin(kept.codes), std::end(kept.codes), codes);
    kept.kept = false;
    return true;
}

void CTeachingDlg::OnQuitClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    m_byResult = RESULT_QUIT;
    Close();
}

// Ends like the quit button, but without a press to test; the key bindings are not touched on this
// way out.
void CTeachingDlg::RequestClose() {
    m_byResult = RESULT_QUIT;
    Close();
}
