#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Render2DEnv.h"
#include "data/RoomInfo.h"
#include "note/NewNote.h"
#include "note/NoteEftMgr.h"
#include "note/NoteGemRows.h"
#include "note/NoteItemSlots.h"
#include "NoteFixture.h"
#include "NoteQuadRecorder.h"
#include "platform/core/Time.h"
#include "platform/timer/Timer.h"

namespace {

std::vector<int32_t> GemColours(const CNoteGemRows& rows, int r) {
    std::vector<int32_t> out;
    for (const NoteGem* gem : rows.Row(r)) out.push_back(gem->colour);
    return out;
}

std::string GemPayloadRow(uint32_t n, const std::string& colours) {
    std::string row(4, '\0');
    for (int k = 0; k < 4; ++k) row[size_t(k)] = char(n >> (8 * k) & 0xFF);
    return row + colours;
}

}  // namespace

TEST(NoteGemRows, ChainsBombsAndEmptyRows) {
    CNoteGemRows rows;
    std::vector<int32_t> heard;
    rows.m_listeners.push_back([&heard](int32_t v) { heard.push_back(v); });
    for (auto [row, colour] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 3}, {1, 2}, {2, 1}})
        rows.AddGarbageGem(row, colour);
    // Colour 2 dropped after row 0's last gem reaches (0, 1) and through it (1, 1); (1, 0) only borders.
    EXPECT_EQ(rows.AddHitGem(0, 2), 2);
    EXPECT_EQ(GemColours(rows, 0), std::vector<int32_t>{1});
    EXPECT_EQ(GemColours(rows, 1), std::vector<int32_t>{3});
    EXPECT_EQ(rows.Row(1)[0]->flags & CNoteGemRows::BORDERED, 0);
    const NoteGem* hit = rows.Display(0).back();
    EXPECT_EQ(hit->cleared, 2);
    EXPECT_EQ(hit->flags, CNoteGemRows::HIT | CNoteGemRows::SHOW_3 | CNoteGemRows::SHOW_2);
    // A colour next to nothing of its own clears nothing, and the hit stays out of the row.
    EXPECT_EQ(rows.AddHitGem(3, 2), 0);
    EXPECT_TRUE(rows.Row(3).empty());
    EXPECT_EQ(rows.Display(3).back()->flags, CNoteGemRows::HIT);
    EXPECT_EQ(rows.AddHitGem(3, 4), 0);  // a bomb on an empty row: nothing has colour 4
    // A bomb takes the colour of its row's last gem and clears it from every row.
    EXPECT_EQ(rows.AddHitGem(2, 4), 2);
    EXPECT_TRUE(rows.Row(0).empty());
    EXPECT_TRUE(rows.Row(2).empty());
    EXPECT_EQ(rows.Display(2).back()->colour, 1);
    EXPECT_EQ(rows.AddHitGem(4, 1), 0);
    EXPECT_EQ(rows.AddHitGem(0, 5), 0);
    EXPECT_TRUE(heard.empty());
    // The judgement: a gem hit well drops it, a plain note missed brings garbage.
    rows.OnNoteJudged(1, 4, 3);
    rows.OnNoteJudged(2, 1, 0);
    rows.OnNoteJudged(2, 2, 0);
    EXPECT_EQ(heard, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(rows.Row(2).size(), 1u);
}

TEST(NoteGemRows, TheTenthGemLosesOnceAndGarbageSpreads) {
    CNoteGemRows rows;
    std::vector<int32_t> heard;
    rows.m_listeners.push_back([&heard](int32_t v) { heard.push_back(v); });
    rows.ReceiveGarbage(6);  // one a row, then the emptiest rows, ties to the later one
    std::vector<size_t> sizes;
    for (int r = 0; r < 4; ++r) sizes.push_back(rows.Row(r).size());
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 2, 2}));
    for (int k = 0; k < 7; ++k) rows.AddGarbageGem(3, 1);
    EXPECT_TRUE(heard.empty());
    rows.AddGarbageGem(3, 2);
    rows.AddGarbageGem(3, 2);
    EXPECT_EQ(heard, std::vector<int32_t>{-2});
    EXPECT_EQ(rows.Row(3).size(), 10u);
    EXPECT_EQ(rows.m_lost, 1);
    rows.ReceiveGarbage(4);  // the battle is over
    EXPECT_EQ(rows.Row(0).size(), 1u);
    rows.OnNoteJudged(0, 1, 0);
    EXPECT_EQ(rows.Row(0).size(), 1u);
}

