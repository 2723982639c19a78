/*
 * Shows the player's settings on four tabbed pages and writes changes back to the shared
 * CUserSettings. Key bindings and the display mode are edited in copies held by the dialog, and
 * the radio pairs live in their boxes, so these reach the settings on save. Volumes and the two
 * effect boxes take effect at once; closing puts back the volumes remembered at opening or at the
 * last save. The password page works through the CSecurityPassword singleton, and its boxes are
 * refreshed when the server's answer arrives. Create must attach the handlers before the dialog
 * can react to controls.
 */
#include "dialog/global/OptionDlg.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "2DControl/CtlButton.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "VogUIMgr.h"
#include "dialog/DialogControls.h"
#include "dialog/global/SecurityPassword.h"
#include "system/PackTable.h"
#include "system/PostEffects.h"
#include "system/TextureMgr.h"
#include "system/UserSettings.h"
#include "system/WindowWnd.h"

namespace {

// Ties a key code to the base name of its picture file.
struct OptionKeyName {
    uint8_t code;
    const char* name;
};

// This table also decides which keys can be bound: the key handlers refuse a code without an
// entry, because LoadKeyPicture returns false for it.
const OptionKeyName kOptionKeyNames[] = {
    {16, "q"},      {17, "w"},      {18, "e"},      {19, "r"},       {20, "t"},      {21, "y"},      {22, "u"},
    {23, "i"},      {24, "o"},      {25, "p"},      {26, "lbracket"}, {27, "rbracket"}, {30, "a"},    {31, "s"},
    {32, "d"},      {33, "f"},      {34, "g"},      {35, "h"},       {36, "j"},      {37, "k"},      {38, "l"},
    {39, "sem"},    {40, "apo"},    {44, "z"},      {45, "x"},       {46, "c"},      {47, "v"},      {48, "b"},
    {49, "n"},      {50, "m"},      {51, "comma"},  {52, "period"},  {53, "slash"},  {57, "space"},  {71, "7"},
    {72, "8"},      {73, "9"},      {75, "4"},      {76, "5"},       {77, "6"},      {79, "1"},      {80, "2"},
    {81, "3"},      {82, "0"},      {199, "home"},  {200, "up"},     {201, "PageU"}, {203, "left"},  {205, "right"},
    {207, "end"},   {208, "down"},  {209, "PageD"}, {210, "Insert"}, {211, "Delete"},
};

// Tab i opens window i of the next array, so both must keep the same order. Index 3 is the
// password page, which OnPageTabClick treats separately.
const char* const kOptionPageTabs[] = {"OptionKeyCheck", "OptionVolumeCheck", "OptionGameCheck", "OptionSPSwitch"};
const char* const kOptionPageWindows[] = {"OptionKeyWindow", "OptionVolumeWindow", "OptionGameWindow",
                                          "OptionSPSwitchWindow"};
// The order fixes the volume index used by ShowSettings, m_nShownVolume and OnVolume: 0, 1 and 2.
const char* const kOptionVolumeSliders[] = {"BGVolume", "SEVolume", "GameMusicVolume"};
const char* const kOptionKeyTabs[] = {"FourKeyCheck", "SixKeyCheck", "DrumCheck"};
const char* const kOptionKeyWindows[] = {"Win4key", "Win6key", "Windrumkey"};
// Slot n of the four-key group: row 1 "k4-1".."k4-4", then row 2 "k42-1".."k42-4".
const char* const kOptionFourSlots[] = {"k4-1", "k4-2", "k4-3", "k4-4", "k42-1", "k42-2", "k42-3", "k42-4"};
// Entry n shows the picture of m_fourKeys[n], so the order must follow the slots above.
const char* const kOptionFourLabels[] = {"Label4-1",  "Label4-2",  "Label4-3",  "Label4-4",
                                         "Label42-1", "Label42-2", "Label42-3", "Label42-4"};
const char* const kOptionFourPress[] = {"PressLabel4-1",  "PressLabel4-2",  "PressLabel4-3",  "PressLabel4-4",
                                        "PressLabel42-1", "PressLabel42-2", "PressLabel42-3", "PressLabel42-4"};
const char* const kOptionSixSlots[] = {"k6-1", "k6-2", "k6-3", "k6-4", "k6-5", "k6-6"};
const char* const kOptionSixLabels[] = {"Label6-1", "Label6-2", "Label6-3", "Label6-4", "Label6-5", "Label6-6"};
const char* const kOptionSixPress[] = {"PressLabel6-1", "PressLabel6-2", "PressLabel6-3",
                                       "PressLabel6-4", "PressLabel6-5", "PressLabel6-6"};
const char* const kOptionDrumSlots[] = {"Drumk-1", "Drumk-2"};
const char* const kOptionDrumLabels[] = {"Labeldrum4-1", "Labeldrum4-2"};
// Radio pairs: the first of each stands for the setting's value 1 (the notes board's "left" for 0).
const char* const kOptionPairs[][2] = {{"fullscreen", "window"},
                                       {"screenlight_open", "screenlight_close"},
                                       {"notespadpos_left", "notespadpos_centert"},
                                       {"view_fixation", "view_default"},
                                       {"call_open", "call_close"}};

// Gives null both for a missing control and for one of another type; the helpers below turn that
// into no action or "not ticked".
Ctl2D::CCtl3StateButton* OptionBox(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name));
}

