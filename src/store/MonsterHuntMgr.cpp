/*
 * Keeps the client's monster hunting state and turns server answers into it. The constant table is
 * built into a codex that the room object uses as its monster factory, so the room must be
 * detached before the codex entries go. Answers enter through OnMessage, which updates the codex,
 * ball count and last result and may open a message box. Item bag updates clear the ownership
 * markers and set them again, and the ball selection and cursor methods work on those markers.
 */
#include "store/MonsterHuntMgr.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "MsgHelpers.h"
#include "StateMgr.h"
#include "VogUIMgr.h"
#include "data/PlayerMgr.h"
#include "data/PlayerInfo.h"
#include "data/RoomInfo.h"
#include "platform/core/Gbk.h"
#include "system/RuntimeLog.h"
#include "system/ServerConfig.h"
#include "system/SongEntry.h"

namespace {

CMonsterHuntMgr* g_pMonsterHuntMgr = nullptr;

struct MonsterRow {
    const char* name;
    int32_t id;
    float scale;
    int32_t rank;
};

// Copies at most size - 1 bytes so that the terminator fits; the cut is made by CutGbk because a
// plain byte cut could split a two-byte character. A null buffer or a size of 0 writes nothing.
void HuntCopyText(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    const std::string cut = plat::CutGbk(text, size - 1);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
}

// Row order matters: BuildCodex gives row i the codex number i + 1, and the codex answer carries
// its values in that same order. The ids run without gaps from kFirstMonsterId to kLastMonsterId,
// the range PrepareMonsterLook tests. The last column must be 0 to 2, or NewConfigCounter refuses
// the monster.
const MonsterRow kMonsterRows[CMonsterCodex::kMonsters] = {
    {"矮脚驼", 1000145, 1.1f, 0},           {"石头螃蟹", 1000146, 1.2f, 0},
    {"小猪", 1000147, 1.0f, 0},             {"富贵草（红）", 1000148, 1.0f, 0},
    {"富贵草（金）", 1000149, 1.0f, 0},     {"矮脚象", 1000150, 1.3f, 1},
    {"兔宝宝（女）", 1000151, 1.5f, 1},     {"兔宝宝（男）", 1000152, 1.5f, 1},
    {"搜救犬", 1000153, 1.3f, 1},           {"小胖猴", 1000154, 1.4f, 1},
    {"黑灵猫", 1000155, 1.5f, 1},           {"小绵羊", 1000156, 1.3f, 1},
    {"长臂猴", 1000157, 1.3f, 1},           {"小线人（绿）", 1000158, 1.3f, 1},
    {"小线人（褐）", 1000159, 1.3f, 1},     {"迟钝变色龙（黄）", 1000160, 1.3f, 1},
    {"迟钝变色龙（红）", 1000161, 1.4f, 1}, {"沙漠河马", 1000162, 1.3f, 2},
    {"番薯忍着（红）", 1000163, 1.4f, 2},   {"番薯忍着（青）", 1000164, 1.4f, 2},
    {"核桃夹子小列兵（红）", 1000165, 1.5f, 2}, {"核桃夹子小列兵（银）", 1000166, 1.6f, 2},
    {"机器大老板", 1000167, 1.6f, 2},
};

struct HunterBand {
    int32_t low;
    const char* title;
};
// Must stay in ascending order: GetHunterTitle keeps the last band reached, and GetTitleRange
// stops at the first bound above the points.
const HunterBand kHunterBands[] = {
    {0, ""}, {240, "见习火枪手"}, {960, "初级狩猎者"}, {3600, "雇佣猎头"}, {11400, "职业赏金猎人"}, {32400, "王牌赏金猎人"},
};

constexpr int32_t kFirstMonsterId = 1000145;
constexpr int32_t kLastMonsterId = 1000167;
// A monster's body part item is its id moved by this much.
constexpr int32_t kMonsterPartOffset = 50891;
constexpr int32_t kFirstHuntItem = 101024;
constexpr int32_t kFirstWornHuntItem = 101028;
constexpr int32_t kLastBallItem = 101034;

const CPlayerInfo* HuntOwnPlayer() {
    CPlayerMgr* players = CPlayerMgr::Instance();
    return players ? players->GetOwnPlayer() : nullptr;
}

// With a null text the box still opens, but its string is not set here.
void HuntNotice(const char* text) {
    CVogUIMgr* ui = CVogUIMgr::Instance();
    if (ui == nullptr) return;
    ui->MessageBox(1, 1, 0, false);
    if (text) ui->SetMessageBoxString(text);
}

}  // namespace

