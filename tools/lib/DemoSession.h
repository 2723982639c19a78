// One client of the demo server: what it may ask in the phase it is in, and the answers. The
// session only decides; its caller owns the link and sends what it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DemoAgency.h"
#include "DemoBangle.h"
#include "DemoCrafting.h"
#include "DemoEventCrafts.h"
#include "DemoGarden.h"
#include "DemoHomePot.h"
#include "DemoArrowPlay.h"
#include "DemoContest.h"
#include "DemoDialogs.h"
#include "DemoPetCare.h"
#include "DemoCouple.h"
#include "DemoDuel.h"
#include "DemoKeyRoom.h"
#include "DemoFavourites.h"
#include "DemoLoveHouse.h"
#include "DemoMatchPlay.h"
#include "DemoMatchRoom.h"
#include "DemoRainbow.h"
#include "DemoCohabitHouse.h"
#include "DemoRoomInvite.h"
#include "DemoRichList.h"
#include "DemoItemUse.h"
#include "DemoWardrobe.h"
#include "DemoItemWindows.h"
#include "DemoMallPurchases.h"
#include "DemoVip.h"
#include "DemoAngel.h"
#include "DemoRightsGame.h"
#include "DemoRoomGuests.h"
#include "DemoRoomNotices.h"
#include "DemoSegmentScores.h"
#include "DemoFamily.h"
#include "DemoMail.h"
#include "DemoRankings.h"
#include "DemoProfilePages.h"
#include "DemoSocial.h"
#include "platform/net/Msg.h"

class CDemoWorld;

// What the clients share beyond the world: the settings each account stored.
class CDemoAccounts {
public:
    void StoreSettings(const std::string& account, std::vector<uint8_t> payload);
    // Empty when the account stored none.
    std::vector<uint8_t> Settings(const std::string& account) const;
    // Whether the account has built its first avatar (only the new-player account starts without).
    bool HasAvatar(const std::string& account) const;
    void MarkAvatarMade(const std::string& account);
    // Tutorial lessons passed (0 to 4); a pass of lesson n - 1 raises it to n, never lowers it.
    uint8_t TutorialProgress(const std::string& account) const;
    void RaiseTutorialProgress(const std::string& account, uint8_t progress);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<uint8_t>> m_settings;
    std::map<std::string, bool> m_avatarMade;
    std::map<std::string, uint8_t> m_tutorial;
};

class CDemoSession {
public:
    enum class Phase { Greeting, LoggedIn, InChannel };

    using Log = std::function<void(const std::string&)>;

    CDemoSession(int number, const CDemoWorld& world, CDemoAccounts& accounts, const std::string& password,
                 uint32_t (*serverClock)(), Log log);

    // The answers to one message from the client (none for an unknown, malformed or
    // out-of-order one, each logged).
    std::vector<plat::CMsg> Handle(plat::CMsg& msg);

    // What the server tells the client unasked at each link check (players coming and going).
    std::vector<plat::CMsg> Tick();
    // What falls due on the server's clock between link checks (the arrow guests' judgements),
    // and how long until the next (none when nothing waits).
    std::vector<plat::CMsg> Due();
    std::optional<uint32_t> NextDueIn() const;
    // The scout's signing is answered this long after it arrives.
    static constexpr uint16_t kHeldSigningAnswer = 63010;
    static constexpr uint32_t kPaidAnswerHoldMs = 1500;

