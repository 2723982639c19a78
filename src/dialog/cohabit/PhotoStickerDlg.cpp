/*
 * Runs a photo booth for two players, each seeing both figures. A player's clicks become requests:
 * poses, clothes, backdrop and mirroring change on screen only when the server accepts, while
 * moving and turning show at once. The partner's changes come in through OnMessage as
 * notifications and are applied to the other figure. The members for outfits, poses, backdrop and
 * mirroring hold the scene, and PhotoRecord gathers them with the figures' placement when the
 * inviter takes the photo. The item grid is filled from the shared catalogue, which may become
 * ready only after Create.
 */
#include "dialog/cohabit/PhotoStickerDlg.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlButton.h"
#include "2DControl/CtlEdit.h"
#include "2DControl/CtlLabel.h"
#include "2DControl/CtlScrollBar.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/ChatSysMgr.h"
#include "chat/RoomMemberData.h"
#include "data/PlayerInfo.h"
#include "dialog/DialogControls.h"
#include "dialog/LoginDlg.h"
#include "dialog/global/BannerPost.h"
#include "scene/Avatar.h"
#include "scene/AvatarAssembly.h"
#include "scene/DressTable.h"
#include "scene/MotionLib.h"
#include "state/room/RoomHousePhoto.h"
#include "system/PackTable.h"
#include "system/HierarchyResource.h"
#include "system/Resource.h"
#include "system/RuntimeLog.h"
#include "system/AnimPlayer.h"
#include "system/UIPicMngr.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr const char* kBoothWho = "CPhotoStickerDlg";
// The order is fixed by the indices in OnScroll: 0 and 1 serve category key 4000, 2 and 3 the
// general case, with the second of each pair for gender 1, and 4 serves key 5000.
constexpr const char* kBoothSkeletons[6] = {"wshop0002.hrc", "mshop0002.hrc", "wshop0001.hrc",
                                            "mshop0001.hrc", "mshop0003.hrc", "mshop0003.hrc"};
constexpr int kBoothViews = 9;
constexpr int kBoothCategoryButtons = 16;
constexpr int kBoothPoseGroup = 79;
constexpr uint32_t kBoothSound = 294;

// The player's gender is added to the key to find the item list; the slot is the outfit position
// sent with a try-on.
struct BoothCategory {
    int32_t key;
    int32_t slot;
};
// By the number a category button carries.
constexpr BoothCategory kBoothCategories[] = {{2000, 2}, {3000, 3}, {5000, 5},   {4000, 4},   {7000, 7},  {1000, 1},
                                              {6000, 6}, {9000, 0}, {18000, 8}, {17000, 9}, {19000, 11}};

// Two buttons for each axis, in the order that kAxis and delta in OnMoveClick rely on.
const std::string kBoothMoves[6] = {"btn_avt_left", "btn_avt_right", "btn_avt_up",
                                    "btn_avt_down", "btn_avt_in",    "btn_avt_out"};

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void BoothPutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Sends the float's bit pattern unchanged in an integer field, so no precision is lost on the way.
void BoothWriteF32(plat::CMsg& msg, float value) { CMsgWriteU32(msg, std::bit_cast<uint32_t>(value)); }

// A short message shows only in the message's own state, so callers must test IsBad before using
// the value.
float BoothReadF32(plat::CMsg& msg) {
    int32_t bits = 0;
    msg >> bits;
    return room_photo::RecordFloat(bits);
}

// These two dress-table slots mark a suit that covers both the upper and the lower half; TryOn
// tests for the same pair.
bool BoothSuitKind(int32_t itemId) {
    const int32_t kind = GetDressTable()[itemId].slot;
    return kind == 150 || kind == 50;
}

// Items 40000 to 49999 come with a scroll on their model.
bool BoothScrolls(int32_t itemId) { return itemId >= 40000 && itemId <= 49999; }

// Reads the number a button carries as its value text. Anything but one to four digits gives -1,
// which callers treat as no button; the length limit also keeps stoi within range, so it cannot
// throw.
int BoothButtonNumber(const Ctl2D::CCtlElement* source) {
    const auto* control = dynamic_cast<const Ctl2D::CCtlBase*>(source);
    if (!control) return -1;
    const std::string& text = control->GetValueText();
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(text);
}

// A reversed figure is drawn mirrored.
void BoothMirror(Ctl2D::CCtlAvtShow* view, uint8_t reversed) {
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    if (CAnimPlayer* anim = avatar ? avatar->GetAnimPlayer() : nullptr) anim->m_bMirror = reversed;
}

void BoothSound() {
    if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(kBoothSound);
}

Ctl2D::CCtlAvtShow* BoothView(const std::string& name) { return dynamic_cast<Ctl2D::CCtlAvtShow*>(FindControl(name)); }

// Does nothing when the layout has no such button, which lets callers loop over a whole range of
// names.
void BoothCheck(const std::string& name, bool checked) {
    if (auto* button = dynamic_cast<Ctl2D::CCtl3StateButton*>(FindControl(name))) button->SetChecked(checked);
}

}  // namespace

