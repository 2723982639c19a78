// The bounded library functions of the script sandbox (patterns are in LuaPattern.cpp): each does
// work and makes output in proportion to what it charges to the call's budget, and builds its
// results in memory that counts against the state's cap.
#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "modes/LuaSandbox.h"

namespace {

// A collection visits everything the state holds.
constexpr size_t kSbxGcBytesPerStep = 16;
constexpr char kSbxFormatFlags[] = "-+ #0";
// The longest item one conversion makes: width and precision have at most two digits.
constexpr size_t kSbxFormatItem = 512;

int SbxTruncInt(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT_MAX;
    if (x <= -2147483648.0) return INT_MIN;
    return static_cast<int>(x);
}

// ---- the growing buffer --------------------------------------------------------------------

void SbxBufferGrow(LuaSandboxBuffer& b, size_t extra) {
    const size_t largest = LuaSandboxMaxString(b.L);
    if (b.size > largest || extra > largest - b.size) luaL_error(b.L, "resulting string too large");
    const size_t needed = b.size + extra;
    const size_t capacity = std::max({needed, std::min(b.capacity * 2, largest), size_t{256}});
    auto* data = static_cast<char*>(lua_newuserdata(b.L, capacity));
    if (b.size > 0) std::memcpy(data, b.data, b.size);
    lua_replace(b.L, b.slot);
    b.data = data;
    b.capacity = capacity;
}

// ---- base ----------------------------------------------------------------------------------

// The message handler runs after the error has unwound, as a plain protected call: run from inside
// the error (as lua_pcall runs one), it would run where the count hook cannot stop it.
int SbxXpcall(lua_State* L) {
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_insert(L, 1);  // handler, function
    const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        return lua_gettop(L);
    }
    // Memory errors and failed handlers get no handler, as in the standard library.
    if (status == LUA_ERRRUN) {
        lua_pushvalue(L, 1);
        lua_insert(L, 2);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            lua_pop(L, 1);
            lua_pushliteral(L, "error in error handling");
        }
    }
    lua_pushboolean(L, 0);
    lua_replace(L, 1);
    return 2;
}

// Only the options that leave the collector as it is: stopping it or changing its pace is refused.
int SbxCollectGarbage(lua_State* L) {
    static const char* const kOptions[] = {"collect", "count", "step", nullptr};
    const int option = luaL_checkoption(L, 1, "collect", kOptions);
    const int kilobytes = lua_gc(L, LUA_GCCOUNT, 0);
    if (option == 1) {
        lua_pushnumber(L, kilobytes + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
        return 1;
    }
    LuaSandboxCharge(L, static_cast<int64_t>(static_cast<size_t>(kilobytes) * 1024 / kSbxGcBytesPerStep));
    if (option == 0) {
        lua_gc(L, LUA_GCCOLLECT, 0);
        lua_pushnumber(L, 0);
    } else {
        lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, LuaSandboxOptInt(L, 2, 0)));
    }
    return 1;
}

// ---- coroutines: resumed through here so that the allocator knows the running thread ---------

enum SbxCoStatus { kSbxCoRunning, kSbxCoSuspended, kSbxCoNormal, kSbxCoDead };
constexpr const char* kSbxCoStatusNames[] = {"running", "suspended", "normal", "dead"};

SbxCoStatus SbxStatusOf(lua_State* L, lua_State* co) {
    if (L == co) return kSbxCoRunning;
    switch (lua_status(co)) {
    case LUA_YIELD: return kSbxCoSuspended;
    case 0: {
        lua_Debug ar;
        if (lua_getstack(co, 0, &ar) > 0) return kSbxCoNormal;  // it resumed another one
        return lua_gettop(co) == 0 ? kSbxCoDead : kSbxCoSuspended;
    }
    default: return kSbxCoDead;
    }
}

// Resumes co with the top `count` values of L: the number of results moved onto L, or -1 with the
// error on top.
int SbxResume(lua_State* L, lua_State* co, int count) {
    const SbxCoStatus status = SbxStatusOf(L, co);
    if (!lua_checkstack(co, count)) luaL_error(L, "too many arguments to resume");
    if (status != kSbxCoSuspended) {
        lua_pushfstring(L, "cannot resume %s coroutine", kSbxCoStatusNames[status]);
        return -1;
    }
    lua_xmove(L, co, count);
    // Nested resumes count towards the C-call limit of the resumer.
    lua_setlevel(L, co);
    lua_State* const outer = LuaSandboxSwapRunning(L, co);
    const int result = lua_resume(co, count);
    LuaSandboxSwapRunning(L, outer);
    if (result == 0 || result == LUA_YIELD) {
        const int results = lua_gettop(co);
        if (!lua_checkstack(L, results + 1)) luaL_error(L, "too many results to resume");
        lua_xmove(co, L, results);
        return results;
    }
    lua_xmove(co, L, 1);
    return -1;
}

