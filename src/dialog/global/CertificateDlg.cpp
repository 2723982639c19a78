/*
 * Requests a couple certificate from the server, shows it, and lets its owner change two of its
 * texts. Create only opens the screen and sends the request; the controls are bound and filled
 * when OnCertificate has read the whole answer. From then on SetEditing switches the window
 * between viewing and editing, driven by OnModify and OnAccept. OnTextChange masks the texts
 * during typing, and m_bFiltering keeps it quiet while the dialog itself writes to the boxes. An
 * edit is answered separately, in OnEditAck.
 */
#include "dialog/global/CertificateDlg.h"

#include <cstring>
#include <string>
#include <vector>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlStatic.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PlayerInfo.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "data/WornItems.h"
#include "dialog/DialogControls.h"
#include "dialog/global/BannerPost.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "system/PackTable.h"
#include "system/UIPicMngr.h"

namespace {

constexpr int kCertificateMotion = 3;
// Upper bound on the worn items ReadLook takes for one partner: 64 still passes, 65 rejects the
// look and with it the whole certificate.
constexpr uint32_t kCertificateItemLimit = 64;

// Ties a certificate item to its look. BackgroundOf scans the entries in turn and takes the first
// match, so their order matters only if an id is listed twice.
struct CertificateBackgroundEntry {
    uint32_t itemId;
    CCertificateDlg::Background look;
};

// 101295's licensed animation is drawn from its own numbered frames.
const CertificateBackgroundEntry kCertificateBackgrounds[] = {
    {101271, {"BGKoreanWedding.an", 1, 0, 162, 73}}, {101272, {"BGHappyDuo.an", 1, 0, 155, 73}},
    {101295, {"101295_", 4, 200, 155, 34}},          {101296, {"meiweibing.an", 1, 0, 164, 34}},
    {101297, {"bear", 8, 400, 147, 32}},             {101298, {"sun.an", 1, 0, 157, 49}},
    {101299, {"10299_", 8, 300, 147, 32}},           {101300, {"10030_", 7, 400, 152, 45}},
    {101301, {"10301_", 9, 400, 154, 32}},           {101302, {"10302_", 8, 400, 154, 32}},
    {101303, {"101303_", 6, 300, 154, 32}},          {101304, {"101304_", 7, 300, 154, 32}},
    {101315, {"101315_", 7, 300, 154, 34}},          {101316, {"101316_", 7, 300, 154, 34}},
    {101318, {"101318_", 6, 300, 154, 34}},          {101319, {"101319_", 8, 300, 154, 34}},
    {102033, {"102033_", 10, 300, 154, 34}},         {102034, {"102034_", 10, 300, 154, 34}},
    {102048, {"102048_", 13, 300, 154, 34}},         {102049, {"102049_", 12, 300, 154, 34}},
    {102075, {"102075_", 12, 300, 154, 34}},         {102076, {"102076_", 9, 300, 154, 34}},
    {102077, {"102077_", 8, 300, 154, 34}},
};
// Used for an item id not in the table. It shares its picture with 101271 but sits at 177, 74
// instead of 162, 73.
const CCertificateDlg::Background kCertificateOtherBackground = {"BGKoreanWedding.an", 1, 0, 177, 74};

const CPlayerInfo* CertificateOwn() {
    const CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// A missing control or one of another type reads as an empty text, which OnAccept treats like an
// empty box and does not send.
std::string CertificateEditText(const char* name) {
    const auto* edit = dynamic_cast<const Ctl2D::CCtlEdit*>(FindControl(name));
    return edit ? edit->GetText() : std::string();
}

void CertificateEditLook(const char* name, bool enabled, uint32_t background) {
    auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
    if (!edit) return;
    edit->Enable(enabled);
    edit->SetBackColor(background);
}

}  // namespace

// The pictures are loaded here, ahead of the GetPic calls in ShowBackground, and released by the
// destructor under the same folder name.
CCertificateDlg::CCertificateDlg() {
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics(kPictures, 0);
}

CCertificateDlg::~CCertificateDlg() {
    if (g_pUIPicMgr) g_pUIPicMgr->UnloadPics(kPictures);
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

// The reference points into constant tables of this file, so it stays valid after the call. Item
// 101297 gives "bear" with 8 frames of 400 ms; an unlisted id gives the fallback look.
const CCertificateDlg::Background& CCertificateDlg::BackgroundOf(uint32_t itemId) {
    for (const CertificateBackgroundEntry& entry : kCertificateBackgrounds)
        if (entry.itemId == itemId) return entry.look;
    return kCertificateOtherBackground;
}

// The index counts from 1, hence the shift by one: 1 gives 1421, 8 gives 12848, 15 gives 30567,
// while 0 and 16 both give 0.
int32_t CCertificateDlg::RingItem(uint8_t index) {
    static constexpr int32_t kRings[15] = {1421,  1423,  1422,  1424,  1425,  1426,  2532, 12848,
                                           13765, 16422, 21540, 30561, 30563, 30565, 30567};
    return index >= 1 && index <= 15 ? kRings[index - 1] : 0;
}

// Reads name, gender, body shape, skin, four base parts and a counted list of item ids, in exactly
// that order. The read position ends after the block, where the second partner's block starts. A
// failure in the item list leaves the record partly filled, so the caller has to drop it.
bool CCertificateDlg::ReadLook(plat::CMsg& msg, CPlayerInfo& record) {
    std::string name;
    uint8_t gender = 0, shape = 0, skin = 0;
    uint32_t parts[4] = {};
    uint32_t count = 0;
    msg >> name >> gender >> shape >> skin >> parts[0] >> parts[1] >> parts[2] >> parts[3] >> count;
    // Checked before the record is touched. Each item takes 4 bytes, so 12 remaining bytes allow 3
    // items. Dividing the remainder avoids the overflow of count * 4, where 0x40000001 would wrap
    // round to 4 and pass.
    if (msg.IsBad() || count > msg.GetRemaining() / 4 || count > kCertificateItemLimit) return false;
    CopyTextCut(record.name, sizeof record.name, name);
    record.gender = gender;
    record.bodySize = shape;
    record.skinTone = skin;
    // The four parts go to base slots 1, 2, 3 and 5, so slot 4 is not written from the message. A
    // part sent as 0 leaves the record's own value in place.
    static constexpr int kBodySlots[4] = {1, 2, 3, 5};
    for (int k = 0; k < 4; ++k)
        if (parts[k] != 0) record.baseParts[kBodySlots[k]] = static_cast<int32_t>(parts[k]);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t item = 0;
        msg >> item;
        // The message carries bare item ids; the slot comes from the dress table. Items without a
        // slot in range are skipped, and of two items for one slot the later one stays.
        const int slot = WornSlotOfPartType(GetDressTable()[static_cast<int32_t>(item)].slot);
        if (slot >= 0 && slot < PlayerRecordFields::PART_SLOTS) record.wornItems[slot] = static_cast<int32_t>(item);
    }
    if (msg.IsBad()) return false;
    record.FillDefaultParts();
    return true;
}

void CCertificateDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    if (CPlayerMgr* players = CPlayerMgr::Instance()) players->RequestCertificate();
}

