// The love house's side of the photo booth: one resident invites, the other agrees or declines,
// and both open the booth; and the couple photo of the house, two figures posed from the photo
// record and drawn once into the picture the house's photo frame shows.
#include <string>

#include "2DControl/CtlAvtShow.h"
#include "2DControl/CtlLabel.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "chat/RoomMemberData.h"
#include "dialog/cohabit/PhotoStickerDlg.h"
#include "platform/core/Gbk.h"
#include "state/house/StateCohabitHouse.h"
#include "state/social/SocialBox.h"
#include "system/PackTable.h"
#include "system/RuntimeLog.h"

namespace {

constexpr const char* kCouplePhotoName = "cohabitphoto";
// The order fixes the index in m_photo.viewers: the host is figure 0, the partner figure 1.
constexpr const char* kCouplePhotoViewers[2] = {"Avt_Host", "Avt_Partner"};
constexpr const char* kPhotoNotInHouse = "对不起，同屋室友不在爱的小屋中，无法拍摄";
// Counted in GBK bytes, so a name of two-byte characters shows at most eight of them.
constexpr size_t kPhotoNameBytes = 16;

void PhotoDamaged(const CMsg& msg) {
    LOG_WARNING("CStateCohabitHouse::OnMessage", "message " + std::to_string(msg.GetID()) + " dropped: short");
}

}  // namespace

// Only sends the request; the box and the booth follow from the server's answers.
void CStateCohabitHouse::OnPhotoClick(uint32_t code, Ctl2D::CCtlElement*, uint32_t) {
    if (code == Ctl2D::CTL_CMD_CLICK) SendToServer(CMsg(MSG_PHOTO_INVITE_REQ), 1);
}

void CStateCohabitHouse::OnPhotoInviteAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return PhotoDamaged(msg);
    // 0 means the invitation went out and -1 that the partner is in a game. Every other code is
    // shown as the partner not being in the house.
    social::ShowBox(social::kBoxNotice, result == 0    ? "邀请已经发送，等待对方回复"
                                        : result == -1 ? "对方正在进行游戏!"
                                                       : kPhotoNotInHouse);
}

void CStateCohabitHouse::OnPhotoInviteNtf(CMsg& msg) {
    std::string inviter;
    msg >> inviter;
    if (msg.IsBad()) return PhotoDamaged(msg);
    // A resident busy with a plant game gets no question, and the inviter no answer.
    if (m_dialogs[PLANT_GAME] || m_dialogs[WORM_GAME]) return;
    // Cut before it is formatted into the question, so an overlong name from the message cannot
    // stretch the box text.
    inviter = plat::CutGbk(inviter, kPhotoNameBytes);
    social::AskBox(social::kBoxYesNo, social::Format("%s 想和你拍摄大头照，是否同意？", inviter.c_str()), m_alive,
                   [this](int answer) { OnPhotoInviteConfirm(answer); });
}

// Anything but yes is sent as 0, so closing the question with another button declines.
void CStateCohabitHouse::OnPhotoInviteConfirm(int answer) {
    CMsg reply(MSG_PHOTO_REPLY_REQ);
    CMsgWriteU8(reply, answer == social::kAnswerYes ? 1 : 0);
    SendToServer(reply, 1);
}

// The answer to this client's own reply. Result 0 opens the booth in the invited role, while
// OnPhotoReplyNtf opens it in the inviter's.
void CStateCohabitHouse::OnPhotoReplyAck(CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return PhotoDamaged(msg);
    if (result != 0) return social::ShowBox(social::kBoxNotice, kPhotoNotInHouse);
    OpenPhotoBooth(false);
}

void CStateCohabitHouse::OnPhotoReplyNtf(CMsg& msg) {
    std::string name;
    uint8_t accepted = 0;
    msg >> name >> accepted;
    if (msg.IsBad()) return PhotoDamaged(msg);
    // Exactly 1 counts as agreement; any other value is shown as a polite refusal with the
    // sender's name.
    if (accepted == 1) return OpenPhotoBooth(true);
    name = plat::CutGbk(name, kPhotoNameBytes);
    social::ShowBox(social::kBoxNotice, social::Format("%s 婉拒了您的拍照请求", name.c_str()));
}

// Both sides end up here, and only the inviter flag differs. Setting m_bPhotoRendered also keeps
// StepCouplePhoto from drawing the house photo from now on.
void CStateCohabitHouse::OpenPhotoBooth(bool inviter) {
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->CloseDialogScreen();
    m_bPhotoRendered = 1;
    const CRoomMemberData* house = CRoomMemberData::Instance();
    // Turns a seat index into its record. Without member data, or with an index past the last seat
    // such as NO_SEAT, the booth receives a null record.
    auto seat = [house](uint8_t index) -> const CPlayerInfo* {
        return house && index < CRoomMemberData::SEATS ? house->seats[index] : nullptr;
    };
    // The old booth has to go before the slot is overwritten, or its pointer would be lost.
    DeleteDialog(PHOTO_BOOTH);
    m_dialogs[PHOTO_BOOTH] =
        new CPhotoStickerDlg(inviter ? 1 : 0, seat(house ? house->ownSeatIndex : CRoomMemberData::NO_SEAT),
                             seat(house ? house->partnerSeatIndex : CRoomMemberData::NO_SEAT));
}

void CStateCohabitHouse::CreateCouplePhotoTarget() { room_photo::CreatePicture(m_photo, kCouplePhotoName); }

// Does nothing unless the house has a photo record. The picture is created first, then the
// layout's two figures and label are looked up, and PoseFigures sets them from the record.
void CStateCohabitHouse::LoadCouplePhoto() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || !house->photoPresent) return;
    SelectPack("Datas\\Avatar.bin");
    CreateCouplePhotoTarget();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A control that is missing or of another type leaves a null viewer, because the cast fails
    // quietly; the same goes for the label below.
    for (int i = 0; i < 2; ++i)
        m_photo.viewers[i] = ui ? dynamic_cast<Ctl2D::CCtlAvtShow*>(ui->FindControl(kCouplePhotoViewers[i])) : nullptr;
    m_photo.label = ui ? dynamic_cast<Ctl2D::CCtlLabel*>(ui->FindControl("lbl_Avt_photo")) : nullptr;
    room_photo::PoseFigures(m_photo, house->photo);
}

// Without member data the background is drawn with value 0.
void CStateCohabitHouse::DrawCouplePhotoBackground() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    room_photo::DrawBackground(house ? house->photo.extraValue : 0);
}

void CStateCohabitHouse::StepCouplePhoto() {
    // Every frame, drawn or not: a lost device gives the surface back and the kept pixels refill
    // the photo once it is restored.
    const bool waiting = room_photo::Step(m_photo);
    // Step has already run by this point, so m_bPhotoRendered holds back only the drawing, not the
    // surface's upkeep.
    if (m_bPhotoRendered || !waiting) return;
    RenderCouplePhoto();
}

// Checks the record again, because this runs from the frame step and not directly after
// LoadCouplePhoto.
void CStateCohabitHouse::RenderCouplePhoto() {
    const CRoomMemberData* house = CRoomMemberData::Instance();
    if (!house || !house->photoPresent) return;
    room_photo::Render(m_photo, house->photo.extraValue, m_pScene);
}

void CStateCohabitHouse::ReleaseCouplePhoto() { room_photo::Release(m_photo); }
