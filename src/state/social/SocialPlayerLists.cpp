/*
 * Keeps the on-screen lists of all players, friends, family and blacklist in step with the
 * server's messages. Handlers first update the player manager's records, then draw rows from those
 * records, so a row's texts and pictures come from the record rather than straight from the
 * message. The host's form (hall, lobby or contest lobby) decides the message layout, the columns
 * and the colours, and a screen may lack some of the lists. Full lists replace all rows, while
 * arrivals, departures and status changes mostly touch one row. The all-players list is left alone
 * until its last part has arrived.
 */
#include "state/social/SocialPlayerLists.h"

#include <cstdio>
#include <vector>

#include "2DControl/CtlListCtrl.h"
#include "2DControl/CtlTextList.h"
#include "MsgHelpers.h"
#include "chat/ChatSysMgr.h"
#include "data/PlayerMgr.h"
#include "data/RoomWire.h"
#include "state/social/PlayerListCells.h"
#include "store/FamilyShopData.h"
#include "platform/core/Gbk.h"
#include "system/RuntimeLog.h"

using Ctl2D::CCtlReportList;

namespace {

constexpr uint16_t kListsFriendListReq = 2031;
constexpr uint16_t kListsStagePrizeReq = 4058;
constexpr uint32_t kListsMatchGrey = 0xFF515151;
constexpr uint32_t kListsLeftGrey = 0xFF656565;
// A record's name holds 16 bytes; rows of names nobody knows are cut the same way.
constexpr size_t kListsNameBytes = sizeof(PlayerRecordFields::name) - 1;

void ListsDamaged(const plat::CMsg& msg) {
    LOG_WARNING("CSocialPlayerLists", "damaged message " + std::to_string(msg.GetID()) + " ignored");
}

CPlayerMgr* ListsPlayers() { return CPlayerMgr::Instance(); }

// Null covers both a missing manager and an unknown name, so callers need a single test.
CPlayerInfo* ListsFind(const std::string& name) {
    CPlayerMgr* players = ListsPlayers();
    return players ? players->FindPlayer(name.c_str()) : nullptr;
}

void ListsSend(uint16_t id) { SendToServer(plat::CMsg(id), 1); }

// The name column and the location column of the list of every player.
int32_t ListsNameColumn(SocialForm form) { return form == SocialForm::Hall ? 5 : 4; }
// The hall has one column more than the lobbies, which moves name and location one to the right.
// Code that writes to the list of every player must ask these two functions and not use fixed
// numbers.
int32_t ListsPlaceColumn(SocialForm form) { return form == SocialForm::Hall ? 4 : 3; }

// The format must take exactly one int. snprintf cuts the result to the 48-byte buffer, end mark
// included.
std::string ListsNumber(const char* format, int32_t value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

bool CSocialPlayerLists::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
    case 2011: OnUserListAck(msg); return true;
    case 2026: OnUserAddNtf(msg); return true;
    case 2027: OnChannelLeaveAck(msg); return true;
    case 2028: OnUserStatusAck(msg); return true;
    case 2032: OnFriendListAck(msg); return true;
    case 2060: OnBlackListAck(msg); return true;
    case 7550: OnFamilyMemberNtf(); return true;
    default: return false;
    }
}

// Reads just the count and the flag for further parts; the rows themselves come from the manager's
// records in RedrawAllUsers.
void CSocialPlayerLists::OnUserListAck(plat::CMsg& msg) {
    constexpr size_t kSmallestEntry = 2 + 2 + 3 + 4 + 2 + 8;
    int32_t count = 0;
    uint8_t more = 0;
    msg >> count >> more;
    // An entry takes at least 21 bytes, so 100 bytes left allow a count of 4 at most. The sign is
    // tested before the cast, which would make a negative count huge.
    if (msg.IsBad() || count < 0 || static_cast<size_t>(count) > msg.GetRemaining() / kSmallestEntry)
        return ListsDamaged(msg);
    // While this is non-zero, OnUserAddNtf records new players but adds no rows; the redraw after
    // the last part picks them up.
    m_userListPending = more;
    if (more != 0) return;
    CPlayerMgr* players = ListsPlayers();
    if (players && m_host.Form() != SocialForm::Lobby) players->SortPlayers();
    RedrawAllUsers();
}