void OptionTick(const std::string& name, bool ticked) {
    if (Ctl2D::CCtl3StateButton* box = OptionBox(name)) box->SetChecked(ticked);
}

// A missing box counts as unticked. Save relies on this: a pair with neither box ticked leaves its
// setting alone.
bool OptionTicked(const std::string& name) {
    const Ctl2D::CCtl3StateButton* box = OptionBox(name);
    return box && box->IsChecked();
}

// Writes both boxes, so exactly one of the pair ends up ticked whatever their state was before.
void OptionTickPair(const char* const pair[2], bool first) {
    OptionTick(pair[0], first);
    OptionTick(pair[1], !first);
}

Ctl2D::CCtlScrollBar* OptionSlider(const std::string& name) {
    return dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl(name));
}

// The fallback is returned when the slider is missing, so saving keeps the current setting in that
// case.
int32_t OptionSliderValue(const char* name, int32_t fallback) {
    const Ctl2D::CCtlScrollBar* slider = OptionSlider(name);
    return slider ? slider->GetPos() : fallback;
}

// Clamps before narrowing: 300 becomes 255, whereas a bare cast would wrap it to 44.
uint8_t OptionByte(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

void OptionShowOnSlider(const char* name, int32_t value) {
    if (Ctl2D::CCtlScrollBar* slider = OptionSlider(name)) slider->SetPos(value);
}

// Which entry of `names` the source is; -1 for none.
template <size_t N>
int OptionIndexOf(const char* const (&names)[N], const Ctl2D::CCtlElement* source) {
    // Callers use -1 to ignore clicks from controls outside their group, and a missing source is
    // treated the same way.
    if (!source) return -1;
    const std::string& name = source->GetName();
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// The only ticked slot of a radio group moves on to the next one of its row.
template <size_t N>
void OptionTickOnly(const char* const (&slots)[N], int index) {
    // Each slot is written, not just the chosen one, so a tick left elsewhere in the group is
    // cleared.
    for (size_t i = 0; i < N; ++i) OptionTick(slots[i], static_cast<int>(i) == index);
}

void OptionSetGlow(uint8_t on) {
    if (g_pGaussianBlur) g_pGaussianBlur->m_bEnabled = on != 0 ? 1 : 0;
}

}  // namespace

// Takes working copies of the display mode and the three key sets. Key presses change only these
// copies, so closing without saving drops the edits.
COptionDlg::COptionDlg() {
    SetEffectFlags(true, true, true);
    if (CUserSettings* settings = CUserSettings::Instance()) {
        m_byDisplayMode = settings->m_bFullScreen;
        std::copy_n(settings->GetFourKeyCodes(), m_fourKeys.size(), m_fourKeys.begin());
        std::copy_n(settings->GetSixKeyCodes(), m_sixKeys.size(), m_sixKeys.begin());
        std::copy_n(settings->GetDrumKeyCodes(), m_drumKeys.size(), m_drumKeys.begin());
    }
}

COptionDlg::~COptionDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// Code 26 gives "lobbyDlg\Keys\lbracket.png". An unknown code gives an empty string, which
// LoadKeyPicture takes as "this key cannot be bound".
std::string COptionDlg::KeyPictureFile(uint8_t code) {
    for (const OptionKeyName& key : kOptionKeyNames)
        if (key.code == code) return std::string("lobbyDlg\\Keys\\") + key.name + ".png";
    return std::string();
}

// The result says whether the key has an entry in the table, not whether a picture was drawn: a
// missing label or texture manager still returns true. The key handlers store the code only on
// true.
bool COptionDlg::LoadKeyPicture(uint8_t code, const std::string& label) {
    const std::string file = KeyPictureFile(code);
    if (file.empty()) return false;
    SelectPack("Datas\\UI.bin");
    auto* target = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(label));
    if (target && g_pTextureMgr) target->SetFrame(g_pTextureMgr->LoadPic(file, 1, true, false));
    return true;
}