int SbxCoResume(lua_State* L) {
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    const int results = SbxResume(L, co, lua_gettop(L) - 1);
    if (results < 0) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(results + 1));
    return results + 1;
}

int SbxCoWrapped(lua_State* L) {
    const int results = SbxResume(L, lua_tothread(L, lua_upvalueindex(1)), lua_gettop(L));
    if (results < 0) {
        if (lua_isstring(L, -1)) {
            luaL_where(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        lua_error(L);
    }
    return results;
}

int SbxCoWrap(lua_State* L) {
    lua_State* co = lua_newthread(L);
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_pushcclosure(L, &SbxCoWrapped, 1);
    return 1;
}

// ---- table ---------------------------------------------------------------------------------

int SbxLength(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    return static_cast<int>(std::min<size_t>(lua_objlen(L, 1), INT_MAX - 1));
}

int SbxInsert(lua_State* L) {
    int end = SbxLength(L) + 1;  // the first empty place
    int pos = end;
    switch (lua_gettop(L)) {
    case 2: break;
    case 3:
        pos = LuaSandboxInt(L, 2);
        end = std::max(end, pos);
        // Every element from pos on moves up a place.
        LuaSandboxCharge(L, static_cast<int64_t>(end) - pos);
        for (int i = end; i > pos; --i) {
            lua_rawgeti(L, 1, i - 1);
            lua_rawseti(L, 1, i);
        }
        break;
    default: return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(L, 1, pos);
    return 0;
}

int SbxRemove(lua_State* L) {
    const int end = SbxLength(L);
    int pos = LuaSandboxOptInt(L, 2, end);
    if (pos < 1 || pos > end) return 0;
    LuaSandboxCharge(L, end - pos);
    lua_rawgeti(L, 1, pos);
    for (; pos < end; ++pos) {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, end);
    return 1;
}

int SbxConcat(lua_State* L) {
    size_t sepLength = 0;
    const char* sep = luaL_optlstring(L, 2, "", &sepLength);
    luaL_checktype(L, 1, LUA_TTABLE);
    const int first = LuaSandboxOptInt(L, 3, 1);
    const int last = lua_isnoneornil(L, 4) ? SbxLength(L) : LuaSandboxInt(L, 4);
    LuaSandboxBuffer b;
    LuaSandboxBufferInit(b, L);
    for (int64_t i = first; i <= last; ++i) {
        LuaSandboxCharge(L, 1);
        lua_rawgeti(L, 1, static_cast<int>(i));
        if (!lua_isstring(L, -1))
            return luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1), static_cast<int>(i));
        LuaSandboxBufferAddValue(b);
        if (i != last) LuaSandboxBufferAdd(b, sep, sepLength);
    }
    LuaSandboxBufferPush(b);
    return 1;
}

// Every comparison of a sort is charged, whatever compares: the standard quicksort can be driven
// to a number of comparisons that grows with the square of the length.
int SbxSortCompare(lua_State* L) {
    LuaSandboxCharge(L, 1);
    if (lua_isnil(L, lua_upvalueindex(1))) {
        lua_pushboolean(L, lua_lessthan(L, 1, 2));
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 1);
    return 1;
}

int SbxSort(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));  // the standard sort
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, &SbxSortCompare, 1);
    lua_call(L, 2, 0);
    return 0;
}

int SbxMaxn(lua_State* L) {
    lua_Number largest = 0;
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        LuaSandboxCharge(L, 1);
        lua_pop(L, 1);
        if (lua_type(L, -1) == LUA_TNUMBER) largest = std::max(largest, lua_tonumber(L, -1));
    }
    lua_pushnumber(L, largest);
    return 1;
}

int SbxForeachi(lua_State* L) {
    const int n = SbxLength(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    for (int i = 1; i <= n; ++i) {
        LuaSandboxCharge(L, 1);
        lua_pushvalue(L, 2);
        lua_pushinteger(L, i);
        lua_rawgeti(L, 1, i);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
    }
    return 0;
}

int SbxForeach(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        LuaSandboxCharge(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);
    }
    return 0;
}

// ---- string --------------------------------------------------------------------------------