void CCertificateDlg::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case MSG_CERTIFICATE_ACK: OnCertificate(msg); break;
    case MSG_EDIT_ACK: OnEditAck(msg); break;
    default: break;
    }
}

// Places the background control and gives it its frames. A look with several frames has them
// numbered from 0: "bear" loads bear0.an to bear7.an from the dialog's folder.
void CCertificateDlg::ShowBackground(uint32_t itemId) {
    const Background& look = BackgroundOf(itemId);
    auto* control = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl("CateBackground"));
    // Set before the control is checked, so GetBackgroundPicture answers even without the control.
    // For a numbered animation it holds the stem, without number or ".an".
    m_strBackground = std::string(kPictures) + look.picture;
    if (!control) return;
    control->m_fX = static_cast<float>(look.x);
    control->m_fY = static_cast<float>(look.y);
    std::vector<PicRecord> frames;
    if (look.frames <= 1) {
        if (g_pUIPicMgr) g_pUIPicMgr->GetPic(m_strBackground, &frames);
    } else {
        for (int32_t frame = 0; frame < look.frames && g_pUIPicMgr; ++frame)
            frames.push_back(g_pUIPicMgr->GetPic(m_strBackground + std::to_string(frame) + ".an", nullptr));
    }
    if (!frames.empty()) control->SetFrames(frames);
    if (look.frames > 1) control->SetAnimationInterval(look.frameMs);
}

