/*
 * Turns one client's messages into answers and keeps that client's state: its phase, its room and
 * what the demo dialogs have changed. In the channel, Handle offers a message first to the
 * self-contained features and then looks it up in the route table, whose phase limits and handlers
 * decide the rest. A handler reads its fields through Request and returns false with a problem,
 * which Handle logs instead of answering. Messages that come later leave through Tick and Due, and
 * NextDueIn tells the serving thread when to come back. The world is only read, and the accounts
 * are shared between sessions under a mutex.
 */
#include "DemoSession.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "BroadcastMsgWriter.h"
#include "DemoHouseDialogs.h"
#include "DemoBangle.h"
#include "DemoContestSongs.h"
#include "DemoDancers.h"
#include "DemoItemBag.h"
#include "DemoJudgeScript.h"
#include "DemoPlayCast.h"
#include "DemoPlayNotices.h"
#include "DemoReplayMusic.h"
#include "DemoResult.h"
#include "DemoRoomNotices.h"
#include "DemoRoomStart.h"
#include "DemoShop.h"
#include "DemoSong.h"
#include "DemoWorld.h"
#include "DemoArrowEnd.h"
#include "DemoArrowPlay.h"
#include "DemoArrowTables.h"
#include "DemoDress.h"
#include "RoomJoinWriter.h"
#include "RoomMsgWriter.h"
#include "dialog/global/NewPlayerDlg.h"
#include "platform/core/Gbk.h"
#include "store/Md5.h"

namespace {

constexpr size_t kAccountLimit = 31;   // the settings keep 32 bytes with the terminator
constexpr size_t kPasswordLimit = 255;
constexpr size_t kConfigTagLimit = 16;
// An upload must have exactly this many bytes; OnSettingsUpload stores them as they are, without
// reading any field.
constexpr size_t kSettingsPayload = 44;
// These sizes cut the bag, the catalogue and its sets into pages. The paging handlers tell the
// client with each page whether more follow, and the client asks again.
constexpr size_t kBagPageSize = 4;
constexpr size_t kCatalogPageSize = 8;
constexpr size_t kSetPageSize = 2;
constexpr size_t kConfigPieceSize = 1024;

constexpr int32_t LOGIN_WRONG_PASSWORD = -2;
constexpr int32_t LOGIN_WRONG_VERSION = -5;
constexpr int32_t LOGIN_WRONG_TOKEN = -3;
constexpr int32_t LOGIN_WRONG_MATRIX = -14;
// Accounts whose login asks for a token code or for matrix cells, and the right answers.
constexpr const char* kTokenAccount = "token";
constexpr const char* kTokenCode = "123456";
constexpr const char* kMatrixAccount = "matrix";
constexpr const char* kMatrixCells = "A1B2C3";
constexpr const char* kMatrixAnswers = "112233";
// The account that logs in without an avatar and builds its first one.
constexpr const char* kNewPlayerAccount = "newbie";
constexpr int32_t CHANNEL_FULL = -1;
constexpr int32_t CHANNEL_MISSING = -2;

// A name for the log: UTF-8, without control characters that could forge log lines.
std::string Printable(const std::string& gbk) {
    // Converted before the check, so that the bytes tested are the ones logged. The bytes of a
    // UTF-8 character beyond ASCII are 0x80 and above and pass unchanged.
    std::string text = plat::GbkToUtf8(gbk);
    // Where char is signed, a byte such as 0xE6 would be negative and count as below 0x20 without
    // the cast, and each Chinese name would turn into question marks.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return "\"" + text + "\"";
}

// The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
// sides. Its time does not depend on where the first difference lies. OnSecurityCheck uses it for
// digests as well.
bool SamePassword(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

const char* PhaseText(CDemoSession::Phase phase) {
    switch (phase) {
        case CDemoSession::Phase::Greeting: return "before the login";
        case CDemoSession::Phase::LoggedIn: return "before the channel entry";
        case CDemoSession::Phase::InChannel: return "in the channel";
    }
    // Reached only by a value outside the enum; the switch above returns for each phase the
    // session uses.
    return "?";
}

// A plain dance room: neither the arrow room nor one of the rooms of their own kind.
bool DemoPlainDanceRoom(uint8_t number) {
    // OnSegmentReport, OnPlayLoaded, OnSongEnd and DemoRoomBlock share this test, so a lean or
    // show-time room is treated alike from the room block to the result. A new room of its own
    // kind has to be excluded here, or those options would change its play.
    return number != DEMO_ARROW_ROOM && number != DEMO_LOVE_HOUSE_ROOM && !CDemoDuel::IsRoom(number) &&
           !CDemoCouple::IsRoom(number) && !CDemoKeyRoom::IsRoom(number);
}

}  // namespace

// A later upload replaces the earlier one whole. The lock is needed because each client's thread
// works on the same accounts.
void CDemoAccounts::StoreSettings(const std::string& account, std::vector<uint8_t> payload) {
    std::lock_guard lock(m_mutex);
    m_settings[account] = std::move(payload);
}

bool CDemoAccounts::HasAvatar(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    // Other accounts count as having an avatar from the start; the new player's has one only after
    // MarkAvatarMade, and then for every later login at this server too.
    return account != kNewPlayerAccount || m_avatarMade.count(account) != 0;
}

void CDemoAccounts::MarkAvatarMade(const std::string& account) {
    std::lock_guard lock(m_mutex);
    m_avatarMade[account] = true;
}

uint8_t CDemoAccounts::TutorialProgress(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    auto it = m_tutorial.find(account);
    return it == m_tutorial.end() ? 0 : it->second;
}

void CDemoAccounts::RaiseTutorialProgress(const std::string& account, uint8_t progress) {
    std::lock_guard lock(m_mutex);
    uint8_t& stored = m_tutorial[account];
    // Progress never falls: with 3 stored, passing lesson 1 again leaves 3. An account seen for
    // the first time starts from the 0 that operator[] creates.
    stored = std::max(stored, progress);
}

std::vector<uint8_t> CDemoAccounts::Settings(const std::string& account) const {
    std::lock_guard lock(m_mutex);
    auto it = m_settings.find(account);
    // Empty means nothing was uploaded, which OnSettings relies on; a stored payload is never
    // empty, as an upload has a fixed size. The bytes are returned as a copy, since the lock ends
    // with the call.
    return it == m_settings.end() ? std::vector<uint8_t>() : it->second;
}

// A request read field by field; the first field that does not fit names the problem.
struct CDemoSession::Request {
    // Held by reference, so each read moves on in the same message; fields must be read in the
    // order they have on the wire.
    plat::CMsg& msg;
    std::string problem;