    Phase GetPhase() const { return m_phase; }
    // The ids of every request the session knows, answered or not.
    static std::vector<uint16_t> RequestIds();
    int Number() const { return m_number; }
    // The items bought in the mall this session.
    const std::vector<uint32_t>& MallBag() const { return m_mall.Bag(); }
    // Started with the partner challenge: the hall announces it and the partner channel opens.
    void EnablePartnerChallenge(bool on) { m_contest.Enable(on); }
    // Started with the contest room: the hall sends the player to the contest channel's room.
    void EnableContestRoom(bool on) { m_matchRoom.Enable(on); }
    // The contest room plays the item battle: item tables in the music data, item uses relayed.
    void EnableItemContest(bool on) {
        m_matchRoom.Enable(on || m_matchRoom.Enabled());
        m_matchRoom.SetItemBattle(on);
        m_matchPlay.SetItemBattle(on);
    }
    // The contest is a stage contest: the stage channel's room, the computer opponent, the targets.
    void EnableStageContest(bool on) {
        m_matchRoom.Enable(on || m_matchRoom.Enabled());
        m_matchRoom.SetStage(on);
        m_matchPlay.SetStage(on);
    }
    // The arrow room's song ends with a red-envelope round.
    void EnableArrowGifts(bool on) { m_bArrowGifts = on; }
    // The visitor's unasked invitations (love house, stage).
    void EnableInvitations(bool on) { m_social.EnableInvitations(on); }
    // The first arrival in the hall hears the world boss values.
    void EnableWorldBoss(bool on) { m_dialogs.EnableWorldBoss(on); }
    // Entering a room, the player hears the pet's haul.
    void EnablePetHaul(bool on) { m_bPetHaul = on; }
    // The plain dance rooms are lean rooms (room kind 3) that play the lean song.
    void EnableLeanRoom(bool on) { m_bLeanRoom = on; }
    // The player's partner and a further friend wait in the hall (the cohabitation invitation).
    void EnableHousemates(bool on);
    // The account shares a love house with a generated partner ("Intohouse" lets it in).
    void EnableCohabit(bool on) {
        m_bCohabit = on;
        m_cohabit.SetOwnHouse(on);
        m_social.EnableLoveHouses(on);
    }
    // The cohabiting account follows the task board's guide chain first.
    void EnableCohabitGuide(bool on) { m_cohabit.StartGuide(on); }
    void EnableCohabitSeated(bool on) { m_cohabit.SeatPartner(on); }
    void EnableCohabitPack(bool on) { m_cohabit.PlayPartnerPack(on); }
    // The player heads the family "星光舞团" and the family centre's requests are answered; the
    // family room's players have profiles, and its couple a love house.
    void EnableFamily(bool on);
    // The plain dance rooms play show time (game mode 4 in the room block).
    void EnableShowTimeRoom(bool on) { m_bShowTimeRoom = on; }
    // The account has a security password, the login password: the login tells the client so,
    // and the password checks (2155) are answered.
    void EnableSecurityPassword(bool on) { m_bSecurityPassword = on; }
    // The player has a bargain pet out (its own data says so): the mall's pet page hears it.
    void EnableShopPet(bool on) { m_bShopPet = on; }
    // Each visit of the mall brings a couple application.
    void EnableMallCouple(bool on) { m_social.EnableMallCouple(on); }
    // The mailbox holds three mails (else it is empty).
    void EnableMailbox(bool on) {
        if (on) m_mail.Fill();
    }

private:
    struct Request;
    using Handler = bool (CDemoSession::*)(Request&, std::vector<plat::CMsg>&);
    struct Route {
        uint16_t id;
        Phase phase;       // the phase the request needs (Greeting: any)
        bool onlyGreeting;  // the request belongs to the greeting only (the login)
        Handler handler;   // null: known, not answered by the demo server
    };
    static const Route* FindRoute(uint16_t id);
    void Note(const std::string& text) const;
    bool HandleCohabit(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    bool OnLogin(Request& r, std::vector<plat::CMsg>& out);
    bool OnTokenCode(Request& r, std::vector<plat::CMsg>& out);
    bool OnMatrixCells(Request& r, std::vector<plat::CMsg>& out);
    plat::CMsg AcceptLogin(const std::string& account, uint16_t version2);
    bool OnLoginDone(Request& r, std::vector<plat::CMsg>& out);
    bool OnTimeSample(Request& r, std::vector<plat::CMsg>& out);
    bool OnLinkCheckAnswer(Request& r, std::vector<plat::CMsg>& out);
    bool OnKeepAlive(Request& r, std::vector<plat::CMsg>& out);
    bool OnServerList(Request& r, std::vector<plat::CMsg>& out);
    bool OnServerNames(Request& r, std::vector<plat::CMsg>& out);
    bool OnJudgeScript(Request& r, std::vector<plat::CMsg>& out);
    bool OnSettings(Request& r, std::vector<plat::CMsg>& out);
    bool OnNewPlayerAvatar(Request& r, std::vector<plat::CMsg>& out);
    bool OnTeachInfo(Request& r, std::vector<plat::CMsg>& out);
    bool OnTeachPass(Request& r, std::vector<plat::CMsg>& out);
    bool OnSettingsUpload(Request& r, std::vector<plat::CMsg>& out);
    bool OnChannelEnter(Request& r, std::vector<plat::CMsg>& out);
    bool OnChannelExit(Request& r, std::vector<plat::CMsg>& out);
    bool OnUserInfo(Request& r, std::vector<plat::CMsg>& out);
    bool OnItemBag(Request& r, std::vector<plat::CMsg>& out);
    bool OnSecurityCheck(Request& r, std::vector<plat::CMsg>& out);
    bool OnSecuritySwitch(Request& r, std::vector<plat::CMsg>& out);
    bool OnPetList(Request& r, std::vector<plat::CMsg>& out);
    bool OnPetCare(Request& r, std::vector<plat::CMsg>& out);
    bool OnItemPage(Request& r, std::vector<plat::CMsg>& out);
    bool OnGuideTask(Request& r, std::vector<plat::CMsg>& out);
    bool OnGarden(Request& r, std::vector<plat::CMsg>& out);
    bool OnWardrobeAction(Request& r, std::vector<plat::CMsg>& out);
    bool OnBabies(Request& r, std::vector<plat::CMsg>& out);
    bool OnBabyItems(Request& r, std::vector<plat::CMsg>& out);
    bool OnClientInfo(Request& r, std::vector<plat::CMsg>& out);
    bool OnHallInit(Request& r, std::vector<plat::CMsg>& out);
    bool OnCatalogStamp(Request& r, std::vector<plat::CMsg>& out);
    bool OnCatalogItemPage(Request& r, std::vector<plat::CMsg>& out);
    bool OnCatalogSetPage(Request& r, std::vector<plat::CMsg>& out);
    bool OnFavourites(Request& r, std::vector<plat::CMsg>& out);
    bool OnDialogRequest(Request& r, std::vector<plat::CMsg>& out);
    // The love-house room's watering (13043 with care code 4) and sitting (4123).
    bool OnHouseCare(Request& r, std::vector<plat::CMsg>& out);
    // The own house's grow system: the growth log (14 records) and the friends' plants (five).
    bool OnGrowthLog(Request& r, std::vector<plat::CMsg>& out);
    bool OnGrowFriends(Request& r, std::vector<plat::CMsg>& out);
    bool OnHousePlant(Request& r, std::vector<plat::CMsg>& out);
    bool OnHouseSit(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomList(Request& r, std::vector<plat::CMsg>& out);
    bool OnCreateRoom(Request& r, std::vector<plat::CMsg>& out);
    bool OnEnterRoom(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomInfo(Request& r, std::vector<plat::CMsg>& out);
    // The result screen's requests; the answers come from DemoResult.
    bool OnActivities(Request& r, std::vector<plat::CMsg>& out);
    bool OnStatistics(Request& r, std::vector<plat::CMsg>& out);
    bool OnActivityPrizes(Request& r, std::vector<plat::CMsg>& out);
    bool OnFamilyPlaces(Request& r, std::vector<plat::CMsg>& out);
    bool OnSongEnd(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomLoaded(Request& r, std::vector<plat::CMsg>& out);
    bool OnChallengeTask(Request& r, std::vector<plat::CMsg>& out);
    bool OnLeaveRoom(Request& r, std::vector<plat::CMsg>& out);
    bool OnPlayLoaded(Request& r, std::vector<plat::CMsg>& out);
    bool OnPlayInput(Request& r, std::vector<plat::CMsg>& out);
    bool OnReplayMusicData(Request& r, std::vector<plat::CMsg>& out);
    bool OnPlayOver(Request& r, std::vector<plat::CMsg>& out);
    bool OnArrowReport(Request& r, std::vector<plat::CMsg>& out);
    bool OnSegmentReport(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomReady(Request& r, std::vector<plat::CMsg>& out);
    bool OnStartGame(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomSet(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomTeam(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomMode(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomScene(Request& r, std::vector<plat::CMsg>& out);
    bool OnFormation(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomSong(Request& r, std::vector<plat::CMsg>& out);
    bool OnRoomEntryDone(Request& r, std::vector<plat::CMsg>& out);
    bool OnPairMotion(Request& r, std::vector<plat::CMsg>& out);
    bool OnContest(Request& r, std::vector<plat::CMsg>& out);
    bool OnContestRoom(Request& r, std::vector<plat::CMsg>& out);
    bool OnMatchPlay(Request& r, std::vector<plat::CMsg>& out);
    bool OnStageChoice(Request& r, std::vector<plat::CMsg>& out);
    bool OnMatchItem(Request& r, std::vector<plat::CMsg>& out);
    bool OnWebLinks(Request& r, std::vector<plat::CMsg>& out);
    bool OnRainbow(Request& r, std::vector<plat::CMsg>& out);
    bool OnCrafting(Request& r, std::vector<plat::CMsg>& out);
    bool OnEventCrafts(Request& r, std::vector<plat::CMsg>& out);
    bool OnOwnGarden(Request& r, std::vector<plat::CMsg>& out);
    bool OnRightsGame(Request& r, std::vector<plat::CMsg>& out);
    bool OnRichList(Request& r, std::vector<plat::CMsg>& out);
    bool OnVip(Request& r, std::vector<plat::CMsg>& out);
    bool OnItemUse(Request& r, std::vector<plat::CMsg>& out);
    bool OnItemWindows(Request& r, std::vector<plat::CMsg>& out);
    bool OnBangle(Request& r, std::vector<plat::CMsg>& out);
    bool OnBangleWorkshop(Request& r, std::vector<plat::CMsg>& out);
    bool OnShop(Request& r, std::vector<plat::CMsg>& out);
    // 5002 for a catalogue record, 5008, 5016 and 2086; any other 5002 is the crafting stones'.
    bool OnMallPurchase(Request& r, std::vector<plat::CMsg>& out);
    bool OnAngel(Request& r, std::vector<plat::CMsg>& out);
    bool HandleRoomInvite(plat::CMsg& msg, std::vector<plat::CMsg>& out, std::string& problem);

    static const Route s_routes[];

    // Keeps back the answers that fall due later (m_heldAnswers); the rest go at once.
    std::vector<plat::CMsg> HoldPaidAnswers(std::vector<plat::CMsg> answers);

    int m_number;
    const CDemoWorld& m_world;
    CDemoAccounts& m_accounts;
    std::string m_password;
    bool m_bSecurityPassword = false;
    bool m_bShopPet = false;
    uint32_t (*m_serverClock)();
    // Answers to paid requests the server takes a moment over (the scout's signing), with the
    // server time each falls due: the client's windows stay locked until then.
    std::vector<std::pair<uint32_t, plat::CMsg>> m_heldAnswers;
    Log m_log;
    Phase m_phase = Phase::Greeting;
    std::string m_account;
    std::string m_nickname;
    // The account that still owes its token code or matrix cells, with its version word.
    std::string m_pendingAccount;
    uint16_t m_nPendingVersion = 225;
    bool m_bAnnounced = false;
    // The waiting room the player is in, and the player's ready flag there.
    uint8_t m_nRoomNumber = 0;
    bool m_bArrowGifts = false;
    bool m_bPetHaul = false;
    bool m_bLeanRoom = false;
    bool m_bHousemates = false;
    bool m_bShowTimeRoom = false;
    std::string m_strRoomName;
    uint8_t m_nRoomReady = 0;
    // The song the room plays (as a room names it; 0 the demo song): the start's chart record and the
    // segment reports go by it.
    int32_t m_nRoomSong = 0;
    int RoomSongRound() const;
    CDemoDialogs m_dialogs;
    CDemoPetCare m_petCare;
    CDemoRainbow m_rainbow;
    CDemoCrafting m_crafting;
    CDemoEventCrafts m_eventCrafts;
    CDemoGarden m_ownGarden;
    CDemoRightsGame m_rightsGame;
    CDemoRichList m_richList;
    CDemoVip m_vip;
    CDemoBangleWorkshop m_bangleWorkshop;
    CDemoAgency m_agency;
    CDemoItemUse m_itemUse;
    CDemoItemWindows m_itemWindows;
    CDemoMallPurchases m_mall;
    CDemoAngel m_angel;
    CDemoSocial m_social;
    CDemoProfilePages m_profilePages;
    CDemoRoomInvite m_roomInvite;
    CDemoCohabitHouse m_cohabit;
    bool m_bCohabit = false;
    CDemoMail m_mail;
    CDemoRankings m_rankings;
    CDemoFamily m_family;
    CDemoContest m_contest;
    CDemoMatchRoom m_matchRoom;
    CDemoMatchPlay m_matchPlay;
    CDemoRoomGuests m_guests;
    CDemoDuel m_duel;
    CDemoArrowGuests m_arrowGuests;
    CDemoRoomNotices m_roomNotices;
    CDemoLoveHouse m_loveHouse;
    CDemoFavourites m_favourites;
    CDemoSegmentScores m_segmentScores;
    CDemoHomePot m_homePot;
    // The clothes worn and taken off in the wardrobe.
    CDemoWardrobe m_wardrobe;
};