TEST(NoteGemRows, ReceivedRowsOfMessage4113) {
    CNoteGemRows rows;
    // Row 1: five colours 1, 2, 3, 4, 2 from 0b11'10'01'00 and 0b01.
    const std::string good = GemPayloadRow(0, "") + GemPayloadRow(5, "\xE4\x01") +
                             GemPayloadRow(10, std::string("\x00\x00\x0F", 3)) + GemPayloadRow(1, "\x02");
    ASSERT_TRUE(rows.StoreReceivedRows(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
    EXPECT_TRUE(rows.Received(0).empty());
    EXPECT_EQ(rows.Received(1), (std::vector<uint8_t>{1, 2, 3, 4, 2}));
    EXPECT_EQ(rows.Received(2), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 1, 4, 4}));
    EXPECT_EQ(rows.Received(3), std::vector<uint8_t>{3});
    // Eleven gems, or fewer bytes than announced: dropped whole, the last rows stay.
    for (const std::string& bad : {GemPayloadRow(11, std::string(3, '\0')) + good.substr(8),
                                   good.substr(0, good.size() - 1), std::string("\x01\x00", 2)}) {
        EXPECT_FALSE(rows.StoreReceivedRows(reinterpret_cast<const uint8_t*>(bad.data()), bad.size()));
        EXPECT_EQ(rows.Received(1).size(), 5u);
    }
}

TEST(NoteItemSlots, GrantBlinkAndExpire) {
    CNoteItemSlots slots;
    for (int i = 0; i < 3; ++i) slots.SetShown(i, true);
    for (size_t i = 0; i < slots.m_pictures.size(); ++i) slots.m_pictures[i] = uint32_t(100 + i);
    EXPECT_EQ(slots.Grant(64 + 7, 1000), 71);   // slot 1, item 7
    EXPECT_EQ(slots.Grant(64 + 9, 2000), 0);    // slot 1 is full
    EXPECT_EQ(slots.Grant(192 + 1, 2000), 0);   // no slot 3
    EXPECT_EQ(slots.Item(1), 7);
    EXPECT_EQ(slots.Take(3), 0);
    struct Frame {
        uint32_t at;
        int32_t alpha;  // -1: not drawn
    };
    for (const Frame& f : {Frame{1000, 255}, Frame{15999, 255}, Frame{16000, 150}, Frame{16255, 23},
                           Frame{16510, 105}, Frame{16765, 232}, Frame{20999, 201}, Frame{21000, -1}}) {
        std::vector<std::pair<uint32_t, uint32_t>> drawn;
        slots.Draw(f.at, [&drawn](uint32_t pic, int32_t, int32_t, int32_t, int32_t, uint32_t colour) {
            drawn.push_back({pic, colour});
        });
        ASSERT_GE(drawn.size(), 1u);
        if (f.alpha < 0) {
            EXPECT_EQ(drawn.size(), 1u) << f.at;
            continue;
        }
        ASSERT_EQ(drawn.size(), 2u) << f.at;
        EXPECT_EQ(drawn[1].first, 107u);
        EXPECT_EQ(drawn[1].second >> 24, uint32_t(f.alpha)) << f.at;
    }
    EXPECT_EQ(slots.Item(1), 0);  // gone with the first frame after twenty seconds
    EXPECT_EQ(slots.Grant(64 + 3, 30000), 67);
    EXPECT_EQ(slots.Take(1), 3);
    EXPECT_EQ(slots.Take(1), 0);
    int laid = 0;
    slots.m_layMarks = [&laid]() { ++laid; };
    slots.OnEffectEvent(3);
    slots.OnEffectEvent(0);
    EXPECT_EQ(laid, 1);
    EXPECT_EQ(slots.m_speedItemPending, 1);
}