namespace photo_sticker {

// Writes the record field by field in a fixed order, so struct padding and the machine's byte
// order never reach the output. For each field the first figure comes before the second. Changing
// the order changes the format that the receiver reads.
std::vector<uint8_t> RecordBytes(const Record& record) {
    std::vector<uint8_t> out;
    out.reserve(kRecordBytes);
    for (const auto& figure : record.offsets)
        for (float v : figure) BoothPutU32(out, std::bit_cast<uint32_t>(v));
    for (const auto& figure : record.turns)
        for (float v : figure) BoothPutU32(out, std::bit_cast<uint32_t>(v));
    out.push_back(record.reversed[0]);
    out.push_back(record.reversed[1]);
    BoothPutU32(out, record.poses[0]);
    BoothPutU32(out, record.poses[1]);
    BoothPutU32(out, record.background);
    for (const auto& figure : record.items)
        for (int32_t id : figure) BoothPutU32(out, static_cast<uint32_t>(id));
    for (const auto& figure : record.looks) out.insert(out.end(), std::begin(figure), std::end(figure));
    return out;
}

// Wraps at both ends. With 27 poses, stepping back from 0 gives 26 and stepping on from 26 gives
// 27 % 27 = 0. The early return keeps a count of zero away from the division.
int32_t StepPose(int32_t pose, int step, int count) {
    if (count <= 0) return 0;
    const int32_t next = pose + step;
    return next < 0 ? count - 1 : next % count;
}

int32_t StepBackground(int32_t background, int step) { return StepPose(background, step, kBackgrounds); }

}  // namespace photo_sticker

CPhotoStickerDlg::CPhotoStickerDlg(uint8_t inviter, const CPlayerInfo* own, const CPlayerInfo* partner)
    : m_bInviter(inviter), m_pOwn(own), m_pPartner(partner) {
    // The pack is selected before the skeletons are fetched by their bare file names.
    SelectPack("Datas\\Avatar.bin");
    if (g_pResourceMgr)
        for (size_t i = 0; i < m_skeletons.size(); ++i) m_skeletons[i] = g_pResourceMgr->GetHierarchy(kBoothSkeletons[i]);
    // Gender 0 has 27 poses and the other 25, which is also the value used without an own record.
    // OnMessage repeats these numbers to check the partner's pose, so both places must change
    // together.
    m_nPoseCount = m_pOwn && m_pOwn->gender == 0 ? 27 : 25;
    // Marks each slot as empty, so a player without a record goes into the photo with no items,
    // not with item 0.
    m_ownOutfit.fill(photo_sticker::kEmptyItem);
    m_partnerOutfit.fill(photo_sticker::kEmptyItem);
}

// The catalogue listener goes first, before the things its callback would use. Skeletons,
// backdrops and the preview picture are each given back once, and entries that never loaded are
// skipped.
CPhotoStickerDlg::~CPhotoStickerDlg() {
    ReleaseCatalogueListener();
    if (g_pResourceMgr)
        for (CHierarchyResource*& skeleton : m_skeletons) {
            if (skeleton) g_pResourceMgr->Release(skeleton);
            skeleton = nullptr;
        }
    if (g_pTextureMgr)
        for (PicRecord& picture : m_backgrounds)
            if (picture.handle) g_pTextureMgr->Release(picture.handle);
    ReleasePreviewSurface();
    if (g_pTextureMgr && m_preview.handle) g_pTextureMgr->Release(m_preview.handle);
    if (CChatSysMgr* chat = CChatSysMgr::Instance()) chat->ReleasePanel();
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
}

void CPhotoStickerDlg::ReleaseCatalogueListener() {
    // The catalogue outlives the booth and would otherwise call into freed memory.
    if (m_pCatalogue && CItemCatalog::Instance() == m_pCatalogue)
        m_pCatalogue->builtCallbacks.Remove(Ctl2D::MakeDelegate(this, &CPhotoStickerDlg::OnCatalogueReady));
    // Clearing the pointer makes a second call do nothing.
    m_pCatalogue = nullptr;
}