    bool Fail(const std::string& why) {
        // Only the first problem is kept, so the log names the field that broke the reading and
        // not a consequence of it. The false returned lets a handler write `return r.Fail(...)`.
        if (problem.empty()) problem = why;
        return false;
    }
    template <class T>
    bool Int(T& value, const char* field) {
        // A message that is too short is marked bad by the extraction. `value` must not be used
        // after a false result, which is why the handlers chain their reads with || and leave at
        // the first failure.
        msg >> value;
        return !msg.IsBad() || Fail(std::string("the message ends before ") + field);
    }
    bool Text(std::string& value, size_t limit, bool mayBeEmpty, const char* field) {
        // The three checks go from the frame to the content: the string must be there, then fit
        // the limit, which counts bytes and not characters, and be non-empty where the field
        // demands it.
        if (!msg.ReadString(value)) return Fail(std::string("the message ends before ") + field);
        if (value.size() > limit) return Fail(std::string(field) + " longer than " + std::to_string(limit) + " bytes");
        if (!mayBeEmpty && value.empty()) return Fail(std::string(field) + " empty");
        return true;
    }
    bool Bytes(std::vector<uint8_t>& value, size_t count, const char* field) {
        // `count` comes from the handler and never from the message, so a client cannot make this
        // buffer grow.
        value.resize(count);
        return msg.ReadData(value.data(), count) || Fail(std::string("the message ends before ") + field);
    }
    bool End() {
        // Called as the last read of a request: bytes left over mean that the layout was not the
        // expected one, and the request is refused whole instead of being answered from its first
        // fields.
        return msg.GetRemaining() == 0 || Fail(std::to_string(msg.GetRemaining()) + " bytes after the last field");
    }
};

// clang-format off
const CDemoSession::Route CDemoSession::s_routes[] = {
    {1000, Phase::Greeting, true, &CDemoSession::OnLogin},
    {1025, Phase::Greeting, true, &CDemoSession::OnTokenCode},
    {1027, Phase::Greeting, true, &CDemoSession::OnMatrixCells},
    {2029, Phase::Greeting, false, &CDemoSession::OnTimeSample},
    {10001, Phase::Greeting, false, &CDemoSession::OnLinkCheckAnswer},
    {2066, Phase::LoggedIn, false, &CDemoSession::OnLoginDone},
    {2100, Phase::LoggedIn, false, &CDemoSession::OnKeepAlive},
    {1002, Phase::LoggedIn, false, &CDemoSession::OnServerList},
    {1018, Phase::LoggedIn, false, &CDemoSession::OnServerNames},
    {2041, Phase::LoggedIn, false, &CDemoSession::OnSettings},
    {2039, Phase::LoggedIn, false, &CDemoSession::OnSettingsUpload},
    {1004, Phase::LoggedIn, false, &CDemoSession::OnChannelEnter},
    {1011, Phase::LoggedIn, false, &CDemoSession::OnTeachInfo},
    {1013, Phase::LoggedIn, false, &CDemoSession::OnTeachPass},
    {1015, Phase::LoggedIn, false, &CDemoSession::OnNewPlayerAvatar},
    {2102, Phase::LoggedIn, false, &CDemoSession::OnJudgeScript},
    {1009, Phase::InChannel, false, &CDemoSession::OnChannelExit},
    {2000, Phase::InChannel, false, &CDemoSession::OnUserInfo},
    {2155, Phase::LoggedIn, false, &CDemoSession::OnSecurityCheck},
    {2157, Phase::LoggedIn, false, &CDemoSession::OnSecuritySwitch},
    {7017, Phase::InChannel, false, &CDemoSession::OnItemBag},
    {7000, Phase::InChannel, false, &CDemoSession::OnItemPage},
    {7002, Phase::InChannel, false, &CDemoSession::OnItemUse},
    {7008, Phase::InChannel, false, &CDemoSession::OnItemUse},
    {7019, Phase::InChannel, false, &CDemoSession::OnItemUse},
    {5004, Phase::InChannel, false, &CDemoSession::OnItemUse},
    // The item bag's use windows.
    {2054, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {2112, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {2124, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {2133, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {2153, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {2159, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {4121, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {13096, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {22003, Phase::InChannel, false, &CDemoSession::OnItemWindows},
    {11010, Phase::InChannel, false, &CDemoSession::OnPetList},
    // The pet dialog's actions, items, lessons, renewals and sales.
    {11002, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11004, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11006, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11014, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11016, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11020, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11022, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11024, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {11026, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {7010, Phase::InChannel, false, &CDemoSession::OnPetCare},
    {13020, Phase::InChannel, false, &CDemoSession::OnGuideTask},
    {13041, Phase::InChannel, false, &CDemoSession::OnGarden},
    {2143, Phase::InChannel, false, &CDemoSession::OnWardrobeAction},
    {11500, Phase::InChannel, false, &CDemoSession::OnBabies},
    {11512, Phase::InChannel, false, &CDemoSession::OnBabyItems},
    {2071, Phase::InChannel, false, &CDemoSession::OnClientInfo},
    {22000, Phase::InChannel, false, &CDemoSession::OnHallInit},
    {5012, Phase::InChannel, false, &CDemoSession::OnCatalogStamp},
    {5014, Phase::InChannel, false, &CDemoSession::OnCatalogItemPage},
    {5010, Phase::InChannel, false, &CDemoSession::OnCatalogSetPage},
    // The global dialogs: flower contest, treasure house, garden raising.
    {61000, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {61002, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {61004, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {61007, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {61009, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63201, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63203, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63205, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63207, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63209, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63211, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {63217, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    {13043, Phase::InChannel, false, &CDemoSession::OnHouseCare},
    {13092, Phase::InChannel, false, &CDemoSession::OnGrowthLog},
    {13094, Phase::InChannel, false, &CDemoSession::OnGrowFriends},
    {13039, Phase::InChannel, false, &CDemoSession::OnHousePlant},
    {4123, Phase::InChannel, false, &CDemoSession::OnHouseSit},
    {13048, Phase::InChannel, false, &CDemoSession::OnDialogRequest},
    // The rainbow task; closing its dialog asks for the balance, which the demo leaves unanswered.
    // The puzzle pieces game and the alchemy dialog.
    {62001, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62003, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62005, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62007, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62009, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62011, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62015, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62017, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62019, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {62021, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {2136, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {2139, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {4092, Phase::InChannel, false, &CDemoSession::OnCrafting},
    {5002, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    // The event synthesis and the love tree.
    {19000, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {19002, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {19004, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16000, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16002, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16004, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16006, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16008, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16010, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {16012, Phase::InChannel, false, &CDemoSession::OnEventCrafts},
    {21000, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21002, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21004, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21006, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21008, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21010, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21012, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21014, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21016, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21018, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21020, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {21022, Phase::InChannel, false, &CDemoSession::OnOwnGarden},
    {63300, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63302, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63304, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63306, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63308, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63310, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63312, Phase::InChannel, false, &CDemoSession::OnRainbow},
    {63314, Phase::InChannel, false, &CDemoSession::OnRainbow},
    // The rich list and its player card.
    {18000, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18002, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18004, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18006, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18008, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18010, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18012, Phase::InChannel, false, &CDemoSession::OnRichList},
    {18014, Phase::InChannel, false, &CDemoSession::OnRichList},
    // Other players' bangles: the rich list's card and the bangle display.
    {15004, Phase::InChannel, false, &CDemoSession::OnBangle},
    {15032, Phase::InChannel, false, &CDemoSession::OnBangle},
    {15034, Phase::InChannel, false, &CDemoSession::OnBangle},
    {15036, Phase::InChannel, false, &CDemoSession::OnBangle},
    // The player's own bangle workshop.
    {15000, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15002, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15006, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15008, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15010, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15012, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15014, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15016, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15018, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15020, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15022, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15024, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15026, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15028, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15030, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {15038, Phase::InChannel, false, &CDemoSession::OnBangleWorkshop},
    {17000, Phase::InChannel, false, &CDemoSession::OnVip},
    {17002, Phase::InChannel, false, &CDemoSession::OnVip},
    {17004, Phase::InChannel, false, &CDemoSession::OnVip},
    {17010, Phase::InChannel, false, &CDemoSession::OnVip},
    // The servant game panel.
    {63401, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63403, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63411, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63413, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63415, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63417, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63419, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63421, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63423, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63425, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63433, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63435, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {63440, Phase::InChannel, false, &CDemoSession::OnRightsGame},
    {57000, Phase::InChannel, false, &CDemoSession::OnAngel},
    {57007, Phase::InChannel, false, &CDemoSession::OnAngel},
    {57011, Phase::InChannel, false, &CDemoSession::OnAngel},
    {57013, Phase::InChannel, false, &CDemoSession::OnAngel},
    {57019, Phase::InChannel, false, &CDemoSession::OnAngel},
    // The item mall's balance, flash-sale clock and vouchers.
    {5028, Phase::InChannel, false, &CDemoSession::OnShop},
    {5025, Phase::InChannel, false, &CDemoSession::OnShop},
    {59004, Phase::InChannel, false, &CDemoSession::OnShop},
    {59002, Phase::InChannel, false, &CDemoSession::OnShop},
    {63442, Phase::InChannel, false, &CDemoSession::OnShop},
    {2086, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    {5008, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    {5016, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    {5020, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    {59000, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    {59006, Phase::InChannel, false, &CDemoSession::OnMallPurchase},
    // The hall asks for these too; their answers come with the screens that read them.
    {2002, Phase::InChannel, false, &CDemoSession::OnRoomList},
    {2004, Phase::InChannel, false, &CDemoSession::OnCreateRoom},
    {3002, Phase::InChannel, false, &CDemoSession::OnEnterRoom},
    {2084, Phase::InChannel, false, &CDemoSession::OnRoomInfo},
    // The waiting room's entry requests and its way out.
    {3063, Phase::InChannel, false, &CDemoSession::OnRoomLoaded},
    {3005, Phase::InChannel, false, &CDemoSession::OnLeaveRoom},
    {4008, Phase::InChannel, false, &CDemoSession::OnRoomReady},
    {4130, Phase::InChannel, false, nullptr},  // the start's speed report
    {4010, Phase::InChannel, false, &CDemoSession::OnStartGame},
    {4037, Phase::InChannel, false, &CDemoSession::OnStartGame},  // the couple modes' start
    {3000, Phase::InChannel, false, &CDemoSession::OnRoomSet},
    {14007, Phase::InChannel, false, &CDemoSession::OnChallengeTask},
    // The room's team, mode, scene and song: the player is alone on seat 0, so each is taken.
    {4004, Phase::InChannel, false, &CDemoSession::OnRoomTeam},
    {4006, Phase::InChannel, false, &CDemoSession::OnRoomMode},
    {4002, Phase::InChannel, false, &CDemoSession::OnRoomScene},
    {4000, Phase::InChannel, false, &CDemoSession::OnRoomSong},
    // The song selection dialog's favourites, formation and spectator limit.
    {3015, Phase::InChannel, false, &CDemoSession::OnFavourites},
    {3017, Phase::InChannel, false, &CDemoSession::OnFavourites},
    {3019, Phase::InChannel, false, &CDemoSession::OnFavourites},
    {3025, Phase::InChannel, false, &CDemoSession::OnFormation},
    {3027, Phase::InChannel, false, nullptr},
    {17012, Phase::InChannel, false, nullptr},  // VIP state
    {3077, Phase::InChannel, false, nullptr},   // VIP information, the reply to a VIP badge
    {4039, Phase::InChannel, false, &CDemoSession::OnContestRoom},  // room loaded, second
    {2500, Phase::InChannel, false, &CDemoSession::OnContestRoom},  // contest deadline
    {2503, Phase::InChannel, false, &CDemoSession::OnMatchPlay},    // a round's music data
    {2511, Phase::InChannel, false, &CDemoSession::OnMatchPlay},    // every round loaded
    {4021, Phase::InChannel, false, &CDemoSession::OnMatchPlay},    // a round ended, or a duel's bout
    {4019, Phase::InChannel, false, &CDemoSession::OnMatchPlay},    // a duel's contestant knocked out
    {4025, Phase::InChannel, false, nullptr},   // a duel's punishment (the demo master draws it)
    {4031, Phase::InChannel, false, nullptr},   // a duel's cheer
    {4056, Phase::InChannel, false, &CDemoSession::OnStageChoice},  // go on or stop after a stage round
    {4048, Phase::InChannel, false, &CDemoSession::OnMatchItem},    // an item used
    {4050, Phase::InChannel, false, &CDemoSession::OnMatchItem},    // an item ended
    {4052, Phase::InChannel, false, &CDemoSession::OnMatchItem},    // an attack acts
    {4054, Phase::InChannel, false, &CDemoSession::OnMatchItem},    // a defence answered
    {4120, Phase::InChannel, false, nullptr},   // room loaded, system room
    {2048, Phase::InChannel, false, &CDemoSession::OnRoomEntryDone},
    // Pair motions with the room's guests; the snowball's start needs no answer.
    {2128, Phase::InChannel, false, &CDemoSession::OnPairMotion},
    {2130, Phase::InChannel, false, &CDemoSession::OnPairMotion},
    {63504, Phase::InChannel, false, nullptr},
    {56004, Phase::InChannel, false, nullptr},  // baby gift
    {58003, Phase::InChannel, false, nullptr},  // intimacy list
    // The partner team's information, and the partner channel of the contest lobby.
    {12000, Phase::InChannel, false, &CDemoSession::OnContest},
    {12025, Phase::InChannel, false, &CDemoSession::OnContest},
    {12020, Phase::InChannel, false, &CDemoSession::OnContest},
    {4058, Phase::InChannel, false, &CDemoSession::OnContest},
    {2073, Phase::InChannel, false, nullptr},   // lobby value
    {2088, Phase::InChannel, false, &CDemoSession::OnActivityPrizes},
    {2090, Phase::InChannel, false, &CDemoSession::OnActivities},
    {2098, Phase::InChannel, false, nullptr},   // lobby flag
    {2117, Phase::InChannel, false, &CDemoSession::OnWebLinks},  // web links, the hall's last opening request
    {2120, Phase::InChannel, false, &CDemoSession::OnStatistics},
    {4016, Phase::InChannel, false, &CDemoSession::OnSongEnd},
    {4129, Phase::InChannel, false, nullptr},   // the song's bonus count
    {4046, Phase::InChannel, false, nullptr},   // a show-time special: no other player to tell
    {4027, Phase::InChannel, false, &CDemoSession::OnPlayLoaded},
    {4023, Phase::InChannel, false, &CDemoSession::OnPlayInput},
    {2069, Phase::InChannel, false, &CDemoSession::OnReplayMusicData},
    {3013, Phase::InChannel, false, &CDemoSession::OnPlayOver},
    {4080, Phase::InChannel, false, &CDemoSession::OnArrowReport},
    {4014, Phase::InChannel, false, &CDemoSession::OnSegmentReport},
    {4106, Phase::InChannel, false, &CDemoSession::OnSegmentReport},
    {2167, Phase::InChannel, false, &CDemoSession::OnDialogRequest},  // world boss
    {7589, Phase::InChannel, false, nullptr},   // family shop
    {7545, Phase::InChannel, false, nullptr},   // family detail
    {7549, Phase::InChannel, false, &CDemoSession::OnFamilyPlaces},
    {12100, Phase::InChannel, false, nullptr},  // rank tasks
    {12102, Phase::InChannel, false, nullptr},  // daily tasks
    {13031, Phase::InChannel, false, nullptr},  // guide list
    {13033, Phase::InChannel, false, nullptr},  // task list
};
// clang-format on

CDemoSession::CDemoSession(int number, const CDemoWorld& world, CDemoAccounts& accounts, const std::string& password,
                           uint32_t (*serverClock)(), Log log)
    : m_number(number),
      m_world(world),
      m_accounts(accounts),
      m_password(password),
      m_serverClock(serverClock),
      m_log(std::move(log)),
      m_mall(world, CDemoShop::kVouchers),
      m_social(world),
      m_roomInvite(world.players),
      m_wardrobe(world.bag) {
    // Makes the names the player meets outside the hall known to the social part: the room guests,
    // the play's dancers, the late contestant and the house partner.
    for (const std::string& guest : CDemoRoomGuests::Names()) m_social.AddKnownName(guest);
    for (const std::string& dancer : DemoPlayCastNames()) m_social.AddKnownName(dancer);
    m_social.AddKnownName(CDemoMatchRoomEvents::LateName());
    m_social.AddKnownName(CDemoCohabitHouse::PARTNER);
    // The ranking boards' first page: their profiles open from the row menu.
    for (int32_t i = 0; i < 10; ++i) m_social.AddKnownName(CDemoRankings::Row(rank::kIntegrate, i).name);
}

const CDemoSession::Route* CDemoSession::FindRoute(uint16_t id) {
    // Goes through the table in order, so with two rows of one id the first would win and the
    // second never be reached.
    for (const Route& route : s_routes)
        if (route.id == id) return &route;
    return nullptr;
}

std::vector<uint16_t> CDemoSession::RequestIds() {
    std::vector<uint16_t> ids;
    // Routes without a handler are listed too: such an id is known to the server, it just brings
    // no answer.
    for (const Route& route : s_routes) ids.push_back(route.id);
    for (uint16_t id : CDemoSocial::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoMail::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoRankings::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoRoomInvite::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoCohabitHouse::RequestIds()) ids.push_back(id);
    for (uint16_t id : CDemoAgency::RequestIds()) ids.push_back(id);
    return ids;
}

// The invitation, wings and cohabitation requests; false for any other message.
bool CDemoSession::HandleRoomInvite(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    const std::vector<uint16_t> ids = CDemoRoomInvite::RequestIds();
    // Decided by the id alone, before any field is read, so a message that belongs to another part
    // is passed on untouched.
    if (std::find(ids.begin(), ids.end(), msg.GetID()) == ids.end()) return false;
    // Handle takes an empty problem for success. A refusal without a reason gets one here, or it
    // would pass as a request that was answered with nothing.
    if (!m_roomInvite.Handle(msg, out, problem) && problem.empty()) problem = "not answered";
    return true;
}

// The love house's requests while the account cohabits, and other couples' house information;
// false for any other message.
bool CDemoSession::HandleCohabit(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem) {
    if (!m_cohabit.Answers(msg.GetID())) return false;
    // As with the room invitations, a refusal always leaves a reason, because the caller looks at
    // `problem` and not at the result of this inner call.
    if (!m_cohabit.Handle(msg, m_nickname, out, problem) && problem.empty()) problem = "not answered";
    return true;
}

void CDemoSession::Note(const std::string& text) const {
    // Without a log function the session works silently. The client number in front keeps the
    // lines of several clients apart.
    if (m_log) m_log("client " + std::to_string(m_number) + ": " + text);
}

std::vector<plat::CMsg> CDemoSession::Handle(plat::CMsg& msg) {
    // Noted before any check, so a message that is then refused has its line too. Only the id and
    // the size are written, never a field.
    const std::string what = "message " + std::to_string(msg.GetID());
    Note(what + ", " + std::to_string(msg.GetPayloadSize()) + " bytes");
    if (m_phase == Phase::InChannel) {
        std::vector<plat::CMsg> answers;
        std::string problem;
        msg.Clear();
        // Told of each message id that arrives in the channel, before any part has decided whether
        // the message is its own or well formed.
        m_homePot.Observe(msg.GetID());
        // The parts are asked in turn, and the first that returns true ends the search, so the
        // order decides if two of them claim the same id. True means only that the message was
        // theirs; whether it was good is told by `problem`.
        if (m_homePot.Handle(msg, m_nickname, answers, problem) || m_profilePages.Handle(msg, m_nickname, answers, problem) || m_social.Handle(msg, answers, problem) || m_mail.Handle(msg, answers, problem) ||
            m_family.Handle(msg, m_nickname, answers, problem) ||
            HandleRoomInvite(msg, answers, problem) || m_rankings.Handle(msg, answers, problem) ||
            HandleCohabit(msg, answers, problem) || m_agency.Handle(msg, m_nickname, answers, problem)) {
            if (!problem.empty()) Note(what + " malformed (" + problem + "), not answered");
            // Answers already built are dropped with the request: a malformed message is not
            // answered in part.
            if (!problem.empty()) return {};
            // Only these parts can have an answer held back; the answers of the route table's
            // handlers below go out at once.
            return HoldPaidAnswers(std::move(answers));
        }
    }
    const Route* route = FindRoute(msg.GetID());
    if (route == nullptr) {
        Note(what + " unknown, not answered");
        return {};
    }
    // The comparison needs the phases to rise from the greeting over the login to the channel. A
    // later phase keeps the rights of the earlier ones: the settings request (2041) works in the
    // channel too, while the login (1000) is marked as greeting-only and refused after it. A user
    // info request (2000) before the channel entry fails the second test.
    if ((route->onlyGreeting && m_phase != Phase::Greeting) || m_phase < route->phase) {
        Note(what + " out of order (" + PhaseText(m_phase) + "), not answered");
        return {};
    }
    // A null handler marks a request that is expected but needs no answer. Its fields are not
    // read, so a damaged one passes here unnoticed.
    if (route->handler == nullptr) {
        Note(what + " has no answer in the demo server");
        return {};
    }
    msg.Clear();
    Request request{msg, {}};
    std::vector<plat::CMsg> answers;
    // A false result throws away what the handler has already put into `answers`, so a handler may
    // build messages before its last check.
    if (!(this->*route->handler)(request, answers)) {
        Note(what + " malformed (" + request.problem + "), not answered");
        return {};
    }
    return answers;
}

// Runs once with each link check of the serving thread. The parts are asked in a fixed order and
// each adds what its next step brings; before the channel entry there is nobody to tell, and
// nothing moves on.
std::vector<plat::CMsg> CDemoSession::Tick() {
    if (m_phase != Phase::InChannel) return {};
    std::vector<plat::CMsg> out = m_social.Tick();
    for (plat::CMsg& entry : m_contest.Tick()) out.push_back(std::move(entry));
    for (plat::CMsg& entry : m_matchRoom.Tick(m_nickname)) {
        // The room's start notice also starts the match play, and before the play's own Tick just
        // below, so both see the match as begun in the same round.
        if (entry.GetID() == CDemoMatchRoom::kMatchStartId) m_matchPlay.Begin();
        out.push_back(std::move(entry));
    }
    for (plat::CMsg& entry : m_matchPlay.Tick(m_serverClock())) out.push_back(std::move(entry));
    for (plat::CMsg& entry : m_guests.Tick()) out.push_back(std::move(entry));
    for (plat::CMsg& entry : m_roomNotices.Tick()) out.push_back(std::move(entry));
    return out;
}

// Splits the answers: those with the held id get a due time and wait in m_heldAnswers for Due, the
// rest go out now in their old order. Something sent after the held answer can therefore reach the
// client before it.
std::vector<plat::CMsg> CDemoSession::HoldPaidAnswers(std::vector<plat::CMsg> answers) {
    std::vector<plat::CMsg> now;
    for (plat::CMsg& answer : answers) {
        if (answer.GetID() == kHeldSigningAnswer)
            m_heldAnswers.emplace_back(m_serverClock() + kPaidAnswerHoldMs, std::move(answer));
        else
            now.push_back(std::move(answer));
    }
    return now;
}

// Nothing is given out outside the channel. Held answers are not dropped then: they stay in the
// list and leave once the player is in a channel again and their time has come.
std::vector<plat::CMsg> CDemoSession::Due() {
    if (m_phase != Phase::InChannel) return {};
    // The callback lets the arrow guests ask, seat by seat, who has left the room meanwhile, so
    // the two parts need not know each other.
    std::vector<plat::CMsg> out = m_arrowGuests.Due(m_serverClock(), [this](uint8_t seat) { return m_guests.HasLeft(seat); });
    const uint32_t now = m_serverClock();
    for (auto it = m_heldAnswers.begin(); it != m_heldAnswers.end();) {
        // The signed difference works across the clock's wrap: an answer due at 4294967290 and a
        // clock at 4 give 10, so it is due. A plain comparison would hold it for weeks.
        if (static_cast<int32_t>(now - it->first) < 0) {
            ++it;
            continue;
        }
        out.push_back(std::move(it->second));
        // erase returns the element after the removed one, so the loop must not step on here as
        // well.
        it = m_heldAnswers.erase(it);
    }
    return out;
}

// The shortest wait over the arrow guests and the held answers: guests due in 400 ms and an answer
// in 150 give 150. No value means that nothing is planned, and the serving thread then falls back
// to its longest read wait.
std::optional<uint32_t> CDemoSession::NextDueIn() const {
    std::optional<uint32_t> next = m_arrowGuests.NextIn(m_serverClock());
    const uint32_t now = m_serverClock();
    for (const auto& [due, answer] : m_heldAnswers) {
        // An answer whose time has passed gives 0 and not the huge number that the unsigned
        // subtraction would make of it.
        const uint32_t in = static_cast<int32_t>(due - now) > 0 ? due - now : 0;
        next = next ? std::min(*next, in) : in;
    }
    return next;
}

// --- login and selection ---------------------------------------------------------------------

bool CDemoSession::OnLogin(Request& r, std::vector<plat::CMsg>& out) {
    std::string account, password;
    uint16_t version1 = 0, version2 = 0;
    uint8_t last = 0;
    // The wire order is account, password, two version words and one closing byte. The chain stops
    // at the first field that does not fit, so the later variables keep their zeros and are not
    // used.
    if (!r.Text(account, kAccountLimit, false, "the account name") ||
        !r.Text(password, kPasswordLimit, false, "the password") || !r.Int(version1, "the first version word") ||
        !r.Int(version2, "the second version word") || !r.Int(last, "the last byte") || !r.End())
        return false;
    // A wrong closing byte counts as a damaged message and gets no answer at all, unlike a wrong
    // version or password, which are answered with a result code.
    if (last != 0) return r.Fail("the last byte is " + std::to_string(last) + ", not 0");
    LoginAckFields ack;
    // The version is checked before the password, so an outdated client learns of its version
    // whatever password it sent. Both 10.225 and 10.226 are taken.
    if (version1 != 10 || (version2 != 225 && version2 != 226)) {
        Note("login of " + Printable(account) + " refused: client version " + std::to_string(version1) + "." +
             std::to_string(version2));
        ack.result = LOGIN_WRONG_VERSION;
    } else if (!SamePassword(password, m_password)) {
        Note("login of " + Printable(account) + " refused: wrong password");
        ack.result = LOGIN_WRONG_PASSWORD;
    } else if (account == kTokenAccount || account == kMatrixAccount) {
        // The password has been found right by now. The session stays in the greeting phase and
        // remembers the account and the version until the second step arrives; no login answer is
        // sent yet.
        m_pendingAccount = account;
        m_nPendingVersion = version2;
        Note("login of " + Printable(account) + " asks for " + (account == kTokenAccount ? "the token" : "matrix cells"));
        // The token question has no fields; the matrix question names the cells, which the client
        // must send back together with its answers.
        out.push_back(account == kTokenAccount ? plat::CMsg(1024) : plat::CMsg(1026) << std::string(kMatrixCells));
        return true;
    } else {
        out.push_back(AcceptLogin(account, version2));
        return true;
    }
    // Only the refusals of version and password come down here. The phase has not changed, so the
    // client can try again on the same link.
    out.push_back(LoginAckMsg(ack));
    return true;
}

// The last step shared by the plain, the token and the matrix login. It opens the logged-in phase,
// after which the greeting-only routes are closed for this session.
plat::CMsg CDemoSession::AcceptLogin(const std::string& account, uint16_t version2) {
    LoginAckFields ack;
    m_phase = Phase::LoggedIn;
    m_account = account;
    m_pendingAccount.clear();
    m_nickname = CutGbk(account, 16);
    m_social.SetOwnName(m_nickname);
    m_mail.SetOwnName(m_nickname);
    m_rankings.SetOwnName(m_nickname);
    m_itemWindows.SetOwnName(m_nickname);
    // The client gets back the version word it sent, so both accepted versions see their own.
    ack.version2 = version2;
    ack.nickname = m_nickname;
    ack.gender = m_world.ownGender;
    ack.avatarCreated = m_accounts.HasAvatar(account) ? 1 : 0;
    ack.securityPasswordSet = m_bSecurityPassword ? 1 : 0;
    Note("login of " + Printable(account) + " accepted");
    return LoginAckMsg(ack);
}

// The second step of the token login. An empty code passes the reading on purpose: it is a wrong
// answer, to be refused with a code, and not a damaged message.
bool CDemoSession::OnTokenCode(Request& r, std::vector<plat::CMsg>& out) {
    std::string code;
    if (!r.Text(code, kPasswordLimit, true, "the token code") || !r.End()) return false;
    // Without a login that asked for it, a token is treated as malformed and stays without an
    // answer.
    if (m_pendingAccount != kTokenAccount) return r.Fail("no token was asked for");
    if (code != kTokenCode) {
        Note("token of " + Printable(m_pendingAccount) + " refused");
        // A wrong token ends the attempt: the account is forgotten, and the client has to begin
        // with the login message again.
        m_pendingAccount.clear();
        LoginAckFields ack;
        ack.result = LOGIN_WRONG_TOKEN;
        out.push_back(LoginAckMsg(ack));
        return true;
    }
    out.push_back(AcceptLogin(m_pendingAccount, m_nPendingVersion));
    return true;
}

// The second step of the matrix login, built like the token's. The pending account tells which
// question was asked, so a token answer cannot finish a matrix login or the other way round.
bool CDemoSession::OnMatrixCells(Request& r, std::vector<plat::CMsg>& out) {
    std::string cells, answers;
    if (!r.Text(cells, 6, false, "the cells") || !r.Text(answers, kPasswordLimit, true, "the answers") || !r.End())
        return false;
    if (m_pendingAccount != kMatrixAccount) return r.Fail("no matrix cells were asked for");
    // The cells sent back must be those that were asked for, and the answers must match as well;
    // either mismatch ends the attempt.
    if (cells != kMatrixCells || answers != kMatrixAnswers) {
        Note("matrix cells of " + Printable(m_pendingAccount) + " refused");
        m_pendingAccount.clear();
        LoginAckFields ack;
        ack.result = LOGIN_WRONG_MATRIX;
        out.push_back(LoginAckMsg(ack));
        return true;
    }
    out.push_back(AcceptLogin(m_pendingAccount, m_nPendingVersion));
    return true;
}

bool CDemoSession::OnLoginDone(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(LoginFlagMsg(1));
    return true;
}

bool CDemoSession::OnTimeSample(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t sample = 0;
    if (!r.Int(sample, "the sample") || !r.End()) return false;
    // The client's own sample goes back next to the server's clock, so it can match the answer to
    // its request. The route allows this in any phase, already before the login.
    out.push_back(TimeSampleAckMsg(sample, m_serverClock()));
    return true;
}

// Nothing is noted of the answer: it only has to be empty, and the session keeps no account of
// checks that stay unanswered.
bool CDemoSession::OnLinkCheckAnswer(Request& r, std::vector<plat::CMsg>&) { return r.End(); }

bool CDemoSession::OnKeepAlive(Request& r, std::vector<plat::CMsg>&) { return r.End(); }

bool CDemoSession::OnServerList(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // Two parts, as a server with many channels sends them: servers 0 and 1, then the rest.
    std::vector<ChannelRowFields> first, second;
    // A row of server 1 goes into the first part, one of server 2 into the second, each in the
    // order of the world's list.
    for (const ChannelRowFields& row : m_world.channels) (row.group < 2 ? first : second).push_back(row);
    // Both parts are sent even if one of them has no rows. The flag is true on the first and false
    // on the last.
    out.push_back(ServerListMsg(first, true, m_world.region));
    out.push_back(ServerListMsg(second, false, m_world.region));
    return true;
}

bool CDemoSession::OnServerNames(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(ServerNamesMsg(m_world.serverNames));
    return true;
}

// The judge script in small pieces, as a server sends a long one.
bool CDemoSession::OnJudgeScript(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The script is cut by the writer into pieces made with a limit of 1024, and they are sent in
    // one go, in order, as the answer to a single request.
    for (plat::CMsg& piece : JudgeScriptPieceMsgs(DemoJudgeScript(), 1024)) out.push_back(std::move(piece));
    return true;
}

bool CDemoSession::OnSettings(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    const std::vector<uint8_t> stored = m_accounts.Settings(m_account);
    // Nothing stored yet: the client keeps its own settings.
    out.push_back(stored.empty() ? SettingsAckMsg(1, {}) : SettingsAckMsg(0, stored));
    return true;
}

// The first avatar: every value must be one the new-player dialog offers for the gender.
bool CDemoSession::OnNewPlayerAvatar(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t tone = 0, shape = 0;
    int32_t items[4] = {};
    if (!r.Int(tone, "the skin tone") || !r.Int(shape, "the body shape")) return false;
    // The four items come in the order of the clothes rows; the check further down uses the index
    // as the row number.
    for (int32_t& item : items)
        if (!r.Int(item, "a clothes item")) return false;
    if (!r.End()) return false;
    // An avatar can be made once. For any account but the new player's HasAvatar is true from the
    // start, so the request is refused for them.
    if (m_accounts.HasAvatar(m_account)) return r.Fail("the account has an avatar already");
    if (tone != CNewPlayerDlg::SkinToneValue(0) && tone != CNewPlayerDlg::SkinToneValue(1) &&
        tone != CNewPlayerDlg::SkinToneValue(2))
        return r.Fail("skin tone " + std::to_string(tone) + " is not offered");
    if (shape != CNewPlayerDlg::BodyShapeValue(0) && shape != CNewPlayerDlg::BodyShapeValue(1))
        return r.Fail("body shape " + std::to_string(shape) + " is not offered");
    // An item must be on offer for its own row and for the account's gender. One that the dialog
    // offers only in row 1 is refused in slot 0, although it exists.
    for (int row = 0; row < 4; ++row) {
        bool offered = false;
        for (uint8_t choice = 0; choice < CNewPlayerDlg::CLOTHES_CHOICES; ++choice)
            offered = offered || CNewPlayerDlg::ClothesItem(row, m_world.ownGender, choice) == items[row];
        if (!offered) return r.Fail("item " + std::to_string(items[row]) + " is not offered for its slot");
    }
    // Marked only after every value has passed, so a refused avatar leaves the account free to try
    // again.
    m_accounts.MarkAvatarMade(m_account);
    Note("first avatar of " + Printable(m_account) + ": tone " + std::to_string(tone) + ", shape " +
         std::to_string(shape) + ", items " + std::to_string(items[0]) + " " + std::to_string(items[1]) + " " +
         std::to_string(items[2]) + " " + std::to_string(items[3]));
    out.emplace_back(CNewPlayerDlg::MSG_AVATAR_ACK);
    return true;
}

bool CDemoSession::OnTeachInfo(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    plat::CMsg answer(1012);
    // The stored progress is a single byte, 0 for an account that has passed no lesson.
    answer << m_accounts.TutorialProgress(m_account);
    out.push_back(std::move(answer));
    return true;
}

// A lesson's first pass: lesson + 1, one step above what is stored (no skipping ahead).
bool CDemoSession::OnTeachPass(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t passed = 0;
    if (!r.Int(passed, "the lesson") || !r.End()) return false;
    const uint8_t stored = m_accounts.TutorialProgress(m_account);
    // With progress 2 stored, passes 1 to 3 are taken and 4 is refused as skipping a lesson; 0 and
    // anything above 4 are refused at any progress. The sum is worked out as an int, so it cannot
    // wrap around.
    if (passed < 1 || passed > 4 || passed > stored + 1)
        return r.Fail("lesson pass " + std::to_string(passed) + " after progress " + std::to_string(stored));
    // A repeated lesson is accepted and answered like a new one, but the stored progress stays at
    // the higher value.
    m_accounts.RaiseTutorialProgress(m_account, passed);
    Note("tutorial progress of " + Printable(m_account) + ": " + std::to_string(std::max(stored, passed)));
    out.emplace_back(1014);
    return true;
}

bool CDemoSession::OnSettingsUpload(Request& r, std::vector<plat::CMsg>&) {
    std::vector<uint8_t> payload;
    // The block must have its full length and nothing after it. It is kept under the account, so a
    // later login at the same server gets it back, and no answer is sent.
    if (!r.Bytes(payload, kSettingsPayload, "the settings") || !r.End()) return false;
    m_accounts.StoreSettings(m_account, std::move(payload));
    return true;
}

bool CDemoSession::OnChannelEnter(Request& r, std::vector<plat::CMsg>& out) {
    uint16_t group = 0, channel = 0;
    if (!r.Int(group, "the server id") || !r.Int(channel, "the channel id") || !r.End()) return false;
    // May be null; the branches below test this before the row is used.
    const ChannelRowFields* row = m_world.FindChannel(group, channel);
    const std::string where = "channel " + std::to_string(group) + "/" + std::to_string(channel);
    // The partner and contest channels are tested before the world's list, so they can be entered
    // even if the list has no such row or shows it as full.
    if (m_contest.IsPartnerChannel(group, channel)) {
        Note(where + " entered (partner challenge)");
        m_phase = Phase::InChannel;
        out.push_back(ChannelEnterAckMsg(0));
    } else if (m_matchRoom.IsContestChannel(group, channel)) {
        Note(where + " entered (contest)");
        m_phase = Phase::InChannel;
        out.push_back(ChannelEnterAckMsg(0));
        // The contest room takes its cue from this entry. A plain channel, entered in the last
        // branch, does not tell it anything.
        m_matchRoom.OnChannelEntered();
    } else if (row == nullptr) {
        Note(where + " refused: there is none");
        out.push_back(ChannelEnterAckMsg(CHANNEL_MISSING));
    } else if (CDemoWorld::IsFull(*row)) {
        // A full or missing channel is a proper answer with a code: the phase stays as it was and
        // the client can choose another one.
        Note(where + " refused: full");
        out.push_back(ChannelEnterAckMsg(CHANNEL_FULL));
    } else {
        Note(where + " entered");
        m_phase = Phase::InChannel;
        out.push_back(ChannelEnterAckMsg(0));
    }
    return true;
}

bool CDemoSession::OnActivities(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(DemoActivityAck());
    return true;
}

// The stamp of the list the client holds: at most ten characters, none before it has one.
bool CDemoSession::OnActivityPrizes(Request& r, std::vector<plat::CMsg>& out) {
    std::string stamp;
    if (!r.Text(stamp, 10, true, "the prize list's stamp") || !r.End()) return false;
    // The stamp goes to the prize answer, which can take account of the list the client holds; an
    // empty stamp is allowed.
    for (plat::CMsg& piece : DemoActivityPrizeAnswer(stamp)) out.push_back(piece);
    return true;
}

bool CDemoSession::OnStatistics(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(DemoActivityList());
    return true;
}

// The song is over: the result of every seat (the client shows the seats of its room).
bool CDemoSession::OnSongEnd(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t first = 0, result = 0, extra = 0;
    if (!r.Int(first, "the first byte") || !r.Int(result, "the result byte")) return false;
    // The third byte is optional: it is read only if something is left, and otherwise `extra`
    // keeps its 0. The values themselves do not affect the result, which depends on the room and
    // the reports.
    if (r.msg.GetRemaining() > 0 && !r.Int(extra, "the mode's value")) return false;
    if (!r.End()) return false;
    // A stage round's result is 4060, sent when the round ends (4021).
    if (m_matchPlay.Active() && m_matchPlay.Stage()) return true;
    // The arrow room's song ends with the arrow-sequence results.
    const bool arrow = m_nRoomNumber == DEMO_ARROW_ROOM;
    if (arrow) {
        // Stopped before the results go out, so the guests have no more judgements waiting for a
        // song that is over.
        m_arrowGuests.Stop();
        out.push_back(DemoArrowResults());
    } else if (CDemoDuel::IsRoom(m_nRoomNumber)) {
        Note("duel over");
        // The duel has its own result message, filled from the same added-up scores as the dance:
        // the player on seat 0 against seats 1 to 3.
        out.push_back(CDemoDuel::Result(m_segmentScores.ResultRows(0, {1, 2, 3})));
    } else if (CDemoCouple::IsRoom(m_nRoomNumber)) {
        Note("couple song over");
        out.push_back(CDemoCouple::Result(m_segmentScores.ResultRows(0, {1, 2, 3})));
    } else if (m_segmentScores.ReportsAccepted() == 0) {
        // Without a single accepted report there is nothing to add up, so the prepared demo result
        // is sent instead of rows of zeros.
        out.push_back(DemoSongResult(m_matchPlay.Active()));
    } else {
        // The dance's result is what the reports added up to.
        // Counts as "best/second/third/rest".
        auto counts = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
            return std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c) + "/" + std::to_string(d);
        };
        const std::array<uint32_t, 4>& got = m_segmentScores.Received();
        Note("song over: seat 0 reported " + counts(got[0], got[1], got[2], got[3]) + " in " +
             std::to_string(m_segmentScores.ReportsAccepted()) + " reports");
        // A contest has three contestants beside the player; its seats 4 and 5 are empty.
        std::vector<SongResultBlock> rows = m_segmentScores.ResultRows(
            0, m_matchPlay.Active() ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{1, 2, 3, 4, 5});
        for (const SongResultBlock& row : rows)
            Note("result of seat " + std::to_string(row.seat) + ": " + counts(row.perfect, row.cool, row.bad, row.miss) +
                 " place " + std::to_string(row.rank));
        DemoResultNotices(rows, m_matchPlay.Active());
        SongResultForm form = DemoSongResultForm();
        // The same condition gives the segment reports their show-time shape in OnSegmentReport.
        // The two must agree, so that the song's result has the form of the play before it.
        if (m_bShowTimeRoom && DemoPlainDanceRoom(m_nRoomNumber)) form.subMode = 1;
        out.push_back(WriteSongResult(form, rows, 0, 0));
    }
    // A message about prizes follows each result sent above. Only the arrow room with the gift
    // option has some to give; otherwise the notice without prizes goes out.
    out.push_back(arrow && m_bArrowGifts ? DemoArrowGifts(m_nickname, CDemoRoomGuests::Names()) : DemoNoPrizes());
    // A contest's result shows the match's prizes.
    if (m_matchPlay.Active()) out.push_back(CDemoMatchPlay::MatchPrizes());
    return true;
}

// The only dancer is ready: the dance starts three seconds ahead on the server's clock.
bool CDemoSession::OnChannelExit(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The match play hears of it first and may still send something. After that the session is
    // back before the channel entry, and room or hall requests are refused until a channel is
    // entered again.
    m_matchPlay.OnChannelExit(out);
    m_phase = Phase::LoggedIn;
    return true;
}

// The hall players (room 255) who stand in for the partner, the further friend and a member of
// the player's family.
constexpr size_t kDemoPartnerPlayer = 2, kDemoHallFriendPlayer = 3, kDemoFamilyPlayer = 4;
constexpr const char* kDemoHouseFamily = "星光舞团";

void CDemoSession::EnableFamily(bool on) {
    // Works once: a second call would add the room guests to the known players again. The option
    // can be switched on but not off.
    if (!on || m_family.Enabled()) return;
    m_family.Enable();
    // The family room's players open their profiles as the channel's do; the room's couple links
    // to its love house.
    for (const CDemoFamily::RoomGuest& guest : m_family.RoomGuests()) {
        // Only a guest with a partner lives in the couple's house; 0 stands for no house, and
        // nothing is added to the other houses then.
        const uint32_t house = guest.partner.empty() ? 0 : CDemoFamily::kRoomCoupleHouse;
        m_social.AddKnownPlayer(guest.name, guest.gender, house);
        if (house != 0)
            m_cohabit.AddOtherHouse({guest.name, guest.partner, static_cast<int32_t>(house), "星光小窝"});
    }
}

void CDemoSession::EnableHousemates(bool on) {
    // Like the family option, this can only be switched on, and a repeated call does not add the
    // friend a second time.
    if (m_bHousemates || !on) return;
    m_bHousemates = true;
    // at() checks the index, so a world with fewer than four hall players ends in an exception and
    // not in a read past the list.
    const UserListEntry& hallFriend = m_world.players.at(kDemoHallFriendPlayer);
    m_social.AddFriend({hallFriend.name, 1, 0, hallFriend.sortKey});
}

// The members of the player's family (with the housemates): the player and one player of the hall.
bool CDemoSession::OnFamilyPlaces(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t family = 0;
    // The id belongs to the layout but does not choose the answer: any family gets the same list,
    // which is empty without the housemates option.
    if (!r.Int(family, "the family id") || !r.End()) return false;
    std::vector<std::string> members;
    if (m_bHousemates) members = {m_nickname, m_world.players.at(kDemoFamilyPlayer).name};
    plat::CMsg places(7550);
    // The count must match the rows written by the loop after it, because the reader has nothing
    // else to tell where the rows end.
    places << uint32_t{0} << static_cast<uint32_t>(members.size());
    for (const std::string& name : members) places << name << uint32_t{1} << uint32_t{0} << uint8_t{0} << uint8_t{0} << std::string();
    places << uint8_t{0};
    out.push_back(places);
    return true;
}

// --- the hall's opening requests ---------------------------------------------------------------

bool CDemoSession::OnUserInfo(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // Built anew from the world for each request and then adjusted by what this session has
    // changed. The spent amounts are running totals, so they come off the full purse once, however
    // often the client asks.
    UserInfoFields own = m_world.OwnPlayer(m_nickname);
    own.worn = m_wardrobe.WornAfter(own.worn);
    // The bag space bought and the items sold.
    own.itemCapacity = m_itemUse.Capacity();
    // G coins go to two places, the bag and the mall, and each part keeps its own total.
    own.gCoins -= m_itemUse.CoinsSpent() + m_mall.SpentG();
    own.mCoins -= m_mall.SpentM();
    // The family part is told the balance after the mall's spending but before its own comes off;
    // that is subtracted in the next step.
    m_family.NoteOwnMCoins(own.mCoins);
    own.mCoins -= m_family.SpentM();
    if (m_bHousemates) {
        own.partnerName = m_world.players.at(kDemoPartnerPlayer).name;
        own.familyName = kDemoHouseFamily;
    }
    // Comes after the housemates' block, so with both options on, the name from the family part
    // replaces the one set there.
    if (m_family.Enabled()) {
        // The head of the demo family at first; handing it over, leaving or founding change it.
        const CDemoFamily::Standing& standing = m_family.Own();
        own.familyName = standing.family;
        // -1 marks a player without a family. The name decides, so an id left from a former family
        // is not sent.
        own.familyId = standing.family.empty() ? -1 : static_cast<int32_t>(standing.id);
        own.familyByteA = standing.duty;
        own.familyByteB = standing.formal;
    }
    if (m_matchPlay.Stage()) own.onlineMinutes = CDemoMatchPlay::kStageMinutesOnline;
    if (m_bShopPet) {
        // A bargain pet, out, fed and content: it talks on the mall's pet page only to introduce itself.
        PetBlockFields pet;
        pet.petId = 11;
        pet.petName = "招财猫";
        pet.petValueA = demo_dress::BARGAIN_PET;
        pet.petState = 1;
        pet.petByteB = 0;
        pet.shorts[0] = 60;
        pet.shorts[1] = 50;
        own.pets.push_back(pet);
    }
    if (m_contest.Enabled()) {
        // The captain of a partner team of two.
        own.teamId = CDemoContest::kTeamId;
        own.teamName = CDemoContest::TeamName();
        own.teamPoints = CDemoContest::kTeamPoints;
        own.captain = 1;
        own.teamPartnerId = 2;
        own.teamPartnerName = CDemoContest::MemberName();
    }
    out.push_back(UserInfoMsg(own));
    return true;
}

// The security password is the login password; the client sends its MD5 digest in hex.
bool CDemoSession::OnSecurityCheck(Request& r, std::vector<plat::CMsg>& out) {
    std::string account, digest;
    // The digest may have up to 32 bytes, the length of an MD5 digest in hex. The account name is
    // read for the layout only and is not compared.
    if (!r.Text(account, kAccountLimit, true, "the account name") || !r.Text(digest, 32, false, "the digest") || !r.End())
        return false;
    const std::string expected = Md5HexDigest(reinterpret_cast<const uint8_t*>(m_password.data()), m_password.size());
    // Without the security password option each digest is answered as wrong, even the right one.
    // The test on the option comes first, so the digests are not compared then.
    const bool right = m_bSecurityPassword && SamePassword(digest, expected);
    Note(std::string("security password ") + (right ? "right" : "wrong"));
    // 0 tells the client that the password was right, 1 that it was wrong.
    out.push_back(plat::CMsg(2156) << static_cast<uint8_t>(right ? 0 : 1));
    return true;
}

// The check switched on or off for this login; the demo keeps no note of it.
bool CDemoSession::OnSecuritySwitch(Request& r, std::vector<plat::CMsg>&) {
    uint8_t enabled = 0;
    return r.Int(enabled, "the switch") && r.End();
}

bool CDemoSession::OnItemBag(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The cards in use come first and the items that the use requests have put into the bag after
    // them. The number sent beside the list is the size of the world's bag, not of this list.
    std::vector<ItemBagRecord> inUse = DemoInUseCards();
    for (const ItemBagRecord& item : m_itemUse.Bag()) inUse.push_back(item);
    out.push_back(ItemBagUpdateMsg(static_cast<uint32_t>(m_world.bag.size()), inUse));
    return true;
}

bool CDemoSession::OnPetList(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(m_petCare.PetList());
    return true;
}

// Each request gets its answer; the client asks for the list and the bag again itself.
bool CDemoSession::OnPetCare(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (!m_petCare.Handle(r.msg, out, problem)) return r.Fail(problem);
    return true;
}

bool CDemoSession::OnItemPage(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t after = 0;
    if (!r.Int(after, "the item id") || !r.End()) return false;
    // The same request puts on a wing just upgraded; the player wears it, nothing is answered.
    if (m_roomInvite.TakeUpgradedWing(after)) {
        Note("wing " + std::to_string(after) + " worn");
        return true;
    }
    const auto& bag = m_wardrobe.Bag();
    size_t start = 0;
    // The client names the last item it has, and 0 asks for the start. With ten items and pages of
    // four, 0 gives items 0 to 3, the id of item 3 gives 4 to 7, and that of item 7 gives 8 and 9.
    if (after != 0) {
        auto it = std::find_if(bag.begin(), bag.end(), [after](const ItemBagRecord& item) { return item.itemId == after; });
        if (it == bag.end()) return r.Fail("item " + std::to_string(after) + " is not in the bag");
        start = static_cast<size_t>(it - bag.begin()) + 1;
    }
    // If the item named is the last one, start equals the bag's size and the page is empty, with
    // no more to follow.
    const size_t end = std::min(bag.size(), start + kBagPageSize);
    std::vector<ItemBagRecord> page(bag.begin() + static_cast<std::ptrdiff_t>(start), bag.begin() + static_cast<std::ptrdiff_t>(end));
    // The two flags mark the first page and whether another one follows; a bag of up to four items
    // has both answered in one message.
    out.push_back(ItemBagMsg(page, start == 0, end < bag.size()));
    return true;
}

bool CDemoSession::OnGuideTask(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // A cohabiting account has its house and their couple photo: the hall's home shows "Intohouse".
    out.push_back(m_bCohabit ? m_cohabit.Record() : CohabitInfoMsg(CohabitFields{}));
    // The record ends the client's guide mode: a player still in the guide chain hears it again.
    if (m_bCohabit && m_cohabit.GuideUnderWay()) out.push_back(m_cohabit.GuideList());
    return true;
}

bool CDemoSession::OnGarden(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t which = 0;
    if (!r.Int(which, "the garden flag") || !r.End()) return false;
    if (which > 1) return r.Fail("the garden flag is " + std::to_string(which));
    // In the love house the same request means the house's pots, which change while the player
    // plants and waters. Elsewhere the world's fixed plants are sent. The flag is only checked,
    // and 0 and 1 get the same answer.
    if (m_nRoomNumber == DEMO_LOVE_HOUSE_ROOM) {
        out.push_back(m_loveHouse.PlantList());
        return true;
    }
    out.push_back(PlantListMsg(0, m_world.plants, 0));
    return true;
}

// The outfit split: the wardrobe keeps the outfit (the demo has few clothes), the materials come.
bool CDemoSession::OnWardrobeAction(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t itemId = 0;
    // Any item id is accepted and passed to the answer; it is not looked up in the bag.
    if (!r.Int(itemId, "the item id") || !r.End()) return false;
    out.push_back(DemoWardrobeActionAck(itemId));
    Note("outfit " + std::to_string(itemId) + " split");
    return true;
}

bool CDemoSession::OnBabies(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(BabyInfoMsg(0, m_world.babies));
    return true;
}

bool CDemoSession::OnBabyItems(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(BabyItemsMsg(m_world.babyItems));
    return true;
}

bool CDemoSession::OnClientInfo(Request& r, std::vector<plat::CMsg>& out) {
    std::string tag;
    uint32_t version = 0;
    if (!r.Text(tag, kConfigTagLimit, true, "the configuration tag") || !r.Int(version, "the configuration version") ||
        !r.End())
        return false;
    // A client that already has this version still gets its answer, built from no bytes, so it
    // does not wait in vain. The tag is read but does not change what is sent.
    const bool current = version == m_world.serverConfigVersion;
    for (plat::CMsg& piece : ClientInfoMsgs(current ? std::vector<uint8_t>() : m_world.serverConfig, kConfigPieceSize))
        out.push_back(std::move(piece));
    return true;
}

bool CDemoSession::OnHallInit(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The demo player is not in a wedding hall: the song dialog keeps the room a dance room.
    out.push_back(HallValue4Msg(0));
    // The first hall of the session brings the server's announcements.
    if (!m_bAnnounced) {
        m_bAnnounced = true;
        for (plat::CMsg& announcement : DemoAnnouncementMsgs(m_nickname)) out.push_back(std::move(announcement));
    }
    return true;
}

// The web links have no answer; the hall's last opening request brings the partner challenge
// when the server was started with it.
bool CDemoSession::OnWebLinks(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // Three parts hear of the arrival in this order, and each decides by its own option whether it
    // has something to say. A plain server may thus send nothing here.
    for (plat::CMsg& challenge : m_contest.OnHallEntered()) out.push_back(std::move(challenge));
    for (plat::CMsg& move : m_matchRoom.OnHallEntered()) out.push_back(std::move(move));
    for (plat::CMsg& boss : m_dialogs.OnHallEntered()) out.push_back(std::move(boss));
    return true;
}

bool CDemoSession::OnContest(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    std::vector<plat::CMsg> answers;
    // The route table sends only four ids here, so the default branch is 4058, the stage's prize
    // list. An id added to the routes needs a case of its own.
    switch (r.msg.GetID()) {
    case 12000: answers = m_contest.OnTeamInfo(); break;
    case 12025: answers = m_contest.OnPartnerChannel(); break;
    case 12020: answers = m_contest.OnPartnerExit(); break;
    default: answers = CDemoContest::OnStagePrizeList(); break;
    }
    for (plat::CMsg& answer : answers) out.push_back(std::move(answer));
    return true;
}

// The contest room's deadline (also asked by the contest lobby) and its loading report.
bool CDemoSession::OnContestRoom(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The loading report only moves the contest room on and has no answer; the other id, 2500,
    // asks for the deadline on the server's clock.
    if (r.msg.GetID() == 4039) {
        m_matchRoom.OnRoomLoaded();
        return true;
    }
    for (plat::CMsg& answer : CDemoMatchRoom::OnMatchInfo(m_serverClock())) out.push_back(std::move(answer));
    return true;
}

bool CDemoSession::OnCatalogStamp(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t stamp = 0;
    if (!r.Int(stamp, "the catalogue stamp") || !r.End()) return false;
    // The flag is 1 if the client's stamp differs and its catalogue is out of date, and 0 if it
    // may keep what it has.
    out.push_back(StampMsg(m_world.catalogStamp, stamp != m_world.catalogStamp ? 1 : 0));
    return true;
}

bool CDemoSession::OnCatalogItemPage(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t after = 0;
    if (!r.Int(after, "the last record id") || !r.End()) return false;
    const auto& rows = m_world.catalogRows;
    auto start = rows.begin();
    // Paged like the bag, with the last record id as the bookmark. Twenty rows at eight a page
    // come as rows 0 to 7, 8 to 15 and 16 to 19, and the last page says that nothing follows.
    if (after != 0) {
        start = std::find_if(rows.begin(), rows.end(), [after](const CatalogRow& row) { return row.recordId == after; });
        if (start == rows.end()) return r.Fail("no catalogue row " + std::to_string(after));
        ++start;
    }
    // The distance to the end is taken first, so the iterator never moves past it; after the last
    // row the page is simply empty.
    const auto end = start + std::min<std::ptrdiff_t>(rows.end() - start, static_cast<std::ptrdiff_t>(kCatalogPageSize));
    out.push_back(ItemPageMsg(std::vector<CatalogRow>(start, end), end != rows.end()));
    return true;
}

bool CDemoSession::OnCatalogSetPage(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t page = 0;
    if (!r.Int(page, "the page index") || !r.End()) return false;
    const auto& sets = m_world.catalogSets;
    // Rounded up: five sets at two a page make three pages. An empty catalogue still counts as one
    // page, so page 0 is answered and not refused.
    const size_t pages = std::max<size_t>(1, (sets.size() + kSetPageSize - 1) / kSetPageSize);
    // Tested before the page is multiplied into a start index, so a huge page number cannot give a
    // position outside the list.
    if (page >= pages) return r.Fail("set page " + std::to_string(page) + " of " + std::to_string(pages));
    const size_t start = page * kSetPageSize;
    const size_t end = std::min(sets.size(), start + kSetPageSize);
    std::vector<CatalogSet> part(sets.begin() + static_cast<std::ptrdiff_t>(start), sets.begin() + static_cast<std::ptrdiff_t>(end));
    out.push_back(SetPageMsg(page, part, page + 1 < pages));
    return true;
}

bool CDemoSession::OnFavourites(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    // The pattern of the handlers that pass the whole message on: the part reads and checks its
    // fields itself and names a problem, and Fail carries that over to the request, where Handle
    // finds it for the log.
    if (m_favourites.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnPairMotion(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    // Request 2128 asks a guest for a pair motion; 2130, the only other id routed here, is the
    // player's reply to one.
    const bool read = r.msg.GetID() == 2128 ? m_guests.OnPairInvite(r.msg, m_nickname, out, problem)
                                            : m_guests.OnPairReply(r.msg, m_nickname, out, problem);
    return read || r.Fail(problem);
}

bool CDemoSession::OnDialogRequest(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_dialogs.Handle(r.msg, m_nickname, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnCrafting(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_crafting.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnEventCrafts(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_eventCrafts.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnOwnGarden(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_ownGarden.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnRainbow(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_rainbow.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnRichList(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_richList.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnItemUse(Request& r, std::vector<plat::CMsg>& out) {
    // The wardrobe looks first: if the request puts on or takes off something it knows, it is done
    // here. Otherwise the item use gets the message and judges it, so only that part can refuse
    // it.
    if (m_wardrobe.Wear(r.msg, out)) {
        Note(m_wardrobe.LastAction());
        return true;
    }
    std::string problem;
    if (!m_itemUse.Handle(r.msg, out, problem)) return r.Fail(problem);
    // Noted after the part has accepted the request, so the line in the log tells what was done
    // and not what was tried.
    Note(m_itemUse.LastAction());
    return true;
}

bool CDemoSession::OnItemWindows(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (!m_itemWindows.Handle(r.msg, out, problem)) return r.Fail(problem);
    Note(m_itemWindows.LastAction());
    return true;
}

bool CDemoSession::OnVip(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_vip.Handle(r.msg, m_nickname, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnBangle(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (CDemoBangle::Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnBangleWorkshop(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_bangleWorkshop.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnShop(Request& r, std::vector<plat::CMsg>& out) {
    // Answered here and not by the shop, because the reply needs the player's data: the number of
    // items worn and then their ids.
    if (r.msg.GetID() == 5025) {
        if (!r.End()) return false;
        // The outfit the player's data gives, asked for by the mall after an item use.
        const std::vector<int32_t> worn = m_world.OwnPlayer(m_nickname).worn;
        plat::CMsg outfit(5026);
        outfit << static_cast<int32_t>(worn.size());
        for (int32_t id : worn) outfit << id;
        out.push_back(outfit);
        return true;
    }
    std::string problem;
    if (CDemoShop::Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnMallPurchase(Request& r, std::vector<plat::CMsg>& out) {
    // Both the mall and the crafting dialogs use 5002. The mall is asked whether it sells what the
    // message names, and if not, the request goes to the crafting part.
    if (r.msg.GetID() == 5002 && !m_mall.Sells(r.msg)) return OnCrafting(r, out);
    // The purse the mall works with. The coins spent through the bag are taken off here; the mall
    // keeps totals of its own, which OnUserInfo reads.
    UserInfoFields own = m_world.OwnPlayer(m_nickname);
    own.gCoins -= m_itemUse.CoinsSpent();
    // Tells the mall whether a name is a friend's or a hall player's. It refers to this session
    // and is handed over for the one call only.
    auto known = [this](const std::string& name) {
        const auto named = [&name](const auto& entry) { return entry.name == name; };
        const auto& friends = m_social.Friends();
        return std::any_of(friends.begin(), friends.end(), named) ||
               std::any_of(m_world.players.begin(), m_world.players.end(), named);
    };
    std::string problem;
    if (!m_mall.Handle(r.msg, own, known, out, problem)) return r.Fail(problem);
    // Some requests leave no action to tell of, and an empty line in the log would say nothing.
    if (!m_mall.LastAction().empty()) Note(m_mall.LastAction());
    return true;
}

bool CDemoSession::OnRightsGame(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_rightsGame.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnAngel(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    if (m_angel.Handle(r.msg, out, problem)) return true;
    return r.Fail(problem);
}

bool CDemoSession::OnHouseCare(Request& r, std::vector<plat::CMsg>& out) {
    // Decided before the first field is read, because the dialog part has to read the message from
    // its start. Outside the love house 13043 belongs to the dialogs.
    if (m_nRoomNumber != DEMO_LOVE_HOUSE_ROOM) return OnDialogRequest(r, out);
    uint8_t pot = 0, care = 0, house = 0, together = 0, kettle = 0, fertiliser = 0;
    std::string name;
    if (!r.Int(pot, "the pot") || !r.Int(care, "the care code") || !r.Int(house, "the house flag") ||
        !r.Int(together, "the together marker") || !r.Text(name, 16, false, "the player name") ||
        !r.Int(kettle, "the kettle flag") || !r.Int(fertiliser, "the fertiliser flag") || !r.End())
        return false;
    // The only care taken here is code 4, the watering, for pots 1 to 6. The remaining fields have
    // to be present but do not change the outcome.
    if (care != 4 || pot < 1 || pot > 6) return r.Fail("care " + std::to_string(care) + " of pot " + std::to_string(pot));
    Note("pot " + std::to_string(pot) + " watered");
    for (plat::CMsg& msg : m_loveHouse.Water(pot, m_nickname)) out.push_back(std::move(msg));
    return true;
}

bool CDemoSession::OnGrowthLog(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    static const char* const kVisitors[] = {"小甜心", "舞林高手", "花仙子", "星光", "月影", "彩虹糖", "小天使"};
    plat::CMsg log(13093);
    log << uint32_t{14};
    // The rows run from the newest to the oldest. Row 0 is "12-16 20:00"; row 9 is "12-15 11:03",
    // as 9 / 5 is 1, 20 - 9 is 11 and 63 % 60 is 3; row 13 is "12-14 07:31". More than 21 rows
    // would take the unsigned hour below 0.
    for (uint32_t i = 0; i < 14; ++i) {
        char time[24];
        std::snprintf(time, sizeof time, "12-%02u %02u:%02u", 16 - i / 5, 20 - i, (i * 7) % 60);
        // The names repeat after seven rows, the number after them runs from 19 to 22, and the
        // flag is 1 on each third row (2, 5, 8 and so on), so the list shows both kinds.
        log << std::string(kVisitors[i % 7]) << static_cast<uint8_t>(19 + i % 4) << static_cast<uint8_t>(i % 3 == 2)
            << std::string(time);
    }
    out.push_back(log);
    return true;
}

bool CDemoSession::OnGrowFriends(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    static const struct {
        const char* name;
        uint8_t water, pick;
        uint32_t growth;
    } kFriends[] = {{"小甜心", 1, 0, 30}, {"舞林高手", 0, 1, 100}, {"花仙子", 1, 1, 75}, {"星光", 2, 0, 10},
                    {"月影", 0, 0, 55}};
    plat::CMsg list(13095);
    // Taken from the table itself, so a row added above is counted without a further change.
    list << static_cast<uint32_t>(std::size(kFriends));
    for (const auto& f : kFriends) list << std::string(f.name) << f.water << f.pick << f.growth;
    out.push_back(list);
    return true;
}

bool CDemoSession::OnHousePlant(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t kind = 0, pot = 0, payType = 0, house = 0;
    if (!r.Int(kind, "the kind") || !r.Int(pot, "the pot") || !r.Int(payType, "the pay type") ||
        !r.Int(house, "the house flag") || !r.End())
        return false;
    // The fields are read before the room is checked, so a damaged request is reported as damaged
    // even outside the house. Kind, pot and pay type are left to the love house.
    if (m_nRoomNumber != DEMO_LOVE_HOUSE_ROOM) return r.Fail("planting outside the love house");
    Note("kind " + std::to_string(kind) + " planted in pot " + std::to_string(pot));
    for (plat::CMsg& msg : m_loveHouse.Plant(kind, pot, payType)) out.push_back(std::move(msg));
    return true;
}

bool CDemoSession::OnHouseSit(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t furniture = 0;
    if (!r.Int(furniture, "the furniture") || !r.End()) return false;
    // 0 is the bed and 1 the sofa; the note and the Sit call below rely on nothing else coming
    // through.
    if (m_nRoomNumber != DEMO_LOVE_HOUSE_ROOM || furniture > 1) return r.Fail("no furniture " + std::to_string(furniture));
    Note(furniture == 1 ? "seated on the sofa" : "lying on the bed");
    for (plat::CMsg& msg : m_loveHouse.Sit(furniture == 1, m_nickname)) out.push_back(std::move(msg));
    return true;
}

// --- the channel's rooms ---------------------------------------------------------------------

namespace {

constexpr int32_t kDemoRoomFull = -2;
constexpr int32_t kDemoRoomMissing = -1;
constexpr uint8_t kDemoArrowRoom = DEMO_ARROW_ROOM;
// Every client of the arrow room deals its sequences from this seed.
constexpr uint32_t kDemoArrowSeed = 20261214;
// A room the player creates takes the number after the listed ones.
constexpr uint8_t kDemoCreatedRoom = kDemoArrowRoom + 1;

// The channel's rooms: a few waiting, one playing, one full, one of each badge the cells show.
std::vector<RoomListRecord> DemoRooms() {
    // The list is built anew on each call, so nothing a session does changes it. The join, room
    // info and name lookups all search this same list by number.
    RoomListRecord plain = MakeRoom(1, "欢乐舞台", 1, 2, 6);
    RoomListRecord full = MakeRoom(2, "高手过招", 1, 6, 6);
    // Six of six places are taken, so OnEnterRoom refuses this room as full.
    full.specialMode = 1;
    RoomListRecord playing = MakeRoom(3, "情侣专场", 2, 4, 6);
    playing.mode = 2;
    RoomListRecord diamond = MakeRoom(4, "钻石舞台", 1, 1, 6);
    diamond.kind = 2;
    diamond.orderValue = 10;
    RoomListRecord hunt = MakeRoom(5, "狩猎怪物", 1, 3, 6);
    hunt.specialMode = 2;
    hunt.device = 1;
    RoomListRecord arrows = MakeRoom(kDemoArrowRoom, "箭头序列", 1, 1, 6);
    arrows.mode = 1;
    // Listed right after the diamond room, so that the first page of the list shows it.
    arrows.kind = 100;
    RoomListRecord house = MakeRoom(DEMO_LOVE_HOUSE_ROOM, "爱的小屋", 1, 1, 6);
    // Listed after the arrow room, on the first page of the list.
    house.kind = 100;
    // Three players wait for a fourth to duel; listed after the love house.
    RoomListRecord duel = MakeRoom(DEMO_DUEL_ROOM, DEMO_DUEL_ROOM_NAME, 1, 3, 6);
    duel.kind = 100;
    // Three players wait for the player to dance in couples; listed after the duel room.
    RoomListRecord couple = MakeRoom(DEMO_COUPLE_ROOM, DEMO_COUPLE_ROOM_NAME, 1, 3, 6);
    couple.mode = DEMO_COUPLE_PLAY_MODE;
    couple.kind = 100;
    // One player waits to dance on the Zantu keys; listed after the couple room.
    RoomListRecord key = MakeRoom(DEMO_KEY_ROOM, DEMO_KEY_ROOM_NAME, 1, 1, 6);
    key.kind = 100;
    // OnRoomList picks the rooms by their position, 0 to 9, so a room added or moved here has to
    // be added or moved there too.
    return {plain, full, playing, diamond, hunt, arrows, house, duel, couple, key};
}

// The room entered: the player alone in it, on seat 0 and its master; the arrow room is of the
// arrow-sequence kind.
// The block of a room the player enters or creates: seated first, as its master, in a dance room
// (the arrow room is an arrow-sequence room) with the demo song and scene.
// What the plain dance rooms play instead of the plain dance.
struct DemoPlainRoomKind {
    // If both are set, lean wins: DemoRoomBlock tests it first, and a room cannot be both.
    bool lean = false;
    bool showTime = false;
};

RoomBlockFields DemoRoomBlock(uint8_t number, const std::string& name, DemoPlainRoomKind kind) {
    RoomBlockFields block;
    block.roomNumber = number;
    block.ownSeat = 0;
    block.ownTeam = 0;
    block.masterSeat = 0;
    block.roomName = name;
    block.roomKind = number == kDemoArrowRoom ? 1 : 0;
    block.qkSubMode = 0;
    // The arrow room plays the demo arrow song, fixed rather than drawn from a tempo band.
    block.qkSongId = static_cast<int32_t>(DemoArrowSong::NUMBER);
    block.qkBand = 255;
    block.keyMode = 0;
    block.gameMode = 0;
    block.songId = DEMO_SONG_WIRE_ID;
    block.sceneId = CDemoWorld::kStageScene;
    block.optionItemA = 0;
    block.optionItemB = 0;
    // These three run after the defaults are set, since each changes some fields of a finished
    // block; run earlier, their values would be overwritten.
    if (CDemoDuel::IsRoom(number)) CDemoDuel::ShapeBlock(block);
    if (CDemoCouple::IsRoom(number)) CDemoCouple::ShapeBlock(block);
    if (CDemoKeyRoom::IsRoom(number)) CDemoKeyRoom::ShapeBlock(block);
    // The number is tested along with the option, so the arrow, duel, couple, key and love house
    // rooms keep their own play on a lean or show-time server.
    if (kind.lean && DemoPlainDanceRoom(number)) {
        // Room kind 3, the lean room, plays its own song list's song.
        block.roomKind = DEMO_LEAN_ROOM_KIND;
        block.weddingSongId = DEMO_SONG_WIRE_ID;
    } else if (kind.showTime && DemoPlainDanceRoom(number)) {
        block.gameMode = DEMO_SHOW_TIME_GAME_MODE;
    }
    return block;
}

plat::CMsg DemoJoinAnswer(uint8_t number, const std::string& nickname, uint8_t gender, const CDemoLoveHouse& house,
                          DemoPlainRoomKind kind) {
    std::string name;
    // A number that is not in the list leaves the name empty; the room is still joined, only
    // without a title.
    for (const RoomListRecord& room : DemoRooms())
        if (room.number == number) name = room.name;
    const RoomBlockFields block = DemoRoomBlock(number, name, kind);
    std::vector<SeatListEntryFields> seats;
    if (CDemoDuel::IsRoom(number)) {
        seats = CDemoDuel::Seats(nickname, gender);
    } else if (CDemoCouple::IsRoom(number)) {
        seats = CDemoCouple::Seats(nickname, gender);
    } else {
        // The player sits alone on seat 0, and the loop below fills seats 1 to 15 as empty ones.
        // The duel and couple rooms bring their own seat lists, which already hold the other
        // players.
        seats.push_back({0, 1, nickname, 0, DemoBodyParts(1)});  // without a team: alone, the master may start
        // The player brings the effect items it wears in the hall.
        for (int32_t item : demo_dress::EffectItemsOf(seats.front().gender)) seats.front().worn.push_back(item);
        for (uint8_t p = 1; p < 16; ++p) seats.push_back({p, 0});
    }
    // The love house is a house room: its member block names the house, its kind and its pots.
    const MemberBlockFields member = house.Member();
    return JoinRoomAckMsg(block, seats, number == DEMO_LOVE_HOUSE_ROOM ? &member : nullptr);
}

}  // namespace

bool CDemoSession::OnRoomList(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The same ten rooms on each request; the messages after the two list parts are changes on top
    // of them and are repeated with each new list.
    const std::vector<RoomListRecord> rooms = DemoRooms();
    // Two parts, then a room opens, a count changes and the playing room waits again.
    out.push_back(RoomListMsg({rooms[0], rooms[1], rooms[2]}, true));
    out.push_back(RoomListMsg({rooms[3], rooms[4], rooms[5], rooms[6], rooms[7], rooms[8], rooms[9]}, false));
    out.push_back(RoomRecordMsg(2006, MakeRoom(6, "新开的舞台", 1, 1, 6)));
    // Room 1 goes from two players to three, still waiting and with six places.
    out.push_back(RoomStateMsg(1, 3, 1, 6));
    RoomListRecord again = rooms[2];
    again.state = 1;
    out.push_back(RoomRecordMsg(2020, again));
    return true;
}

// A song the demo folder lacks is danced as the demo song's chart is (its record went with the start).
int CDemoSession::RoomSongRound() const { return std::max(DemoContestRoundOfSong(m_nRoomSong), 0); }

bool CDemoSession::OnCreateRoom(Request& r, std::vector<plat::CMsg>& out) {
    std::string name, password;
    if (!r.Text(name, 24, false, "the room name") || !r.Text(password, 24, true, "the password")) return false;
    // Two bytes (mode 0-3, house 0 or 1), or the wedding's two words 4 and 1.
    if (r.msg.GetRemaining() == 8) {
        // The two forms are told apart by the bytes left after the strings: two 32-bit words make
        // 8, two bytes make 2. Any other length ends up in the byte form and fails there, either
        // on a missing field or at the end check.
        uint32_t mode = 0, one = 0;
        if (!r.Int(mode, "the wedding mode") || !r.Int(one, "the wedding value") || !r.End()) return false;
        if (mode != 4 || one != 1) return r.Fail("a wedding room with " + std::to_string(mode) + "/" + std::to_string(one));
    } else {
        uint8_t mode = 0, house = 0;
        if (!r.Int(mode, "the mode") || !r.Int(house, "the house byte") || !r.End()) return false;
        if (mode > 3 || house > 1) return r.Fail("mode " + std::to_string(mode) + ", house " + std::to_string(house));
    }
    Note("room created");
    // A created room is not added to DemoRooms, so its number, song and name are kept in the
    // session. OnPlayOver needs them to show the room again after a play.
    m_nRoomNumber = kDemoCreatedRoom;
    m_nRoomReady = 0;
    m_nRoomSong = DEMO_SONG_WIRE_ID;
    m_strRoomName = name;
    out.push_back(CreateRoomAnswerMsg(DemoRoomBlock(kDemoCreatedRoom, name, {m_bLeanRoom, m_bShowTimeRoom}), {}));
    return true;
}

bool CDemoSession::OnRoomInfo(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t number = 0;
    if (!r.Int(number, "the room number") || !r.End()) return false;
    // An unknown number leaves the record as it was built, and it is sent all the same: the client
    // gets an answer for any room it asks about.
    RoomInfoRecord info;
    for (const RoomListRecord& room : DemoRooms()) {
        if (room.number != number) continue;
        info.result = 0;
        info.roomName = room.name;
        info.state = room.state;
        // Modes above 3 are sent as 0.
        info.family = room.specialMode <= 3 ? room.specialMode : 0;
        info.playMode = room.mode;
        info.noteMode = room.subMode;
        info.players = room.players;
        info.places = room.seats;
        info.spectatorPlaces = 10;
        info.songFlag = 0;
        // The channel's players stand in for the room's.
        for (const UserListEntry& player : m_world.players) {
            // Stops at the room's player count or at the size of the record's list, whichever is
            // reached first; without the second test a larger room would write past the list.
            if (info.playerCount >= room.players || info.playerCount >= RoomInfoRecord::MAX_PLAYERS) break;
            RoomInfoRecord::Player& entry = info.list[info.playerCount++];
            entry.name = player.name;
            entry.gender = player.gender;
            entry.level = player.level;
        }
        // Replaces the count taken from the room with the number of names really filled in, which
        // is smaller if the world has fewer hall players than the room shows.
        info.players = static_cast<uint8_t>(info.playerCount);
    }
    out.push_back(RoomInfoAckMsg(info));
    return true;
}

bool CDemoSession::OnEnterRoom(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t number = 0;
    std::string password;
    uint8_t last = 0;
    if (!r.Int(number, "the room number") || !r.Text(password, 24, true, "the password") ||
        !r.Int(last, "the last byte") || !r.End())
        return false;
    int32_t code = 0;
    // First the room's own state: a listed room with as many players as places, such as room 2
    // with six of six, gives the code for full.
    for (const RoomListRecord& room : DemoRooms())
        if (room.number == number) code = room.players >= room.seats ? kDemoRoomFull : 0;
    // A number that no room can have overrides the code above. Numbers from 1 to the arrow room's
    // are let in even if the list has no such row; the room then has no name.
    if (number == 0 || (number > kDemoArrowRoom && number != DEMO_LOVE_HOUSE_ROOM && !CDemoDuel::IsRoom(number) &&
                        !CDemoCouple::IsRoom(number) && !CDemoKeyRoom::IsRoom(number)))
        code = kDemoRoomMissing;
    Note("room " + std::to_string(number) + (code == 0 ? " entered" : " refused"));
    // The session's room changes only on success, so a refused entry leaves the former room's
    // number, song and name in place.
    if (code == 0) {
        m_nRoomNumber = number;
        m_nRoomReady = 0;
        m_nRoomSong = DEMO_SONG_WIRE_ID;
        // The house and the duel start afresh with each entry, so plants and bouts of an earlier
        // visit do not carry over.
        m_loveHouse.Reset();
        m_duel.Enter();
        m_strRoomName.clear();
        for (const RoomListRecord& room : DemoRooms())
            if (room.number == number) m_strRoomName = room.name;
    }
    // A refusal is answered too, with the short message that carries -1 and the code, so the
    // client can tell the player why.
    out.push_back(code == 0 ? DemoJoinAnswer(number, m_nickname, m_world.ownGender, m_loveHouse, {m_bLeanRoom, m_bShowTimeRoom}) : IntoRoomAckMsg(-1, code));
    return true;
}

bool CDemoSession::OnRoomLoaded(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    plat::CMsg answer(3064);
    answer << uint32_t{1};  // one gift pack
    out.push_back(answer);
    // The key room tells its mode and song only now, when the client has reported the room as
    // loaded, and not already with the join answer.
    if (CDemoKeyRoom::IsRoom(m_nRoomNumber)) {
        Note("key mode set in room " + std::to_string(m_nRoomNumber));
        out.push_back(CDemoKeyRoom::ModeNotice());
        out.push_back(CDemoKeyRoom::SongNotice());
    }
    return true;
}

bool CDemoSession::OnChallengeTask(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    out.push_back(plat::CMsg(14006));
    return true;
}

// Both plays, the dance and the arrow sequence, report their loading with 4027; the start notice
// gives them a few seconds before the song.
bool CDemoSession::OnPlayLoaded(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The match's rounds keep their own time line: only the dance room's reports are held to the song's.
    const uint32_t start = m_serverClock() + DEMO_ARROW_START_DELAY_MS;
    const bool lean = m_bLeanRoom && DemoPlainDanceRoom(m_nRoomNumber);
    // A match dances the song of its current round, a room the one the player chose.
    // OnSegmentReport makes the same choice, so the bound set here and the segments counted there
    // belong to one song.
    const int song = m_matchPlay.Active() ? m_matchPlay.CurrentRound() : RoomSongRound();
    // Clears the scores of the song before and sets the limits for this one: how many judgements
    // can be reported and, outside a match, how early each segment can arrive. Without a start
    // time the second limit does not apply.
    m_segmentScores.Begin(lean ? DemoLeanSongJudgements() : DemoContestJudgements(song),
                          m_matchPlay.Active() ? std::nullopt : std::optional<uint32_t>(start),
                          lean ? uint32_t(DEMO_DANCE_SEGMENT_SECONDS * 1000) : DemoContestSegmentMs(song));
    out.push_back(DemoArrowStartMsg(m_serverClock()));
    // The guests start later than the song's start by the time the logo is held.
    if (m_nRoomNumber == DEMO_ARROW_ROOM) m_arrowGuests.Begin(start + DEMO_ARROW_LOGO_HOLD_MS);
    return true;
}

// The reversed keys' block of the player: the room (of one) takes it as everyone's.
bool CDemoSession::OnPlayInput(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    // No answer means that the block could not be read, and the reason is in `problem`; otherwise
    // the exchange holds what the client needs to go on.
    std::optional<plat::CMsg> answer = CDemoKeyRoom::ReverseExchange(r.msg, problem);
    if (!answer) return r.Fail(problem);
    Note("reversed notes exchanged");
    out.push_back(std::move(*answer));
    return true;
}

// A Zantu replay asks for its songs' check records.
bool CDemoSession::OnReplayMusicData(Request& r, std::vector<plat::CMsg>& out) {
    // The problem is written straight into the request, so there is nothing to pass on with Fail.
    std::optional<plat::CMsg> ack = DemoReplayMusicDataAck(r.msg, r.problem);
    if (!ack) return false;
    out.push_back(std::move(*ack));
    return true;
}

// A play is over and the client is back in the room: the room as it stands, every dancer seated.
bool CDemoSession::OnPlayOver(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // OnEnterRoom refuses number 0, so here it can only mean that the session has not been in a
    // room yet.
    if (m_nRoomNumber == 0) return r.Fail("no room to go back to");
    Note("play over in room " + std::to_string(m_nRoomNumber));
    // The block is built from the defaults again. The name comes from the session and not from the
    // list, because a created room is not in the list.
    RoomBlockFields block = DemoRoomBlock(m_nRoomNumber, m_strRoomName, {m_bLeanRoom, m_bShowTimeRoom});
    block.songId = m_nRoomSong;  // the room keeps the song it chose
    if (CDemoDuel::IsRoom(m_nRoomNumber)) {
        // The duel is set back to its beginning and the player is no longer ready, so the next
        // duel again needs a ready message to start.
        m_duel.Enter();
        m_nRoomReady = 0;
        out.push_back(CDemoDuel::RoomAfterPlay(block, m_nickname, m_world.ownGender));
        return true;
    }
    if (CDemoCouple::IsRoom(m_nRoomNumber)) {
        m_nRoomReady = 0;
        out.push_back(CDemoCouple::RoomAfterPlay(block, m_nickname, m_world.ownGender));
        return true;
    }
    // The plain rooms come back with the guests seated. The ready state is kept here, unlike in
    // the two rooms above.
    out.push_back(DemoRoomAfterPlay(block, m_nickname, CDemoRoomGuests::Names()));
    return true;
}

// Each segment report is answered with the results of the player and of the room's guests.
bool CDemoSession::OnSegmentReport(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    DemoReportShape shape;
    // Show time's reports carry the grade trail, its results the energy bonus.
    if (m_bShowTimeRoom && DemoPlainDanceRoom(m_nRoomNumber)) shape.subMode = 1;
    // A contest round dances its own song's routine, a room the routine of the song it chose.
    const uint32_t segments = DemoContestSegments(m_matchPlay.Active() ? m_matchPlay.CurrentRound() : RoomSongRound());
    const std::optional<DemoSegmentReport> report = DemoReadSegmentReport(r.msg, shape, segments, problem);
    if (!report) return r.Fail(problem);
    // Reading checks the message by itself, Accept checks it against the play so far. A report
    // refused by either leaves the scores as they are, so the answer below is only ever built from
    // accepted ones.
    if (!m_segmentScores.Accept(*report, segments, m_serverClock(), problem)) return r.Fail(problem);
    // The contest match, the duel and the couple room have three players beside the player; a dance room
    // five. The stage contest has the player on seat 1 and two contestants beside the opponent.
    const bool three = m_matchPlay.Active() || CDemoDuel::IsRoom(m_nRoomNumber) || CDemoCouple::IsRoom(m_nRoomNumber);
    // A stage contest is a match as well, so `three` is true for it too; the choice of guests has
    // to test `stage` first.
    const bool stage = m_matchPlay.Active() && m_matchPlay.Stage();
    const std::vector<uint8_t> guests = stage   ? std::vector<uint8_t>{2, 3}
                                        : three ? std::vector<uint8_t>{1, 2, 3}
                                                : std::vector<uint8_t>{1, 2, 3, 4, 5};
    const uint8_t own = stage ? CDemoMatchPlay::kStagePlayerSeat : 0;
    // The id of the report decides the id of its results: 4014 is answered with 4015, and the key
    // room's 4106 with 4107.
    for (plat::CMsg& result : m_segmentScores.Answer(r.msg.GetID(), *report, own, guests, shape)) out.push_back(std::move(result));
    // Notices come only with ordinary segment reports and are chosen by the report's first value;
    // energy, checkpoint and knock-out reports bring none.
    if (report->form == DemoSegmentReport::Form::Segment)
        for (plat::CMsg& notice : DemoPlayNotices(report->first, guests)) out.push_back(std::move(notice));
    return true;
}

bool CDemoSession::OnMatchPlay(Request& r, std::vector<plat::CMsg>& out) {
    std::string problem;
    // Set by the match calls and turned into the handler's result at the end. The two duel
    // branches return by themselves, because the duel cannot refuse.
    bool ok = false;
    switch (r.msg.GetID()) {
        case 2503: {
            uint8_t round = 0;
            if (!r.Int(round, "the round") || !r.End()) return false;
            ok = m_matchPlay.OnMusicDataRequest(round, out, problem);
            break;
        }
        case 2511:
            if (!r.End()) return false;
            ok = m_matchPlay.OnMatchLoaded(out, problem);
            break;
        case 4019:
            if (!r.End()) return false;
            if (!CDemoDuel::IsRoom(m_nRoomNumber)) return r.Fail("a knock-out outside the duel room");
            Note("duel knock-out");
            for (plat::CMsg& msg : m_duel.OnKnockOut()) out.push_back(std::move(msg));
            return true;
        // Of the ids routed here only 4021 is left. It means a finished bout in the duel room and
        // a finished round in a match.
        default:
            if (!r.End()) return false;
            if (CDemoDuel::IsRoom(m_nRoomNumber)) {
                Note("duel bout over");
                for (plat::CMsg& msg : m_duel.OnBoutReady(m_serverClock())) out.push_back(std::move(msg));
                return true;
            }
            ok = m_matchPlay.OnRoundEnded(m_serverClock(), out, problem);
            if (ok) {
                // Done only if the match took the end of the round: the segments start from the
                // first again while the scores run on, and a refused message must not open the
                // order check anew.
                m_segmentScores.NextRound();
                // The current round is asked for after OnRoundEnded, so that the limit is taken
                // from the round the match stands at now.
                m_segmentScores.BoundJudgements(DemoContestJudgements(m_matchPlay.CurrentRound()));
            }
            // Looks through the answers just built to learn how far the stage contest has come;
            // `out` holds only the answers to this one message.
            if (ok && m_matchPlay.Stage())
                for (const plat::CMsg& told : out)
                    if (told.GetID() == 4060 || told.GetID() == 4063)
                        Note(told.GetID() == 4060 ? "stage round over" : "stage contest ranked");
            break;
    }
    return ok || r.Fail(problem);
}

bool CDemoSession::OnStageChoice(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t goOn = 0;
    if (!r.Int(goOn, "the choice") || !r.End()) return false;
    std::string problem;
    // The match decides whether a choice is wanted at this point; the note below is written only
    // if it was taken.
    if (!m_matchPlay.OnStageChoice(goOn, m_serverClock(), out, problem)) return r.Fail(problem);
    Note(goOn ? "stage contest: the player goes on" : "stage contest: the player stops");
    return true;
}

bool CDemoSession::OnMatchItem(Request& r, std::vector<plat::CMsg>& out) {
    // The four item messages differ in layout, so their bytes are handed on as they are and the
    // match play checks them by the id. Nothing is left unread, so no end check is needed.
    std::vector<uint8_t> fields(r.msg.GetRemaining());
    // An empty message is not read at all, as an empty vector need not have a buffer to read into.
    if (!fields.empty()) r.msg.ReadData(fields.data(), fields.size());
    std::string problem;
    return m_matchPlay.OnItemMessage(r.msg.GetID(), fields, m_serverClock(), out, problem) || r.Fail(problem);
}

bool CDemoSession::OnArrowReport(Request& r, std::vector<plat::CMsg>& out) {
    // The report is turned into the message that relays it. No relay means that it could not be
    // read whole.
    std::optional<plat::CMsg> relay = DemoArrowRelay(r.msg);
    if (!relay) return r.Fail("a damaged judgement report");
    out.push_back(std::move(*relay));
    return true;
}

bool CDemoSession::OnRoomReady(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t speed = 0, drop = 0, pay = 0;
    if (!r.Int(speed, "the speed") || !r.Int(drop, "the drop item") || !r.Int(pay, "the pay code") || !r.End())
        return false;
    // The message does not say whether the player is ready or not; each one turns the state over,
    // 0 to 1 and back to 0. Entering or creating a room sets it to 0, so that both sides start
    // alike.
    m_nRoomReady = m_nRoomReady ? 0 : 1;
    if (CDemoDuel::IsRoom(m_nRoomNumber)) {
        // Written before OnReady, because after that call the duel can already count as started
        // and the test would not hold.
        if (m_nRoomReady && !m_duel.Started()) Note("duel started in room " + std::to_string(m_nRoomNumber));
        for (plat::CMsg& msg : m_duel.OnReady(m_nRoomReady)) out.push_back(std::move(msg));
        return true;
    }
    out.push_back(DemoReadyNotice(0, m_nRoomReady));
    return true;
}

bool CDemoSession::OnStartGame(Request& r, std::vector<plat::CMsg>& out) {
    // The dance room's start carries the drop item and its pay code; the arrow room's and the key
    // room's carry nothing.
    if (m_nRoomNumber == kDemoArrowRoom) {
        // The arrow room plays the plain sub-mode: its start carries nothing.
        if (!r.End()) return false;
        Note("arrow play started in room " + std::to_string(m_nRoomNumber));
        // The answer holds the seed, so the client can deal the same sequences by itself and none
        // have to be sent.
        out.push_back(DemoArrowGameStart(kDemoArrowSeed));
        return true;
    }
    if (CDemoKeyRoom::IsRoom(m_nRoomNumber)) {
        // The key mode's plain kind of play starts with nothing either.
        if (!r.End()) return false;
        Note("game started in room " + std::to_string(m_nRoomNumber));
        Note("key-mode song started");
        // The key room has its own start message and does not look at the song chosen for the
        // room.
        out.push_back(CDemoKeyRoom::Start());
        return true;
    }
    uint8_t drop = 0, pay = 0;
    // Read in all rooms that get this far. The check below compares two truths, so it refuses both
    // the plain start (4010) in the couple room and the couple start (4037) in another room.
    if (!r.Int(drop, "the drop item") || !r.Int(pay, "the pay code") || !r.End()) return false;
    // The couple modes start with their own request, which only the couple room takes.
    if ((r.msg.GetID() == 4037) != CDemoCouple::IsRoom(m_nRoomNumber))
        return r.Fail("start " + std::to_string(r.msg.GetID()) + " in room " + std::to_string(m_nRoomNumber));
    Note((CDemoCouple::IsRoom(m_nRoomNumber) ? "couple play started in room " : "game started in room ") +
         std::to_string(m_nRoomNumber));
    // The lean start takes no song, so the one chosen in the room plays no part; the other rooms
    // start with m_nRoomSong.
    if (m_bLeanRoom && DemoPlainDanceRoom(m_nRoomNumber)) {
        Note("lean song started");
        out.push_back(DemoLeanDanceStart());
        return true;
    }
    out.push_back(DemoDanceStart(m_nRoomSong));
    return true;
}

bool CDemoSession::OnRoomSet(Request& r, std::vector<plat::CMsg>& out) {
    std::string name, password;
    uint8_t mode = 0;
    if (!r.Text(name, 24, true, "the room name") || !r.Text(password, 24, true, "the password") ||
        !r.Int(mode, "the stage mode") || !r.End())
        return false;
    // Checked before the note and the notice, so a refused change leaves no trace but its problem.
    if (mode > 3) return r.Fail("a stage mode above 3");
    // The password is never written to the log.
    Note("room renamed to \"" + name + "\"");
    out.push_back(DemoRoomSetNotice(name, mode, password));
    return true;
}

bool CDemoSession::OnRoomTeam(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t team = 0;
    if (!r.Int(team, "the team") || !r.End()) return false;
    // The request carries 32 bits but the notice only a byte: the limit makes the cast below
    // lossless. Without it a team of 256 would come back as 0.
    if (team > 3) return r.Fail("a team above 3");
    plat::CMsg notice(4005);
    notice << uint8_t{0} << static_cast<uint8_t>(team);
    out.push_back(notice);
    return true;
}

bool CDemoSession::OnRoomMode(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t wire = 0, mode = 0, key = 0, option = 0;
    if (!r.Int(wire, "the wire mode") || !r.Int(mode, "the play mode") || !r.Int(key, "the key type") ||
        !r.Int(option, "the option") || !r.End())
        return false;
    plat::CMsg notice(4007);
    // The length of the notice depends on the mode: wire mode 1 or 2 gives two bytes, any other
    // gives four with the key type and the option. The request has all four in each case.
    notice << wire << mode;
    // The arrow-sequence and hunting forms carry only their sub-mode.
    if (wire != 1 && wire != 2) notice << key << option;
    out.push_back(notice);
    return true;
}

bool CDemoSession::OnRoomScene(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t scene = 0;
    uint8_t random = 0;
    if (!r.Int(scene, "the scene") || !r.Int(random, "the random flag") || !r.End()) return false;
    plat::CMsg notice(4003);
    // The scene is sent back as it came and is not looked up. It is not kept either, so after a
    // play the room block shows the stage scene again.
    notice << scene << random;
    out.push_back(notice);
    return true;
}

// The formation comes back as the room's mode variant: random flag in the lowest bit.
bool CDemoSession::OnFormation(Request& r, std::vector<plat::CMsg>& out) {
    uint32_t packed = 0;
    if (!r.Int(packed, "the formation") || !r.End()) return false;
    plat::CMsg notice(3026);
    // The packed value goes back unchanged; the server does not take it apart.
    notice << packed;
    out.push_back(notice);
    return true;
}

bool CDemoSession::OnRoomSong(Request& r, std::vector<plat::CMsg>& out) {
    uint8_t wire = 0, difficulty = 0;
    uint32_t song = 0, range = 0;
    if (!r.Int(wire, "the wire mode") || !r.Int(song, "the song") || !r.Int(difficulty, "the difficulty") ||
        !r.Int(range, "the random range") || !r.End())
        return false;
    Note("room song " + std::to_string(song) + ", random range " + std::to_string(range));
    // Kept for the rest of the stay: the start of the dance, the number of its segments, the limit
    // on its judgements and the room shown after the play all go by it.
    m_nRoomSong = static_cast<int32_t>(song);
    plat::CMsg notice(4001);
    // The range shrinks from 32 bits to a byte, with 255 as the ceiling: 12 stays 12 and 300
    // becomes 255. A bare cast would turn 300 into 44.
    notice << song << difficulty << static_cast<uint8_t>(range > 255 ? 255 : range);
    out.push_back(notice);
    return true;
}

bool CDemoSession::OnRoomEntryDone(Request& r, std::vector<plat::CMsg>& out) {
    // The stage room sends it twice, with a step byte.
    uint8_t step = 0;
    // A plain room sends no step, and 0 is passed on for it.
    if (r.msg.GetRemaining() > 0 && !r.Int(step, "the step")) return false;
    if (!r.End()) return false;
    // Told before the returns below, because the contest room needs this report although no guests
    // come to it.
    m_matchRoom.OnEntryDone(step);
    // Only the plain rooms of the list get guests; a contest room is the contest's.
    if (m_contest.Enabled() || m_matchRoom.Enabled()) return true;
    if (CDemoDuel::IsRoom(m_nRoomNumber)) {
        // The duel and couple rooms already have their players, so they send their own opening
        // messages, and neither guests nor ready notices are added.
        for (plat::CMsg& msg : m_duel.OnRoomUp()) out.push_back(std::move(msg));
        return true;
    }
    if (CDemoCouple::IsRoom(m_nRoomNumber)) {
        for (plat::CMsg& msg : CDemoCouple::OnRoomUp()) out.push_back(std::move(msg));
        return true;
    }
    Note("two players join the room");
    // The guests have to arrive before the ready notices for seats 1 and 2, or those would speak
    // of seats the client still shows as empty.
    for (plat::CMsg& msg : m_guests.OnRoomUp()) out.push_back(std::move(msg));
    // Sends nothing by itself; it prepares the notices that Tick gives out later, with the player
    // and the first guest as the names in them.
    m_roomNotices.OnRoomUp(m_nickname, CDemoRoomGuests::Names().front());
    // Both guests get ready at once, so the master can start the song.
    for (uint8_t seat : {uint8_t{1}, uint8_t{2}}) out.push_back(DemoReadyNotice(seat, 1));
    for (plat::CMsg& msg : DemoPlayCastArrive(0)) out.push_back(std::move(msg));
    // Last in the row, so the dialog it opens comes when the room is already filled.
    if (m_bPetHaul) out.push_back(DemoPetHaul());
    return true;
}

bool CDemoSession::OnLeaveRoom(Request& r, std::vector<plat::CMsg>& out) {
    if (!r.End()) return false;
    // The guests, the room notices and the arrow guests speak on their own through Tick and Due.
    // Each has to be stopped here, or it would go on sending news of a room the player has left.
    m_guests.OnPlayerLeft();
    m_roomNotices.OnPlayerLeft();
    m_arrowGuests.Stop();
    Note("room left");
    plat::CMsg answer(3006);
    answer << int32_t{0};
    out.push_back(answer);
    return true;
}