// Builds the screen, then binds handlers and fills the controls from the settings. The layout has
// to exist first, because the controls are looked up by name.
void COptionDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);

    for (const char* tab : kOptionPageTabs) BindClick(tab, this, &COptionDlg::OnPageTabClick);
    OptionTick("OptionVolumeCheck", true);
    OptionTick("OptionKeyCheck", false);
    OptionTick("OptionGameCheck", false);
    // Layouts here carry no visibility: the sound page opens alone, as its tab is the ticked one.
    HideControl("OptionGameWindow");
    HideControl("OptionKeyWindow");
    ShowControl("OptionVolumeWindow", true);

    // The four-key group opens alone, matching the tick set on tab 0.
    for (const char* tab : kOptionKeyTabs) BindClick(tab, this, &COptionDlg::OnKeyModeTabClick);
    OptionTickOnly(kOptionKeyTabs, 0);
    HideControl("Win6key");
    HideControl("Windrumkey");

    // "close" and "exit" share one handler that undoes volume changes, while "save" has its own.
    // The command sound is switched off for all three.
    for (const char* name : {"close", "exit", "save"}) {
        BindClick(name, this, name == std::string("save") ? &COptionDlg::OnSaveButtonClick : &COptionDlg::OnCloseButtonClick);
        if (auto* button = dynamic_cast<Ctl2D::CCtlButton*>(FindControl(name))) button->m_bCommandSoundOn = 0;
    }
    BindClick("defaultoption", this, &COptionDlg::OnDefaultButtonClick);

    for (const auto& pair : kOptionPairs)
        for (const char* name : pair) BindClick(name, this, &COptionDlg::OnRadioPairClick);
    // Ticked from the dialog's copy of the display mode. ShowSettings does not touch this pair.
    OptionTickPair(kOptionPairs[0], m_byDisplayMode == 1);
    BindClick("effect_player", this, &COptionDlg::OnPlayerEffectClick);
    BindClick("effect_sence", this, &COptionDlg::OnSceneEffectClick);

    const std::pair<const char*, void (COptionDlg::*)(Ctl2D::CCtlElement*, int32_t)> volumes[] = {
        {"BGVolume", &COptionDlg::OnBGVolume},
        {"SEVolume", &COptionDlg::OnSEVolume},
        {"GameMusicVolume", &COptionDlg::OnGameMusicVolume}};
    // The listeners are attached before ShowSettings moves the sliders, so a move made by the
    // dialog may be reported back; m_nShownVolume lets OnVolume recognise it.
    for (const auto& [name, handler] : volumes)
        if (Ctl2D::CCtlScrollBar* slider = OptionSlider(name)) slider->AddPosListener(Ctl2D::MakeDelegate(this, handler));
    // Remembered before the player can drag a slider, because dragging writes straight to the
    // settings and closing has to restore the earlier values.
    if (const CUserSettings* settings = CUserSettings::Instance()) {
        m_nOpenBGVolume = settings->GetBGVolume();
        m_nOpenSEVolume = settings->GetSEVolume();
        m_nOpenGameMusicVolume = settings->GetGameMusicVolume();
    }
    if (Ctl2D::CCtlScrollBar* transparency = OptionSlider("Transparence")) transparency->SetPageSize(10);
    ShowSettings();

    for (const char* slot : kOptionFourSlots) BindClick(slot, this, &COptionDlg::OnKeySlotClick);
    for (const char* slot : kOptionSixSlots) BindClick(slot, this, &COptionDlg::OnKeySlotClick);
    for (const char* slot : kOptionDrumSlots) BindClick(slot, this, &COptionDlg::OnKeySlotClick);
    // One label per group carries the key listeners for the whole group; the handlers find the
    // slot by its tick, not by the control that received the key.
    if (Ctl2D::CCtlBase* label = FindControl("Label4-1")) {
        label->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &COptionDlg::OnFourKeyDown));
        label->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &COptionDlg::OnFourKeyUp));
    }
    if (Ctl2D::CCtlBase* label = FindControl("Labeldrum4-1"))
        label->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &COptionDlg::OnDrumKeyDown));
    if (Ctl2D::CCtlBase* label = FindControl("Label6-1")) {
        label->Listeners<Ctl2D::CTL_EVT_KEYDOWN>().PushBack(Ctl2D::MakeDelegate(this, &COptionDlg::OnSixKeyDown));
        label->Listeners<Ctl2D::CTL_EVT_KEYUP>().PushBack(Ctl2D::MakeDelegate(this, &COptionDlg::OnSixKeyUp));
    }
    for (const char* press : kOptionFourPress) HideControl(press);
    for (const char* press : kOptionSixPress) HideControl(press);
    ShowAllKeyPictures();

    BindClick("OptionSPSwitch", this, &COptionDlg::OnPageTabClick);
    OptionTick("OptionSPSwitch", false);
    HideControl("OptionSPSwitchWindow");
    BindClick("SPon", this, &COptionDlg::OnSecurityPasswordSwitch);
    BindClick("SPoff", this, &COptionDlg::OnSecurityPasswordSwitch);
    ShowPasswordSwitch();
}