// Builds the screen in dependent steps: the layout first, since binding looks controls up by name,
// then the figures, then their clothes and poses, and last the item grid, which needs the
// catalogue.
void CPhotoStickerDlg::Create() {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (!ui) return;
    if (g_pUIPicMgr) g_pUIPicMgr->LoadPics("PhotoSticker\\", 0);
    SelectPack("Datas\\UI.bin");
    ui->CreateDialogScreen(kLayout, true);
    m_bClosed = 0;
    SetUpPreview();

    ShowControl("preview", false);
    BindClick("btn_Preview", this, &CPhotoStickerDlg::OnPreviewClick);
    BindClick("btn_Preview_close", this, &CPhotoStickerDlg::OnPreviewCloseClick);
    BindClick("btn_TakePhoto", this, &CPhotoStickerDlg::OnTakeClick);
    m_pCloseControl = BindClick("btn_exit", this, &CPhotoStickerDlg::OnLeaveClick);
    BindClick("btn_PosNext", this, &CPhotoStickerDlg::OnPoseClick);
    BindClick("btn_PosPrev", this, &CPhotoStickerDlg::OnPoseClick);
    BindClick("btn_BGNext", this, &CPhotoStickerDlg::OnBackgroundClick);
    BindClick("btn_BGPrev", this, &CPhotoStickerDlg::OnBackgroundClick);
    // Only the inviter chooses the backdrop; the partner's arrow buttons are disabled and follow
    // the notifications instead.
    EnableControl("btn_BGNext", m_bInviter != 0);
    EnableControl("btn_BGPrev", m_bInviter != 0);
    for (const std::string& name : kBoothMoves) BindClick(name, this, &CPhotoStickerDlg::OnMoveClick);
    BindClick("btn_avt_Reverse", this, &CPhotoStickerDlg::OnReverseClick);
    if (auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("scl_scroll")))
        scroll->AddPosListener(Ctl2D::MakeDelegate(this, &CPhotoStickerDlg::OnScroll));
    for (int i = 0; i < kBoothViews; ++i) BindClick("btn_normal_" + std::to_string(i), this, &CPhotoStickerDlg::OnTryOnClick);
    if (CChatSysMgr* chat = CChatSysMgr::Instance())
        chat->AttachPanelPhotoSticker(dynamic_cast<Ctl2D::CCtlEdit*>(FindControl("edtbox_Text")),
                                      dynamic_cast<Ctl2D::CCtlTextList*>(FindControl("txtlst_ChatList")),
                                      FindControl("expression1"), FindControl("btn_sendText"), FindControl("Win_Chat"));

    if (g_pTextureMgr)
        for (int i = 0; i < photo_sticker::kBackgrounds; ++i) {
            // Longest name is well within the 48 bytes, and snprintf would cut a longer one
            // instead of overrunning the buffer.
            char name[48];
            std::snprintf(name, sizeof name, "PhotoSticker\\PS_BG_%d.png", i);
            // All backdrops are loaded once here, so stepping through them later only swaps the
            // picture in the label.
            m_backgrounds[static_cast<size_t>(i)] = g_pTextureMgr->LoadPic(name, 1, true, false);
        }
    for (int i = 0; i < kBoothCategoryButtons; ++i) {
        const std::string name = "btn_" + std::to_string(i);
        BindClick(name, this, &CPhotoStickerDlg::OnCategoryClick);
        // Buttons 0 to 3, 5 and 6 stay visible. The hidden ones are still bound, and ShowCategory
        // ignores numbers past its table.
        if (i == 4 || i >= 7) ShowControl(name, false);
    }

    SelectPack("Datas\\avatar.bin");
    Ctl2D::CCtlAvtShow* host = BoothView("Avt_Host");
    Ctl2D::CCtlAvtShow* guest = BoothView("Avt_Partner");
    const CPlayerInfo* records[2] = {m_pOwn, m_pPartner};
    // Two views of the same pair of controls: host and guest go by place on the stage, while this
    // array goes by own and partner, matching records.
    Ctl2D::CCtlAvtShow* views[2] = {OwnView(), PartnerView()};
    for (int i = 0; i < 2; ++i) {
        if (!records[i] || !views[i]) continue;
        if (CAvatar* avatar = CreateAvatarFromPlayer(*records[i], false, true, false))
            views[i]->SetModel(avatar, records[i]->gender != 0 ? 1 : 0);
    }
    for (Ctl2D::CCtlAvtShow* view : {host, guest}) {
        if (!view) continue;
        view->SetZoomRange(0.2f, 4.0f);
        view->SetRootScale(1.0f);
        view->SetViewMode(10);
    }
    // The offsets belong to the place and not to the player, so both clients start with the
    // inviter's figure on the same side.
    if (host) host->SetModelOffset(-13, -5, 0);
    if (guest) guest->SetModelOffset(23, -5, 0);
    if (views[0]) {
        // The player may turn only the own figure; a drag raises the command event that makes
        // OnTurnClick send the new view to the partner.
        views[0]->SetDragEnabled(true);
        views[0]->Listeners<Ctl2D::CTL_EVT_COMMAND>().PushBack(Ctl2D::MakeDelegate(this, &CPhotoStickerDlg::OnTurnClick));
    }
    if (views[1]) views[1]->SetDragEnabled(false);

    std::array<int32_t, photo_sticker::kOutfitSlots>* outfits[2] = {&m_ownOutfit, &m_partnerOutfit};
    // Copies what each player wears on arrival, so a photo taken without any try-on still has full
    // outfits. The suit flag is kept by figure and by gender, and is set if any worn item is a
    // suit.
    for (int i = 0; i < 2; ++i) {
        if (!records[i]) continue;
        for (int slot = 0; slot < photo_sticker::kOutfitSlots; ++slot) {
            const int32_t id = records[i]->wornItems[slot];
            (*outfits[i])[static_cast<size_t>(slot)] = id;
            if (id != photo_sticker::kEmptyItem && BoothSuitKind(id)) m_suit[i][records[i]->gender != 0 ? 1 : 0] = 1;
        }
    }
    if (m_pOwn) PlayPose(OwnView(), m_nOwnPose, m_pOwn->gender);
    if (m_pPartner) PlayPose(PartnerView(), m_nPartnerPose, m_pPartner->gender);
    SetLabelText("lbl_Pose", "动作 " + std::to_string(m_nOwnPose));

    m_pCatalogue = CItemCatalog::Instance();
    // The listener is added even if the lists are already built; OnCatalogueReady does nothing
    // unless m_bCatalogueWait is set.
    if (m_pCatalogue) m_pCatalogue->builtCallbacks.PushBack(Ctl2D::MakeDelegate(this, &CPhotoStickerDlg::OnCatalogueReady));
    if (m_pCatalogue && m_pCatalogue->listsBuilt) {
        ShowCategory(0);
    } else {
        OpenNoticeBox(0, "请稍候……");
        // Lets OnCatalogueReady know that a waiting box is open and the first category still has
        // to be shown.
        m_bCatalogueWait = 1;
    }
    ShowBackground("lbl_AvtBg");
    ShowBackground("lbl_AvtBg_chose");
}

