/*
 * Takes server messages that the hall and the lobbies share and puts their values where the
 * screens read them: the player manager, the own player, the invite state, the mail store and the
 * user settings. A handler reads its fields and checks for a short message before it stores them,
 * so damaged data is logged and not applied. The host's form decides which messages are taken and
 * what follows them, such as a sound, a rebuilt avatar or another bag request. The mailbox reader
 * is shared with the routing function, which also passes mail answers on to a mail window.
 */
#include "state/social/SocialHallReplies.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "2DControl/CtlLabel.h"
#include "DlgBase.h"
#include "MsgHelpers.h"
#include "VogUIMgr.h"
#include "data/PartnerMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "platform/core/Gbk.h"
#include "platform/core/Time.h"
#include "sound/SoundPlayer.h"
#include "state/social/SocialPlayerLists.h"
#include "state/social/SocialInviteReplies.h"
#include "store/SmallStores.h"
#include "system/InstanceMgr.h"
#include "system/RuntimeLog.h"
#include "system/UserSettings.h"

namespace {

constexpr uint16_t kHallUseItemReq = 7000;
constexpr uint16_t kHallItemBagReq = 7017;

// In these five tables the position is the task number, starting at 1. A text inserted in the
// middle would shift the ids of all the texts after it.
const char* const kHallRankTasks0[] = {
    "在游戏中使用一次横幅",
    "任意模式下两人以上开局(含两人),战绩连胜3场",
    "任意模式下两人以上开局(含两人),战绩连输5场",
    "在游戏中任意模式下ALL COMBO",
    "在游戏中任意模式下组队获得第一名",
    "在游戏中任意模式下个人获得第一名",
    "任意模式下一局游戏中达到10个COOL（需正好10个）",
    "在多人游戏中任意模式下名次为最后一位，但不能GAME OVER",
    "在游戏中新加3位好友",
    "连续在线1小时",
    "云梭模式下和三个异性共同开局游戏",
    "云梭模式下组队战5级难度以上歌曲（含5级）COMBO数至少 125个",
    "云梭模式下情侣模式5级难度以上歌曲（含5级）COMBO数至少 200个",
    "家族荣誉战5级难度以上歌曲（含5级）ALL COMBO",
    "PK模式5级难度以上歌曲（含5级）无MISS",
    "进行一局带有任何一枚戒指效果的灵键模式，且不能GAMEOVER",
    "玩家使用礼堂房间卡开设等待房间一次",
    "玩家使用糖果沙滩房主卡开设等待房间一次",
};
const char* const kHallRankTasks1[] = {
    "在车库场景下，2人以上个人战获得胜利，即可完成任务",
    "在海滩场景下，组队战获得胜利，即可完成任务",
    "在圣诞夜场景下开局游戏，分数不低于20000",
    "在游乐场场景下开局游戏，无MISS",
    "在极地花园场景下开局游戏， COMBO数至少100个",
    "在埃及古墓场景下开局游戏 ，ALL COMBO",
    "在黑白舞会场景下开局游戏 ，BAD数要达到2个（需正好2个）",
    "在花车场景下开局游戏 ，COOL数要达到2个（需正好2个）",
    "在足球场场景下开局游戏，2人以上个人战获得胜利",
    "在海底场景下，组队战获得胜利，即可完成任务",
    "在魔法屋场景下开局游戏 ，分数不低于20000",
    "在繁华街道场景下开局游戏 ，无MISS",
    "在都市地铁场景下开局游戏 ，COMBO数至少100个",
    "在豪华邮轮场景下开局游戏 ，ALL COMBO",
    "在舞斗竞技场场景下开局游戏，BAD数要达到2个（需正好2个）",
    "在地铁驿站场景下开局游戏 ，COOL数要达到2个（需正好2个）",
    "在激舞酒吧场景下开局游戏 ，2人以上个人战获得胜利",
    "在墓地场景下，组队战获得胜利，即可完成任务",
    "在教室场景下开局游戏，分数不低于20000",
    "在雪景场景下开局游戏，COMBO数至少100个",
    "在春天场景下开局游戏，分数不低于20000",
    "在篮球场场景下开局游戏，无MISS",
    "在NARNIA场景下开局游戏， COMBO数至少100个",
    "在北京之夜场景下开局游戏，ALL COMBO",
    "在飞机场场景下开局游戏 ，BAD数要达到2个（需正好2个）",
    "在卡通公路场景下开局游戏 ，COOL数要达到2个（需正好2个）",
};
const char* const kHallRankTasks2[] = {
    "宝石模式下，多人组队战，获胜者，即可完成任务",
    "灿舞模式下，多人组队战，获胜者，即可完成任务",
    "太鼓模式下，多人组队战，获胜者，即可完成任务",
    "灵键模式下，多人组队战，获胜者，即可完成任务",
    "情侣模式下，多人组队战，获胜者，即可完成任务",
    "家族荣誉战模式下，获胜者，即可完成任务",
    "宠物模式下，多人组队战，获胜者，即可完成任务",
    "灿舞模式下，6人个人战获胜者，即可完成任务",
    "太鼓模式下，6人个人战获胜者，即可完成任务",
    "灵键模式下，6人个人战获胜者，即可完成任务",
    "宠舞模式下，6人个人战获胜者，即可完成任务",
};
const char* const kHallRankTasks3[] = {
    "在等待房间中被房主踢出房间一次，即可完成任务",
    "在等待房间中播放一次以下动作卡片中 的一种：旋转卡、谢幕卡、光波卡，自己或他人释放均可",
    "在等待房间中播放一次以下动作卡片中 的一种：冲天卡、飘飘卡、共舞卡，自己或他人释放均可",
    "在等待房间中播放一次以下动作卡片中 的一种：寒冷卡、拍拍卡、性感卡，自己或他人释放均可",
    "在等待房间中播放一次以下动作卡片中 的一种：扭扭卡、招呼卡、跪下卡，自己或他人释放均可",
    "在等待房间释放一次爱心彩带，目标为自己或他人均可",
    "在等待房间释放一次星星彩带，目标为自己或他人均可",
    "在等待房间释放一次炫色彩带，目标为自己或他人均可",
};
const char* const kHallRankTasks4[] = {
    "在商城内够买任意1件上衣（不含套装）",
    "在商城中赠送其他玩家任意1件上衣（不含套装）",
    "在商城内够买任意1件裤子（不含套装）",
    "在商城中赠送其他玩家任意1件裤子（不含套装）",
    "在商城内够买任意1双鞋子（不含套装）",
    "在商城中赠送其他玩家任意1双鞋子（不含套装）",
    "在商城内够买任意1个发型（不含套装）",
    "在商城中赠送其他玩家任意1个发型（不含套装）",
    "在商城内够买任意1个宠物",
    "在商城中赠送其他玩家任意1个宠物",
    "在商城内够买任意1个结婚戒指",
    "在商城中赠送其他玩家任意1个结婚戒指",
    "在商城内够买任意1个眼镜（不含套装）",
    "在商城中赠送其他玩家任意1个眼镜（不含套装）",
    "在商城内够买任意1个手套（不含套装）",
    "在商城中赠送其他玩家任意1个手套（不含套装）",
    "在商城内够买任意1款道具（不含宠物道具）",
    "在商城中赠送其他玩家任意1款道具（不含宠物道具）",
    "在商城购物过程中使用一次打折卡",
    "在商城中使用购物车来购买物品一次",
};

struct HallRankCategory {
    const char* const* texts;
    size_t count;
};
// The position here is the task category, the hundreds of the id. The counts come from the arrays
// themselves, so a table can grow at its end without a change here.
const HallRankCategory kHallRankCategories[] = {
    {kHallRankTasks0, std::size(kHallRankTasks0)}, {kHallRankTasks1, std::size(kHallRankTasks1)},
    {kHallRankTasks2, std::size(kHallRankTasks2)}, {kHallRankTasks3, std::size(kHallRankTasks3)},
    {kHallRankTasks4, std::size(kHallRankTasks4)}};

void HallDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialHallReplies", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

// Null without a player manager or an own player. A result that is not null therefore also proves
// that the manager exists.
CPlayerInfo* HallOwn() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

void HallNumber(const char* name, int32_t value) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // A missing control, or one that is not a label, is skipped without a message, so a screen
    // without this label needs no special case.
    if (auto* label = ui ? dynamic_cast<Ctl2D::CCtlLabel*>(ui->FindControl(name)) : nullptr) label->SetNumber(value);
}

}  // namespace