int SbxRep(lua_State* L) {
    size_t length = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const double count = std::trunc(luaL_checknumber(L, 2));
    if (length == 0 || !(count >= 1)) {
        lua_pushliteral(L, "");
        return 1;
    }
    if (count > static_cast<double>(LuaSandboxMaxString(L) / length)) return luaL_error(L, "resulting string too large");
    const size_t total = length * static_cast<size_t>(count);
    LuaSandboxChargeBytes(L, total);
    auto* out = static_cast<char*>(lua_newuserdata(L, total));
    std::memcpy(out, s, length);
    // Doubling copies: a handful of large copies instead of count small ones.
    for (size_t done = length; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(out + done, out, n);
        done += n;
    }
    lua_pushlstring(L, out, total);
    return 1;
}

long SbxFormatLong(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775808.0) return LONG_MAX;
    if (x < -9223372036854775808.0) return LONG_MIN;
    return static_cast<long>(x);
}

unsigned long SbxFormatUnsigned(double x) {
    if (x >= 18446744073709551616.0) return ULONG_MAX;
    if (x >= 0) return static_cast<unsigned long>(x);
    // Negative values wrap as they would through a signed conversion.
    return static_cast<unsigned long>(SbxFormatLong(x));
}

void SbxAddQuoted(LuaSandboxBuffer& b, lua_State* L, int arg) {
    size_t length = 0;
    const char* s = luaL_checklstring(L, arg, &length);
    LuaSandboxBufferAddChar(b, '"');
    for (size_t i = 0; i < length; ++i) {
        switch (s[i]) {
        case '"':
        case '\\':
        case '\n':
            LuaSandboxBufferAddChar(b, '\\');
            LuaSandboxBufferAddChar(b, s[i]);
            break;
        case '\r': LuaSandboxBufferAdd(b, "\\r", 2); break;
        case '\0': LuaSandboxBufferAdd(b, "\\000", 4); break;
        default: LuaSandboxBufferAddChar(b, s[i]); break;
        }
    }
    LuaSandboxBufferAddChar(b, '"');
}

bool SbxIsDigit(const char* p, const char* end) { return p < end && *p >= '0' && *p <= '9'; }

// The flags, width and precision of one conversion, checked as the standard library checks them;
// `directive` receives "%" and them. Returns the conversion letter's place.
const char* SbxScanFormat(lua_State* L, const char* p, const char* end, char* directive) {
    const char* const start = p;
    while (p < end && *p != '\0' && std::strchr(kSbxFormatFlags, *p)) ++p;
    if (static_cast<size_t>(p - start) >= sizeof(kSbxFormatFlags)) luaL_error(L, "invalid format (repeated flags)");
    for (int i = 0; i < 2 && SbxIsDigit(p, end); ++i) ++p;
    if (p < end && *p == '.') {
        ++p;
        for (int i = 0; i < 2 && SbxIsDigit(p, end); ++i) ++p;
    }
    if (SbxIsDigit(p, end)) luaL_error(L, "invalid format (width or precision too long)");
    directive[0] = '%';
    std::memcpy(directive + 1, start, static_cast<size_t>(p - start));
    directive[1 + (p - start)] = '\0';
    return p;
}

// Ends a scanned conversion with its length modifier and letter.
void SbxEndDirective(char* directive, const char* modifier, char conversion) {
    size_t used = std::strlen(directive);
    while (*modifier) directive[used++] = *modifier++;
    directive[used++] = conversion;
    directive[used] = '\0';
}

// One numeric item, the number converted as the conversion wants it.
int SbxFormatNumber(char* item, char* directive, char conversion, lua_Number x) {
    switch (conversion) {
    case 'c': SbxEndDirective(directive, "", conversion); return std::snprintf(item, kSbxFormatItem, directive, SbxTruncInt(x));
    case 'd':
    case 'i': SbxEndDirective(directive, "l", conversion); return std::snprintf(item, kSbxFormatItem, directive, SbxFormatLong(x));
    case 'o':
    case 'u':
    case 'x':
    case 'X': SbxEndDirective(directive, "l", conversion); return std::snprintf(item, kSbxFormatItem, directive, SbxFormatUnsigned(x));
    default: SbxEndDirective(directive, "", conversion); return std::snprintf(item, kSbxFormatItem, directive, static_cast<double>(x));
    }
}