// A complete list replaces the rows: a second list would otherwise repeat every player.
void CSocialPlayerLists::RedrawAllUsers() {
    CCtlReportList* list = List(kSocialAllUsers);
    CPlayerMgr* players = ListsPlayers();
    if (list == nullptr || players == nullptr) return;
    list->DeleteAllItems();
    CPlayerMgr::Iterator it;
    for (CPlayerInfo* player = players->First(it); player; player = players->Next(it)) {
        // The manager also keeps players who have left, as OnChannelLeaveAck clears this flag and
        // leaves the record.
        if (!player->inChannel) continue;
        FillAllUsersRow(*list, list->AddItem(player->name), *player);
    }
    list->UpdateScrollRange();
}

// Writes a whole row for the list of every player. The hall uses columns 5 to 1 for name,
// location, level emblem, intimacy and gender; the lobbies use 4 to 1 for name, location, level
// and gender. OnUserAddNtf and RedrawAllUsers share it, so a late arrival looks the same as a
// listed player.
void CSocialPlayerLists::FillAllUsersRow(CCtlReportList& list, int32_t row, const CPlayerInfo& player) {
    const SocialForm form = m_host.Form();
    const int32_t nameColumn = ListsNameColumn(form);
    const bool orange = form != SocialForm::Lobby && social::HasOrangeName(player);
    // Colour 0 stands for the column's own colour, not for black.
    list.SetItemText(row, nameColumn, player.name, nullptr, orange ? social::kOrangeName : 0);
    social::SetIconCell(list, row, nameColumn, player, form);
    list.SetItemText(row, ListsPlaceColumn(form), social::LocationText(player.roomNumber).c_str());
    if (form == SocialForm::Hall) {
        social::SetLevelEmblemCell(list, row, 3, player);
        social::SetIntimacyTotalCell(list, row, 2, player);
        social::SetGenderCell(list, row, 1, player, form);
        // Gender and mark share column 1, so their order matters: the mark is set second.
        social::SetPlayerMarkCell(list, row, 1, player);
        return;
    }
    social::SetFormLevelCell(list, row, 2, player, form);
    social::SetGenderCell(list, row, 1, player, form);
}

// Picks the row for a new arrival. The partner goes to row 1, and in the hall so does the player
// in closeName; a dance mat player comes after a partner who is present, others go to the end. If
// the partner is in the channel, a mat player gets row 2, otherwise row 1. The fixed places start
// at 1 because DrawOwnMark takes row 0 for the own player.
int32_t CSocialPlayerLists::ArrivalRow(const CPlayerInfo& player, CCtlReportList& list) const {
    const SocialForm form = m_host.Form();
    const int32_t end = list.GetRowCount();
    if (form == SocialForm::MatchLobby) return social::OnDanceMat(player) ? 1 : end;
    CPlayerMgr* players = ListsPlayers();
    const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
    if (own != nullptr) {
        if (own->partnerName[0] != '\0' && SamePlayerName(player.name, own->partnerName)) return 1;
        if (form == SocialForm::Hall && own->closeName[0] != '\0' && SamePlayerName(player.name, own->closeName))
            return 1;
    }
    if (!social::OnDanceMat(player)) return end;
    const bool partnerHere = own != nullptr && own->partnerName[0] != '\0' && social::InChannel(ListsFind(own->partnerName));
    return partnerHere ? 2 : 1;
}

