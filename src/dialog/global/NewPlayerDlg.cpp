/*
 * Lets the player put together a first avatar from fixed option tables and sends the result to the
 * server. The state is one index per row in m_choices. An arrow click goes through ButtonRow to
 * Step, which moves the index, refills the preview record and then updates the model and the
 * labels. Create has to run first, since it binds the buttons, finds the view and fills the record
 * that the OK handler sends. The dialog closes itself when the acknowledging message arrives.
 */
#include "dialog/global/NewPlayerDlg.h"

#include <algorithm>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlBase.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "system/PackTable.h"
#include "system/UserSettings.h"

namespace {

// The label shown in a row and the value behind it: a skin tone, a body shape or an item id,
// depending on the table.
struct NewPlayerOption {
    const char* name;
    int32_t value;
};

const NewPlayerOption kNewPlayerSkinTones[] = {{"正常", 0}, {"褐色", 2}, {"浅黑", 3}};
// Only the first two shapes are offered; the third is never reached by the arrows.
const NewPlayerOption kNewPlayerShapes[] = {{"偏瘦", 0}, {"正常", 1}, {"丰满", 2}};
constexpr int kNewPlayerShapeChoices = 2;

// [clothes row][gender: 0 female, 1 male][choice]
const NewPlayerOption kNewPlayerClothes[4][2][CNewPlayerDlg::CLOTHES_CHOICES] = {
    {{{"诱惑女佣", 4596}, {"俏皮郊游帽", 1297}, {"长发", 900008}, {"短发", 900017}},
     {{"紫发", 4532}, {"艳红先锋", 2667}, {"红发", 900002}, {"蓝发", 900013}}},
    {{{"水色诱惑", 1253}, {"可爱条纹", 1291}, {"白色上衣", 900009}, {"蓝色上衣", 900018}},
     {{"色彩背心", 1247}, {"赛车装", 1239}, {"白色运动短衫", 900003}, {"红色运动短衫", 900014}}},
    {{{"紫色轻盈", 1255}, {"动漫少女", 1397}, {"白色短裤", 900010}, {"红色短裤", 900019}},
     {{"璀璨牛仔", 92}, {"舞台牛仔", 583}, {"迷彩休闲裤", 900004}, {"黑色休闲裤", 900015}}},
    {{{"紫色凉鞋", 358}, {"飞天小猪", 1332}, {"深色套鞋", 900012}, {"浅色套鞋", 900020}},
     {{"透气新款", 147}, {"白色软皮鞋", 331}, {"红色鞋子", 900006}, {"蓝色鞋子", 900016}}},
};
// Slots 0 and 4 are left out because FillPreview fills them with fixed items for the gender.
constexpr int kNewPlayerClothesSlots[4] = {1, 2, 3, 5};

constexpr float kNewPlayerPitch = -10.0f, kNewPlayerYaw = -30.0f;
constexpr int32_t kNewPlayerMotion = 3;

// Step uses this as its modulus, so it must not exceed the length of the row's table.
int NewPlayerChoices(int row) {
    if (row == 0) return static_cast<int>(std::size(kNewPlayerSkinTones));
    if (row == 1) return kNewPlayerShapeChoices;
    return CNewPlayerDlg::CLOTHES_CHOICES;
}

// Gender values other than 1 fall into the female column, which keeps the table index at 0 or 1.
uint8_t NewPlayerGenderColumn(uint8_t gender) { return gender == 1 ? 1 : 0; }

}  // namespace

// A choice past the end is clamped to the last entry: 7 becomes index 2 and gives 3. The values
// skip 1, so index and value are not interchangeable.
uint8_t CNewPlayerDlg::SkinToneValue(uint8_t choice) {
    return static_cast<uint8_t>(kNewPlayerSkinTones[std::min<size_t>(choice, 2)].value);
}

uint8_t CNewPlayerDlg::BodyShapeValue(uint8_t choice) {
    return static_cast<uint8_t>(kNewPlayerShapes[std::min<size_t>(choice, 2)].value);
}

