/*
 * Judges a typed chat line and takes it apart. The flood checks remember the last accepted line
 * and its time, separately for chat and for the speaker; apart from the registered instance, that
 * is the state kept here. The other functions are static and work on their arguments, the own
 * player's record and fixed tables. ParseTarget shortens the line it is given, while the code
 * matchers expect the whole line to be a code and FindEmotes searches anywhere in a text. Texts
 * are GBK, so sizes and positions count bytes.
 */
#include "chat/ChatInputRules.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chat/EmoteTable.h"
#include "data/PlayerMgr.h"
#include "platform/core/Gbk.h"
#include "system/InstanceMgr.h"

namespace {

CChatInputRules* g_pChatInputRules = nullptr;

constexpr char kFamilyPrefix[] = "/家族 ";
constexpr size_t kFamilyPrefixSize = sizeof kFamilyPrefix - 1;  // 6 bytes in GBK
constexpr size_t kExpressionCodeSize = 5;
constexpr size_t kLastNameEnd = 18;  // the closing bracket lies within the first 19 bytes

const std::array<std::string, 24>& MonkeyCodes() {
    static const std::array<std::string, 24> codes = [] {
        std::array<std::string, 24> c;
        // The extra zero keeps every code at 5 bytes: index 8 gives "/yo09" and index 9 gives
        // "/yo10".
        for (size_t i = 0; i < c.size(); ++i) c[i] = (i < 9 ? "/yo0" : "/yo") + std::to_string(i + 1);
        return c;
    }();
    return codes;
}

const std::array<std::string, 6>& CharacterCodes() {
    static const std::array<std::string, 6> codes = {"/hk01", "/hk02", "/hk03", "/hk04", "/hk05", "/hk06"};
    return codes;
}

template <size_t N>
int32_t MatchExpressionCode(const std::array<std::string, N>& codes, const std::string& line) {
    // The code must be the entire line: "/yo01 hi" has 8 bytes and is not a code.
    if (line.size() != kExpressionCodeSize) return CChatInputRules::kNoCode;
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == line) return static_cast<int32_t>(i);
    return CChatInputRules::kNoCode;
}

uint32_t ChatLocalNow() {
    CInstanceMgr* instances = CInstanceMgr::Instance();
    return instances != nullptr && instances->GetLocalTime() != nullptr ? instances->GetLocalTime()->GetTime() : 0;
}

// True for each byte that starts a character (a trail byte of a double-byte character is not).
std::vector<bool> GbkCharacterStarts(const std::string& text) {
    std::vector<bool> starts(text.size(), false);
    for (size_t i = 0; i < text.size();) {
        starts[i] = true;
        // A lead byte that ends the text has no partner, so it counts as a character of one byte.
        i += plat::IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return starts;
}

}  // namespace

CChatInputRules::CChatInputRules() { g_pChatInputRules = this; }

CChatInputRules::~CChatInputRules() {
    // A newer instance may have registered itself meanwhile; destroying the older one must not
    // unregister it.
    if (g_pChatInputRules == this) g_pChatInputRules = nullptr;
}

CChatInputRules* CChatInputRules::Instance() { return g_pChatInputRules; }

// The repeat test comes first because its limit is the longer one. With the chat limits and "hi"
// accepted at 10000, another "hi" at 12500 gives 2 and at 13000 gives 0, while a different line at
// 10500 gives 1. A refused line leaves the state alone, so trying again does not lengthen the
// wait. The unsigned difference stays right when the clock wraps.
int32_t CChatInputRules::CheckFlood(FloodState& state, const std::string& line, uint32_t anyLineMs,
                                    uint32_t sameLineMs) {
    const uint32_t now = ChatLocalNow();
    const uint32_t since = now - state.time;
    if (line == state.line) {
        if (since < sameLineMs) return 2;
        state.time = now;
        return 0;
    }
    if (since < anyLineMs) return 1;
    state.line = line;
    state.time = now;
    return 0;
}