int SbxFormat(lua_State* L) {
    size_t length = 0;
    const char* p = luaL_checklstring(L, 1, &length);
    const char* const end = p + length;
    int arg = 1;
    const int top = lua_gettop(L);
    LuaSandboxBuffer b;
    LuaSandboxBufferInit(b, L);
    while (p < end) {
        if (*p != '%') {
            const auto* next = static_cast<const char*>(std::memchr(p, '%', static_cast<size_t>(end - p)));
            if (!next) next = end;
            LuaSandboxBufferAdd(b, p, static_cast<size_t>(next - p));
            p = next;
            continue;
        }
        if (++p < end && *p == '%') {
            LuaSandboxBufferAddChar(b, *p++);
            continue;
        }
        if (++arg > top) return luaL_argerror(L, arg, "no value");
        // "%", five flags, two digits, ".", two digits, "l", the letter and the end.
        char directive[16];
        p = SbxScanFormat(L, p, end, directive);
        const char conversion = p < end ? *p++ : '\0';
        char item[kSbxFormatItem];
        int n = 0;
        if (conversion != '\0' && std::strchr("cdiouxXeEfgG", conversion)) {
            n = SbxFormatNumber(item, directive, conversion, luaL_checknumber(L, arg));
        } else if (conversion == 'q') {
            SbxAddQuoted(b, L, arg);
            continue;
        } else if (conversion == 's') {
            size_t textLength = 0;
            const char* text = luaL_checklstring(L, arg, &textLength);
            // A long text without precision is taken whole (and may hold zero bytes).
            if (!std::strchr(directive, '.') && textLength >= 100) {
                lua_pushvalue(L, arg);
                LuaSandboxBufferAddValue(b);
                continue;
            }
            SbxEndDirective(directive, "", 's');
            n = std::snprintf(item, sizeof item, directive, text);
        } else {
            return luaL_error(L, "invalid option '%%%c' to 'format'", conversion);
        }
        // Up to the first zero byte, as the library takes an item.
        if (n > 0) LuaSandboxBufferAdd(b, item, strnlen(item, sizeof item));
    }
    LuaSandboxBufferPush(b);
    return 1;
}

void SbxSetField(lua_State* L, const char* table, const char* name, lua_CFunction fn) {
    lua_getfield(L, LUA_GLOBALSINDEX, table);
    if (fn) lua_pushcfunction(L, fn);
    else lua_pushnil(L);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

}  // namespace

int LuaSandboxInt(lua_State* L, int index) { return SbxTruncInt(luaL_checknumber(L, index)); }

int LuaSandboxOptInt(lua_State* L, int index, int fallback) {
    return lua_isnoneornil(L, index) ? fallback : LuaSandboxInt(L, index);
}

void LuaSandboxBufferInit(LuaSandboxBuffer& b, lua_State* L) {
    lua_pushnil(L);
    b = LuaSandboxBuffer{L, lua_gettop(L), nullptr, 0, 0};
}

void LuaSandboxBufferAdd(LuaSandboxBuffer& b, const char* bytes, size_t n) {
    if (n == 0) return;
    if (n > b.capacity - b.size) SbxBufferGrow(b, n);
    std::memcpy(b.data + b.size, bytes, n);
    b.size += n;
}

void LuaSandboxBufferAddChar(LuaSandboxBuffer& b, char c) {
    if (b.size == b.capacity) SbxBufferGrow(b, 1);
    b.data[b.size++] = c;
}

void LuaSandboxBufferAddValue(LuaSandboxBuffer& b) {
    size_t n = 0;
    const char* s = lua_tolstring(b.L, -1, &n);
    LuaSandboxBufferAdd(b, s, n);  // the value stays on the stack while it is copied
    lua_pop(b.L, 1);
}

void LuaSandboxBufferPush(LuaSandboxBuffer& b) { lua_pushlstring(b.L, b.size > 0 ? b.data : "", b.size); }

void LuaSandboxOpenLibraries(lua_State* L) {
    lua_pushcfunction(L, &SbxXpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
    lua_pushcfunction(L, &SbxCollectGarbage);
    lua_setfield(L, LUA_GLOBALSINDEX, "collectgarbage");
    SbxSetField(L, "coroutine", "resume", &SbxCoResume);
    SbxSetField(L, "coroutine", "wrap", &SbxCoWrap);
    SbxSetField(L, LUA_TABLIBNAME, "insert", &SbxInsert);
    SbxSetField(L, LUA_TABLIBNAME, "remove", &SbxRemove);
    SbxSetField(L, LUA_TABLIBNAME, "concat", &SbxConcat);
    SbxSetField(L, LUA_TABLIBNAME, "maxn", &SbxMaxn);
    SbxSetField(L, LUA_TABLIBNAME, "foreach", &SbxForeach);
    SbxSetField(L, LUA_TABLIBNAME, "foreachi", &SbxForeachi);
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_TABLIBNAME);
    lua_getfield(L, -1, "sort");
    lua_pushcclosure(L, &SbxSort, 1);
    lua_setfield(L, -2, "sort");
    lua_pop(L, 1);
    SbxSetField(L, LUA_STRLIBNAME, "rep", &SbxRep);
    SbxSetField(L, LUA_STRLIBNAME, "format", &SbxFormat);
    // Compiled chunks cannot be loaded, so there is nothing to dump them for.
    SbxSetField(L, LUA_STRLIBNAME, "dump", nullptr);
}