// --- counters and monsters -------------------------------------------------------------------------

void CMonsterCounter::SetRemaining(int32_t n) {
    // A value outside 0 to the initial amount is ignored, not clamped.
    if (n >= 0 && n <= m_nInitial) m_nRemaining = n;
}

// Once the rest is zero or less, further calls change nothing. The last step is not cut at zero: 3
// left minus 5 returns -2.
int32_t CMonsterCounter::Decrease(int32_t n) {
    if (m_nRemaining > 0) m_nRemaining -= n;
    return m_nRemaining;
}

// The counter keeps a plain pointer to this definition, so the definition must outlive it.
std::unique_ptr<CMonsterCounter> CMonsterInfo::NewCounter(int32_t n) const {
    if (n <= 0) return nullptr;
    return std::make_unique<CMonsterCounter>(this, n);
}

// Scales the song's note count for this rank: 310 notes, scale 1.0 and factor 2 give about 20.67,
// cut to 20. Returns null without a config, with a rank outside 0 to 2 or for a song not in the
// playable dance list. Unlike NewCounter, it does create a counter for a result of 0.
std::unique_ptr<CMonsterCounter> CMonsterInfo::NewConfigCounter(uint32_t musicNumber, int32_t factor) const {
    CServerConfig* config = CServerConfig::Instance();
    if (config == nullptr || m_nRank < 0 || m_nRank > 2) return nullptr;
    const CSongEntry* song = CServerConfig::FindSongByNumber(musicNumber, config->GetLists(SONG_MODE_DANCE).playable);
    if (song == nullptr) return nullptr;
    // The song's value for the rank, in single precision as the tables expect.
    const float value = static_cast<float>(song->GetNoteCount(m_nRank)) * m_fScale * static_cast<float>(factor) * 0.033333335f;
    // 2147483520 is the largest float below 2^31, so the cast to int32_t stays in range.
    const float clamped = std::fmin(std::fmax(value, 0.0f), 2147483520.0f);
    return std::make_unique<CMonsterCounter>(this, static_cast<int32_t>(clamped));
}

// --- the codex ---------------------------------------------------------------------------------------