namespace social {

std::string RankTaskText(int32_t taskId) {
    if (taskId < 0) return std::string();
    // The hundreds give the category and the rest the entry. Task 205 is category 2, entry 5, so
    // texts[4], the couple-mode team battle. 200 has entry 0 and 212 is past the 11 texts of that
    // table, so both give an empty text.
    const int32_t category = taskId / 100, entry = taskId % 100;
    if (category >= static_cast<int32_t>(std::size(kHallRankCategories)) || entry < 1) return std::string();
    const HallRankCategory& list = kHallRankCategories[category];
    return static_cast<size_t>(entry) <= list.count ? list.texts[entry - 1] : std::string();
}

}  // namespace social

bool CSocialHallReplies::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2074:
    case 2076: OnLobbyValue(msg); return true;
    case 2087: OnBalanceAck(msg); return true;
    case 2152: OnHallPlayerNtf(msg); return true;
    case 2164:
    case 2165:
    case 2166:
    case 2168: OnWorldBoss(msg); return true;
    case 6001: OnMailBoxAck(msg); return true;
    case 7590: OnFamilyShopInfoAck(msg); return true;
    case 12101: OnRankTaskAck(msg); return true;
    case 2047: OnFriendNoticeNtf(); return true;
    case 2118:  // the hall's own notice: the lobbies leave it alone
        if (m_host.Form() != SocialForm::Hall) return false;
        OnHallNoticeNtf(msg);
        return true;
    case 7001: OnItemBagAck(msg); return true;
    case 12003: {
        // Creating a partner team costs M coins: show what is left.
        CPartnerMgr* partners = CPartnerMgr::Instance();
        // The message is not read here; the outcome comes from the partner manager, which must
        // have handled this answer already for its last result to belong to it.
        if (partners && partners->GetLastResult() == 0 && HallOwn()) HallNumber("charM", HallOwn()->mCoins);
        return true;
    }
    default: return false;
    }
}