// The message length depends on the form: the contest lobby stops after the icon, the lobby adds
// fame, and the hall adds two flags and a further value. Reading with the wrong form would
// misplace the fields. The record is stored first, then each list the screen has is adjusted.
void CSocialPlayerLists::OnUserAddNtf(plat::CMsg& msg) {
    const SocialForm form = m_host.Form();
    std::string name;
    uint16_t level = 0;
    uint8_t gender = 0, device = 0, student = 0, promoter = 0;
    uint32_t icon = 0, fame = 0, hidden = 0;
    msg >> name >> level >> gender >> device >> icon;
    if (form != SocialForm::MatchLobby) msg >> fame;
    if (form == SocialForm::Hall) msg >> student >> promoter >> hidden;
    // An empty name is refused too, since records and rows are both found by name.
    if (msg.IsBad() || name.empty()) return ListsDamaged(msg);
    CPlayerMgr* players = ListsPlayers();
    if (players == nullptr) return;

    CPlayerInfo record;
    CopyTextCut(record.name, sizeof record.name, name);
    record.level = level;
    record.gender = gender;
    record.statusFlag = device;
    record.useSlots[1].itemId = static_cast<int32_t>(icon);
    record.famePoints = static_cast<int32_t>(fame);
    record.listByteA = student;
    record.listByteB = promoter;
    record.statCountA = static_cast<int32_t>(hidden);
    record.inChannel = 1;
    record.roomNumber = 255;
    // The manager may replace a known record whole: the list marks of a known player stay.
    const CPlayerInfo* known = players->FindPlayer(record.name);
    // Copied out before AddPlayer, because the record that known points to may be replaced by that
    // call.
    const uint8_t wasFriend = known ? known->isFriend : 0, wasBlacklisted = known ? known->isBlacklisted : 0;
    const int32_t intimacy = known ? known->intimacy : 0;
    players->AddPlayer(record, false, false);
    // Looked up again, as the local record is only a template; the rows and later changes must use
    // the one the manager keeps.
    CPlayerInfo* player = players->FindPlayer(record.name);
    if (player == nullptr) return;
    player->isFriend = wasFriend;
    player->isBlacklisted = wasBlacklisted;
    player->intimacy = intimacy;
    // Written again on the manager's record, so the new values hold whether AddPlayer replaced a
    // known player or kept the old data.
    player->statusFlag = device;
    player->roomNumber = 255;
    player->famePoints = record.famePoints;
    if (form == SocialForm::Hall) {
        player->listByteA = student;
        player->listByteB = promoter;
        player->statCountA = record.statCountA;
        players->SortPlayers();
    }
    // The list is still arriving in parts. The record is enough for now, as the redraw after the
    // last part will include this player.
    if (m_userListPending != 0) return;

    if (CCtlReportList* all = List(kSocialAllUsers)) {
        // The old row has to go before ArrivalRow counts the rows. If the player was one of 10,
        // the count is then 9 and row 9 is the end; it also prevents a second row for the same
        // name.
        social::DeleteNameRow(all, player->name);
        const int32_t row = all->InsertItem(ArrivalRow(*player, *all), player->name);
        FillAllUsersRow(*all, row, *player);
        all->UpdateScrollRange();
    }
    CCtlReportList* friends = List(kSocialFriends);
    if (friends != nullptr) {
        if (form == SocialForm::Hall) {
            // Only a friend's arrival changes the friend list.
            if (player->isFriend) ListsSend(kListsFriendListReq);
        } else if (form == SocialForm::Lobby) {
            // Only a name already in the list is moved to the top, so a stranger's arrival adds no
            // row here.
            if (social::FindRow(friends, player->name) >= 0) {
                social::DeleteNameRow(friends, player->name);
                FillFriendRow(*friends, friends->InsertItem(0, player->name), *player, true);
            }
        } else if (const int32_t row = social::FindRow(friends, player->name); row >= 0) {
            // The contest lobby fills the row where it stands, so the order of the friends doesn't
            // change.
            FillFriendRow(*friends, row, *player, true);
        }
    }
    // Drawn anew in full, because present members stand above absent ones and an arrival changes
    // that order.
    if (List(kSocialFamily) != nullptr) OnFamilyMemberNtf();
    if (CCtlReportList* black = List(kSocialBlacklist)) {
        if (const int32_t row = social::FindRow(black, player->name); row >= 0) {
            social::SetGenderCell(*black, row, 1, *player, form);
            social::SetFormLevelCell(*black, row, 2, *player, form);
            black->SetItemText(row, 3, social::LocationText(player->roomNumber).c_str());
            black->SetItemText(row, 4, player->name, nullptr, social::kWhiteName);
            if (social::OnDanceMat(*player)) social::SetCellPicture(*black, row, 4, SocialPictureFolder(form), "twt.an");
        }
    }
    // The contest lobby's message has no fame, so the value would be 0 and no band would fit.
    if (form != SocialForm::MatchLobby) AnnounceArrival(*player);
    players->RequestPlayerInfo(player->name);
}

