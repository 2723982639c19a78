// The demo server's contest match, played in its contest room: the music data of each of the five
// rounds on request (2504, each round its own song), the round notice once the client has all
// five (2506), the start of each later round once the client has finished the previous one
// (4022), and the channel exit answer (1010) after the result. The first round's start (4028)
// and the segment results (4015) come from the handlers the dance play uses.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/Msg.h"

class CDemoMatchPlay {
public:
    static constexpr int kRounds = 5;
    static constexpr uint32_t kRoundGapMs = 3000;

    // The contest room has started the match (4041).
    void Begin();
    bool Active() const { return m_active; }
    int RoundsStarted() const { return m_roundsStarted; }
    // The round being played (0-4): the segment reports belong to it.
    int CurrentRound() const { return m_roundsStarted > 0 ? m_roundsStarted - 1 : 0; }

    // 2503 with the round counter; false with `problem` for a counter out of order.
    bool OnMusicDataRequest(uint8_t round, std::vector<plat::CMsg>& out, std::string& problem);
    // 2511: every round's data is loaded.
    bool OnMatchLoaded(std::vector<plat::CMsg>& out, std::string& problem);
    // 4021: a round other than the last has ended; the next starts a few seconds later.
    bool OnRoundEnded(uint32_t serverNow, std::vector<plat::CMsg>& out, std::string& problem);
    // 1009 after the result: the match is over.
    void OnChannelExit(std::vector<plat::CMsg>& out);

    // The item battle: the music data carries each round's item table, and the item uses are
    // relayed; an attack on a scripted contestant acts after its two seconds and ends eight
    // seconds later, a self item twenty seconds after its use.
    void SetItemBattle(bool on) { m_items = on; }
    bool ItemBattle() const { return m_items; }
    // 4048 {user, target, kind, reflected}, 4050 {seat, kind, share}, 4052 {attacker, seat, kind,
    // reflected}: false with `problem` for a seat or kind out of range.
    bool OnItemMessage(uint16_t id, const std::vector<uint8_t>& fields, uint32_t serverNow, std::vector<plat::CMsg>& out,
                       std::string& problem);
    // The notices that have come due.
    std::vector<plat::CMsg> Tick(uint32_t serverNow);
    static constexpr uint8_t kPlayerSeat = 0;

    // The stage contest: the computer opponent on seat 0, the player on seat 1 and two more
    // contestants. Each round ends with its result (4060, the player passed); after the first
    // the player goes on (4056 {1}) into the second round a second later (4022, 4057 with
    // seat 3 out), or stops (4056 {0}). A stop, or any choice after the second round, ends the
    // contest with the final ranking (4063) and the prizes (2507).
    void SetStage(bool on) { m_stage = on; }
    bool Stage() const { return m_stage; }
    static constexpr int kStageRounds = 2;
    static constexpr uint8_t kStagePlayerSeat = 1;
    static constexpr uint8_t kStageOutSeat = 3;
    static constexpr uint32_t kStageGoOnMs = 1000;
    // The round targets the stage room sends with its start (4041). A tour presses no keys, so
    // the opponent pulls ahead on the bar as the notes go by; the server still lets the player go
    // on (its round result marks the player passed). A target of 0 would leave the bar without a
    // contest: both scores 0, the centre mark at the left end.
    static constexpr uint32_t kStageTargets[kRounds] = {1500, 2000, 3000, 4000, 5000};
    // The stage contest's player has been online half an hour: the final ranking raises a
    // play-time reminder from the first full hour on, and the demo's ranking shows no reminder.
    static constexpr int32_t kStageMinutesOnline = 30;
    // 4056: the player's choice after a round's result.
    bool OnStageChoice(uint8_t goOn, uint32_t serverNow, std::vector<plat::CMsg>& out, std::string& problem);
    static plat::CMsg StageResult(uint8_t round);
    static plat::CMsg StageAudience();
    static plat::CMsg StageRanking(int roundsPlayed);

    // The answer to one music data request.
    static plat::CMsg MusicData(uint8_t round, bool items = false);
    // The round notice: rounds 0 to 4, then an unused entry.
    static plat::CMsg RoundNotice();
    // The prizes of the match shown on its result (2507): an item, a piece and a gift bag.
    static plat::CMsg MatchPrizes();
    static constexpr uint8_t kPrizeItemKind = 3;
    static constexpr uint8_t kPrizePieceRow = 1, kPrizePieceColumn = 2;
    static constexpr int32_t kPrizeGiftBag = 7001;

private:
    bool m_active = false;
    uint8_t m_nextRequest = 0;
    bool m_loaded = false;
    int m_roundsStarted = 0;
    bool m_items = false;
    bool m_stage = false;
    bool m_stageChoicePending = false;
    bool m_stageOver = false;
    struct Due {
        uint32_t at;
        plat::CMsg msg;
    };
    std::deque<Due> m_due;
};