// The inviter's figure always stands in "Avt_Host".
Ctl2D::CCtlAvtShow* CPhotoStickerDlg::OwnView() const { return BoothView(m_bInviter ? "Avt_Host" : "Avt_Partner"); }
// The mirror of OwnView: the two must never return the same control, or one player's changes would
// land on the other's figure.
Ctl2D::CCtlAvtShow* CPhotoStickerDlg::PartnerView() const { return BoothView(m_bInviter ? "Avt_Partner" : "Avt_Host"); }

// Keeps the label's present picture when the number is out of range or the backdrop failed to
// load.
void CPhotoStickerDlg::ShowBackground(const char* label) {
    if (m_nBackground < 0 || m_nBackground >= photo_sticker::kBackgrounds) return;
    const PicRecord& picture = m_backgrounds[static_cast<size_t>(m_nBackground)];
    if (!picture.handle) return;
    if (auto* control = dynamic_cast<Ctl2D::CCtlStatic*>(FindControl(label))) control->SetFrame(picture);
}

// Poses are looked up by group, number and gender; a number the library has no motion for leaves
// the figure in its current pose.
void CPhotoStickerDlg::PlayPose(Ctl2D::CCtlAvtShow* view, int32_t pose, uint8_t gender) {
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    if (!avatar || !g_pMotionLib || pose < 0) return;
    if (CMotionResource* motion = g_pMotionLib->GetMotion(kBoothPoseGroup, static_cast<uint32_t>(pose), gender != 0 ? 1 : 0))
        avatar->PlayMotion(motion, 0, 0, 0, 0, -1, -1);
}

void CPhotoStickerDlg::ShowOwnPose() { SetLabelText("lbl_Pose", "动作" + std::to_string(m_nOwnPose)); }

bool CPhotoStickerDlg::OwnSuit() const { return m_pOwn && m_suit[0][m_pOwn->gender != 0 ? 1 : 0]; }
bool CPhotoStickerDlg::PartnerSuit() const { return m_pPartner && m_suit[1][m_pPartner->gender != 0 ? 1 : 0]; }

// --- categories and items ------------------------------------------------------------------

void CPhotoStickerDlg::OnCatalogueReady() {
    // The catalogue may report more than once; clearing the flag means that only the first report
    // after waiting closes the box and selects a category.
    if (!m_bCatalogueWait) return;
    m_bCatalogueWait = 0;
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseMessageBox();
    Ctl2D::CCtlBase* first = FindControl("btn_0");
    // Goes through the click handler, so the first button is also shown as checked.
    OnCategoryClick(Ctl2D::CTL_CMD_CLICK, first, 0);
}

// Buttons are unchecked as a group before the pressed one is checked, so one category at most
// looks chosen. A source without a usable number gives -1, which ShowCategory ignores.
void CPhotoStickerDlg::OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    for (int i = 0; i < kBoothCategoryButtons; ++i) BoothCheck("btn_" + std::to_string(i), false);
    if (auto* pressed = dynamic_cast<Ctl2D::CCtl3StateButton*>(source)) pressed->SetChecked(true);
    ShowCategory(BoothButtonNumber(source));
}

// Finds the item list for the category and the player's gender, then resets the grid to its start.
// Button 1 has key 3000 and slot 3, so a player of gender 1 looks up the tab base for 3001 and
// adds 255 to get the list number.
void CPhotoStickerDlg::ShowCategory(int number) {
    if (number < 0 || number >= static_cast<int>(std::size(kBoothCategories))) return;
    m_nCategoryKey = kBoothCategories[number].key;
    m_nCategorySlot = kBoothCategories[number].slot;
    const uint8_t gender = m_pOwn ? m_pOwn->gender : 1;
    const int32_t base = CItemCatalog::GetTabBase(static_cast<uint32_t>(m_nCategoryKey) + gender);
    m_nListNumber = base < 0 ? 0 : static_cast<uint32_t>(base) + 255;
    // A negative base means there is no such tab, and the grid is then shown empty.
    m_pItems = m_pCatalogue && base >= 0 ? m_pCatalogue->FindList(m_nListNumber) : nullptr;
    const int32_t count = m_pItems ? static_cast<int32_t>(m_pItems->size()) : 0;
    auto* scroll = dynamic_cast<Ctl2D::CCtlScrollBar*>(FindControl("scl_scroll"));
    if (scroll) {
        // The position is the index of the first item shown, so the last one is count - 1; an
        // empty list gets the range 0 to 0.
        scroll->SetRange(0, std::max(count - 1, 0));
        scroll->SetPos(0);
    }
    // Called directly so that the grid is redrawn even when the layout has no scroll bar, in which
    // case it starts at 0.
    OnScroll(scroll, scroll ? scroll->GetPos() : 0);
}

