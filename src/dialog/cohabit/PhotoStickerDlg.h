// The love house's photo-sticker booth: both residents side by side over a background; each poses,
// moves, turns, reverses and dresses their own figure, every change going to the server, which
// answers the sender and tells the partner. The resident who invited picks the background and
// takes the photo that the house then hangs in its frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "DlgBase.h"
#include "PaidRequest.h"
#include "data/ItemCatalog.h"
#include "system/TextureMgr.h"

class CHierarchyResource;
struct PlayerRecordFields;

namespace plat {
class CD3DSurface;
}
class CPlayerInfo;

namespace Ctl2D {
class CCtlAvtShow;
class CCtlElement;
}  // namespace Ctl2D

namespace photo_sticker {
constexpr int kBackgrounds = 20;
constexpr int kOutfitSlots = 21;
constexpr int kRecordItems = 10;
constexpr size_t kRecordBytes = 148;
constexpr int32_t kEmptyItem = 0x7fffffff;

// What the inviter's booth sends as the photo: both figures' placement, poses, background and
// their first ten outfit slots, and each resident's looks.
struct Record {
    float offsets[2][3] = {};  // inviter, invited
    float turns[2][3] = {};    // turn a, turn b, zoom
    uint8_t reversed[2] = {};
    uint32_t poses[2] = {};
    uint32_t background = 0;
    int32_t items[2][kRecordItems] = {};
    uint8_t looks[2][3] = {};  // gender, body type, skin tone
};

// The record's bytes in the order the server keeps them, little-endian.
std::vector<uint8_t> RecordBytes(const Record& record);
// The next pose after `pose` by `step` (+1 or -1) among `count` poses, wrapping both ways.
int32_t StepPose(int32_t pose, int step, int count);
// The same for the twenty backgrounds.
int32_t StepBackground(int32_t background, int step);
}  // namespace photo_sticker

class CPhotoStickerDlg final : public CDlgBase {
public:
    static constexpr const char* kLayout = "PhotoSticker\\PhotoSticker.xml";
    enum : uint16_t {
        MSG_HOUSE_DATA_REQ = 13020,
        MSG_HOUSE_LEFT_NTF = 13024,
        MSG_TRY_ON_REQ = 13107,
        MSG_TRY_ON_ACK = 13108,
        MSG_TRY_ON_NTF = 13109,
        MSG_MOTION_REQ = 13110,
        MSG_MOTION_ACK = 13111,
        MSG_MOTION_NTF = 13112,
        MSG_BACKGROUND_REQ = 13113,
        MSG_BACKGROUND_ACK = 13114,
        MSG_BACKGROUND_NTF = 13115,
        MSG_TAKE_REQ = 13116,
        MSG_TAKE_ACK = 13117,
        MSG_QUIT_NTF = 13118,
        MSG_POSITION_REQ = 13119,
        MSG_POSITION_ACK = 13120,
        MSG_POSITION_NTF = 13121,
        MSG_REVERSE_REQ = 13125,
        MSG_REVERSE_ACK = 13126,
        MSG_REVERSE_NTF = 13127,
        MSG_ROTATION_REQ = 13128,
        MSG_ROTATION_ACK = 13129,
        MSG_ROTATION_NTF = 13130,
        MSG_LEAVE_REQ = 13131,
        MSG_LEAVE_ACK = 13132,
        MSG_CLOSE_NTF = 13133,
    };

    // The records belong to the caller (the room member data's seats) and outlive the booth.
    CPhotoStickerDlg(uint8_t inviter, const CPlayerInfo* own, const CPlayerInfo* partner);
    ~CPhotoStickerDlg() override;

    void Activate() override {}
    void Deactivate() override {}
    void Create() override;
    void Update() override;
    void OnMessage(plat::CMsg& msg) override;

    void OnPoseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnBackgroundClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnMoveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnReverseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTurnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTakeClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTakeConfirm(int answer);
    void OnLeaveClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPreviewClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnPreviewCloseClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnCategoryClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnTryOnClick(uint32_t code, Ctl2D::CCtlElement* source, uint32_t argument);
    void OnScroll(Ctl2D::CCtlElement* bar, int32_t position);
    void OnCatalogueReady();