// Copies the settings into the controls. Used at opening and again after a reset to defaults.
void COptionDlg::ShowSettings() {
    const CUserSettings* settings = CUserSettings::Instance();
    if (!settings) return;
    const int32_t volumes[3] = {settings->GetBGVolume(), settings->GetSEVolume(), settings->GetGameMusicVolume()};
    for (int k = 0; k < 3; ++k) {
        OptionShowOnSlider(kOptionVolumeSliders[k], volumes[k]);
        const Ctl2D::CCtlScrollBar* slider = OptionSlider(kOptionVolumeSliders[k]);
        // The position is read back instead of reusing the value asked for, so OnVolume compares
        // with what the slider really holds. A missing slider stores -1, meaning nothing is
        // expected.
        m_nShownVolume[k] = slider ? slider->GetPos() : -1;
    }
    OptionShowOnSlider("Transparence", settings->GetTransparency());
    OptionTickPair(kOptionPairs[1], settings->GetScreenLight() != 0);
    // This pair is inverted: its first box, left, stands for 0, so the test is for equality with
    // 0.
    OptionTickPair(kOptionPairs[2], settings->GetNotesPadPos() == 0);
    OptionTickPair(kOptionPairs[3], settings->GetViewFixation() != 0);
    OptionTickPair(kOptionPairs[4], settings->GetCallCardsOff() != 0);
    OptionTick("effect_player", settings->GetPlayerEffects() != 0);
    OptionTick("effect_sence", settings->GetSceneEffects() != 0);
}

void COptionDlg::ShowAllKeyPictures() {
    for (size_t i = 0; i < m_fourKeys.size(); ++i) LoadKeyPicture(m_fourKeys[i], kOptionFourLabels[i]);
    for (size_t i = 0; i < m_sixKeys.size(); ++i) LoadKeyPicture(m_sixKeys[i], kOptionSixLabels[i]);
    // Bounded by the number of drum labels, not by the size of m_drumKeys.
    for (size_t i = 0; i < std::size(kOptionDrumLabels); ++i) LoadKeyPicture(m_drumKeys[i], kOptionDrumLabels[i]);
}