// Resets each of the nine views with the skeleton for the category, then fills them. The reset
// must come first: ShowItemsFrom stops at the end of the list, and views beyond it would otherwise
// keep the items of the previous position.
void CPhotoStickerDlg::OnScroll(Ctl2D::CCtlElement*, int32_t position) {
    m_nScroll = position;
    const bool male = m_pOwn && m_pOwn->gender == 1;
    CHierarchyResource* skeleton = m_nCategoryKey == 4000   ? m_skeletons[male ? 1 : 0]
                                   : m_nCategoryKey == 5000 ? m_skeletons[4]
                                                            : m_skeletons[male ? 3 : 2];
    for (int i = 0; i < kBoothViews; ++i) {
        Ctl2D::CCtlAvtShow* view = BoothView("avt_normal_" + std::to_string(i));
        if (!view) continue;
        if (Ctl2D::CCtlLabel* picture = view->GetPictureLabel()) picture->Show(false);
        view->ShowPicture("");
        view->SetFocusPart(255);
        view->SetViewMode(0);
        view->SetModelResource(skeleton, male ? 1 : 0);
    }
    ShowItemsFrom(position);
}

void CPhotoStickerDlg::ShowItemsFrom(int32_t position) {
    if (!m_pItems || position < 0) return;
    const uint8_t male = m_pOwn && m_pOwn->gender != 0 ? 1 : 0;
    // Missing items use up a view, so view i always stands for position + i, which is the sum
    // OnTryOnClick uses to find the item.
    for (int i = 0; i < kBoothViews && static_cast<size_t>(position) < m_pItems->size(); ++i, ++position) {
        const CItemInfo* item = (*m_pItems)[static_cast<size_t>(position)];
        if (Ctl2D::CCtlAvtShow* view = BoothView("avt_normal_" + std::to_string(i)); view && item)
            view->ShowItem(static_cast<int32_t>(item->itemId), male);
    }
}

void CPhotoStickerDlg::OnTryOnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code) || !m_pItems) return;
    const int number = BoothButtonNumber(source);
    if (number < 0) return;
    // The clicked item is the scroll position plus the button's number: position 4 and button 2
    // give item 6. The 64-bit sum cannot overflow before the range check.
    const int64_t index = static_cast<int64_t>(m_nScroll) + number;
    if (index < 0 || index >= static_cast<int64_t>(m_pItems->size())) return;
    const CItemInfo* item = (*m_pItems)[static_cast<size_t>(index)];
    if (!item) return;
    plat::CMsg req(MSG_TRY_ON_REQ);
    CMsgWriteU32(req, static_cast<uint32_t>(m_nCategorySlot));
    CMsgWriteU32(req, static_cast<uint32_t>(item->itemId));
    SendToServer(req, 1);
    // Remembered because the server's answer carries only a result code; the item goes on in
    // OnMessage when that code is 0.
    m_nTriedItem = static_cast<int32_t>(item->itemId);
}

// Puts one item on the own or the partner's figure and keeps three things in step: the model on
// screen, the outfit array and the suit flag. It serves both the accepted own request and the
// partner's notification.
void CPhotoStickerDlg::TryOn(bool own, int32_t slot, int32_t itemId) {
    const CPlayerInfo* record = own ? m_pOwn : m_pPartner;
    if (!record || slot < 0 || slot >= photo_sticker::kOutfitSlots) return;
    // The outfit and the suit flag follow even when the figure could not be built: the photo
    // record carries them.
    Ctl2D::CCtlAvtShow* view = own ? OwnView() : PartnerView();
    CAvatar* avatar = view ? view->GetAvatar() : nullptr;
    auto& outfit = own ? m_ownOutfit : m_partnerOutfit;
    uint8_t& suit = m_suit[own ? 0 : 1][record->gender != 0 ? 1 : 0];
    SelectPack("Datas\\Avatar.bin");
    CItemDressTable& table = GetDressTable();
    const ItemRecord& item = table[itemId];
    // Skips the drawing when there is no avatar, so the code below can run the same steps in both
    // cases. An empty model name clears the part.
    auto put = [view, avatar](int32_t part, const std::string& model, bool scrolls) {
        if (avatar) view->EquipPartModel(part, model, scrolls, 0);
    };
    auto body = [avatar](int part) { return avatar ? avatar->m_bodyIds[part] : photo_sticker::kEmptyItem; };
    if (suit) {
        // A one-piece suit covered both halves: the other half comes back with the body's own.
        if (slot == 2) put(3, table[body(3)].model, BoothScrolls(body(3)));
        if (slot == 3) put(2, table[body(2)].model, BoothScrolls(body(2)));
        suit = 0;
    }
    if (item.slot == 150 || item.slot == 50) {
        // Part 3 is emptied before the suit's own model is put on below, so the lower half does
        // not show through it.
        put(3, "", false);
        suit = 1;
    }
    put(slot, item.model, false);
    // Stored before the avatar check further down, so the photo record has the item even without a
    // figure.
    outfit[static_cast<size_t>(slot)] = itemId;
    // Slot 6 also governs part 0: an item with variants blanks it, and any other item restores the
    // body's own.
    if (slot == 6) put(0, item.hasVariants ? std::string() : table[body(0)].model, BoothScrolls(body(0)));
    if (!avatar) return;
    // The tone comes before the loop, which then sets the matching texture on each worn item that
    // has variants. The bound on the tone keeps the index inside the variant array.
    avatar->SetSkinTone(record->skinTone, record->gender);
    for (int s = 0; s < photo_sticker::kOutfitSlots; ++s) {
        const int32_t id = outfit[static_cast<size_t>(s)];
        if (id == photo_sticker::kEmptyItem) continue;
        const ItemRecord& worn = table[id];
        if (worn.hasVariants && record->skinTone < ItemRecord::VARIANTS)
            avatar->SetPartTexture(s, worn.variantTextures[record->skinTone]);
    }
}