// Grants read the game start's single table (row stride: its columns) or a contest round's table
// (its own columns), never past the table's end.
TEST(NoteItemSlots, GrantsReadTheRoomsItemTables) {
    CRoomInfo room;
    RoomStartData& start = room.startData;
    start.gridRows = 2, start.gridCols = 3;
    start.gridCells = {0 + 1, 64 + 2, 128 + 3,  // row 0
                       64 + 4, 192 + 5, 6};     // row 1
    start.roundItems.rows = 2;
    start.roundItems.columns[2] = 2;
    start.roundItems.cells[2] = {128 + 9, 10, 64 + 11, 0};
    struct GrantCase {
        int32_t group, row, column;
        int32_t result;  // the entry byte, or 0
        int32_t slot, item;
    };
    const std::vector<GrantCase> cases = {
        {-1, 0, 1, 64 + 2, 1, 2},    // slot 1, item 2
        {-1, 1, 0, 0, 1, 2},         // slot 1 is taken
        {-1, 1, 2, 6, 0, 6},         // slot 0
        {-1, 1, 1, 0, -1, 0},        // slot 3 does not exist
        {-1, 0, 6, 0, -1, 0},        // past the table's end
        {-1, -1, 1, 0, -1, 0},
        {2, 0, 0, 128 + 9, 2, 9},    // round 2's own stride of 2
        {2, 1, 1, 0, -1, 0},         // an empty entry grants nothing
        {2, 2, 0, 0, -1, 0},         // row beyond round 2's table
        {4, 0, 0, 0, -1, 0},         // a round without a table
        {5, 0, 0, 0, -1, 0},         // no such round
    };
    CNewNote note(NoteRoom(0));
    for (const GrantCase& c : cases) {
        const int32_t got = c.group < 0 ? note.GrantItem(c.row, c.column) : note.GrantItemByGroup(c.group, c.row, c.column);
        EXPECT_EQ(got, c.result) << c.group << " " << c.row << " " << c.column;
        if (c.slot >= 0) {
            EXPECT_EQ(note.Items().Item(c.slot), c.item) << c.group << " " << c.row << " " << c.column;
        }
    }
    // A mark one past a row's last column reads the next row's first entry (the table's own
    // layout), as long as it stays inside the table.
    CNewNote other(NoteRoom(0));
    EXPECT_EQ(other.GrantItem(0, 3), 64 + 4);
    EXPECT_EQ(other.Items().Item(1), 4);
}

TEST(NoteItemSlots, EffectsOnTheEngine) {
    CNewNote note(NoteRoom(0));
    note.BeginItemEffect(12);
    EXPECT_EQ(note.m_itemKind, 13);
    EXPECT_EQ(note.Items().m_clownActive, 1);
    note.EndItemEffect(12);
    EXPECT_EQ(note.Items().m_clownActive, 0);
    EXPECT_EQ(note.m_itemKind, 0);
    note.BeginItemEffect(1);  // smoke, then flash: the flash stops the smoke
    EXPECT_EQ(note.Items().m_smokeActive, 1);
    note.BeginItemEffect(5);
    EXPECT_EQ(note.Items().m_smokeActive, 0);
    EXPECT_EQ(note.m_itemKind, 5);
    // Smoke the sequencer started is the same smoke: the next effect ends it too.
    note.Items().OnEffectEvent(2);
    EXPECT_EQ(note.Items().m_smokeActive, 1);
    note.BeginItemEffect(7);
    EXPECT_EQ(note.Items().m_smokeActive, 0);
    // An item's own animation and the two banners, all at the screen's centre.
    CNoteEftMgr* effects = note.Effects();
    note.ShowItemAnimation(2);
    EXPECT_TRUE(effects->GetSlot(159).active);
    EXPECT_EQ(effects->GetSlot(159).list, 20);
    EXPECT_EQ(effects->GetSlot(159).period, 50);
    note.ShowBanner(3, 7);
    EXPECT_TRUE(effects->GetSlot(117).active);
    EXPECT_EQ(effects->GetSlot(117).frame, 3);
    EXPECT_EQ(effects->GetSlot(117).period, 100);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_FINISH);
    EXPECT_EQ(effects->m_endingValue, 7);
    note.ShowBanner2(0);
    EXPECT_TRUE(effects->GetSlot(118).active);
    EXPECT_EQ(effects->State(), CNoteEftMgr::STATE_REPLAY_FINISH);
    EXPECT_EQ(effects->m_endingValue, 7);
    // Without lane notes ahead the marks start at note 0.
    EXPECT_EQ(note.FirstNoteAhead(), 0);
}