// Result 0 carries the certificate. Results 1 to 3 show their notice and close the window; a
// higher one is ignored and leaves the window open.
void CCertificateDlg::OnCertificate(plat::CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result != 0) {
        static const char* const kTexts[] = {nullptr, "数据库打开失败", "该玩家没有情侣登记证", "该玩家情侣登记证未装备"};
        if (result > 3) return;
        OpenNoticeBox(1, kTexts[result]);
        return Close();
    }
    uint32_t number = 0, background = 0;
    uint8_t ring = 0;
    std::string lovers, content;
    msg >> number >> background >> ring >> lovers >> content;
    CPlayerInfo first, second;
    // Both looks are read before any control changes, so a message cut short leaves the window as
    // it was. The || also fixes the order: the first partner's block must be consumed before the
    // second's.
    if (msg.IsBad() || !ReadLook(msg, first) || !ReadLook(msg, second)) return;
    m_nNumber = number;

    // Binding happens once, on the first certificate that arrives. Without the flag a second
    // answer would add the text listeners again.
    if (!m_bBound) {
        m_bBound = true;
        m_pCloseControl = BindClick("CateQuitBtn", static_cast<CDlgBase*>(this), &CDlgBase::OnCloseClick);
        BindClick("CateModifyBtn", this, &CCertificateDlg::OnModify);
        BindClick("CateAcceptBtn", this, &CCertificateDlg::OnAccept);
        for (const char* name : {"CateEdtLoversName", "CateEdtContent"}) {
            auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
            if (!edit) continue;
            edit->SetTextColor(TEXT_COLOUR);
            edit->OnChangeListeners().PushBack(Ctl2D::MakeDelegate(this, &CCertificateDlg::OnTextChange));
        }
    }
    ShowBackground(background);
    // SetText fires OnTextChange, which would mask and shorten the server's texts. The raised flag
    // makes it return at once.
    m_bFiltering = true;
    for (auto [name, text] : {std::pair{"CateEdtLoversName", &lovers}, std::pair{"CateEdtContent", &content}}) {
        if (auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name))) edit->SetText(text->c_str());
        CertificateEditLook(name, false, VIEW_COLOUR);
    }
    m_bFiltering = false;
    SetLabelText("CateNumber", std::to_string(number));
    if (auto* ringView = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl("CateRingAvt")))
        ringView->ShowItem(RingItem(ring), 1);
    // Avatar data comes from its own pack. The UI pack is selected again after the loop, so later
    // loading finds the pack the dialog started with.
    SelectPack("Datas\\Avatar.bin");
    // The place in the message decides the side: the first partner goes to the boy's view and the
    // second to the girl's, whatever gender the records hold. That gender is passed on only with
    // the model.
    for (auto [view, label, record] : {std::tuple{"CateAvtBoy", "CateNickNameBoy", &first},
                                       std::tuple{"CateAvtGirl", "CateNickNameGirl", &second}}) {
        if (auto* viewer = dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(view))) {
            viewer->ClearModels();
            viewer->SetModelOffset(0.0f, -90.0f, 0.0f);
            viewer->SetRootScale(5.0f);
            if (CAvatar* model = CreateAvatarFromPlayer(*record, false, true, false))
                viewer->SetModel(model, record->gender);
            viewer->SetMotion(kCertificateMotion, true);
        }
        SetLabelText(label, record->name);
    }
    SelectPack("Datas\\UI.bin");
    SetEditing(false);
    const CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = CertificateOwn();
    // Editing is open only when the certificate asked for is under the local player's own name and
    // its kind is 0.
    const bool mine = players && own && players->certificateName == own->name && players->certificateKind == 0;
    EnableControl("CateModifyBtn", mine);
}

// The quit and accept buttons replace each other, so just one of them shows. The two text boxes
// accept input only while editing, and their background colour follows.
void CCertificateDlg::SetEditing(bool editing) {
    m_bEditing = editing;
    ShowControl("CateQuitBtn", !editing);
    ShowControl("CateAcceptBtn", editing);
    for (const char* name : {"CateEdtLoversName", "CateEdtContent"})
        CertificateEditLook(name, editing, editing ? EDIT_COLOUR : VIEW_COLOUR);
}

void CCertificateDlg::OnModify(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) SetEditing(true);
}

void CCertificateDlg::OnTextChange(Ctl2D::CCtlElement*) {
    // Writing the masked text back fires the change again: that one passes.
    if (m_bFiltering) return;
    m_bFiltering = true;
    // Both boxes are checked whichever one changed. A box is rewritten only if masking or cutting
    // to the buffer altered its text.
    for (const char* name : {"CateEdtLoversName", "CateEdtContent"}) {
        auto* edit = dynamic_cast<Ctl2D::CCtlEdit*>(FindControl(name));
        if (!edit) continue;
        char kept[TEXT_BUFFER] = {};
        CopyTextCut(kept, sizeof kept, m_filter.FilterText(edit->GetText().c_str()));
        if (edit->GetText() != kept) edit->SetText(kept);
    }
    m_bFiltering = false;
}

void CCertificateDlg::OnAccept(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    const std::string lovers = m_filter.FilterText(CertificateEditText("CateEdtLoversName").c_str());
    const std::string content = CertificateEditText("CateEdtContent");
    // An edit is sent only when both texts are filled. The window returns to viewing either way,
    // without waiting for the server's answer.
    if (CPlayerMgr* players = CPlayerMgr::Instance(); players && !lovers.empty() && !content.empty())
        players->SendCertificateEdit(lovers, content);
    SetEditing(false);
}

// Only result 1 closes the window. Results 0 and 2 show a notice over the open certificate, and
// other values do nothing.
void CCertificateDlg::OnEditAck(plat::CMsg& msg) {
    uint32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    if (result == 0) OpenNoticeBox(1, "修改成功");
    else if (result == 1) {
        OpenNoticeBox(1, "数据库错误");
        Close();
    } else if (result == 2) OpenNoticeBox(1, "修改失败");
}