CMonsterCodexEntry* CMonsterCodex::Find(uint16_t number) const {
    auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// The pointer belongs to the codex entry and is valid only until the codex is cleared or rebuilt.
CMonsterInfo* CMonsterCodex::GetInfo(uint16_t number) const {
    CMonsterCodexEntry* entry = Find(number);
    return entry ? entry->GetInfo() : nullptr;
}

// The first entry for a number wins; a later one, or a null one, is dropped and destroyed on
// return.
void CMonsterCodex::Add(uint16_t number, std::unique_ptr<CMonsterCodexEntry> entry) {
    if (entry && m_entries.count(number) == 0) m_entries.emplace(number, std::move(entry));
}

// Appends to out without clearing it, in ascending number order because the map is sorted. With 23
// entries, start 20 and count 5 yield the last three.
void CMonsterCodex::List(std::vector<CMonsterCodexEntry*>& out, int start, int count) const {
    int position = 0;
    for (const auto& [number, entry] : m_entries) {
        const bool all = start < 0 || count < 0;
        if (all || (position >= start && position < start + count)) out.push_back(entry.get());
        ++position;
    }
}

void CMonsterCodex::OnCodexAck(plat::CMsg& msg) {
    int16_t values[kMonsters] = {};
    // All values are read before any entry is touched, so a short message leaves the codex as it
    // was.
    for (int16_t& v : values) msg >> v;
    if (msg.IsBad()) {
        LOG_WARNING("CMonsterCodex::OnCodexAck", "a short codex answer was dropped");
        return;
    }
    bool newMonster = false;
    for (int number = 1; number <= kMonsters; ++number) {
        const int16_t v = values[number - 1];
        CMonsterCodexEntry* entry = Find(static_cast<uint16_t>(number));
        if (entry == nullptr) continue;
        // -1 gives state 0, 0 gives state 1 and a positive count gives state 2. Any other negative
        // value leaves the state alone but is still stored as the count.
        if (v == -1) {
            entry->SetState(0);
        } else if (v == 0) {
            entry->SetState(1);
        } else if (v > 0) {
            entry->SetState(2);
        }
        // Must run before SetCount, since it compares the old count with the new one: going from
        // -1 to 0 or to 5 is new, going from 0 to 4 is not.
        if (!newMonster && entry->GetCount() < 0 && entry->GetCount() < v) newMonster = true;
        entry->SetCount(v);
    }
    // The first codex after start-up never announces.
    if (m_bFirstLoad) {
        m_bFirstLoad = 0;
        m_bNewMonster = 0;
    } else {
        // The flag reflects the latest answer only, because each one overwrites it.
        m_bNewMonster = newMonster ? 1 : 0;
    }
}

// Clearing the flag first means one answer is announced at most once, however often this is
// called.
void CMonsterCodex::NotifyNew() {
    if (!m_bNewMonster) return;
    m_bNewMonster = 0;
    HuntNotice("您的怪兽大图鉴中有新的怪兽显示了，请赶快去查看一下吧！");
}

// --- the manager ---------------------------------------------------------------------------------------

CMonsterHuntMgr::CMonsterHuntMgr() { g_pMonsterHuntMgr = this; }

// The body runs before the members are destroyed, so the codex is still alive while Release
// detaches the room from it.
CMonsterHuntMgr::~CMonsterHuntMgr() {
    Release();
    if (g_pMonsterHuntMgr == this) g_pMonsterHuntMgr = nullptr;
}

CMonsterHuntMgr* CMonsterHuntMgr::Instance() { return g_pMonsterHuntMgr; }

void CMonsterHuntMgr::Initialize() {
    BuildCodex();
    if (CRoomInfo* room = CRoomInfo::Instance()) room->monster.Init(&m_codex);
}

// Only detaches the room; the codex entries stay in place.
void CMonsterHuntMgr::Release() {
    // The room's monster must not outlive the definitions it was made from.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->monster.Init(nullptr);
}

// The last band whose bound is reached wins: 1000 points pass 0, 240 and 960 and get the title at
// 960. Below 240, negative points included, the title is empty.
std::string CMonsterHuntMgr::GetHunterTitle(int32_t points) {
    const char* title = "";
    for (const HunterBand& band : kHunterBands)
        if (points >= band.low) title = band.title;
    return title;
}

std::string CMonsterHuntMgr::GetOwnHunterTitle() const {
    const CPlayerInfo* own = HuntOwnPlayer();
    return own ? GetHunterTitle(own->huntPoints) : std::string();
}

void CMonsterHuntMgr::CopyOwnHunterTitle(char* buffer, size_t size) const { HuntCopyText(GetOwnHunterTitle(), buffer, size); }

// Every slot is emptied first, so parts from an earlier look cannot remain. Monster 1000145 then
// gets part 1051036 in slot 0; other pet ids leave all slots empty.
void CMonsterHuntMgr::PrepareMonsterLook(CPetInfo& look) {
    for (int32_t& slot : look.petStatsB) slot = CPlayerInfo::EMPTY_ID;
    if (look.petId >= kFirstMonsterId && look.petId <= kLastMonsterId) look.petStatsB[0] = look.petId + kMonsterPartOffset;
}

void CMonsterInfo::CopyName(char* buffer, size_t size) const { HuntCopyText(m_strName, buffer, size); }

std::unique_ptr<CPetInfo> CMonsterInfo::NewAvatarLook() const {
    auto look = std::make_unique<CPetInfo>();
    look->petId = m_nId;
    look->petState = 1;
    look->petByteB = 1;
    return look;
}

// 1000 points give 960 and 3600. From 32400 up no higher band exists, so low and high keep the
// caller's values, which should be set beforehand. Negative points, like a missing own player,
// fall in the band 0 to 240.
void CMonsterHuntMgr::GetTitleRange(int32_t& low, int32_t& high) const {
    const CPlayerInfo* own = HuntOwnPlayer();
    const int32_t points = own ? own->huntPoints : 0;
    for (size_t i = 0; i + 1 < std::size(kHunterBands); ++i) {
        if (points < kHunterBands[i + 1].low) {
            low = kHunterBands[i].low;
            high = kHunterBands[i + 1].low;
            return;
        }
    }
}

// Indexes 0 to 2 ask whether that ball is the selected one, 3 to 5 whether the worn item slot
// index - 3 is filled.
bool CMonsterHuntMgr::IsBallSlotSet(int index) const {
    if (index >= 0 && index <= 2) return m_nSelectedBall == index;
    if (index >= 3 && index <= 5) return m_monsterSlots[index - 3] != kEmpty;
    return false;
}

void CMonsterHuntMgr::ClearMonsterSlots() {
    for (int32_t& slot : m_monsterSlots) slot = kEmpty;
}

// Any negative index means no ball and is stored as -1; an index above 2 leaves the selection
// unchanged.
void CMonsterHuntMgr::SetSelectedBall(int32_t index) {
    if (index <= 2) m_nSelectedBall = index < 0 ? -1 : index;
}

// Moves the cursor through 0, 1, 2 and a resting place at 3 that stands for no ball. With only
// ball 0 held, successive calls from the start return 0, -1, 0, -1. Only the cursor moves;
// applying the result with SetSelectedBall is up to the caller.
int32_t CMonsterHuntMgr::NextBall() {
    for (int step = 0; step < 4; ++step) {
        m_nBallCursor = (m_nBallCursor + 1) % 4;
        if (m_nBallCursor == 3) return -1;
        if (m_ballHeld[m_nBallCursor]) return m_nBallCursor;
    }
    return -1;
}

// Runs the other way, with -1 as the resting place. A cursor left at 3 by NextBall steps to 2,
// just as one at -1 does, so the two directions can be mixed.
int32_t CMonsterHuntMgr::PrevBall() {
    for (int step = 0; step < 4; ++step) {
        m_nBallCursor = m_nBallCursor == -1 ? 2 : m_nBallCursor - 1;
        if (m_nBallCursor == -1) return -1;
        if (m_ballHeld[m_nBallCursor]) return m_nBallCursor;
    }
    return -1;
}

// Moves the cursor to the ball found, so that NextBall and PrevBall continue from there; if none
// is held the cursor stays.
int32_t CMonsterHuntMgr::FirstBall() {
    for (int kind = 0; kind < 3; ++kind) {
        if (m_ballHeld[kind]) {
            m_nBallCursor = kind;
            return kind;
        }
    }
    return -1;
}

// Relies on up-to-date markers, so call it after the Mark methods. FirstBall's -1 passes through
// SetSelectedBall and clears the selection.
void CMonsterHuntMgr::KeepOrDefaultBall() {
    if (m_nSelectedBall >= 0 && m_nSelectedBall <= 2 && m_ballHeld[m_nSelectedBall]) return;
    SetSelectedBall(FirstBall());
}

// Kinds count down from the last item id: kind 0 is 101034 and kind 2 is 101032. MarkBall applies
// the inverse, so the two must change together.
int32_t CMonsterHuntMgr::BallItemId(int32_t kind) { return kind >= 0 && kind <= 2 ? kLastBallItem - kind : kEmpty; }

// The ids form two runs of three, 16144 to 16146 and 16147 to 16149, indexed by the selected ball.
// A missing own player uses the lower run; no selection returns 0.
int32_t CMonsterHuntMgr::GetBallOutfitId() const {
    if (m_nSelectedBall < 0 || m_nSelectedBall > 2) return 0;
    const CPlayerInfo* own = HuntOwnPlayer();
    const bool male = own && own->gender != 0;
    return (male ? 16147 : 16144) + m_nSelectedBall;
}

void CMonsterHuntMgr::OnMessage(plat::CMsg& msg) {
    switch (msg.GetID()) {
        case MSG_BALL_ACK: OnBallAck(msg); break;
        case MSG_TAME_ACK: OnTameAck(msg); break;
        case CMonsterCodex::MSG_CODEX_ACK: m_codex.OnCodexAck(msg); break;
        case MSG_TIME_CARD: OnTimeCardNtf(); break;
        default: break;
    }
}

void CMonsterHuntMgr::BuildCodex() {
    // The room goes first, because its monster may point into the entries that Clear destroys.
    if (CRoomInfo* room = CRoomInfo::Instance()) room->monster.Init(nullptr);
    m_codex.Clear();
    for (int i = 0; i < CMonsterCodex::kMonsters; ++i) {
        const MonsterRow& row = kMonsterRows[i];
        auto info = std::make_unique<CMonsterInfo>(row.name, row.id, row.scale, row.rank);
        m_codex.Add(static_cast<uint16_t>(i + 1), std::make_unique<CMonsterCodexEntry>(std::move(info), static_cast<uint16_t>(i + 1)));
    }
    if (CRoomInfo* room = CRoomInfo::Instance()) room->monster.Init(&m_codex);
}

void CMonsterHuntMgr::SendTame(uint8_t monster) { SendToServer(plat::CMsg(MSG_TAME_REQ) << monster, 1); }

// Uses the same message id as SendTame; only the nickname after the monster number sets the two
// requests apart.
void CMonsterHuntMgr::SendTameNamed(uint8_t monster, const std::string& nickname) {
    SendToServer(plat::CMsg(MSG_TAME_REQ) << monster << nickname, 1);
}

void CMonsterHuntMgr::SendCodexRequest() { SendToServer(plat::CMsg(MSG_CODEX_REQ), 1); }

// With no ball selected, BallItemId yields kEmpty and that value is sent.
void CMonsterHuntMgr::SendBallEquip() {
    SendToServer(plat::CMsg(MSG_BALL_REQ) << static_cast<uint32_t>(BallItemId(m_nSelectedBall)), 1);
}

// Joins the id and a motion name: state 23 for monster 1000147 gives "1000147_catch.mot". A state
// without a case gives only the prefix "1000147_".
std::string CMonsterHuntMgr::GetMotionFile(int actorState, int32_t monsterId) {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%d_", monsterId);
    const char* motion = "";
    switch (actorState) {
        case 0: case 5: case 6: case 9: case 12: case 14: case 15: case 19: case 22: motion = "wait.mot"; break;
        case 2: motion = "move.mot"; break;
        case 7: case 25: motion = "beatk.mot"; break;
        case 20: case 24: motion = "runaway.mot"; break;
        case 23: motion = "catch.mot"; break;
        case 26: motion = "atk.mot"; break;
        case 27: motion = "fall.mot"; break;
        case 28: motion = "dance.mot"; break;
        default: break;
    }
    return std::string(prefix) + motion;
}

void CMonsterHuntMgr::OnBallAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    // Stored before ShowResult, which takes the code from this member and not from an argument.
    m_nLastResult = result;
    if (result != 0) return ShowResult(MSG_BALL_ACK);
    uint32_t count = 0;
    msg >> count;
    if (msg.IsBad()) return;
    m_nBallCount = static_cast<int32_t>(count);
    // No item id is read from the answer, so the ball recorded for the player is the one selected
    // when the answer arrives.
    if (CPlayerMgr* players = CPlayerMgr::Instance())
        if (CPlayerInfo* own = players->GetOwnPlayer()) own->huntBallItemId = BallItemId(m_nSelectedBall);
}