// An item's centre-screen animation runs three seconds; when it ends, the engine starts the item
// effect it announced (0 the speed change, 1 the hundred steps, 2 the smoke, 3 the marks).
TEST(NoteItemSlots, AnItemsAnimationStartsItsEffectWhenItEnds) {
    for (int32_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        NoteTestClock clock(50000);
        CNewNote note(NoteRoom(0), clock.Get());
        CNoteItemSlots& items = note.Items();
        int laid = 0;
        items.m_layMarks = [&laid]() { ++laid; };
        note.Effects()->AddEffectAnim(18 + kind, {1, 2});
        note.ShowItemAnimation(kind);
        clock.Set(52950);  // one frame period (50 ms) short of the three seconds
        note.Effects()->Update();
        const int32_t started[4] = {items.m_speedItemPending, items.m_stepEffect, items.m_smokeActive, laid};
        for (int32_t v : started) EXPECT_EQ(v, 0);
        clock.Set(53000);
        note.Effects()->Update();
        const int32_t after[4] = {items.m_speedItemPending, items.m_stepEffect, items.m_smokeActive, laid};
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], i == kind ? 1 : 0) << i;
    }
}

TEST(NoteGemRows, HitGemsLandBurstAndLeave) {
    CNoteGemRows rows;
    std::vector<int32_t> sounds;
    std::vector<std::pair<int32_t, int32_t>> chains;
    CNoteGemRows::Sink sink;
    sink.playEffect = [&sounds](int32_t id) { sounds.push_back(id); };
    sink.chainEffect = [&chains](int32_t size, int32_t value) { chains.push_back({size, value}); };
    // Red gems (1) on top of rows 0 to 3, resting on gems of other colours.
    for (auto [row, colour] : std::vector<std::pair<int, int>>{{0, 3}, {0, 1}, {1, 2}, {1, 1}, {2, 3}, {2, 1}, {3, 2}, {3, 1}})
        rows.AddGarbageGem(row, colour);
    rows.Animate(0, 400, sink);
    rows.Animate(2000, 400, sink);  // everything has fallen into place
    EXPECT_EQ(rows.Display(1)[1]->position, 516 - 57);
    EXPECT_EQ(rows.AddHitGem(1, 1), 4);  // row 1's red gem and, through it, those of rows 0, 2 and 3
    rows.Animate(2100, 400, sink);
    EXPECT_TRUE(sounds.empty());  // still falling
    rows.Animate(3000, 400, sink);
    EXPECT_EQ(sounds, std::vector<int32_t>{266});
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], std::make_pair(1, (8 - 1) * (400 * 10 / 400) * 5));
    // Four or more cleared: every burst is the large one, drawn additively; they leave after 650 ms.
    std::vector<CNoteGemRows::Quad> quads;
    rows.Draw(3100, 0, false, 0, [&quads](const CNoteGemRows::Quad& q) { quads.push_back(q); });
    int bursts = 0;
    for (const auto& q : quads) bursts += q.additive && q.picture == 146 + 2;
    EXPECT_EQ(bursts, 5);
    rows.Animate(3650, 400, sink);
    rows.Animate(4000, 400, sink);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(rows.Display(r).size(), 1u) << r;
    EXPECT_EQ(rows.Display(1)[0]->position, 516);
    // A hit that touches nothing of its colour removes nothing and clears itself on landing
    // without a sound or a chain.
    EXPECT_EQ(rows.AddHitGem(3, 1), 0);
    rows.Animate(5000, 400, sink);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(chains.size(), 1u);
    ASSERT_EQ(rows.Display(3).size(), 2u);
    EXPECT_EQ(rows.Display(3)[1]->flags, CNoteGemRows::CLEARING);
    rows.Animate(5650, 400, sink);
    EXPECT_EQ(rows.Display(3).size(), 1u);
}