void CSocialHallReplies::OnLobbyValue(plat::CMsg& msg) {
    // Both messages carry a single number; the id alone decides whether it is the level prize
    // (2074) or the online prize (2076).
    uint32_t value = 0;
    msg >> value;
    if (msg.IsBad()) return HallDamaged(msg);
    (msg.GetID() == 2074 ? m_invites.levelPrize : m_invites.onlinePrize) = static_cast<int32_t>(value);
}

void CSocialHallReplies::OnBalanceAck(plat::CMsg& msg) {
    // The lobby reads the four balances only; the gold leaves after them are the hall's.
    const bool leaves = m_host.Form() != SocialForm::Lobby;
    // In the lobby the fifth value is neither read nor stored, so the own player's gold leaves
    // keep their old number there.
    uint32_t values[5] = {};
    for (int i = 0; i < (leaves ? 5 : 4); ++i) msg >> values[i];
    if (msg.IsBad()) return HallDamaged(msg);
    CPlayerInfo* own = HallOwn();
    if (own == nullptr) return;
    own->SetBalances({values[0], values[1], values[2], values[3]});
    if (leaves) own->goldLeaves = static_cast<int32_t>(values[4]);
    // The labels are filled from the player's fields, so they have to come after the balances are
    // set.
    HallNumber("charM", own->mCoins);
    HallNumber("charG", own->gCoins);
    HallNumber("charP", own->coinValue);
}