// --- poses, background, placement ----------------------------------------------------------

void CPhotoStickerDlg::OnPoseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    if (!IsPress(code)) return;
    const auto* sender = dynamic_cast<const Ctl2D::CCtlBase*>(source);
    // The handler serves both arrows; anything that is not the next button counts as a step back.
    const int step = sender && sender == FindControl("btn_PosNext") ? 1 : -1;
    // The number advances before the server has answered, but the figure takes the pose only when
    // MSG_MOTION_ACK arrives with result 0.
    m_nOwnPose = photo_sticker::StepPose(m_nOwnPose, step, m_nPoseCount);
    plat::CMsg req(MSG_MOTION_REQ);
    CMsgWriteU32(req, static_cast<uint32_t>(m_nOwnPose));
    SendToServer(req, 1);
}

void CPhotoStickerDlg::OnBackgroundClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    // The role is tested here as well as on the buttons, so a partner's client sends no backdrop
    // request even if the handler is reached.
    if (!IsPress(code) || !m_bInviter) return;
    const auto* sender = dynamic_cast<const Ctl2D::CCtlBase*>(source);
    const int step = sender && sender == FindControl("btn_BGNext") ? 1 : -1;
    m_nBackground = photo_sticker::StepBackground(m_nBackground, step);
    plat::CMsg req(MSG_BACKGROUND_REQ);
    CMsgWriteU32(req, static_cast<uint32_t>(m_nBackground));
    SendToServer(req, 1);
}

void CPhotoStickerDlg::OnMoveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t) {
    Ctl2D::CCtlAvtShow* view = OwnView();
    if (!IsPress(code) || !view) return;
    const auto* sender = dynamic_cast<const Ctl2D::CCtlBase*>(source);
    int move = -1;
    for (int i = 0; i < 6; ++i)
        if (sender && sender == FindControl(kBoothMoves[i])) move = i;
    if (move < 0) return;
    // A reversed figure faces the other way: left and right swap.
    const float sideways = m_bOwnReverse == 1 ? -1.0f : 1.0f;
    static constexpr int kAxis[6] = {0, 0, 1, 1, 2, 2};
    // Indexed like kBoothMoves. For "btn_avt_left" the step on axis 0 is normally -1, and with a
    // reversed figure sideways is -1, so it becomes +1.
    const float delta[6] = {-sideways, sideways, 1.0f, -1.0f, -1.0f, 1.0f};
    // The own figure moves at once without waiting for an answer, which is why OnMessage has
    // nothing to do for MSG_POSITION_ACK.
    view->NudgeOffset(kAxis[move], delta[move]);
    const float* offset = view->GetModelOffset();
    plat::CMsg req(MSG_POSITION_REQ);
    // Sends the resulting offset and not the step, so the partner's client can simply set it, and
    // a lost or ignored step does not add up.
    for (int i = 0; i < 3; ++i) BoothWriteF32(req, offset[i]);
    SendToServer(req, 1);
}

void CPhotoStickerDlg::OnReverseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Only the flag changes here; the figure is mirrored when MSG_REVERSE_ACK reports 0. Sideways
    // moves use the flag straight away.
    m_bOwnReverse = m_bOwnReverse ? 0 : 1;
    plat::CMsg req(MSG_REVERSE_REQ);
    CMsgWriteU8(req, m_bOwnReverse);
    SendToServer(req, 1);
}

// Takes no account of the command code, unlike the button handlers, because it is called for a
// drag on the figure. Yaw, pitch and zoom go out in the order that MSG_ROTATION_NTF is read in.
void CPhotoStickerDlg::OnTurnClick(uint32_t, Ctl2D::CCtlElement*, uint32_t) {
    const Ctl2D::CCtlAvtShow* view = OwnView();
    if (!view) return;
    plat::CMsg req(MSG_ROTATION_REQ);
    BoothWriteF32(req, view->GetYaw());
    BoothWriteF32(req, view->GetPitch());
    BoothWriteF32(req, view->GetZoom());
    SendToServer(req, 1);
}

// --- preview, photo, leaving ---------------------------------------------------------------

void CPhotoStickerDlg::OnPreviewClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (IsPress(code)) DrawPreview();
}

void CPhotoStickerDlg::OnPreviewCloseClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // Gives input back to the main window as the preview is hidden.
    EnableControl("Window", true);
    ShowControl("preview", false);
}