int32_t CChatInputRules::CheckFlood(const std::string& line) { return CheckFlood(m_chat, line, 1000, 3000); }

int32_t CChatInputRules::CheckSpeakerFlood(const std::string& line) { return CheckFlood(m_speaker, line, 3000, 5000); }

uint8_t CChatInputRules::ParseTarget(std::string& line, std::string& target) {
    if (line.size() > kFamilyPrefixSize - 1 && line.compare(0, kFamilyPrefixSize, kFamilyPrefix) == 0) {
        line.erase(0, kFamilyPrefixSize);
        const CPlayerMgr* players = CPlayerMgr::Instance();
        const CPlayerInfo* own = players ? players->GetOwnPlayer() : nullptr;
        // strnlen bounds the read to the field, so a family name that fills it without a
        // terminator is still taken correctly.
        if (own && own->familyByteB != 0)
            target.assign(own->familyName, strnlen(own->familyName, sizeof own->familyName));
        else
            target.clear();
        return kModeFamily;
    }
    if (!line.empty() && line[0] == '[' && line.size() > 3) {
        // A closing bracket that is the trail byte of a double-byte character ends no name.
        const std::vector<bool> starts = GbkCharacterStarts(line);
        // i is the position of the space after the bracket. In "[Bob] hi" it is 5, the name is the
        // 3 bytes from position 1, and erasing 6 bytes leaves "hi". Stopping at 3 demands a name
        // of at least one byte; starting at 18 allows at most 16. Going backwards, the last
        // fitting bracket wins.
        for (size_t i = std::min(line.size() - 1, kLastNameEnd); i >= 3; --i) {
            if (line[i - 1] != ']' || line[i] != ' ' || !starts[i - 1]) continue;
            target = line.substr(1, i - 2);
            line.erase(0, i + 1);
            return kModeWhisper;
        }
    }
    target.clear();
    return kModeChannel;
}

int32_t CChatInputRules::MatchMonkeyCode(const std::string& line) { return MatchExpressionCode(MonkeyCodes(), line); }

int32_t CChatInputRules::MatchCharacterCode(const std::string& line) { return MatchExpressionCode(CharacterCodes(), line); }

const std::string& CChatInputRules::GetMonkeyCode(int32_t index) { return MonkeyCodes()[static_cast<size_t>(index)]; }

const std::string& CChatInputRules::GetCharacterCode(int32_t index) {
    return CharacterCodes()[static_cast<size_t>(index)];
}

uint32_t CChatInputRules::GetEmoteCount() { return static_cast<uint32_t>(EmoteTable().size()); }

void CChatInputRules::GetEmoteCommand(int32_t index, std::string& command) {
    const std::vector<EmoteRow>& rows = EmoteTable();
    // A negative index turns into a huge unsigned one, so a single comparison covers both ends.
    command = static_cast<uint32_t>(index) < rows.size() ? rows[static_cast<size_t>(index)].command : std::string();
}

void CChatInputRules::FindEmotes(const std::string& text, std::vector<EmoteMatch>& matches) {
    matches.clear();
    // Only single-byte letters are folded: a trail byte that looks like a letter stays as it is.
    const std::string upper = plat::GbkUpper(text);
    // Commands are compared with the folded text, so the table must hold them in upper case, and
    // none may be empty because the search moves on by the command's length.
    for (const EmoteRow& row : EmoteTable()) {
        for (size_t at = upper.find(row.command); at != std::string::npos;
             at = upper.find(row.command, at + row.command.size())) {
            EmoteMatch match;
            match.file = row.smallPicture.substr(0, EmoteMatch::kMaxFile);
            match.first = static_cast<int32_t>(at);
            match.last = static_cast<int32_t>(at + row.command.size() - 1);
            if (row.interval > 0) match.interval = row.interval;
            matches.push_back(std::move(match));
        }
    }
    // Stable, so matches that start at the same byte keep the order of their table rows.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const EmoteMatch& a, const EmoteMatch& b) { return a.first < b.first; });
}