void CSocialHallReplies::OnHallPlayerNtf(plat::CMsg& msg) {
    std::string name;
    uint32_t hidden = 0;
    msg >> name >> hidden;
    if (msg.IsBad()) return HallDamaged(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    // The name is cut to 19 bytes before the search. An unknown player ends the handler, as there
    // is no record to update.
    CPlayerInfo* player = players ? players->FindPlayer(plat::CutGbk(name, 19).c_str()) : nullptr;
    if (player == nullptr) return;
    // Stored before the redraw, so that the level is drawn with the new value in place.
    player->statCountA = static_cast<int32_t>(hidden);
    m_lists.RedrawLevel(*player);
}

void CSocialHallReplies::OnWorldBoss(plat::CMsg& msg) {
    CPlayerMgr* players = CPlayerMgr::Instance();
    const uint16_t id = msg.GetID();
    uint32_t values[3] = {};
    // The number of values depends on the id: two for 2164, one for 2166, three for 2168 and none
    // for 2165. Reading them up front lets one check cover all four layouts.
    const int count = id == 2164 ? 2 : id == 2166 ? 1 : id == 2168 ? 3 : 0;
    for (int i = 0; i < count; ++i) msg >> values[i];
    if (msg.IsBad()) return HallDamaged(msg);
    if (players == nullptr) return;
    switch (id) {
    case 2164:
        players->bossValue1 = values[0];
        players->bossValue2 = values[1];
        break;
    case 2166: players->bossValue2 = values[0]; break;
    // 2165 carries no values and just sets both times to zero.
    case 2165: players->bossWaitSeconds = players->bossSeconds = 0; break;
    default: {
        players->bossValue1 = values[0];
        players->bossValue2 = values[1];
        const uint32_t left = values[2];
        // The seconds left are split at one hour, the longest the boss time can be. With 4000
        // left, 400 are waiting time and 3600 boss time; with 1800 left there is no wait and 1800
        // boss time. The comparison also keeps the unsigned subtraction from wrapping.
        players->bossWaitSeconds = left > 3600 ? left - 3600 : 0;
        players->bossSeconds = left <= 3600 ? left : 3600;
        // Both times count from this answer, so the moment of its arrival is kept beside them. The
        // dialog opens last, when all the values are in place.
        players->bossReceiptTime = plat::timeGetTime();
        m_host.OpenBossDialog();
        break;
    }
    }
}

bool social::ReadMailBox(plat::CMsg& msg, bool& unread) {
    uint32_t count = 0;
    uint8_t unused = 0;
    msg >> count >> unused;
    // Mail: u32, three texts, u32, byte: at least 15 bytes.
    if (msg.IsBad() || count > msg.GetRemaining() / 15) return false;
    // The check above limits this allocation by what the message can hold: with 150 bytes left, at
    // most 10 mails are accepted, whatever the count says.
    std::vector<CMailHeader> mails(count);
    for (CMailHeader& mail : mails) {
        std::string sender, title, third;
        msg >> mail.mailId >> sender >> title >> third >> mail.value >> mail.read;
        CopyTextCut(mail.sender, sizeof mail.sender, sender);
        CopyTextCut(mail.text1, sizeof mail.text1, title);
        CopyTextCut(mail.text2, sizeof mail.text2, third);
    }
    // The whole list is read before the store is touched, so a list that breaks off halfway adds
    // none of its mails.
    if (msg.IsBad()) return false;
    CMailStore* store = CMailStore::Instance();
    unread = false;
    for (const CMailHeader& mail : mails) {
        if (store != nullptr) store->Put(mail);
        // One mail with read at 0 is enough. The flag is worked out even when there is no store to
        // put the mails in.
        if (mail.read == 0) unread = true;
    }
    return true;
}

// True means the message is a mail answer and has been dealt with, even if there was no window to
// give it to; false leaves it to the caller.
bool social::RouteMailAnswer(plat::CMsg& msg, CDlgBase* mail, const char* where) {
    switch (msg.GetID()) {
    case 6001: {
        bool unread = false;
        // Reading has to start at the first field, wherever an earlier reader stopped. The message
        // is cleared again below because the mail window reads the same fields a second time.
        msg.Clear();
        if (!ReadMailBox(msg, unread)) {
            LOG_WARNING(where, "damaged mailbox list dropped");
            // A damaged list still counts as handled, but the mail window does not get to see it.
            return true;
        }
        break;
    }
    // Read, send, delete, save, bill and bag-space answers, the friend list of the send window,
    // and the outcome of a relationship answered from a mail (the list waits for it).
    case 2032: case 5019: case 6003: case 6005: case 6007: case 6009: case 6013: case 7009: case 7521:
    case 6505: case 6511: break;
    default: return false;
    }
    if (mail != nullptr) {
        msg.Clear();
        mail->OnMessage(msg);
    }
    return true;
}

void CSocialHallReplies::OnMailBoxAck(plat::CMsg& msg) {
    bool unread = false;
    if (!social::ReadMailBox(msg, unread)) return HallDamaged(msg);
    // Only ever raised here: a list without unread mail does not take the mark back.
    if (unread) m_invites.newMail = true;
    // The lobby rings when the mailbox holds unread mail.
    if (unread && m_host.Form() == SocialForm::Lobby)
        if (CSoundPlayer* sound = CSoundPlayer::Instance()) sound->PlayEffect(238);
    // The bag is requested only while this flag is set. It is dropped after the requests, so
    // outside the contest lobby one setting leads to one refresh.
    if (!bagRefresh) return;
    // One form of the bag request: without fields, as the hall's entry sends it.
    SendToServer(plat::CMsg(kHallUseItemReq) << uint32_t{0}, 1);
    SendToServer(plat::CMsg(kHallItemBagReq), 1);
    // The contest lobby asks for the bag with every mailbox answer.
    if (m_host.Form() != SocialForm::MatchLobby) bagRefresh = false;
}

void CSocialHallReplies::OnHallNoticeNtf(plat::CMsg& msg) {
    // This byte is read only to reach the two texts behind it.
    uint8_t unused = 0;
    std::string text1, text2;
    msg >> unused >> text1 >> text2;
    if (msg.IsBad()) return HallDamaged(msg);
    CUserSettings* settings = CUserSettings::Instance();
    if (settings == nullptr) return;
    settings->m_nEventTheme = 3;
    // Both texts are cut to 259 bytes before they are stored. The theme and the texts change
    // together, after the message has proved complete.
    settings->m_strHallNotice1 = plat::CutGbk(text1, 259);
    settings->m_strHallNotice2 = plat::CutGbk(text2, 259);
}

// The bag's last byte asks for the next page with 7000; the program-wide item list (which reads
// the same answer first) sends that request, so the screens do not send it a second time.
void CSocialHallReplies::OnItemBagAck(plat::CMsg& msg) {
    uint32_t count = 0;
    uint8_t unused = 0;
    msg >> count >> unused;
    CPlayerMgr* players = CPlayerMgr::Instance();
    CPlayerInfo* own = HallOwn();
    if (msg.IsBad()) return HallDamaged(msg);
    if (own == nullptr) return;
    // Entry: i16, u32, u16, u8, text, u8, text, u16, u8: at least 17 bytes.
    if (count > msg.GetRemaining() / 17) return HallDamaged(msg);
    int32_t special = 0;
    // Only the slot is used. The other fields must still be read in this order to reach the next
    // entry, which is why the same variables are simply overwritten.
    for (uint32_t i = 0; i < count; ++i) {
        int16_t slot = 0;
        uint32_t itemId = 0;
        uint16_t word = 0;
        uint8_t byte = 0;
        std::string text;
        msg >> slot >> itemId >> word >> byte >> text >> byte >> text >> word >> byte;
        if (slot == -1 || slot == -2) ++special;
    }
    // This byte is not used further, but reading it makes an answer that ends too early count as
    // damaged before anything is stored.
    uint8_t more = 0;
    msg >> more;
    if (msg.IsBad()) return HallDamaged(msg);
    // No check for null is needed: an own player was found above, and it comes from this same
    // manager.
    players->specialSlotItems = special;
    // The default parts are filled in before the avatar is rebuilt below, so the rebuild finds
    // them in place.
    own->FillDefaultParts();
    CInstanceMgr* instances = CInstanceMgr::Instance();
    if (instances && instances->GetNormalTimer()) instances->GetNormalTimer()->Refresh();
    if (m_host.Form() != SocialForm::MatchLobby) m_host.RebuildAvatar();
}

void CSocialHallReplies::OnFamilyShopInfoAck(plat::CMsg& msg) {
    // Done before anything is read, so the main screen is enabled again on the early returns for
    // failed and damaged answers too.
    if (CVogUIMgr* ui = CVogUIMgr::Instance()) ui->EnableMainScreen(true);
    // Emptied first, so after a failed or damaged answer the list is empty and does not keep the
    // ids of an earlier one.
    familyShopIds.clear();
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return HallDamaged(msg);
    if (result != 0) return;
    int32_t count = 0;
    if (!ReadEntryCount(msg, 4, count)) return HallDamaged(msg);
    // The ids are read into a local list and taken over only when all of them have arrived.
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int32_t& id : ids) msg >> id;
    if (msg.IsBad()) return HallDamaged(msg);
    familyShopIds = ids;  // the family data reads the same answer for its own list
    // An empty list shows no bubble and leaves the mark as it was.
    if (!familyShopIds.empty()) {
        familyShopMark = true;
        m_host.ShowFamilyShopBubble();
    }
}

