// The duel's rules as plain functions: bouts and contestants, the stage table, bout results, the
// match end, side totals and places, the punishment draw, cheers, walking and segment reports.
#include <algorithm>
#include <cstring>

#include "state/play/GameplayPk.h"
#include "state/play/GameplayScore.h"
#include "sound/SoundTables.h"

namespace {

// Rows 0 to 5 serve six seated dancers and rows 6 to 9 serve four; PkTableIndex picks the row, so
// the order matters.
const PkPlace kPkPlaces[10] = {
    {{-30, 0, -20}, 270, 0},  {{-50, 0, 60}, 305, 305}, {{-90, 0, 20}, 330, 330}, {{30, 0, -20}, 90, 0},
    {{50, 0, 60}, 30, 30},    {{90, 0, 20}, 55, 55},    {{-30, 0, -20}, 270, 0},  {{-50, 0, 60}, 305, 305},
    {{30, 0, -20}, 90, 0},    {{50, 0, 60}, 30, 30},
};

constexpr int kPkPunishGroups[5] = {20, 18, 19, 27, 28};
constexpr int kPkPunishIdleGroups[5] = {0, 17, 17, 0, 17};

const char* const kPkCheers[10][2] = {
    {"我是爱的枪手", "呜～～快点回去吧～"},
    {"Wow！帅呆了", "来点掌声！！！"},
    {"Hi！hello", "不服你就给我过来～"},
    {"等的好累啊～什么时候轮到我？", "Hi！Man！"},
    {"要加油哦！", "我们赢定了"},
    {"你真是我的偶像", "Fighting！！Fighting"},
    {"呜～～爱上你了～", "你们死定了"},
    {"要专心一点哦～", "Yeah！"},
    {"让我来和你们较量较量！", "太菜了！快点换人"},
    {"先休息休息～", "Yo！ Yo！"},
};

// An absent or knocked-out contestant counts as 0, whatever score it had built up, so it can tie a
// bout but not win it.
uint32_t PkCountedScore(const PkBoutSide& side) {
    return side.present && side.life > kPkKnockedOut ? side.score : 0;
}

}  // namespace

int PkBoutCount(int seatedCount) { return seatedCount == 4 ? 2 : seatedCount == 6 ? 3 : 0; }

// The second half of the slots is the other side: with four seated, bout 1 pairs slots 1 and 3;
// with six, bout 2 pairs slots 2 and 5.
std::array<int, 2> PkContestants(int bout, int seatedCount) { return {bout, seatedCount / 2 + bout}; }

int PkTableIndex(int slot, int seatedCount) { return seatedCount == 6 ? slot : slot + 6; }

const PkPlace& PkPlaceAt(int tableIndex) {
    return tableIndex >= 0 && tableIndex < 10 ? kPkPlaces[tableIndex] : kPkPlaces[0];
}

// Equal counted scores, 0 against 0 included, leave both at group 9. The family flag changes only
// the winner's group.
std::array<int, 2> PkBoutGroups(const PkBoutSide& a, const PkBoutSide& b, bool family) {
    const uint32_t sa = PkCountedScore(a);
    const uint32_t sb = PkCountedScore(b);
    const int win = family ? 57 : 8;
    std::array<int, 2> groups{9, 9};
    if (sa > sb) groups = {win, 9};
    else if (sb > sa) groups = {9, win};
    // This comes after the comparison so that -1 replaces whatever group an absent contestant was
    // given.
    if (!a.present) groups[0] = -1;
    if (!b.present) groups[1] = -1;
    return groups;
}

// Once set, finished stays set and later calls change nothing. A bout count other than 2 or 3
// cannot finish a match here.
bool PkCheckFinished(PkMatchCount& m) {
    if (m.finished) return true;
    if (m.boutCount != 2 && m.boutCount != 3) return false;
    if (m.sideADone >= m.boutCount && m.sideBDone >= m.boutCount) {
        m.sideADone = m.sideBDone = static_cast<uint8_t>(m.boutCount);
        m.finished = 1;
    }
    // Running past the last bout also ends the match; the index is pulled back so that it still
    // names a real bout.
    if (m.currentBout >= m.boutCount) {
        m.finished = 1;
        m.currentBout = m.boutCount - 1;
    }
    return m.finished != 0;
}

