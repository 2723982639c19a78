// string.find, match, gmatch and gsub of the script sandbox, on a pattern matcher of its own with
// the library's pattern language: its recursion is held to a fixed depth, so that no pattern can
// overflow the C stack, and its steps are charged to the call's budget, so that no backtracking
// pattern runs for long. Plain searches take time linear in the lengths.
#include <lua.hpp>

#include <cctype>
#include <cmath>
#include <cstring>

#include "modes/LuaSandbox.h"

namespace {

// As deep as nested C calls may go.
constexpr int kPatMaxDepth = 200;
// Size of the capture array; PatStartCapture raises an error before a 33rd capture would be
// written.
constexpr int kPatMaxCaptures = 32;
// Steps are charged in batches of 256, which keeps the cost of counting low in the matching loops.
constexpr int kPatChargeEvery = 256;
// Both marks are negative, so they cannot be mistaken for a real capture length, which is 0 or
// more.
constexpr ptrdiff_t kPatUnfinished = -1;
constexpr ptrdiff_t kPatPosition = -2;
// A pattern without any of these is searched as plain text by find. ')' and ']' are not among
// them, so alone they are looked for literally.
constexpr char kPatSpecials[] = "^$*+?.([%-";

struct PatCapture {
    const char* init;
    ptrdiff_t len;
};

// Plain data: it lives on the C stack while a Lua error may unwind it.
struct PatState {
    lua_State* L;
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    // Captures opened so far, finished or not; entries of the array from here on are stale.
    int level;
    // PatMatch calls now nested, held to kPatMaxDepth.
    int depth;
    int steps;  // not yet charged
    PatCapture capture[kPatMaxCaptures];
};

int PatByte(char c) { return static_cast<unsigned char>(c); }

void PatInit(PatState& ms, lua_State* L, const char* s, size_t length, const char* patEnd) {
    ms.L = L;
    ms.srcInit = s;
    ms.srcEnd = s + length;
    ms.patEnd = patEnd;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

void PatStep(PatState& ms) {
    if (++ms.steps < kPatChargeEvery) return;
    LuaSandboxCharge(ms.L, ms.steps);
    ms.steps = 0;
}

// Charges the remainder that PatStep has not; needed once at each normal end of a search, or up to
// 255 steps would go uncounted.
void PatFlush(PatState& ms) {
    LuaSandboxCharge(ms.L, ms.steps);
    ms.steps = 0;
}

// Past the single class that starts at p.
const char* PatClassEnd(PatState& ms, const char* p) {
    const char c = *p++;
    if (c == '%') {
        if (p >= ms.patEnd) luaL_error(ms.L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms.patEnd && *p == '^') ++p;
        do {  // the first character of the set may be ']'
            if (p >= ms.patEnd) luaL_error(ms.L, "malformed pattern (missing ']')");
            // An escaped character is passed over with its '%', so the ']' in "[%]]" does not
            // close the set. If the pattern ends here, the loop goes round once more to raise the
            // error.
            if (*p++ == '%' && p < ms.patEnd) ++p;
        } while (p >= ms.patEnd || *p != ']');
        return p + 1;
    }
    return p;
}

bool PatClassMatch(int c, int cl) {
    bool res = false;
    switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c); break;
    case 'c': res = std::iscntrl(c); break;
    case 'd': res = std::isdigit(c); break;
    case 'l': res = std::islower(c); break;
    case 'p': res = std::ispunct(c); break;
    case 's': res = std::isspace(c); break;
    case 'u': res = std::isupper(c); break;
    case 'w': res = std::isalnum(c); break;
    case 'x': res = std::isxdigit(c); break;
    case 'z': res = c == 0; break;
    // Not a class letter, so the character stands for itself, as in "%."; no inversion applies.
    default: return cl == c;
    }
    // An upper-case class letter inverts the class: "%D" matches whatever is not a digit.
    return std::isupper(cl) ? !res : res;
}