void COptionDlg::ShowPasswordSwitch() {
    const bool enabled = CSecurityPassword::GetInstance()->m_bCheckEnabled != 0;
    OptionTick("SPon", enabled);
    OptionTick("SPoff", !enabled);
}

// Handles the answer to a password switch. The guard takes in the message first, and the boxes are
// redrawn last so that they show the flag as it stands after both guard calls.
void COptionDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_PASSWORD_ACK) return;
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    guard->OnSwitchAck(msg);
    guard->SendSwitch();
    ShowPasswordSwitch();
}

// Opens the clicked page and hides the others. A source outside the tab list is ignored.
void COptionDlg::OnPageTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const int clicked = OptionIndexOf(kOptionPageTabs, source);
    if (!IsPress(code) || clicked < 0) return;
    // The password page stays closed until a password has been set. The tab's tick is taken back,
    // the creation prompt opens instead, and the early return leaves the current page showing.
    if (clicked == 3 && CSecurityPassword::GetInstance()->m_bPasswordSet == 0) {
        OptionTick("OptionSPSwitch", false);
        CSecurityPassword::GetInstance()->ShowCreateForSwitch();
        return;
    }
    for (int i = 0; i < 4; ++i) {
        OptionTick(kOptionPageTabs[i], i == clicked);
        ShowControl(kOptionPageWindows[i], i == clicked);
    }
}

void COptionDlg::OnKeyModeTabClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    const int clicked = OptionIndexOf(kOptionKeyTabs, source);
    if (!IsPress(code) || clicked < 0) return;
    for (int i = 0; i < 3; ++i) {
        OptionTick(kOptionKeyTabs[i], i == clicked);
        ShowControl(kOptionKeyWindows[i], i == clicked);
    }
}

// Writes the three remembered volumes to the settings. Closing uses it to undo slider moves;
// saving first replaces the remembered values and then uses it to apply them.
void COptionDlg::RestoreOpeningVolumes() {
    CUserSettings* settings = CUserSettings::Instance();
    if (!settings) return;
    settings->SetBGVolume(OptionByte(m_nOpenBGVolume));
    settings->SetSEVolume(OptionByte(m_nOpenSEVolume));
    settings->SetGameMusicVolume(OptionByte(m_nOpenGameMusicVolume));
}

// The volumes are restored before closing. Effect boxes already clicked are not undone here, since
// their handlers wrote the settings directly.
void COptionDlg::RequestClose() {
    RestoreOpeningVolumes();
    Close();
}

void COptionDlg::OnCloseButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) RequestClose();
}

// Moves everything the dialog holds into the settings and uploads them. The dialog stays open
// afterwards.
void COptionDlg::OnSaveButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    CUserSettings* settings = CUserSettings::Instance();
    if (!IsPress(code) || !settings) return;
    settings->SetKeyBindings(m_fourKeys.data());
    settings->SetSixKeyCodes(m_sixKeys.data());
    settings->SetDrumKeyCodes(m_drumKeys.data());
    // The slider positions become the new opening volumes, so closing after a save restores the
    // saved values, not those from when the dialog opened.
    m_nOpenBGVolume = OptionSliderValue("BGVolume", settings->GetBGVolume());
    m_nOpenSEVolume = OptionSliderValue("SEVolume", settings->GetSEVolume());
    m_nOpenGameMusicVolume = OptionSliderValue("GameMusicVolume", settings->GetGameMusicVolume());
    RestoreOpeningVolumes();
    // Each byte changes only when one box of its pair is ticked.
    if (OptionTicked("screenlight_open") || OptionTicked("screenlight_close")) {
        settings->SetScreenLight(OptionTicked("screenlight_open") ? 1 : 0);
        OptionSetGlow(settings->GetScreenLight());
    }
    // Left is tested first and stores 0. With neither box ticked the setting keeps its value.
    if (OptionTicked("notespadpos_left")) settings->SetNotesPadPos(0);
    else if (OptionTicked("notespadpos_centert")) settings->SetNotesPadPos(1);
    // Unlike the pairs, a single box has no undecided state: unticked simply means 0.
    settings->SetPlayerEffects(OptionTicked("effect_player") ? 1 : 0);
    settings->SetSceneEffects(OptionTicked("effect_sence") ? 1 : 0);
    if (OptionTicked("view_fixation")) settings->SetViewFixation(1);
    else if (OptionTicked("view_default")) settings->SetViewFixation(0);
    if (OptionTicked("call_open")) settings->SetCallCardsOff(1);
    else if (OptionTicked("call_close")) settings->SetCallCardsOff(0);
    settings->SetTransparency(OptionByte(OptionSliderValue("Transparence", settings->GetTransparency())));
    // Switches only when the mode differs, so an ordinary save does not touch the window. With no
    // window object the choice is written to the settings directly.
    if (m_byDisplayMode != settings->m_bFullScreen) {
        if (CWindowWnd* window = CWindowWnd::Instance()) window->SetFullScreen(m_byDisplayMode);
        else settings->m_bFullScreen = m_byDisplayMode;
        m_bDisplayChanged = 1;
    }
    // Comes after the setters above, so that the upload follows all the changes of this save.
    settings->UploadSettings();
}