PkTotals PkTeamTotals(const std::array<uint32_t, kPkSlots>& scores, const std::array<bool, kPkSlots>& present, int count) {
    PkTotals t;
    const int half = count / 2;
    int bestA = -1, bestB = -1;
    // Starting at -1 in a signed 64-bit type lets a dancer with score 0 become its side's best;
    // the strict comparison keeps the lower slot on equal scores.
    int64_t topA = -1, topB = -1;
    for (int i = 0; i < count && i < kPkSlots; ++i) {
        if (!present[static_cast<size_t>(i)]) continue;
        const uint32_t s = scores[static_cast<size_t>(i)];
        if (i < half) {
            t.sideA += s;
            if (static_cast<int64_t>(s) > topA) topA = s, bestA = i;
        } else {
            t.sideB += s;
            if (static_cast<int64_t>(s) > topB) topB = s, bestB = i;
        }
    }
    // Only the winning side's best dancer is named; with equal totals bestWinner keeps its initial
    // value.
    if (t.sideA > t.sideB && bestA >= 0) t.bestWinner = static_cast<uint8_t>(bestA);
    else if (t.sideB > t.sideA && bestB >= 0) t.bestWinner = static_cast<uint8_t>(bestB);
    return t;
}

// The best winner swaps places with the first slot of its side. With six dancers and winner 4,
// dancer 4 takes place 3, dancer 3 takes place 4 and the rest stay.
int PkCeremonyPlace(int dancer, uint8_t bestWinner, int count) {
    if (bestWinner == kPkNone) return dancer;
    const int half = count / 2;
    const int middle = bestWinner < half ? 0 : half;
    if (dancer == bestWinner) return middle;
    if (dancer == middle) return bestWinner;
    return dancer;
}

// The remainder 0 to 5 becomes -1 to 4, and -1 is stored as 255, which the lookups below treat as
// no action.
uint8_t PkPunishmentOf(uint32_t random) { return static_cast<uint8_t>(static_cast<int>((random >> 17) % 6) - 1); }

uint8_t PkActionOrNone(uint8_t action) { return action < 5 ? action : kPkNone; }

int PkPunishGroup(uint8_t action) { return action < 5 ? kPkPunishGroups[action] : -1; }

int PkPunishIdleGroup(uint8_t action) { return action < 5 ? kPkPunishIdleGroups[action] : -1; }

const char* PkCheerText(uint8_t gender, int cheer) {
    if (gender > 1 || cheer < 0 || cheer > 9) return nullptr;
    return kPkCheers[cheer][gender];
}

bool PkCanWalk(const PkWalkInput& in) {
    if (in.playMode != 1 && in.playMode != 7) return false;
    if (in.dancer < 0 || in.dancer >= kPkSlots || !in.exists || in.contestant) return false;
    if (in.walkState == 1 || in.walkState == 2) return false;
    // Before the first bout has passed, walking is allowed in phase 5 only.
    if (in.phase != 5 && in.currentBout == 0) return false;
    const int32_t c = in.closingPhase;
    return c == 0 || c == 3 || c == 10 || c == 11;
}

PkSegmentReport PkSegmentReportOf(uint32_t index, uint32_t count, float ratio, float nextDuration) {
    PkSegmentReport r;
    // The count is unsigned, so count >= 2 must be tested first or count - 2 would wrap. With
    // count 5, indexes 0 to 2 report a value; index 3 onward reports first 5 and value 0.
    if (count >= 2 && index < count - 2) {
        r.first = index;
        r.value = nextDuration * GameplayRatioFactor(ratio);
    } else {
        r.first = count;
        r.value = 0;
    }
    return r;
}

int PkVoiceEffect(int voice) {
    static constexpr const char* kVoices[] = {"SE\\VOICE_0013.wav", "SE\\VOICE_0014.wav", "SE\\VOICE_0015.wav",
                                              "SE\\VOICE_0016.wav"};
    if (voice < 0 || voice >= 4) return -1;
    // The effect number is found by exact path, so it follows the sound table's order; a path not
    // in the table gives -1.
    for (int i = 0; i < EFFECT_COUNT; ++i)
        if (const char* path = EffectPath(i); path && std::strcmp(path, kVoices[voice]) == 0) return i;
    return -1;
}