// p at the set's '[', close at its ']'.
bool PatSetMatch(int c, const char* p, const char* close) {
    // The result for a character found in the set; a leading '^' turns it round.
    bool sig = true;
    if (p[1] == '^') {
        sig = false;
        ++p;
    }
    while (++p < close) {
        if (*p == '%') {
            ++p;
            if (PatClassMatch(c, PatByte(*p))) return sig;
        } else if (p[1] == '-' && p + 2 < close) {
            // A range such as "a-z", with both ends included. In "[a-]" the '-' is the last
            // character before the close, so it is no range and stands for itself.
            p += 2;
            if (PatByte(p[-2]) <= c && c <= PatByte(*p)) return sig;
        } else if (PatByte(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool PatSingleMatch(const PatState& ms, const char* s, const char* p, const char* ep) {
    // At the end of the subject nothing matches, not even '.'; this also ends the repetition
    // loops.
    if (s >= ms.srcEnd) return false;
    const int c = PatByte(*s);
    switch (*p) {
    case '.': return true;
    case '%': return PatClassMatch(c, PatByte(p[1]));
    case '[': return PatSetMatch(c, p, ep - 1);
    default: return PatByte(*p) == c;
    }
}

const char* PatMatch(PatState& ms, const char* s, const char* p);

const char* PatMaxExpand(PatState& ms, const char* s, const char* p, const char* ep) {
    // Counts as many repetitions as fit, then gives them back one by one. For "a*ab" on "aaab" it
    // counts 3, fails on the rest, and succeeds with 2.
    ptrdiff_t i = 0;
    while (PatSingleMatch(ms, s + i, p, ep)) {
        ++i;
        PatStep(ms);
    }
    // The longest repetition first, then shorter ones.
    for (; i >= 0; --i)
        if (const char* res = PatMatch(ms, s + i, ep + 1)) return res;
    return nullptr;
}

// Tries the rest of the pattern before taking each further character, so the shortest repetition
// wins. The tries follow one another and do not nest, so a long repetition costs no extra depth.
const char* PatMinExpand(PatState& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = PatMatch(ms, s, ep + 1)) return res;
        if (!PatSingleMatch(ms, s, p, ep)) return nullptr;
        ++s;
    }
}

// The rest of the pattern is matched from inside this call, so that a failure can undo the capture
// before the caller tries another way.
const char* PatStartCapture(PatState& ms, const char* s, const char* p, ptrdiff_t what) {
    if (ms.level >= kPatMaxCaptures) luaL_error(ms.L, "too many captures");
    ms.capture[ms.level] = PatCapture{s, what};
    ++ms.level;
    const char* res = PatMatch(ms, s, p);
    if (!res) --ms.level;
    return res;
}

const char* PatEndCapture(PatState& ms, const char* s, const char* p) {
    // The innermost open capture is closed first: in "((a)b)" the first ')' ends capture 2 and the
    // second ends capture 1.
    int open = ms.level - 1;
    while (open >= 0 && ms.capture[open].len != kPatUnfinished) --open;
    if (open < 0) luaL_error(ms.L, "invalid pattern capture");
    // Set before the rest is matched, because a back reference there may need this capture.
    ms.capture[open].len = s - ms.capture[open].init;
    const char* res = PatMatch(ms, s, p);
    // Opened again on failure, so that backtracking can close it at another place.
    if (!res) ms.capture[open].len = kPatUnfinished;
    return res;
}

// %bxy at p.
const char* PatMatchBalance(PatState& ms, const char* s, const char* p) {
    // Both delimiters must be present in the pattern after "%b".
    if (p + 1 >= ms.patEnd) luaL_error(ms.L, "unbalanced pattern");
    if (s >= ms.srcEnd || *s != *p) return nullptr;
    const char open = p[0], close = p[1];
    int depth = 1;
    while (++s < ms.srcEnd) {
        PatStep(ms);
        // The closing character is tested first, so equal delimiters work: with both set to '|',
        // the second '|' ends the match instead of nesting.
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

int PatCheckCapture(PatState& ms, int digit) {
    // '1' names entry 0; '0' gives -1 and is refused, as is a capture still open or not yet begun.
    const int l = digit - '1';
    if (l < 0 || l >= ms.level || ms.capture[l].len == kPatUnfinished) luaL_error(ms.L, "invalid capture index");
    return l;
}

// A back reference: the text of capture `digit` again.
const char* PatMatchCapture(PatState& ms, const char* s, int digit) {
    const PatCapture& capture = ms.capture[PatCheckCapture(ms, digit)];
    const ptrdiff_t len = capture.len;  // a position capture never matches
    if (len < 0 || ms.srcEnd - s < len) return nullptr;
    // The comparison is charged by its length, since it counts as a single step otherwise.
    LuaSandboxChargeBytes(ms.L, static_cast<size_t>(len));
    return std::memcmp(capture.init, s, static_cast<size_t>(len)) == 0 ? s + len : nullptr;
}

const char* PatDoMatch(PatState& ms, const char* s, const char* p) {
    // Single items advance s and p in place, so a long literal pattern uses no extra depth.
    // Captures and repetitions go through PatMatch again and take a level each.
    for (;;) {
        PatStep(ms);
        if (p == ms.patEnd) return s;
        switch (*p) {
        case '(':
            // "()" captures the position alone; p moves past both brackets and no closing step
            // follows.
            if (p + 1 < ms.patEnd && p[1] == ')') return PatStartCapture(ms, s, p + 2, kPatPosition);
            return PatStartCapture(ms, s, p + 1, kPatUnfinished);
        case ')': return PatEndCapture(ms, s, p + 1);
        case '$':
            if (p + 1 == ms.patEnd) return s == ms.srcEnd ? s : nullptr;
            break;  // an ordinary character elsewhere
        case '%':
            if (p + 1 == ms.patEnd) break;  // reported by PatClassEnd
            if (p[1] == 'b') {
                s = PatMatchBalance(ms, s, p + 2);
                if (!s) return nullptr;
                // Past '%', 'b' and the two delimiters.
                p += 4;
                continue;
            }
            if (p[1] == 'f') {
                p += 2;
                if (p >= ms.patEnd || *p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
                const char* ep = PatClassEnd(ms, p);
                // The places before the start and after the end count as a zero byte, so a word at
                // either edge of the subject has a boundary.
                const int previous = s == ms.srcInit ? 0 : PatByte(s[-1]);
                const int current = s < ms.srcEnd ? PatByte(*s) : 0;
                // Passes where the set begins to match, without consuming anything: "%f[%w]" on "
                // cat" holds at the 'c', after a space and before a letter.
                if (PatSetMatch(previous, p, ep - 1) || !PatSetMatch(current, p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(PatByte(p[1]))) {
                s = PatMatchCapture(ms, s, PatByte(p[1]));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        default: break;
        }
        // One class, perhaps repeated.
        const char* ep = PatClassEnd(ms, p);
        const bool m = PatSingleMatch(ms, s, p, ep);
        if (ep < ms.patEnd) {
            switch (*ep) {
            case '?':
                // Taking the character is tried first; if the rest then fails, the loop goes on
                // without it from the same s.
                if (m)
                    if (const char* res = PatMatch(ms, s + 1, ep + 1)) return res;
                p = ep + 1;
                continue;
            case '*': return PatMaxExpand(ms, s, p, ep);
            // The first character is already matched, so the greedy loop starts after it and may
            // add none.
            case '+': return m ? PatMaxExpand(ms, s + 1, p, ep) : nullptr;
            case '-': return PatMinExpand(ms, s, p, ep);
            default: break;
            }
        }
        if (!m) return nullptr;
        ++s;
        p = ep;
    }
}

const char* PatMatch(PatState& ms, const char* s, const char* p) {
    // Each nested repetition takes a level: 200 items of "a*" in a row need 201 with the outermost
    // call, and raise this error. The error leaves depth raised, but it also ends the use of this
    // state.
    if (++ms.depth > kPatMaxDepth) luaL_error(ms.L, "pattern too complex");
    const char* res = PatDoMatch(ms, s, p);
    --ms.depth;
    return res;
}

void PatPushOneCapture(PatState& ms, int i, const char* s, const char* e) {
    if (i >= ms.level) {
        // Without captures, index 0 stands for the whole match, so "%1" in a replacement works
        // even then.
        if (i != 0) luaL_error(ms.L, "invalid capture index");
        lua_pushlstring(ms.L, s, static_cast<size_t>(e - s));  // the whole match
        return;
    }
    const PatCapture& capture = ms.capture[i];
    if (capture.len == kPatUnfinished) luaL_error(ms.L, "unfinished capture");
    // Positions are 1-based for the script.
    if (capture.len == kPatPosition) lua_pushinteger(ms.L, capture.init - ms.srcInit + 1);
    else lua_pushlstring(ms.L, capture.init, static_cast<size_t>(capture.len));
}

int PatPushCaptures(PatState& ms, const char* s, const char* e) {
    // Without captures the whole match is the one result. A null s suppresses that, which find
    // uses because it has pushed the bounds itself.
    const int n = ms.level == 0 && s ? 1 : ms.level;
    luaL_checkstack(ms.L, n, "too many captures");
    for (int i = 0; i < n; ++i) PatPushOneCapture(ms, i, s, e);
    return n;
}

// Where a search starts: a 1-based place, negative from the end, held to the string.
size_t PatStartIndex(lua_State* L, int index, size_t length) {
    double pos = std::trunc(luaL_optnumber(L, index, 1));
    if (std::isnan(pos)) pos = 1;
    // For length 5, -1 becomes 5 and the start offset 4, the last character. A place before the
    // string is brought to 0 below.
    if (pos < 0) pos += static_cast<double>(length) + 1;
    const double start = pos - 1;
    // Written as a negation so that every value not above zero ends here.
    if (!(start > 0)) return 0;
    return start > static_cast<double>(length) ? length : static_cast<size_t>(start);
}

bool PatHasSpecials(const char* p, size_t length) {
    // Zero bytes are left out because strchr would find the terminator of the list and report them
    // as special.
    for (size_t i = 0; i < length; ++i)
        if (p[i] != '\0' && std::strchr(kPatSpecials, p[i])) return true;
    return false;
}

int PatFindAux(lua_State* L, bool find) {
    size_t ls = 0, lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const size_t init = PatStartIndex(L, 3, ls);
    // Plain search applies to find only, on request by the fourth argument or when the pattern has
    // nothing special in it.
    if (find && (lua_toboolean(L, 4) || !PatHasSpecials(p, lp))) {
        // A search costs some nanoseconds a byte at worst, as an instruction does.
        LuaSandboxCharge(L, static_cast<int64_t>(ls - init + lp));
        const auto* found = static_cast<const char*>(lp == 0 ? s + init : memmem(s + init, ls - init, p, lp));
        if (found) {
            lua_pushinteger(L, found - s + 1);
            // The end is 1-based and inclusive: "ll" in "hello" is found at offset 2 and gives 3
            // and 4. An empty pattern gives an end one below its start.
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + lp));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    PatState ms;
    PatInit(ms, L, s, ls, p + lp);
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) ++p;
    const char* s1 = s + init;
    // The end of the subject is tried as well, so an empty match is found there; an anchored
    // pattern gets a single try.
    do {
        // Reset for each start, so that captures of a failed try do not carry over.
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = PatMatch(ms, s1, p)) {
            PatFlush(ms);
            if (!find) return PatPushCaptures(ms, s1, e);
            lua_pushinteger(L, s1 - s + 1);
            lua_pushinteger(L, e - s);
            return PatPushCaptures(ms, nullptr, nullptr) + 2;
        }
    } while (s1++ < ms.srcEnd && !anchor);
    PatFlush(ms);
    lua_pushnil(L);
    return 1;
}

int PatFind(lua_State* L) { return PatFindAux(L, true); }
int PatMatchString(lua_State* L) { return PatFindAux(L, false); }

int PatGmatchNext(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    PatState ms;
    PatInit(ms, L, s, ls, p + lp);
    // The next place, 0 to ls + 1; gmatch has no anchor.
    const auto next = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    for (const char* src = s + next; src <= ms.srcEnd; ++src) {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = PatMatch(ms, src, p)) {
            PatFlush(ms);
            // The next search starts at the end of this match. The extra one after an empty match
            // keeps the iterator from finding the same place for ever.
            lua_pushinteger(L, (e - s) + (e == src ? 1 : 0));  // an empty match moves on by one
            lua_replace(L, lua_upvalueindex(3));
            return PatPushCaptures(ms, src, e);
        }
    }
    PatFlush(ms);
    // Past the last start, so any further call skips the loop and again returns nothing, which
    // ends a generic for.
    lua_pushinteger(L, static_cast<lua_Integer>(ls) + 1);
    lua_replace(L, lua_upvalueindex(3));
    return 0;
}

int PatGmatch(lua_State* L) {
    // Checking also converts a number to a string in place, so PatGmatchNext can rely on both
    // upvalues being strings.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops further arguments, so that subject, pattern and the start offset 0 become upvalues 1,
    // 2 and 3 in that order.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &PatGmatchNext, 3);
    return 1;
}

void PatAddReplacementText(PatState& ms, LuaSandboxBuffer& b, const char* s, const char* e) {
    size_t length = 0;
    const char* text = lua_tolstring(ms.L, 3, &length);
    // Each round copies the text up to the next '%' and then handles the one character after it.
    // With "<%1>" and a capture "a" this adds "<", "a" and ">".
    for (size_t i = 0; i < length; ++i) {
        PatStep(ms);
        const auto* escape = static_cast<const char*>(std::memchr(text + i, '%', length - i));
        const size_t plain = escape ? static_cast<size_t>(escape - (text + i)) : length - i;
        LuaSandboxBufferAdd(b, text + i, plain);
        i += plain;
        if (i == length) break;
        ++i;  // past the '%'; text[length] is the string's terminating zero
        const int c = PatByte(text[i]);
        // A character that is not a digit is added as it is, so "%%" gives one '%'.
        if (!std::isdigit(c)) {
            LuaSandboxBufferAddChar(b, text[i]);
        } else if (c == '0') {
            LuaSandboxBufferAdd(b, s, static_cast<size_t>(e - s));
        } else {
            // '1' becomes index 0; an index with no capture raises an error there.
            PatPushOneCapture(ms, c - '1', s, e);
            LuaSandboxBufferAddValue(b);
        }
    }
}

void PatAddValue(PatState& ms, LuaSandboxBuffer& b, const char* s, const char* e, int replacementType) {
    lua_State* L = ms.L;
    switch (replacementType) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        // The captures are the function's arguments, or the whole match when there are none; only
        // its first result is kept.
        const int n = PatPushCaptures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is looked up by the first capture, or by the whole match without one;
        // lua_gettable honours metamethods.
        PatPushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    default: PatAddReplacementText(ms, b, s, e); return;
    }
    if (!lua_toboolean(L, -1)) {
        // nil or false keeps the matched text
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    LuaSandboxBufferAddValue(b);
}

int PatGsub(lua_State* L) {
    size_t ls = 0, lp = 0;
    const char* src = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int replacementType = lua_type(L, 3);
    // By default there is no real limit: each round moves on by at least one byte or stops, so a
    // subject of ls bytes allows ls + 1 matches. The test on ls keeps the sum within an int.
    const int most = LuaSandboxOptInt(L, 4, ls < INT32_MAX ? static_cast<int>(ls) + 1 : INT32_MAX);
    luaL_argcheck(L,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING || replacementType == LUA_TFUNCTION ||
                      replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    // Done after argument 4 has been read; the replacement stays at index 3, where PatAddValue
    // looks for it.
    lua_settop(L, 3);
    PatState ms;
    PatInit(ms, L, src, ls, p + lp);
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) ++p;
    LuaSandboxBuffer b;
    LuaSandboxBufferInit(b, L);
    int n = 0;
    while (n < most) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = PatMatch(ms, src, p);
        if (e) {
            ++n;
            PatAddValue(ms, b, src, e, replacementType);
        }
        // After a non-empty match the search goes on at its end. Otherwise one character is copied
        // unchanged, so empty matches also advance: "abc" with "x*" and "-" gives "-a-b-c-" and 4.
        if (e && e > src) src = e;
        else if (src < ms.srcEnd) LuaSandboxBufferAddChar(b, *src++);
        else break;
        if (anchor) break;
    }
    // Copies what is left after the limit or an anchored try; it is empty when the loop ran to the
    // end.
    LuaSandboxBufferAdd(b, src, static_cast<size_t>(ms.srcEnd - src));
    PatFlush(ms);
    LuaSandboxBufferPush(b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void LuaSandboxOpenPatterns(lua_State* L) {
    static const luaL_Reg kPatFunctions[] = {
        {"find", &PatFind}, {"match", &PatMatchString}, {"gmatch", &PatGmatch}, {"gfind", &PatGmatch}, {"gsub", &PatGsub}};
    // The string table must already exist as a global, as the functions are stored into it and
    // replace entries of the same name.
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    for (const luaL_Reg& f : kPatFunctions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
    lua_pop(L, 1);
}