// Only the two lowest fame bands are announced when someone arrives.
void CSocialPlayerLists::AnnounceArrival(const CPlayerInfo& player) {
    // Fame 2951 still gets the first title and 2952 the second, with another colour and the flag
    // set. Below 1296 or above 5279 nothing is written to the chat.
    const int32_t fame = player.famePoints;
    const char* title = nullptr;
    const char* end = nullptr;
    uint32_t colour = 0;
    bool flag = false;
    if (fame >= 1296 && fame <= 2951) {
        title = "玩家";
        end = ")粉墨登场，目前正处于大厅中";
        colour = 0xFFFFA500;
    } else if (fame >= 2952 && fame <= 5279) {
        title = "云梭红人";
        end = ")大驾光临，目前正处于大厅中";
        colour = 0xFFFFFFFF;
        flag = true;
    } else {
        return;
    }
    CChatSysMgr* chat = CChatSysMgr::Instance();
    if (chat == nullptr) return;
    const std::string line = std::string(title) + player.name + "(知名度" + ListsNumber("%d", fame) + end;
    chat->AddLine(m_host.ChatList(true), line, colour, player.name, flag);
}

// Marks a player as gone without removing the row: pictures in columns 1 and 4 are replaced by the
// empty one, level and location are blanked, and the name is written in grey. Keeping the row lets
// OnUserAddNtf find it by name when the player returns.
void CSocialPlayerLists::GreyRow(CCtlReportList& list, int32_t row, const char* name, uint32_t grey) {
    const char* folder = SocialPictureFolder(m_host.Form());
    social::SetCellPicture(list, row, 1, folder, "empty.an");
    social::SetCellPicture(list, row, 4, folder, "empty.an");
    list.SetItemText(row, 2, "");
    list.SetItemText(row, 3, "");
    list.SetItemText(row, 4, name, nullptr, grey);
}

// The record stays in the manager with its presence flag cleared, so friend and blacklist marks
// survive until the player comes back. In the list of every player the row disappears, while in
// the blacklist it turns grey.
void CSocialPlayerLists::OnChannelLeaveAck(plat::CMsg& msg) {
    std::string name;
    msg >> name;
    if (msg.IsBad()) return ListsDamaged(msg);
    CPlayerInfo* player = ListsFind(name);
    if (player == nullptr) return;
    const SocialForm form = m_host.Form();
    social::DeleteNameRow(List(kSocialAllUsers), player->name);
    // Gone before the lists are drawn again, so no list still shows the player as present.
    player->inChannel = 0;
    CCtlReportList* friends = List(kSocialFriends);
    CCtlReportList* black = List(kSocialBlacklist);
    if (form == SocialForm::Hall) {
        // The hall asks the server for the whole friend list again, and the reply rebuilds the
        // rows; the other forms grey the one row themselves.
        if (friends != nullptr && player->isFriend) ListsSend(kListsFriendListReq);
    } else if (friends != nullptr) {
        const int32_t row = social::FindRow(friends, player->name);
        if (row >= 0) GreyRow(*friends, row, player->name, form == SocialForm::Lobby ? kListsLeftGrey : kListsMatchGrey);
    }
    // The presence flag must already be cleared here, since this sorts members into present and
    // absent by it.
    if (List(kSocialFamily) != nullptr) OnFamilyMemberNtf();
    if (black != nullptr) {
        const int32_t row = social::FindRow(black, player->name);
        if (row >= 0) GreyRow(*black, row, player->name, form == SocialForm::MatchLobby ? kListsMatchGrey : kListsLeftGrey);
    }
}