// Resets the shared settings at once, then reloads the key copies and redraws the controls from
// them. The copies must be refreshed, or a later save would write the old keys back. The
// remembered volumes are left alone, so closing without saving still returns to those.
void COptionDlg::OnDefaultButtonClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    CUserSettings* settings = CUserSettings::Instance();
    if (!IsPress(code) || !settings) return;
    settings->ResetToDefaults();
    std::copy_n(settings->GetFourKeyCodes(), m_fourKeys.size(), m_fourKeys.begin());
    std::copy_n(settings->GetDrumKeyCodes(), m_drumKeys.size(), m_drumKeys.begin());
    std::copy_n(settings->GetSixKeyCodes(), m_sixKeys.size(), m_sixKeys.begin());
    ShowAllKeyPictures();
    OptionSetGlow(settings->GetScreenLight());
    ShowSettings();
}

// Ticks the clicked box and clears its partner. Only the display mode is recorded here; save reads
// the other pairs from their boxes.
void COptionDlg::OnRadioPairClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    const std::string& name = source->GetName();
    for (const auto& pair : kOptionPairs) {
        const bool first = name == pair[0];
        if (!first && name != pair[1]) continue;
        OptionTickPair(pair, first);
        // The address comparison works because the loop variable is a reference into kOptionPairs;
        // a copy would never match.
        if (&pair == &kOptionPairs[0]) m_byDisplayMode = first ? 1 : 0;
        return;
    }
}

// Applied as soon as the box is clicked, without waiting for save.
void COptionDlg::OnPlayerEffectClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CUserSettings* settings = CUserSettings::Instance(); settings && IsPress(code))
        settings->SetPlayerEffects(OptionTicked("effect_player") ? 1 : 0);
}

void COptionDlg::OnSceneEffectClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (CUserSettings* settings = CUserSettings::Instance(); settings && IsPress(code))
        settings->SetSceneEffects(OptionTicked("effect_sence") ? 1 : 0);
}

// Chooses which slot takes the next key. The groups have no slot names in common, so at most one
// of the three lookups matches, and the ticks of the other groups stay put.
void COptionDlg::OnKeySlotClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    if (const int four = OptionIndexOf(kOptionFourSlots, source); four >= 0) OptionTickOnly(kOptionFourSlots, four);
    if (const int six = OptionIndexOf(kOptionSixSlots, source); six >= 0) OptionTickOnly(kOptionSixSlots, six);
    if (const int drum = OptionIndexOf(kOptionDrumSlots, source); drum >= 0) OptionTickOnly(kOptionDrumSlots, drum);
}

// Applies a slider move at once, so the player hears the change. A report equal to the position
// ShowSettings remembered is the dialog's own doing and is dropped, which avoids writing the same
// value back.
void COptionDlg::OnVolume(int k, int32_t position) {
    const bool shown = m_nShownVolume[k] == position;
    // Cleared on the first report whether it matches or not, so it can mask one report at most. If
    // 80 was shown, a first report of 80 is dropped and a later 80 is applied.
    m_nShownVolume[k] = -1;
    CUserSettings* settings = CUserSettings::Instance();
    if (shown || !settings) return;
    const uint8_t volume = OptionByte(position);
    if (k == 0) settings->SetBGVolume(volume);
    else if (k == 1) settings->SetSEVolume(volume);
    else settings->SetGameMusicVolume(volume);
}