// Returns 0 for a row or choice outside the table. Row 1, gender 1, choice 2 gives 900003.
int32_t CNewPlayerDlg::ClothesItem(int clothesRow, uint8_t gender, uint8_t choice) {
    if (clothesRow < 0 || clothesRow > 3 || choice >= CLOTHES_CHOICES) return 0;
    return kNewPlayerClothes[clothesRow][NewPlayerGenderColumn(gender)][choice].value;
}

// Takes the dialog's row number, not the clothes row, so 2 is subtracted: row 3 reads clothes row
// 1. Outside the tables the result is an empty string, not null.
const char* CNewPlayerDlg::ChoiceName(int row, uint8_t gender, uint8_t choice) {
    if (row == 0) return kNewPlayerSkinTones[std::min<size_t>(choice, 2)].name;
    if (row == 1) return kNewPlayerShapes[std::min<size_t>(choice, 2)].name;
    if (row < 2 || row >= ROWS || choice >= CLOTHES_CHOICES) return "";
    return kNewPlayerClothes[row - 2][NewPlayerGenderColumn(gender)][choice].name;
}

int CNewPlayerDlg::ClothesSlot(int clothesRow) {
    return clothesRow >= 0 && clothesRow < 4 ? kNewPlayerClothesSlots[clothesRow] : -1;
}

CNewPlayerDlg::CNewPlayerDlg(std::string name, uint8_t gender) : m_strName(std::move(name)), m_nGender(gender) {
    SetEffectFlags(true, true, true);
}

CNewPlayerDlg::~CNewPlayerDlg() {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CNewPlayerDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    ResetPack();
    for (int row = 0; row < ROWS; ++row) {
        // The returned controls are kept because ButtonRow later identifies the clicked row by
        // comparing pointers.
        m_left[static_cast<size_t>(row)] = BindClick("left" + std::to_string(row), this, &CNewPlayerDlg::OnLeftClick);
        m_right[static_cast<size_t>(row)] = BindClick("right" + std::to_string(row), this, &CNewPlayerDlg::OnRightClick);
    }
    BindClick("OK", this, &CNewPlayerDlg::OnOkClick);
    SetLabelText("nick", m_strName);
    RefreshLabels();
    m_pView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("Avtar"));
    if (m_pView != nullptr) {
        m_pView->SetModelOffset(0, 6, 0);
        m_pView->SetRootScale(2.5f);
        // Hidden until the opening effect is over.
        m_pView->Show(false);
    }
    // The record must be filled first; BuildModel does nothing without it.
    FillPreview();
    BuildModel();
}

void CNewPlayerDlg::Activate() {
    if (m_pView) m_pView->Show(true);
}

void CNewPlayerDlg::Deactivate() {
    if (m_pView) m_pView->Show(false);
}

// Rebuilds the record from m_choices, creating it on first use. The slots are emptied first, so
// those not dressed below hold EMPTY_ITEM.
void CNewPlayerDlg::FillPreview() {
    if (!m_pPreview) m_pPreview = std::make_unique<CPlayerInfo>();
    CPlayerInfo& record = *m_pPreview;
    const bool male = m_nGender == 1;
    record.gender = m_nGender;
    record.skinTone = SkinToneValue(m_choices[0]);
    record.bodySize = BodyShapeValue(m_choices[1]);
    std::fill(std::begin(record.wornItems), std::end(record.wornItems), CAvatar::EMPTY_ITEM);
    record.wornItems[0] = male ? 900001 : 900007;
    record.wornItems[4] = male ? 900005 : 900011;
    for (int clothes = 0; clothes < 4; ++clothes)
        record.wornItems[ClothesSlot(clothes)] = ClothesItem(clothes, m_nGender, m_choices[static_cast<size_t>(2 + clothes)]);
}