// Collects the whole scene in the order own, then partner, for each field. The placement is read
// from the views, which hold the current values, and the rest from members. A missing view or
// player record leaves that part of the record as it was constructed.
photo_sticker::Record CPhotoStickerDlg::PhotoRecord() const {
    photo_sticker::Record record;
    // Only the inviter sends it: the own values are the inviter's.
    const Ctl2D::CCtlAvtShow* views[2] = {OwnView(), PartnerView()};
    for (int i = 0; i < 2; ++i) {
        if (!views[i]) continue;
        for (int k = 0; k < 3; ++k) record.offsets[i][k] = views[i]->GetModelOffset()[k];
        record.turns[i][0] = views[i]->GetYaw();
        record.turns[i][1] = views[i]->GetPitch();
        record.turns[i][2] = views[i]->GetZoom();
    }
    record.reversed[0] = m_bOwnReverse;
    record.reversed[1] = m_bPartnerReverse;
    record.poses[0] = static_cast<uint32_t>(m_nOwnPose);
    record.poses[1] = static_cast<uint32_t>(m_nPartnerPose);
    record.background = static_cast<uint32_t>(m_nBackground);
    // Copies the first kRecordItems slots of each outfit, which is the number the record has room
    // for.
    for (int slot = 0; slot < photo_sticker::kRecordItems; ++slot) {
        record.items[0][slot] = m_ownOutfit[static_cast<size_t>(slot)];
        record.items[1][slot] = m_partnerOutfit[static_cast<size_t>(slot)];
    }
    const CPlayerInfo* records[2] = {m_pOwn, m_pPartner};
    for (int i = 0; i < 2; ++i)
        if (records[i]) {
            record.looks[i][0] = records[i]->gender;
            record.looks[i][1] = records[i]->bodySize;
            record.looks[i][2] = records[i]->skinTone;
        }
    return record;
}

void CPhotoStickerDlg::OnTakeClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    // The partner gets a hint to tell the inviter, since only the inviter can order the photo.
    if (!m_bInviter) {
        OpenNoticeBox(1, "摆好POSE后，通知邀请者进行拍摄哦");
        return;
    }
    CNoticeDlg* box = OpenNoticeBox(3, "拍摄照片并张贴至爱的小屋需要100M币 确定要拍摄吗？");
    // The request is sent from the callback and not here, so closing the box or answering no costs
    // nothing. The guard covers a booth destroyed while the box is open.
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int answer) { OnTakeConfirm(answer); }));
}

void CPhotoStickerDlg::OnTakeConfirm(int answer) {
    if (answer != CNoticeDlg::ANSWER_OK || !m_bInviter) return;
    plat::CMsg req(MSG_TAKE_REQ);
    // Sent byte by byte because RecordBytes has already fixed the layout, and the record goes out
    // with no length in front.
    for (uint8_t b : photo_sticker::RecordBytes(PhotoRecord())) CMsgWriteU8(req, b);
    // The photo costs M coins: it waits for the security password like every other purchase.
    if (!m_take.Send(1, req, 1)) return;
    // Played only when Send reports true, so a request that did not go ahead stays silent.
    BoothSound();
}

void CPhotoStickerDlg::OnLeaveClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (!IsPress(code)) return;
    SendToServer(plat::CMsg(MSG_LEAVE_REQ), 1);
    // Leaves without waiting for MSG_LEAVE_ACK; that message ends the dialog in the same way if it
    // still arrives.
    SetFinished();
}

// Shows a message and ends the booth on any answer to it, since the text leaves the player no
// choice.
void CPhotoStickerDlg::NoticeThenClose(const char* text) {
    CNoticeDlg* box = OpenNoticeBox(1, text);
    if (box) box->AddResultCallback(MakeGuardedAnswer(m_alive, [this](int) { SetFinished(); }));
}

void CPhotoStickerDlg::AfterPhotoChange() {
    // Asks for the house data anew. The local photo flag is cleared with it, so the old picture
    // does not count as present.
    SendToServer(plat::CMsg(MSG_HOUSE_DATA_REQ), 1);
    // The house reloads its photo from the answer.
    if (CRoomMemberData* house = CRoomMemberData::Instance()) house->photoPresent = 0;
}

// --- messages ------------------------------------------------------------------------------

void CPhotoStickerDlg::Drop(const plat::CMsg& msg) {
    LOG_WARNING("CPhotoStickerDlg::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: short");
}