TEST(NoteGemRows, AHitOnANineHighRowStillLandsAndClears) {
    // Place 9 rests at row 3, above where a hit gem starts (30): it must still land there.
    CNoteGemRows rows;
    std::vector<int32_t> sounds;
    CNoteGemRows::Sink sink;
    sink.playEffect = [&sounds](int32_t id) { sounds.push_back(id); };
    for (int32_t colour : {1, 3, 1, 3, 1, 3, 1, 3, 2}) rows.AddGarbageGem(0, colour);
    rows.Animate(0, 400, sink);
    rows.Animate(2000, 400, sink);
    ASSERT_EQ(rows.Display(0).size(), 9u);
    EXPECT_EQ(rows.AddHitGem(0, 2), 1);
    rows.Animate(2010, 400, sink);
    EXPECT_EQ(sounds, std::vector<int32_t>{264});
    ASSERT_EQ(rows.Display(0).size(), 10u);
    EXPECT_EQ(rows.Display(0)[9]->position, 516 - 57 * 9);
    EXPECT_TRUE(rows.Display(0)[8]->flags & CNoteGemRows::CLEARING);  // the cleared gem bursts too
    rows.Animate(2660, 400, sink);
    EXPECT_EQ(rows.Display(0).size(), 8u);
    EXPECT_EQ(rows.Row(0).size(), 8u);
}