// Creates a whole new model from the record. The pack is reset before the null check, so a failed
// creation does not leave the avatar pack selected.
void CNewPlayerDlg::BuildModel() {
    if (m_pView == nullptr || !m_pPreview) return;
    SelectPack("Datas\\Avatar.bin");
    CAvatar* model = CreateAvatarFromPlayer(*m_pPreview, false, true, false);
    ResetPack();
    if (model == nullptr) return;
    m_pView->SetModel(model, m_nGender == 1 ? 1 : 0);
    ResetViewAngles();
    m_pView->SetMotion(kNewPlayerMotion, true);
}

void CNewPlayerDlg::ResetViewAngles() {
    if (m_pView == nullptr) return;
    m_pView->SetPitch(kNewPlayerPitch);
    m_pView->SetYaw(kNewPlayerYaw);
}

void CNewPlayerDlg::RefreshLabels() {
    for (int row = 0; row < ROWS; ++row)
        SetLabelText("Label" + std::to_string(row), ChoiceName(row, m_nGender, m_choices[static_cast<size_t>(row)]));
}

// The null check on source matters: a button missing from the layout is stored as null and would
// otherwise match a null source.
int CNewPlayerDlg::ButtonRow(const std::array<Ctl2D::CCtlBase*, ROWS>& buttons, const Ctl2D::CCtlElement* source) const {
    for (int row = 0; row < ROWS; ++row)
        if (source != nullptr && buttons[static_cast<size_t>(row)] == source) return row;
    return -1;
}

void CNewPlayerDlg::OnLeftClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (const int row = ButtonRow(m_left, source); row >= 0) Step(row, -1);
}

void CNewPlayerDlg::OnRightClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (code != Ctl2D::CTL_CMD_CLICK) return;
    if (const int row = ButtonRow(m_right, source); row >= 0) Step(row, 1);
}

// Changes one row and updates only the part of the model it affects: a new skin tone rebuilds the
// model, a body shape rescales it, and clothes replace one slot.
void CNewPlayerDlg::Step(int row, int delta) {
    const int count = NewPlayerChoices(row);
    uint8_t& choice = m_choices[static_cast<size_t>(row)];
    // Adding count keeps the sum from going negative, where % would give a negative result. Going
    // left from 0 with three options gives (0 - 1 + 3) % 3 = 2.
    choice = static_cast<uint8_t>((choice + delta + count) % count);
    FillPreview();
    // Fetched before the branches and not used after BuildModel, which puts another model in the
    // view.
    CAvatar* model = m_pView ? m_pView->GetAvatar() : nullptr;
    if (row == 0) {
        BuildModel();
    } else if (row == 1) {
        if (model) model->SetBodyHeight(1.0f, AvatarBodyHeight(m_pPreview->bodySize, m_nGender));
    } else if (m_pView != nullptr) {
        const int clothes = row - 2;
        SelectPack("Datas\\Avatar.bin");
        m_pView->EquipItem(ClothesSlot(clothes), ClothesItem(clothes, m_nGender, choice), false);
        ResetPack();
        if (model) model->SetSkinTone(m_pPreview->skinTone, m_nGender == 1 ? 1 : 0);
    }
    ResetViewAngles();
    RefreshLabels();
}

void CNewPlayerDlg::OnOkClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code) || !m_pPreview) return;
    // Sent on every press: the server may not have answered the last one.
    CMsg request(MSG_AVATAR_REQ);
    // The order is part of the message format: skin tone, body shape, then the items of slots 1,
    // 2, 3 and 5. A female avatar with untouched rows sends 0, 1, 4596, 1253, 1255, 358.
    request << m_pPreview->skinTone << m_pPreview->bodySize;
    for (int clothes = 0; clothes < 4; ++clothes) request << m_pPreview->wornItems[ClothesSlot(clothes)];
    SendToServer(request, 1);
}

void CNewPlayerDlg::OnMessage(plat::CMsg& msg) {
    if (msg.GetID() != MSG_AVATAR_ACK) return;
    if (CUserSettings* settings = CUserSettings::Instance()) settings->m_bAvatarCreated = 1;
    Close();
}