    int32_t OwnPose() const { return m_nOwnPose; }
    int32_t PartnerPose() const { return m_nPartnerPose; }
    int PoseCount() const { return m_nPoseCount; }
    int32_t Background() const { return m_nBackground; }
    uint8_t OwnReversed() const { return m_bOwnReverse; }
    uint8_t PartnerReversed() const { return m_bPartnerReverse; }
    int32_t CategoryKey() const { return m_nCategoryKey; }
    int32_t CategorySlot() const { return m_nCategorySlot; }
    const ItemList* Items() const { return m_pItems; }
    int32_t ScrollPosition() const { return m_nScroll; }
    int32_t OwnItem(int slot) const { return m_ownOutfit[static_cast<size_t>(slot)]; }
    int32_t PartnerItem(int slot) const { return m_partnerOutfit[static_cast<size_t>(slot)]; }
    bool OwnSuit() const;
    bool PartnerSuit() const;
    bool WaitsForCatalogue() const { return m_bCatalogueWait != 0; }
    // Found by name each time: the views go with the dialog layer, which another screen may empty.
    Ctl2D::CCtlAvtShow* OwnView() const;
    Ctl2D::CCtlAvtShow* PartnerView() const;
    // The photo as the inviter would send it now.
    photo_sticker::Record PhotoRecord() const;
    // The 408 x 280 picture the preview draws both figures into, and its drawing surface (given
    // back while the device is lost).
    const PicRecord& PreviewPicture() const { return m_preview; }
    const plat::CD3DSurface* PreviewSurface() const { return m_pPreviewSurface; }
    bool PreviewWaitsForRebuild() const { return m_bPreviewRebuild != 0; }

private:
    void ShowBackground(const char* label);
    void ShowCategory(int number);
    void ShowItemsFrom(int32_t position);
    void PlayPose(Ctl2D::CCtlAvtShow* view, int32_t pose, uint8_t gender);
    void ShowOwnPose();
    // Puts an item on a resident's figure: the one-piece suit and the face rules, the skin.
    void TryOn(bool own, int32_t slot, int32_t itemId);
    // The answer of the box closes the booth, whatever it was.
    void NoticeThenClose(const char* text);
    void AfterPhotoChange();
    void Drop(const plat::CMsg& msg);
    void ReleaseCatalogueListener();
    // The preview's render-target picture (made once) and its surface.
    void SetUpPreview();
    // Both figures into the preview picture, shown over the chosen background.
    void DrawPreview();
    void ReleasePreviewSurface();

    uint8_t m_bInviter = 0;
    const CPlayerInfo* m_pOwn = nullptr;
    const CPlayerInfo* m_pPartner = nullptr;
    int32_t m_nOwnPose = 5;
    int32_t m_nPartnerPose = 5;
    int m_nPoseCount = 25;
    uint8_t m_bOwnReverse = 0;
    uint8_t m_bPartnerReverse = 0;
    int32_t m_nBackground = 0;
    int32_t m_nCategoryKey = 2000;
    int32_t m_nCategorySlot = 2;
    uint32_t m_nListNumber = 0;
    const ItemList* m_pItems = nullptr;
    int32_t m_nScroll = 0;
    int32_t m_nTriedItem = 0;
    std::array<int32_t, photo_sticker::kOutfitSlots> m_ownOutfit{};
    std::array<int32_t, photo_sticker::kOutfitSlots> m_partnerOutfit{};
    uint8_t m_suit[2][2] = {};  // [own, partner][gender byte]
    std::array<PicRecord, photo_sticker::kBackgrounds> m_backgrounds{};
    uint8_t m_bCatalogueWait = 0;
    CItemCatalog* m_pCatalogue = nullptr;
    std::array<CHierarchyResource*, 6> m_skeletons{};
    // The photo costs 100 M coins: taken once until its answer, "btn_TakePhoto" off meanwhile.
    CPaidRequest<int> m_take{CPaidRequestBase::LockControls({"btn_TakePhoto"})};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    PicRecord m_preview{};
    plat::CD3DSurface* m_pPreviewSurface = nullptr;
    uint8_t m_bPreviewRebuild = 0;
};