// Success is silent; any other result is stored and shown.
void CMonsterHuntMgr::OnTameAck(plat::CMsg& msg) {
    int32_t result = 0;
    msg >> result;
    if (msg.IsBad()) return;
    m_nLastResult = result;
    if (result != 0) ShowResult(MSG_TAME_ACK);
}

// Both the message id and the last result must match, since a code such as -1 has a different text
// for each message. An unlisted pair opens the box without setting a text.
void CMonsterHuntMgr::ShowResult(uint16_t id) {
    struct ResultText {
        uint16_t id;
        int32_t result;
        const char* text;
    };
    static const ResultText kTexts[] = {
        {MSG_BALL_ACK, -3, "您没有狩猎球！"},
        {MSG_BALL_ACK, -2, "您必须在房间中才能装备狩猎球！"},
        {MSG_BALL_ACK, -1, "狩猎球Itemcode不正确！"},
        {MSG_TAME_ACK, 1, "驯服失败"},
        {MSG_TAME_ACK, -1, "怪物ID错误"},
        {MSG_TAME_ACK, -2, "您未达到指定驯服度！"},
        {MSG_TAME_ACK, -3, "该怪兽已驯服！"},
        {MSG_TAME_ACK, -4, "昵称不合法！"},
        {MSG_TAME_ACK, -5, "宠物重名了！"},
        {MSG_TAME_ACK, -6, "宠物数已满！"},
        {MSG_TAME_ACK, -7, "您的宠物亲密度不足，无法驯服！"},
    };
    const char* text = nullptr;
    for (const ResultText& entry : kTexts)
        if (entry.id == id && entry.result == m_nLastResult) text = entry.text;
    HuntNotice(text);
}