// Moves a player to another location. The form matters twice: the contest lobby's message carries
// no icon, and its rows get none drawn. An unknown name ends the handler before the remaining
// fields are read.
void CSocialPlayerLists::OnUserStatusAck(plat::CMsg& msg) {
    const SocialForm form = m_host.Form();
    std::string name;
    msg >> name;
    if (msg.IsBad()) return ListsDamaged(msg);
    CPlayerInfo* player = ListsFind(name);
    if (player == nullptr) return;
    uint8_t location = 0;
    uint32_t icon = 0;
    msg >> location;
    if (form != SocialForm::MatchLobby) msg >> icon;
    // Checked again before the first store, so a message that breaks off after the name leaves the
    // record as it was.
    if (msg.IsBad()) return ListsDamaged(msg);
    player->roomNumber = location;
    if (form != SocialForm::MatchLobby) player->useSlots[1].itemId = static_cast<int32_t>(icon);
    const std::string place = social::LocationText(location);
    if (CCtlReportList* all = List(kSocialAllUsers)) {
        if (const int32_t row = social::FindRow(all, player->name); row >= 0) {
            const int32_t nameColumn = ListsNameColumn(form);
            all->SetItemText(row, nameColumn, player->name);
            all->SetItemText(row, ListsPlaceColumn(form), place.c_str());
            // Set after the name because both go to the same column.
            if (form != SocialForm::MatchLobby) social::SetIconCell(*all, row, nameColumn, *player, form);
        }
    }
    // In these lists name and location stand in columns 4 and 3 in every form, unlike in the list
    // of every player, so the column functions aren't used.
    for (SocialList which : {kSocialFriends, kSocialFamily}) {
        if (form == SocialForm::MatchLobby && which == kSocialFamily) continue;
        CCtlReportList* list = List(which);
        const int32_t row = social::FindRow(list, player->name);
        if (row < 0) continue;
        list->SetItemText(row, 4, player->name);
        list->SetItemText(row, 3, place.c_str());
        if (form != SocialForm::MatchLobby) social::SetIconCell(*list, row, 4, *player, form);
    }
}

// Fills a friend's row, both for a full list and for a single arrival. An arrival is written in
// white in the two lobbies, even over an orange name: in the contest lobby such a friend is white
// on arriving and orange after the next full list. The hall ignores the arrival flag.
void CSocialPlayerLists::FillFriendRow(CCtlReportList& list, int32_t row, const CPlayerInfo& player, bool arrival) {
    const SocialForm form = m_host.Form();
    const bool orange = form == SocialForm::MatchLobby && social::HasOrangeName(player);
    // Otherwise the column's colour.
    const uint32_t colour = arrival && form != SocialForm::Hall ? social::kWhiteName : (orange ? social::kOrangeName : 0);
    list.SetItemText(row, 4, player.name, nullptr, colour);
    if (social::OnDanceMat(player)) social::SetCellPicture(list, row, 4, SocialPictureFolder(form), "twt.an");
    list.SetItemText(row, 3, social::LocationText(player.roomNumber).c_str());
    // Column 2 differs by form: intimacy in the hall, level in the lobbies.
    if (form == SocialForm::Hall) {
        social::SetFriendIntimacyCell(list, row, 2, player);
        social::SetGenderCell(list, row, 1, player, form);
        social::SetPlayerMarkCell(list, row, 1, player);
        return;
    }
    social::SetFormLevelCell(list, row, 2, player, form);
    social::SetGenderCell(list, row, 1, player, form);
}

