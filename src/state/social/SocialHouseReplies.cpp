/*
 * Turns the love-house messages into boxes, requests and stored lists. An invitation, or the news
 * that one was accepted, opens a yes/no box whose answer comes back later through a callback.
 * Agreeing to move in sends the entry request and raises pendingByte in the room member data; a
 * successful entry answer reads that byte, clears it and has the host leave for the house.
 * Handlers that read a message check it before acting on its values, so a damaged one is logged
 * and changes nothing.
 */
#include "state/social/SocialHouseReplies.h"

#include <cstring>
#include <vector>

#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "chat/PlantListWire.h"
#include "chat/RoomMemberData.h"
#include "data/GardenStore.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "platform/core/Gbk.h"
#include "state/social/SocialBox.h"
#include "store/SmallStores.h"
#include "system/RuntimeLog.h"

namespace {

constexpr uint16_t kHouseInviteReplyReq = 13003;
constexpr uint16_t kHouseEnterReq = 13005;
constexpr uint16_t kHouseListReq = 13012;
constexpr uint16_t kHouseGuideTaskReq = 13020;
constexpr size_t kHouseNameBytes = 16;  // a 17-byte member

void HouseDamaged(const plat::CMsg& msg, const std::string& why = "damaged") {
    LOG_WARNING("CSocialHouseReplies", "message " + std::to_string(msg.GetID()) + " ignored: " + why);
}

void HouseSetEntryFlag(uint8_t value) {
    if (CRoomMemberData* house = CRoomMemberData::Instance()) house->pendingByte = value;
}

const char* HouseInviteResultText(int32_t code) {
    switch (code) {
    case -1: return "爱的小屋名称非法";
    case -2: return "魅力值不够";
    case -3: return "已经有爱的小屋";
    case -4: return "被邀请人不在同一频道";
    case -5: return "数据库错误";
    case -6: return "对不起，您的资金不足";
    case -7: return "被邀请人已经有爱的小屋";
    case -8: return "该玩家目前正处于等待房间中，只有在大厅中的玩家才能被邀请";
    default: return "未知错误";
    }
}

}  // namespace

// True means that the id belongs here, even when its handler found the message damaged and dropped
// it.
bool CSocialHouseReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 13001: OnCohabitInviteResultNtf(msg); return true;
    case 13002: OnCohabitInviteNtf(msg); return true;
    case 13004: social::ShowBox(social::kBoxNotice, "您已经成功发送了同住请求，等待对方确认"); return true;
    case 13006: OnHouseIntoRoomAck(msg); return true;
    case 13013: OnCohabitListAck(msg); return true;
    case 13021: OnGuideTaskNtf(msg); return true;
    case 13042: OnPlantListAck(msg); return true;
    case 13056: OnCohabitEnterNtf(msg); return true;
    default: return false;
    }
}

// Shared by the yes to moving in and by the go-ahead in 13056. The flag set here is what later
// tells OnHouseIntoRoomAck that the player had asked.
void CSocialHouseReplies::AskToEnter() {
    SendToServer(plat::CMsg(kHouseEnterReq), 1);
    HouseSetEntryFlag(1);
}

void CSocialHouseReplies::OnCohabitInviteResultNtf(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    std::string name;
    // Only accepted (0) and declined (1) are followed by a name; for other codes nothing more is
    // read.
    if (code == 0 || code == 1) msg >> name;
    if (msg.IsBad()) return HouseDamaged(msg);
    name = plat::CutGbk(name, kHouseNameBytes);
    if (code == 0) {
        // The answer arrives through a lambda that captures this, so m_alive, which belongs to
        // this object, is passed along with it.
        return social::AskBox(social::kBoxYesNo, social::Format("%s已经同意与您同住，现在就去你们的新家看看吧。", name.c_str()),
                              m_alive, [this](int answer) { OnMoveInAnswer(answer); });
    }
    social::ShowBox(social::kBoxNotice,
                    code == 1 ? social::Format("十分遗憾，%s拒绝与您同住。", name.c_str()) : HouseInviteResultText(code));
}

// No sends the guide task request and then informs the host, but a host that opts out of the guide
// gets neither. An answer other than yes or no does nothing.
void CSocialHouseReplies::OnMoveInAnswer(int answer) {
    if (answer == social::kAnswerYes) return AskToEnter();
    if (answer != social::kAnswerNo || !m_host.GuidesAfterMoveInRefusal()) return;
    SendToServer(plat::CMsg(kHouseGuideTaskReq), 1);
    m_host.OnMoveInRefused();
}

void CSocialHouseReplies::OnCohabitInviteNtf(plat::CMsg& msg) {
    std::string inviter;
    uint8_t byte = 0;
    msg >> inviter >> byte;
    if (msg.IsBad()) return HouseDamaged(msg);
    // Both values stay in members because the box is answered later and the reply has to send them
    // back.
    m_inviter = plat::CutGbk(inviter, kHouseNameBytes);
    m_inviteByte = byte;
    const char* question = m_host.CohabitInviteQuestion();
    if (!question) question = "邀请您与他同住爱的小屋，您是否愿意呢？如果您愿意的话，你们将会直接进入你们的新家哦";
    social::AskBox(social::kBoxYesNo, m_inviter + question, m_alive, [this](int answer) { OnCohabitInviteAnswer(answer); });
}