// The router has queued the notice; the panel shows that notices wait.
void CSocialHallReplies::OnFriendNoticeNtf() {
    CFriendNoticeQueue* notices = CFriendNoticeQueue::Instance();
    CVogUIMgr* ui = CVogUIMgr::Instance();
    // With an empty queue nothing is shown and the waiting mark stays unchanged.
    if (notices == nullptr || notices->GetCount() == 0 || ui == nullptr) return;
    for (const char* name : {"FriendNotice", "lbl_friendbold"})
        if (Ctl2D::CCtlBase* control = ui->FindControl(name)) control->Show(true);
    friendNoticesWaiting = true;
}

void CSocialHallReplies::OnRankTaskAck(plat::CMsg& msg) {
    int32_t ids[3] = {};
    uint8_t state = 0;
    // All three ids and the state are read before the old slots are cleared, so a short message
    // leaves the current tasks in place.
    for (int32_t& id : ids) msg >> id;
    msg >> state;
    if (msg.IsBad()) return HallDamaged(msg);
    CPlayerMgr* players = CPlayerMgr::Instance();
    if (players == nullptr) return;
    // These are the daily task records that 12103 marks and the hall's task markers show.
    for (TaskSlot& slot : players->taskSlots) slot = TaskSlot{-1, {}, 0, 0};
    for (int32_t id : ids) {
        // The category is also the slot: id 205 goes to slot 2, and of two ids in one category the
        // later one stays. The sign needs its own test because -5 / 100 is 0 and would pass as
        // category 0.
        const int32_t category = id / 100;
        if (id < 0 || category > 4) continue;
        TaskSlot& slot = players->taskSlots[category];
        slot.taskId = id;
        // An id without a text, such as 499, still takes its slot, with an empty text.
        CopyTextCut(slot.taskText, sizeof slot.taskText, social::RankTaskText(id));
    }
    players->rankTaskState = state;
    players->rankTaskRefresh = 0;
    // Refilled: the hall asks for the rank tasks again only after the next login.
    players->dailyTasksPending = 0;
}