void COptionDlg::OnBGVolume(Ctl2D::CCtlElement*, int32_t position) { OnVolume(0, position); }
void COptionDlg::OnSEVolume(Ctl2D::CCtlElement*, int32_t position) { OnVolume(1, position); }
void COptionDlg::OnGameMusicVolume(Ctl2D::CCtlElement*, int32_t position) { OnVolume(2, position); }

void COptionDlg::OnFourKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const uint8_t code = static_cast<uint8_t>(key);
    // Each row takes the key on its ticked slot; the tick moves on within the row.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 4; ++i) {
            const int slot = row * 4 + i;
            // A key without a picture leaves the slot, its binding and its tick unchanged, so the
            // player can try another key.
            if (!OptionTicked(kOptionFourSlots[slot]) || !LoadKeyPicture(code, kOptionFourLabels[slot])) continue;
            m_fourKeys[static_cast<size_t>(slot)] = code;
            OptionTick(kOptionFourSlots[slot], false);
            // Wraps within the row: from slot 7, with row 1 and i = 3, the tick goes back to slot
            // 4.
            OptionTick(kOptionFourSlots[row * 4 + (i + 1) % 4], true);
            // Needed because the next slot has just been ticked: without leaving the loop, the
            // same key press would fill the rest of the row.
            break;
        }
    }
}

// Binds the key to the ticked slot and moves the tick on. Returning straight away keeps one press
// from filling the following slots too.
void COptionDlg::OnSixKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const uint8_t code = static_cast<uint8_t>(key);
    for (size_t i = 0; i < m_sixKeys.size(); ++i) {
        if (!OptionTicked(kOptionSixSlots[i]) || !LoadKeyPicture(code, kOptionSixLabels[i])) continue;
        m_sixKeys[i] = code;
        OptionTick(kOptionSixSlots[i], false);
        // After the last slot the tick returns to the first: (5 + 1) % 6 = 0.
        OptionTick(kOptionSixSlots[(i + 1) % m_sixKeys.size()], true);
        return;
    }
}

void COptionDlg::OnDrumKeyDown(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    const uint8_t code = static_cast<uint8_t>(key);
    for (size_t i = 0; i < 2; ++i) {
        if (!OptionTicked(kOptionDrumSlots[i]) || !LoadKeyPicture(code, kOptionDrumLabels[i])) continue;
        m_drumKeys[i] = code;
        OptionTick(kOptionDrumSlots[i], false);
        // With two slots, 1 - i is the other one, so successive keys alternate between them.
        OptionTick(kOptionDrumSlots[1 - i], true);
        return;
    }
}

void COptionDlg::OnFourKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    for (size_t i = 0; i < m_fourKeys.size(); ++i)
        if (m_fourKeys[i] == static_cast<uint8_t>(key)) {
            HideControl(kOptionFourPress[i]);
            return;
        }
}

void COptionDlg::OnSixKeyUp(uint32_t key, uint32_t, Ctl2D::CCtlElement*) {
    for (size_t i = 0; i < m_sixKeys.size(); ++i)
        if (m_sixKeys[i] == static_cast<uint8_t>(key)) {
            HideControl(kOptionSixPress[i]);
            return;
        }
}

// Turning the check on sets the flag before SendSwitch is called. Turning it off goes through
// SwitchOff, and the off box is unticked again meanwhile; ShowPasswordSwitch sets both boxes from
// the flag once the server's answer is handled in OnMessage.
void COptionDlg::OnSecurityPasswordSwitch(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !source) return;
    CSecurityPassword* guard = CSecurityPassword::GetInstance();
    if (source->GetName() == "SPon") {
        OptionTick("SPon", true);
        OptionTick("SPoff", false);
        guard->m_bCheckEnabled = 1;
        guard->SendSwitch();
    } else if (source->GetName() == "SPoff") {
        OptionTick("SPoff", false);
        guard->SwitchOff();
    }
}