void CSocialPlayerLists::OnFriendListAck(plat::CMsg& msg) {
    struct Entry {
        std::string name;
        uint8_t student = 0, promoter = 0;
        int32_t intimacy = 0;
    };
    const SocialForm form = m_host.Form();
    // Sent before the result is read, so the request goes out even when the friend list itself is
    // refused.
    if (form == SocialForm::MatchLobby) ListsSend(kListsStagePrizeReq);
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ListsDamaged(msg);
    if (result != 0) return;
    int32_t count = 0;
    // Every form reads the entry as the player manager does: name, two flags, intimacy.
    if (!ReadEntryCount(msg, 2 + 2 + 4, count)) return ListsDamaged(msg);
    std::vector<Entry> entries(static_cast<size_t>(count));
    // Everything is read before the old rows are deleted, so a damaged reply leaves the visible
    // list as it is.
    for (Entry& e : entries) msg >> e.name >> e.student >> e.promoter >> e.intimacy;
    if (msg.IsBad()) return ListsDamaged(msg);

    CCtlReportList* list = List(kSocialFriends);
    if (list != nullptr) {
        list->DeleteAllItems();
        list->UpdateScrollRange();
    }
    CPlayerMgr* players = ListsPlayers();
    if (players != nullptr) {
        // Set even when the screen has no friend list, as the count belongs to the manager and not
        // to the rows.
        players->friendCount = count;
        if (form == SocialForm::Hall) players->SortPlayers();
    }
    for (const Entry& e : entries) {
        if (list == nullptr) break;
        CPlayerInfo* player = ListsFind(e.name);
        if (social::InChannel(player)) {
            // Only the hall shows intimacy, in column 2, so it has to be stored before
            // FillFriendRow draws the row.
            if (form == SocialForm::Hall) player->intimacy = e.intimacy;
            // Online friends above the others; the hall and the lobby put the last received on top.
            const int32_t row = form == SocialForm::MatchLobby ? list->AddItem(player->name)
                                                               : list->InsertItem(0, player->name);
            // In the hall and the lobby, A and B present and C absent, received in that order, end
            // up as B, A, C: present friends are inserted at the top and absent ones appended.
            FillFriendRow(*list, row, *player);
        } else {
            const uint32_t grey = form == SocialForm::Hall    ? 0xFF888888
                                  : form == SocialForm::Lobby ? kListsLeftGrey
                                                              : kListsMatchGrey;
            // Cut to what a record's name can hold, so that the row is found again by the record's
            // name when this friend arrives.
            const std::string cut = plat::CutGbk(e.name, kListsNameBytes);
            social::SetOfflineName(*list, list->AddItem(cut.c_str()), 4, cut.c_str(), grey);
        }
    }
    // In the two forms with a family list the family rows are refreshed along with the friends,
    // unless the host reports a changed family channel.
    if (form != SocialForm::MatchLobby && !m_host.FamilyChannelChanged()) OnFamilyMemberNtf();
}

// Fills an existing row by name, as absent or present. A negative row is accepted and ignored, so
// the result of a failed search may be passed in directly.
void CSocialPlayerLists::FillBlacklistRow(int32_t row, const char* name, uint32_t offlineGrey) {
    CCtlReportList* list = List(kSocialBlacklist);
    if (list == nullptr || row < 0) return;
    const SocialForm form = m_host.Form();
    CPlayerInfo* player = ListsFind(name);
    // A player who is unknown or has left gets only a grey name; the other columns have nothing
    // current to show.
    if (!social::InChannel(player)) return social::SetOfflineName(*list, row, 4, name, offlineGrey);
    social::SetGenderCell(*list, row, 1, *player, form);
    social::SetFormLevelCell(*list, row, 2, *player, form);
    list->SetItemText(row, 3, social::LocationText(player->roomNumber).c_str());
    const bool orange = form != SocialForm::Lobby && social::HasOrangeName(*player);
    list->SetItemText(row, 4, player->name, nullptr, orange ? social::kOrangeName : 0);
    if (social::OnDanceMat(*player)) social::SetCellPicture(*list, row, 4, SocialPictureFolder(form), "twt.an");
}

// Like the friend list, the reply is read to its end before the rows are replaced. A name takes at
// least the 2 bytes of its length, which bounds the count before the vector is allocated.
void CSocialPlayerLists::OnBlackListAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return ListsDamaged(msg);
    if (result != 0) return;
    int32_t count = 0;
    if (!ReadEntryCount(msg, 2, count)) return ListsDamaged(msg);
    std::vector<std::string> names(static_cast<size_t>(count));
    for (std::string& name : names) msg >> name;
    if (msg.IsBad()) return ListsDamaged(msg);
    CCtlReportList* list = List(kSocialBlacklist);
    if (list == nullptr) return;
    list->DeleteAllItems();
    const SocialForm form = m_host.Form();
    for (const std::string& name : names) {
        const std::string cut = plat::CutGbk(name, kListsNameBytes);
        // The row is created with the cut name first and filled afterwards, so absent players keep
        // a place in the received order.
        const int32_t row = list->AddItem(cut.c_str());
        CPlayerInfo* player = ListsFind(cut);
        // The hall's blacklist writes a plain level number for players present.
        if (form == SocialForm::Hall && social::InChannel(player)) {
            social::SetGenderCell(*list, row, 1, *player, form);
            social::SetPlainLevelCell(*list, row, 2, *player);
            list->SetItemText(row, 3, social::LocationText(player->roomNumber).c_str());
            list->SetItemText(row, 4, player->name);
            if (social::OnDanceMat(*player)) social::SetCellPicture(*list, row, 4, SocialPictureFolder(form), "twt.an");
            continue;
        }
        // Takes the lobbies' players and also the hall's absent ones, which the branch above lets
        // through.
        FillBlacklistRow(row, cut.c_str(), social::OfflineGrey(form));
    }
    list->UpdateScrollRange();
}