void CSocialHouseReplies::OnCohabitInviteAnswer(int answer) {
    if (answer != social::kAnswerYes && answer != social::kAnswerNo) return;
    plat::CMsg reply(kHouseInviteReplyReq);
    // The answer travels as one byte, 1 for yes and 0 for no, ahead of the inviter's name and the
    // byte that came with the invitation.
    reply << uint8_t{answer == social::kAnswerYes ? uint8_t{1} : uint8_t{0}} << m_inviter << m_inviteByte;
    SendToServer(reply, 1);
    if (answer == social::kAnswerYes)
        if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->SetReplyFlag(false);
}

void CSocialHouseReplies::OnHouseIntoRoomAck(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return HouseDamaged(msg);
    if (code != 0)
        return social::ShowBox(social::kBoxNotice, code == -2 ? "不在等待状态" : code == -1 ? "没有爱的小屋" : "未知错误");
    CRoomMemberData* house = CRoomMemberData::Instance();
    // This must be read before HouseSetEntryFlag(0) below, or the host would be told that the
    // player had not asked.
    const bool asked = house != nullptr && house->pendingByte != 0;
    // Taken once before the host leaves, so that closing the box and sending the guide request
    // follow the same choice.
    const bool guides = m_host.GuidesAfterHouseEntry();
    if (CVogUIMgr* ui = CVogUIMgr::Instance(); ui && guides) ui->CloseMessageBox();
    HouseSetEntryFlag(0);
    m_host.LeaveForLoveHouse(asked);
    if (guides) SendToServer(plat::CMsg(kHouseGuideTaskReq), 1);
}

void CSocialHouseReplies::OnCohabitListAck(plat::CMsg& msg) {
    int32_t count = 0;
    uint8_t unused = 0;
    msg >> count >> unused;
    // Post: u32, text, byte, text, text: at least 11 bytes.
    if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / 11)
        return HouseDamaged(msg, "bad count");
    // The count is checked against the bytes left before it sizes the vector: with 22 bytes
    // remaining, 22 / 11 allows 2 posts, and a count of 3 is refused without allocating.
    std::vector<CRecruitPost> posts(static_cast<size_t>(count));
    for (CRecruitPost& post : posts) {
        std::string author, extra, title;
        msg >> post.postId >> author >> post.gender >> extra >> title;
        CopyTextCut(post.author, sizeof post.author, author);
        CopyTextCut(post.extra, sizeof post.extra, extra);
        CopyTextCut(post.title, sizeof post.title, title);
    }
    // Posts wait in the local vector until the whole message has been read, so a list that breaks
    // off half way adds none of them.
    if (msg.IsBad()) return HouseDamaged(msg);
    CRecruitPostList* list = CRecruitPostList::Instance();
    if (list == nullptr) return;
    CPlayerMgr* players = CPlayerMgr::Instance();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    for (const CRecruitPost& post : posts) {
        // The own post is kept in m_ownPost and still added to the list with the others. Without
        // an own record no post is marked, but all are added.
        if (own != nullptr && std::strcmp(post.author, own->name) == 0) {
            list->m_bFlag = 1;
            list->m_ownPost = post;
        }
        list->Add(post);
    }
}

void CSocialHouseReplies::OnGuideTaskNtf(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HouseDamaged(msg);
    CStateMgr* states = CStateMgr::Instance();
    if (result == 0 && states != nullptr && states->GetPrevStateId() == 2) SendToServer(plat::CMsg(kHouseListReq), 1);
}

void CSocialHouseReplies::OnPlantListAck(plat::CMsg& msg) {
    PlantListAck ack;
    if (!ReadPlantListAck(msg, ack)) return HouseDamaged(msg);
    if (ack.result == -1) return social::ShowBox(social::kBoxNotice, "植物信息错误");
    if (ack.result == -2) return social::ShowBox(social::kBoxNotice, "准备状态不可操作植物");
    // Results other than 0, -1 and -2 are dropped without a box or a log entry.
    if (ack.result != 0) return;
    // Every slot is checked before ClearPlants runs, so one bad slot leaves the stored garden
    // untouched.
    for (const PlantListEntry& plant : ack.plants)
        if (plant.slot < 1 || plant.slot > CGardenStore::kPots) return HouseDamaged(msg, "pot outside 1 to 6");
    CGardenStore* garden = CGardenStore::Instance();
    if (garden == nullptr) return;
    garden->ClearPlants();
    for (const PlantListEntry& plant : ack.plants) {
        // Slots count from 1 and the array from 0, so slot 6 is plants[5]. If a slot comes twice,
        // the later entry overwrites the earlier one.
        GardenPlant& pot = garden->plants[plant.slot - 1];
        pot.present = 1;
        pot.kind = plant.kind;
        pot.secondByte = plant.secondByte;
        pot.value = plant.value;
        for (int i = 0; i < 4; ++i) pot.needs[i] = plant.needs[i];
        pot.needsNothing = plant.needs[0] == 0 && plant.needs[1] == 0 && plant.needs[2] == 0 && plant.needs[3] == 0;
        // Overwritten by each plant, so the last entry's byte remains; an empty list clears the
        // pots but leaves this value as it was.
        garden->lastPlantByte = plant.lastByte;
    }
    garden->plantListByte = ack.storeByte;
}

void CSocialHouseReplies::OnCohabitEnterNtf(plat::CMsg& msg) {
    int32_t code = 0;
    msg >> code;
    if (msg.IsBad()) return HouseDamaged(msg);
    if (code == 0) return AskToEnter();
    // Codes other than 0 and -1 are ignored silently.
    if (code == -1) social::ShowBox(social::kBoxNotice, "对不起，邀请者已经和别人同住爱的小屋了！");
}