// Handles messages in three groups: those acted on by their number alone, answers to the own
// requests, which start with a 32-bit result, and the partner's notifications, each with its own
// body. A body is read in full and tested with IsBad before anything is applied, so a short
// message changes no part of the scene.
void CPhotoStickerDlg::OnMessage(plat::CMsg& msg) {
    const uint16_t id = msg.GetID();
    switch (id) {
    case MSG_HOUSE_LEFT_NTF:
        NoticeThenClose("对方已经不在爱的小屋内，点确定退出");
        return;
    case MSG_LEAVE_ACK:
    case MSG_CLOSE_NTF:
        SetFinished();
        return;
    case MSG_QUIT_NTF:
        NoticeThenClose("对方已退出大头贴模式");
        BoothSound();
        AfterPhotoChange();
        return;
    // The own figure was already moved or turned locally when the request went out.
    case MSG_POSITION_ACK:
    case MSG_ROTATION_ACK:
        return;
    default:
        break;
    }
    if (id == MSG_TRY_ON_ACK || id == MSG_MOTION_ACK || id == MSG_BACKGROUND_ACK || id == MSG_TAKE_ACK ||
        id == MSG_REVERSE_ACK) {
        // A photo's answer gives the button back whatever it says; one no photo is out for
        // changes nothing.
        const bool photoAsked = id == MSG_TAKE_ACK && m_take.TakeAnswer().has_value();
        uint32_t result = 0;
        msg >> result;
        if (msg.IsBad()) return Drop(msg);
        // Comes after the read, so a photo answer nobody waits for is still checked for damage,
        // but it opens no box and does not close the booth.
        if (id == MSG_TAKE_ACK && !photoAsked) return;
        if (id == MSG_TRY_ON_ACK && result == 0) TryOn(true, m_nCategorySlot, m_nTriedItem);
        if (id == MSG_MOTION_ACK) {
            if (result == 0 && m_pOwn) PlayPose(OwnView(), m_nOwnPose, m_pOwn->gender);
            ShowOwnPose();
        }
        if (id == MSG_BACKGROUND_ACK && result == 0) {
            ShowBackground("lbl_AvtBg");
            ShowBackground("lbl_AvtBg_chose");
        }
        // The flag was flipped on the click, so it already holds the state the server has
        // accepted.
        if (id == MSG_REVERSE_ACK && result == 0) BoothMirror(OwnView(), m_bOwnReverse);
        if (id == MSG_TAKE_ACK && result == 0) {
            NoticeThenClose("照片拍摄成功,已经挂在爱的小屋相框中。");
            AfterPhotoChange();
        }
        if (id == MSG_TAKE_ACK && result == 1) OpenNoticeBox(1, "您的余额不足，照片拍摄失败");
        return;
    }
    if (id == MSG_TRY_ON_NTF) {
        uint32_t slot = 0, item = 0;
        msg >> slot >> item;
        if (msg.IsBad()) return Drop(msg);
        // Compared while still unsigned, so a value that would turn negative in the cast below is
        // refused as well.
        if (slot >= photo_sticker::kOutfitSlots) {
            LOG_WARNING("CPhotoStickerDlg::OnMessage", "a try-on on part slot " + std::to_string(slot) + " was ignored");
            return;
        }
        TryOn(false, static_cast<int32_t>(slot), static_cast<int32_t>(item));
        return;
    }
    if (id == MSG_MOTION_NTF) {
        uint32_t pose = 0;
        msg >> pose;
        if (msg.IsBad()) return Drop(msg);
        // The partner's own gender sets the limit, so pose 26 is accepted for gender 0 and refused
        // for the other. Without a partner record the smaller count applies.
        const int partnerPoses = m_pPartner && m_pPartner->gender == 0 ? 27 : 25;
        if (pose >= static_cast<uint32_t>(partnerPoses)) {
            LOG_WARNING("CPhotoStickerDlg::OnMessage", "pose " + std::to_string(pose) + " is past the group; ignored");
            return;
        }
        // Stored even without a partner record or figure, as the photo record carries the number.
        m_nPartnerPose = static_cast<int32_t>(pose);
        if (m_pPartner) PlayPose(PartnerView(), m_nPartnerPose, m_pPartner->gender);
        return;
    }
    if (id == MSG_BACKGROUND_NTF) {
        uint32_t background = 0;
        msg >> background;
        if (msg.IsBad()) return Drop(msg);
        if (background >= photo_sticker::kBackgrounds) {
            LOG_WARNING("CPhotoStickerDlg::OnMessage", "background " + std::to_string(background) + " does not exist; ignored");
            return;
        }
        // The partner's client takes its backdrop from here, as its own arrows are disabled.
        m_nBackground = static_cast<int32_t>(background);
        ShowBackground("lbl_AvtBg");
        ShowBackground("lbl_AvtBg_chose");
        return;
    }
    // Both messages carry three floats, so they share the reading and differ only in where the
    // values go: an offset, or yaw, pitch and zoom.
    if (id == MSG_POSITION_NTF || id == MSG_ROTATION_NTF) {
        float v[3];
        for (float& f : v) f = BoothReadF32(msg);
        if (msg.IsBad()) return Drop(msg);
        Ctl2D::CCtlAvtShow* view = PartnerView();
        if (!view) return;
        if (id == MSG_POSITION_NTF) {
            view->SetModelOffset(v[0], v[1], v[2]);
        } else {
            view->SetYaw(v[0]);
            view->SetPitch(v[1]);
            view->SetZoom(v[2]);
        }
        return;
    }
    if (id == MSG_REVERSE_NTF) {
        uint8_t flag = 0;
        msg >> flag;
        if (msg.IsBad()) return Drop(msg);
        // Any nonzero byte becomes 1, so the photo record holds just 0 or 1 for the partner, like
        // the own flag.
        m_bPartnerReverse = flag ? 1 : 0;
        BoothMirror(PartnerView(), m_bPartnerReverse);
    }
}