// Rebuilds the family list from the stored members; it reads nothing from a message, which is why
// arrivals, departures and the friend list can call it as well. While further member parts are
// expected it returns and leaves the old rows.
void CSocialPlayerLists::OnFamilyMemberNtf() {
    CFamilyShopData* family = CFamilyShopData::Instance();
    if (family == nullptr || family->m_byMembersMore != 0) return;
    CCtlReportList* list = List(kSocialFamily);
    if (list == nullptr) return;
    list->DeleteAllItems();
    const SocialForm form = m_host.Form();
    // Two passes put present members above absent ones, each group in stored order: with A absent
    // and B and C present, the rows are B, C, A.
    for (const CFamilyMemberInfo& member : family->m_ownFamily.m_vecMembers) {
        CPlayerInfo* player = ListsFind(member.m_szName);
        if (!social::InChannel(player)) continue;
        const int32_t row = list->AddItem(player->name);
        const bool orange = form != SocialForm::Lobby && social::HasOrangeName(*player);
        list->SetItemText(row, 4, player->name, nullptr, orange ? social::kOrangeName : 0);
        if (social::OnDanceMat(*player)) social::SetCellPicture(*list, row, 4, SocialPictureFolder(form), "twt.an");
        social::SetFormLevelCell(*list, row, 2, *player, form);
        list->SetItemText(row, 3, social::LocationText(player->roomNumber).c_str());
        social::SetGenderCell(*list, row, 1, *player, form);
    }
    for (const CFamilyMemberInfo& member : family->m_ownFamily.m_vecMembers) {
        // The test mirrors the one in the first pass, so each member gets exactly one row.
        if (social::InChannel(ListsFind(member.m_szName))) continue;
        social::SetOfflineName(*list, list->AddItem(member.m_szName), 4, member.m_szName, social::OfflineGrey(form));
    }
    list->UpdateScrollRange();
}

// Changes one cell in each list that has the player and leaves the row's other cells and its
// position alone. A player without a row is skipped.
void CSocialPlayerLists::RedrawLevel(const CPlayerInfo& player) {
    if (CCtlReportList* all = List(kSocialAllUsers))
        if (const int32_t row = social::FindRow(all, player.name); row >= 0) social::SetLevelEmblemCell(*all, row, 3, player);
    if (CCtlReportList* friends = List(kSocialFriends))
        if (const int32_t row = social::FindRow(friends, player.name); row >= 0)
            social::SetLevelEmblemCell(*friends, row, 2, player);
}

// Only the list of every player is touched, in column 1, where FillAllUsersRow puts the mark.
void CSocialPlayerLists::RedrawMark(const CPlayerInfo& player) {
    if (CCtlReportList* all = List(kSocialAllUsers))
        if (const int32_t row = social::FindRow(all, player.name); row >= 0) social::SetPlayerMarkCell(*all, row, 1, player);
}

void CSocialPlayerLists::DrawOwnMark(const CPlayerInfo& own) {
    CCtlReportList* all = List(kSocialAllUsers);
    // Row 0 is taken as the own player's without comparing names, so an empty list has to be ruled
    // out first.
    if (all == nullptr || all->GetRowCount() == 0) return;
    social::SetIconCell(*all, 0, ListsNameColumn(m_host.Form()), own, m_host.Form());
}