// The notice is suppressed in states 10 and 13; without a state manager the state counts as 0 and
// the notice appears.
void CMonsterHuntMgr::OnTimeCardNtf() {
    CStateMgr* states = CStateMgr::Instance();
    const int state = states ? states->GetCurStateId() : 0;
    if (state == 10 || state == 13) return;
    HuntNotice("恭喜获得怪兽延时卡快去伙伴道具栏查看！");
}

// Starts a bag update: the Mark methods and SetWornHuntItem only add, so items no longer owned
// would stay marked without this. The selected ball is untouched until KeepOrDefaultBall runs.
void CMonsterHuntMgr::ClearOwnedMarkers() {
    for (uint8_t& held : m_ballHeld) held = 0;
    ClearMonsterSlots();
}

// Accepts 101024 to 101026 as indexes 0 to 2. The subtraction is done in 64 bits so that no item
// id can overflow it.
void CMonsterHuntMgr::MarkHuntItem(int32_t itemId) {
    const int64_t index = int64_t{itemId} - kFirstHuntItem;
    if (index < 0 || index >= 3) {
        LOG_WARNING("CMonsterHuntMgr::MarkHuntItem", "hunt item " + std::to_string(itemId) + " lies outside the table");
        return;
    }
    m_ballHeld[index] = 1;
}

// Sets the same three markers as MarkHuntItem but counts downward, so 101034 and 101024 both mark
// index 0.
void CMonsterHuntMgr::MarkBall(int32_t itemId) {
    const int64_t index = int64_t{kLastBallItem} - itemId;
    if (index < 0 || index >= 3) {
        LOG_WARNING("CMonsterHuntMgr::MarkBall", "ball item " + std::to_string(itemId) + " lies outside the table");
        return;
    }
    m_ballHeld[index] = 1;
}

// The slot follows from the id and the id itself is stored: 101029 fills slot 1, which
// IsBallSlotSet reports under index 4.
void CMonsterHuntMgr::SetWornHuntItem(int32_t itemId) {
    const int64_t index = int64_t{itemId} - kFirstWornHuntItem;
    if (index < 0 || index >= 3) {
        LOG_WARNING("CMonsterHuntMgr::SetWornHuntItem", "worn hunt item " + std::to_string(itemId) + " lies outside the list");
        return;
    }
    m_monsterSlots[index] = itemId;
}