TEST(NoteGemRows, TheOpponentsBoard) {
    struct Row {
        int32_t view;
        bool centred;
        int32_t x, y, nameTop;
    };
    for (const Row& r : {Row{0, false, 310, 70, 50}, Row{0, true, 143, 70, 50}, Row{2, true, 143, 400, 380},
                         Row{1, true, 100, 400, 380}}) {
        const CNoteGemRows::OpponentPlace p = CNoteGemRows::PlaceOpponent(r.view, r.centred);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
        EXPECT_EQ(p.nameLeft, r.x);
        EXPECT_EQ(p.nameRight, r.x + 90);
        EXPECT_EQ(p.nameTop, r.nameTop);
        EXPECT_EQ(p.nameBottom, r.nameTop + 20);
    }
    CNoteGemRows rows;
    const std::string payload = GemPayloadRow(0, "") + GemPayloadRow(3, "\x24") + GemPayloadRow(0, "") + GemPayloadRow(0, "");
    ASSERT_TRUE(rows.StoreReceivedRows(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
    std::vector<CNoteGemRows::Quad> quads;
    rows.DrawOpponentGems([&quads](const CNoteGemRows::Quad& q) { quads.push_back(q); });
    // Colours 1, 2, 3 from 0b10'01'00; one sparkle picture each, stacked up from the bottom.
    ASSERT_EQ(quads.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[i].picture, 25 * int32_t(i));
        EXPECT_EQ(quads[i].x, 69 + 22);
        EXPECT_EQ(quads[i].y, 516 - 57 * int32_t(i));
    }
}

TEST(NoteGemRows, TheEngineDrawsRowsBoardAndItemBox) {
    plat::ManualClock clock(20000);
    plat::SetTimeSource(clock.AsSource());
    {
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        Render2DEnv env;
        NoteRoomView room = NoteRoom(0);
        room.playMode = 8;
        CNewNote engine(room, local.get());
        const uint32_t gem = env.MakePicture(40, 40);
        engine.m_activeNoteImages[0].assign(210, gem);
        engine.m_boardPics.assign(1, env.MakePicture(64, 64));
        engine.Render(true);
        const uint64_t empty = env.Draws();
        engine.Render(true);
        const uint64_t frame = env.Draws() - empty;
        // Three gems of our own and two of the opponent's, one picture each; then an item.
        for (int r = 0; r < 3; ++r) engine.Gems().AddGarbageGem(r, 1 + r);
        const std::string rows = GemPayloadRow(2, "\x04") + GemPayloadRow(0, "") + GemPayloadRow(0, "") + GemPayloadRow(0, "");
        ASSERT_TRUE(engine.Gems().StoreReceivedRows(reinterpret_cast<const uint8_t*>(rows.data()), rows.size()));
        engine.Gems().m_opponentName = "rival";
        const uint64_t before = env.Draws();
        engine.Render(true);
        const uint64_t gemFrame = env.Draws() - before;
        EXPECT_GE(gemFrame, frame + 3 + 2);
        // Each plain gem of our own stands on a backdrop; the opponent's have none.
        engine.m_bubbleBack = env.MakePicture(32, 32);
        const uint64_t backed = env.Draws();
        engine.Render(true);
        EXPECT_EQ(env.Draws() - backed, gemFrame + 3);
        // Before play only the opponent's board shows its four keys at rest.
        const uint64_t keyless = env.Draws();
        engine.Render(true);
        const uint64_t keylessFrame = env.Draws() - keyless;
        engine.m_keyPictures.assign(8, env.MakePicture(60, 20));
        const uint64_t keyed = env.Draws();
        engine.Render(true);
        EXPECT_EQ(env.Draws() - keyed, keylessFrame + 4);
        engine.m_keyPictures.clear();
        engine.m_bubbleBack = 0;
        engine.Items().SetShown(0, true);
        engine.Items().m_pictures[5] = gem;
        engine.Items().Grant(5, local->GetTime());
        const uint64_t withGems = env.Draws();
        engine.Render(true);
        EXPECT_GE(env.Draws() - withGems, frame + 3 + 2 + 1);
    }
    plat::SetTimeSource({});
}

TEST(NoteGemRows, OwnColumnsLieUnderTheEffectsAndTheRivalsBoardOverThem) {
    plat::ManualClock clock(20000);
    plat::SetTimeSource(clock.AsSource());
    {
        std::unique_ptr<plat::ILocalTime> local(plat::CreateLocalTime());
        local->Advance();
        Render2DEnv env;
        NoteRoomView room = NoteRoom(0);
        room.playMode = 8;
        CNewNote engine(room, local.get());
        const uint32_t gem = env.MakePicture(40, 40), board = env.MakePicture(64, 64), finish = env.MakePicture(200, 60);
        engine.m_activeNoteImages[0].assign(210, gem);
        engine.m_boardPics.assign(1, board);
        engine.Gems().AddGarbageGem(0, 1);
        engine.Effects()->AddEffectAnim(16, {finish});
        engine.Effects()->StartFinish(0, 20);
        engine.m_state = 2;
        engine.Render(true);
        // Where each picture was last bound: the columns, then the effects, then the rival's board.
        auto lastBound = [&env](uint32_t picture) {
            const auto& calls = env.Sys().calls;
            for (size_t i = calls.size(); i-- > 0;)
                if (calls[i].kind == RenderCall::Texture && calls[i].value == picture) return int64_t(i);
            return int64_t(-1);
        };
        ASSERT_GE(lastBound(gem), 0);
        EXPECT_LT(lastBound(gem), lastBound(finish));
        EXPECT_LT(lastBound(finish), lastBound(board));
    }
    plat::SetTimeSource({});
}
