// The sandbox's pattern functions and `string.rep`. Lua's own matcher runs inside one C call, out of the
// count hook's sight: a pattern like ".-.-b" over a few thousand bytes keeps it busy for seconds. This
// matcher reads the same pattern language with the same answers and errors, and charges every step of its
// walk to the running call's budget.
//
// Plain C style on purpose: a budget error or a malformed pattern leaves through lua_error, a long jump,
// so nothing here may own memory or have a destructor.

#include <lua.hpp>

#include <climits>
#include <cstring>

#include "src/mods/script_api.h"
#include "src/mods/script_library.h"

namespace kesh::mods {

namespace {

constexpr char kEscape = '%';
// Looked for by has_specials: a pattern with none of these is searched as plain text by
// string.find. ')' is not among them, so finding ")" is a plain search, while string.match raises
// "invalid pattern capture" for it.
constexpr const char *kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;  // LUA_MAXCAPTURES
constexpr int kMaxDepth = 200;    // MAXCCALLS of the stock matcher: "pattern too complex" beyond
// Markers stored in a capture's len; being negative, they can't be mistaken for a real length,
// which is zero or more.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
// Steps are handed to the budget in batches, so the walk itself stays a counter increment.
constexpr uint32_t kStepsPerCharge = 4096;
// The largest string the stock library builds.
constexpr size_t kMaxSize = sizeof(size_t) < sizeof(int) ? ~size_t{0} : static_cast<size_t>(INT_MAX);

// The state of one search. The pointers lead into Lua's own strings, so both strings must stay
// reachable from Lua while it is in use. It is plain data because errors jump over it.
struct MatchState {
    const char *src_init;
    const char *src_end;
    const char *p_end;
    lua_State *state;
    // Nested match() calls still allowed; it counts down from kMaxDepth.
    int depth;
    // Captures begun in this attempt, open or closed; entries from this index on hold leftovers
    // and must not be read.
    int level;
    // Steps walked but not yet charged.
    uint32_t steps;
    struct {
        const char *init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

void step(MatchState *ms, uint32_t n = 1) {
    ms->steps += n;
    if (ms->steps >= kStepsPerCharge) {
        const uint32_t steps = ms->steps;
        // Cleared before the charge, which may leave by a long jump: a GmatchState outlives the
        // call and would otherwise carry the charged steps along.
        ms->steps = 0;
        ScriptApi::charge(ms->state, steps);
    }
}

// Charges the remainder that step() has not handed over yet. A search that ends with fewer than
// 4096 steps pays here, before its results are pushed.
void settle(MatchState *ms) {
    const uint32_t steps = ms->steps;
    ms->steps = 0;
    ScriptApi::charge(ms->state, steps);
}

// Bytes above 127 must not turn negative, or the range comparisons in in_set and in_class would go
// wrong.
unsigned char uchar(char c) { return static_cast<unsigned char>(c); }

// The character classes of the C locale, which the game never changes.
bool in_class(int c, int class_letter) {
    bool result;
    // Setting bit 0x20 lowers a letter, so 'D' (0x44) selects the case of 'd' (0x64) and the last
    // line inverts the answer. The default returns before that inversion: "%." matches a dot, and
    // "%Q" matches just 'Q'.
    switch (class_letter | 0x20) {
    case 'a': result = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); break;
    case 'c': result = c < 0x20 || c == 0x7F; break;
    case 'd': result = c >= '0' && c <= '9'; break;
    case 'g': result = c > 0x20 && c < 0x7F; break;
    case 'l': result = c >= 'a' && c <= 'z'; break;
    case 'p': result = c > 0x20 && c < 0x7F && !in_class(c, 'w'); break;
    case 's': result = c == ' ' || (c >= '\t' && c <= '\r'); break;
    case 'u': result = c >= 'A' && c <= 'Z'; break;
    case 'w': result = in_class(c, 'a') || in_class(c, 'd'); break;
    case 'x': result = in_class(c, 'd') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); break;
    case 'z': result = c == 0; break;  // deprecated in the language, still understood
    default: return class_letter == c;
    }
    // An upper-case class letter is the complement.
    return (class_letter >= 'A' && class_letter <= 'Z') ? !result : result;
}

// Here p is at the '[' and ec at the closing ']'. A leading '^' flips `found`, so each early
// return and the final one give the complemented answer without a second loop.
bool in_set(int c, const char *p, const char *ec) {
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (in_class(c, uchar(*p))) return found;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // In "[a-z]" p moves on to 'z' and p - 2 is 'a'. In "[a-]" the character after '-' is
            // the closing bracket, so the range test fails and both 'a' and '-' count as
            // themselves.
            p += 2;
            if (uchar(*(p - 2)) <= c && c <= uchar(*p)) return found;
        } else if (uchar(*p) == c) {
            return found;
        }
    }
    return !found;
}

// The end of the single-character class that begins at p.
const char *class_end(MatchState *ms, const char *p) {
    switch (*p++) {
    case kEscape:
        if (p == ms->p_end) luaL_error(ms->state, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') ++p;
        // The body runs before the first look for ']', so a bracket directly after '[' or "[^"
        // belongs to the set: "[]]" is a set holding ']'. An unclosed set reads the pattern's
        // terminating zero, goes round once more and raises.
        do {
            if (p == ms->p_end) luaL_error(ms->state, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && p < ms->p_end) ++p;  // an escaped ']' stays inside the set
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

bool single_match(MatchState *ms, const char *s, const char *p, const char *ep) {
    // Nothing matches at the subject's end, not even '.', which keeps the expanding loops from
    // running past src_end.
    if (s >= ms->src_end) return false;
    const int c = uchar(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return in_class(c, uchar(*(p + 1)));
    case '[': return in_set(c, p, ep - 1);
    default: return uchar(*p) == c;
    }
}

const char *match(MatchState *ms, const char *s, const char *p);

// Here p is at the two delimiters after "%b". On "(a(b)c)" with "()" the depth goes 1, 2, 1, 0 and
// the result is the position after the last ')'. Null when the subject ends before the depth
// reaches 0.
const char *match_balance(MatchState *ms, const char *s, const char *p) {
    if (p >= ms->p_end - 1) luaL_error(ms->state, "malformed pattern (missing arguments to '%%b')");
    // At the subject's end this reads the terminating zero every Lua string has, as the stock matcher does.
    if (*s != *p) return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms->src_end) {
        step(ms);
        // The closing delimiter is tested first, so that with two equal delimiters, as in "%b''",
        // the next quote closes instead of nesting.
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Greedy repetition: takes as many characters as fit, then tries the rest of the pattern from the
// longest run down to none. For "a*ab" on "aaab", i reaches 3, "ab" fails at 'b', and with i = 2
// it matches. The count is signed because the loop ends at -1.
const char *max_expand(MatchState *ms, const char *s, const char *p, const char *ep) {
    ptrdiff_t i = 0;
    while (single_match(ms, s + i, p, ep)) {
        ++i;
        step(ms);
    }
    while (i >= 0) {
        const char *result = match(ms, s + i, ep + 1);
        if (result != nullptr) return result;
        --i;
    }
    return nullptr;
}

// Lazy repetition: tries the rest of the pattern first and takes one more character each time that
// fails. It needs no step() of its own, since each round calls match(), which counts one.
const char *min_expand(MatchState *ms, const char *s, const char *p, const char *ep) {
    for (;;) {
        const char *result = match(ms, s, ep + 1);
        if (result != nullptr) return result;
        if (!single_match(ms, s, p, ep)) return nullptr;
        ++s;
    }
}

// Opens a capture and matches the whole rest of the pattern after it. If that fails, the level is
// given back, so another path tried by an outer call finds the captures as they were.
const char *start_capture(MatchState *ms, const char *s, const char *p, ptrdiff_t what) {
    const int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->state, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char *result = match(ms, s, p);
    if (result == nullptr) --ms->level;
    return result;
}

// The innermost capture still open, searched from the newest. In "((a)b)" the first ')' closes
// index 1; the second passes over that finished one and closes index 0.
int capture_to_close(MatchState *ms) {
    for (int level = ms->level - 1; level >= 0; --level) {
        if (ms->capture[level].len == kUnfinished) return level;
    }
    return luaL_error(ms->state, "invalid pattern capture");
}

const char *end_capture(MatchState *ms, const char *s, const char *p) {
    const int level = capture_to_close(ms);
    ms->capture[level].len = s - ms->capture[level].init;
    const char *result = match(ms, s, p);
    // The rest failed, so the capture is open again: backtracking in an outer call may reach this
    // ')' at another subject position and must be able to close it there.
    if (result == nullptr) ms->capture[level].len = kUnfinished;
    return result;
}

int check_capture(MatchState *ms, int letter) {
    // "%1" is index 0. "%0" gives -1 and is refused, as is a capture not yet begun or still open,
    // which has no text to compare with.
    const int level = letter - '1';
    if (level < 0 || level >= ms->level || ms->capture[level].len == kUnfinished) {
        return luaL_error(ms->state, "invalid capture index %%%d", level + 1);
    }
    return level;
}

const char *match_capture(MatchState *ms, const char *s, int letter) {
    const int level = check_capture(ms, letter);
    const auto length = static_cast<size_t>(ms->capture[level].len);
    // The comparison runs at the speed of a copy, so it is charged by 64 bytes: a capture of 640
    // bytes adds 10 steps.
    step(ms, static_cast<uint32_t>(length / ScriptApi::kBytesPerStep));
    // The length test comes first, so that memcmp doesn't read beyond the subject.
    if (static_cast<size_t>(ms->src_end - s) >= length && std::memcmp(ms->capture[level].init, s, length) == 0) {
        return s + length;
    }
    return nullptr;
}

// Matches the pattern from p to its end against the subject at s; the result is the end of the
// entire match, or null. Captures and repetitions recurse for everything that follows them, so
// their branches break with a final answer. Plain characters, "%b", "%f" and back references go
// round the loop and use no depth.
const char *match(MatchState *ms, const char *s, const char *p) {
    // With the depth starting at 200, 200 nested calls pass and the next one raises.
    if (ms->depth-- == 0) luaL_error(ms->state, "pattern too complex");
    step(ms);
    for (;;) {
        if (p == ms->p_end) break;
        if (*p == '(') {
            s = *(p + 1) == ')' ? start_capture(ms, s, p + 2, kPosition) : start_capture(ms, s, p + 1, kUnfinished);
            break;
        }
        if (*p == ')') {
            s = end_capture(ms, s, p + 1);
            break;
        }
        // '$' is an anchor just as the pattern's last character; anywhere else it falls through
        // and matches itself.
        if (*p == '$' && p + 1 == ms->p_end) {
            s = s == ms->src_end ? s : nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) == 'b') {
            s = match_balance(ms, s, p + 2);
            if (s == nullptr) break;
            // Past the '%', the 'b' and the two delimiters.
            p += 4;
            continue;
        }
        if (*p == kEscape && *(p + 1) == 'f') {
            p += 2;
            if (*p != '[') luaL_error(ms->state, "missing '[' after '%%f' in pattern");
            const char *ep = class_end(ms, p);
            // The subject's beginning counts as if a zero byte stood before it. The frontier
            // consumes nothing: "%f[%w]" on " cat" holds at 'c', because the space before is
            // outside the set and 'c' inside.
            const char previous = s == ms->src_init ? '\0' : *(s - 1);
            // At the subject's end *s is its terminating zero.
            if (!in_set(uchar(previous), p, ep - 1) && in_set(uchar(*s), p, ep - 1)) {
                p = ep;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*p == kEscape && *(p + 1) >= '0' && *(p + 1) <= '9') {
            s = match_capture(ms, s, uchar(*(p + 1)));
            if (s == nullptr) break;
            p += 2;
            continue;
        }
        const char *ep = class_end(ms, p);
        if (!single_match(ms, s, p, ep)) {
            // No character fits, but these three marks accept zero repetitions, so the class and
            // its mark are skipped. When ep is the pattern's end, *ep is the terminating zero and
            // means no mark.
            if (*ep == '*' || *ep == '?' || *ep == '-') {
                p = ep + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (*ep == '?') {
            // First with the character taken; if the rest then fails, the loop goes on as though
            // the optional item were absent.
            const char *result = match(ms, s + 1, ep + 1);
            if (result != nullptr) {
                s = result;
                break;
            }
            p = ep + 1;
            continue;
        }
        if (*ep == '+') {
            // The one character '+' demands has just been matched, so the expansion starts after
            // it and may add none.
            s = max_expand(ms, s + 1, p, ep);
            break;
        }
        if (*ep == '*') {
            s = max_expand(ms, s, p, ep);
            break;
        }
        if (*ep == '-') {
            s = min_expand(ms, s, p, ep);
            break;
        }
        ++s;
        p = ep;
        // Going round the loop makes no new call of match(), so this character is counted here.
        step(ms);
    }
    // Gives the depth back on success and failure alike. An error jumps past this line; restart()
    // sets the depth anew before the next attempt.
    ++ms->depth;
    return s;
}

// One capture's length, with its start in *capture; kPosition after pushing a position capture.
ptrdiff_t get_capture(MatchState *ms, int i, const char *s, const char *e, const char **capture) {
    // Index 0 of a pattern without captures means the whole match, from s to e.
    if (i >= ms->level) {
        if (i != 0) luaL_error(ms->state, "invalid capture index %%%d", i + 1);
        *capture = s;
        return e - s;
    }
    const ptrdiff_t length = ms->capture[i].len;
    *capture = ms->capture[i].init;
    if (length == kUnfinished) luaL_error(ms->state, "unfinished capture");
    // A position capture leaves its one-based position on the Lua stack, so callers must check for
    // kPosition and treat the value as already pushed.
    if (length == kPosition) lua_pushinteger(ms->state, (ms->capture[i].init - ms->src_init) + 1);
    return length;
}

void push_capture(MatchState *ms, int i, const char *s, const char *e) {
    const char *capture = nullptr;
    const ptrdiff_t length = get_capture(ms, i, s, e, &capture);
    if (length != kPosition) lua_pushlstring(ms->state, capture, static_cast<size_t>(length));
}

int push_captures(MatchState *ms, const char *s, const char *e) {
    // Without captures the whole match stands in as the only result, except when s is null:
    // string.find passes null because its two positions already tell it. So find with "b." on
    // "abc" answers 2, 3, and with "(b)." it answers 2, 3, "b".
    const int n = ms->level == 0 && s != nullptr ? 1 : ms->level;
    luaL_checkstack(ms->state, n, "too many captures");
    for (int i = 0; i < n; ++i) push_capture(ms, i, s, e);
    return n;
}

// Sets what stays the same for all attempts on a subject. The capture level is left unset, so
// restart() has to run before each match().
void prepare(MatchState *ms, lua_State *state, const char *s, size_t ls, const char *p, size_t lp) {
    ms->state = state;
    ms->depth = kMaxDepth;
    ms->src_init = s;
    ms->src_end = s + ls;
    ms->p_end = p + lp;
    ms->steps = 0;
}

// Readies the state for an attempt at another start. The steps are kept, so that failed attempts
// are charged too.
void restart(MatchState *ms) {
    ms->level = 0;
    ms->depth = kMaxDepth;
}

// A position from the argument: negative counts from the end, 0 and anything before the start is 1.
size_t position(lua_Integer pos, size_t length) {
    // For a length of 5, -2 gives 4, -9 gives 1 and 10 stays 10: a position past the end is left
    // for the caller to check. The result is at least 1, so the callers' subtraction of 1 can't
    // wrap.
    if (pos > 0) return static_cast<size_t>(pos);
    if (pos == 0) return 1;
    if (pos < -static_cast<lua_Integer>(length)) return 1;
    return length + static_cast<size_t>(pos) + 1;
}

// strpbrk stops at a zero byte, so the pattern is searched piece by piece. For "a", zero, "%" the
// first piece has no special, upto becomes 2, and the second piece finds the '%'.
bool has_specials(const char *p, size_t lp) {
    size_t upto = 0;
    do {
        if (std::strpbrk(p + upto, kSpecials) != nullptr) return true;
        upto += std::strlen(p + upto) + 1;  // past a zero inside the pattern
    } while (upto <= lp);
    return false;
}

const char *find_plain(MatchState *ms, const char *s1, size_t l1, const char *s2, size_t l2) {
    step(ms, static_cast<uint32_t>(l1 / ScriptApi::kBytesPerStep));
    if (l2 == 0) return s1;
    if (l2 > l1) return nullptr;
    // memchr looks for the first byte and memcmp checks the others, so l2 now counts those others
    // and l1 the starts where the whole text still fits: 10 bytes and a text of 3 leave 8 starts.
    --l2;
    l1 -= l2;
    const char *init = nullptr;
    while (l1 > 0 && (init = static_cast<const char *>(std::memchr(s1, *s2, l1))) != nullptr) {
        step(ms, 1 + static_cast<uint32_t>(l2 / ScriptApi::kBytesPerStep));
        ++init;
        if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
        // Drops the starts up to and including the failed one; init already points just after it.
        l1 -= static_cast<size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

int find_or_match(lua_State *state, bool find) {
    size_t ls = 0;
    size_t lp = 0;
    const char *s = luaL_checklstring(state, 1, &ls);
    const char *p = luaL_checklstring(state, 2, &lp);
    const size_t init = position(luaL_optinteger(state, 3, 1), ls) - 1;
    // A start exactly at the end is allowed, since an empty pattern matches there: finding "" in
    // "abc" from 4 answers 4 and 3.
    if (init > ls) {
        luaL_pushfail(state);
        return 1;
    }
    MatchState ms;
    prepare(&ms, state, s, ls, p, lp);
    if (find && (lua_toboolean(state, 4) || !has_specials(p, lp))) {
        const char *found = find_plain(&ms, s + init, ls - init, p, lp);
        settle(&ms);
        if (found != nullptr) {
            lua_pushinteger(state, (found - s) + 1);
            lua_pushinteger(state, static_cast<lua_Integer>((found - s) + lp));
            return 2;
        }
    } else {
        const char *s1 = s + init;
        // The '^' is taken off here, because match() would treat it as an ordinary character.
        const bool anchor = *p == '^';
        if (anchor) {
            ++p;
            --lp;
            ms.p_end = p + lp;
        }
        // One attempt for each start. The loop's test looks at s1 before advancing it, so the
        // subject's end is tried as well, where patterns such as "$" or "a*" can still match.
        do {
            restart(&ms);
            const char *end = match(&ms, s1, p);
            if (end != nullptr) {
                settle(&ms);
                if (find) {
                    lua_pushinteger(state, (s1 - s) + 1);
                    lua_pushinteger(state, end - s);
                    return push_captures(&ms, nullptr, nullptr) + 2;
                }
                return push_captures(&ms, s1, end);
            }
        } while (s1++ < ms.src_end && !anchor);
        settle(&ms);
    }
    luaL_pushfail(state);
    return 1;
}

int str_find(lua_State *state) { return find_or_match(state, true); }
int str_match(lua_State *state) { return find_or_match(state, false); }

// What an iterator keeps between calls. It lives in a userdata, the closure's third upvalue, and
// its pointers lead into the strings held by the first two.
struct GmatchState {
    const char *src;
    const char *p;
    // The end of the previous match, null before the first.
    const char *lastmatch;
    MatchState ms;
};

int gmatch_next(lua_State *state) {
    auto *gm = static_cast<GmatchState *>(lua_touserdata(state, lua_upvalueindex(3)));
    // The iterator may be called from another coroutine than the one that made it; errors, charges
    // and captures must go to the thread that calls now.
    gm->ms.state = state;
    for (const char *src = gm->src; src <= gm->ms.src_end; ++src) {
        restart(&gm->ms);
        const char *end = match(&gm->ms, src, gm->p);
        // An empty match right where the last one ended is passed over, or the iterator would
        // stand still. "a*" on "ab" gives "a", skips the empty match before 'b', then gives the
        // empty one at the end.
        if (end != nullptr && end != gm->lastmatch) {
            settle(&gm->ms);
            gm->src = gm->lastmatch = end;
            return push_captures(&gm->ms, src, end);
        }
    }
    settle(&gm->ms);
    return 0;
}

int str_gmatch(lua_State *state) {
    size_t ls = 0;
    size_t lp = 0;
    const char *s = luaL_checklstring(state, 1, &ls);
    const char *p = luaL_checklstring(state, 2, &lp);
    size_t init = position(luaL_optinteger(state, 3, 1), ls) - 1;
    lua_settop(state, 2);  // the closure keeps both strings alive
    auto *gm = static_cast<GmatchState *>(lua_newuserdatauv(state, sizeof(GmatchState), 0));
    // A start beyond the end becomes one past src_end, so the first call's loop doesn't run and
    // the iteration ends at once.
    if (init > ls) init = ls + 1;
    prepare(&gm->ms, state, s, ls, p, lp);
    gm->src = s + init;
    gm->p = p;
    gm->lastmatch = nullptr;
    lua_pushcclosure(state, gmatch_next, 3);
    return 1;
}

// Copies the replacement text, putting in the whole match for "%0", a capture for "%1" to "%9" and
// a percent sign for "%%". A '%' at the very end meets the terminating zero and raises.
void add_replacement_string(MatchState *ms, luaL_Buffer *b, const char *s, const char *e) {
    lua_State *state = ms->state;
    size_t l = 0;
    const char *news = lua_tolstring(state, 3, &l);
    const char *p;
    while ((p = static_cast<const char *>(std::memchr(news, kEscape, l))) != nullptr) {
        step(ms);
        luaL_addlstring(b, news, static_cast<size_t>(p - news));
        ++p;
        if (*p == kEscape) {
            luaL_addchar(b, *p);
        } else if (*p == '0') {
            luaL_addlstring(b, s, static_cast<size_t>(e - s));
        } else if (*p >= '0' && *p <= '9') {
            const char *capture = nullptr;
            // In a pattern without captures "%1" is index 0, which get_capture answers with the
            // whole match, the same as "%0".
            const ptrdiff_t length = get_capture(ms, *p - '1', s, e, &capture);
            if (length == kPosition) {
                // get_capture has pushed the position as a number; luaL_addvalue takes it off the
                // stack into the buffer.
                luaL_addvalue(b);
            } else {
                luaL_addlstring(b, capture, static_cast<size_t>(length));
            }
        } else {
            luaL_error(state, "invalid use of '%c' in replacement string", kEscape);
        }
        l -= static_cast<size_t>(p + 1 - news);
        news = p + 1;
    }
    luaL_addlstring(b, news, l);
}

// Appends what replaces the match from s to e; the answer tells whether it was a replacement
// rather than the original text put back.
bool add_value(MatchState *ms, luaL_Buffer *b, const char *s, const char *e, int replacement_type) {
    lua_State *state = ms->state;
    switch (replacement_type) {
    case LUA_TFUNCTION: {
        lua_pushvalue(state, 3);
        const int n = push_captures(ms, s, e);
        lua_call(state, n, 1);
        break;
    }
    case LUA_TTABLE:
        // The table is looked up with the first capture, or with the whole match when there are no
        // captures; lua_gettable honours an __index metamethod.
        push_capture(ms, 0, s, e);
        lua_gettable(state, 3);
        break;
    default:
        add_replacement_string(ms, b, s, e);
        return true;
    }
    // False or nil from the function or table keeps the matched text. str_gsub still counts such a
    // match.
    if (!lua_toboolean(state, -1)) {
        lua_pop(state, 1);
        luaL_addlstring(b, s, static_cast<size_t>(e - s));
        return false;
    }
    if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(b);
    return true;
}

int str_gsub(lua_State *state) {
    size_t srcl = 0;
    size_t lp = 0;
    const char *src = luaL_checklstring(state, 1, &srcl);
    const char *p = luaL_checklstring(state, 2, &lp);
    const char *lastmatch = nullptr;
    const int replacement_type = lua_type(state, 3);
    // The default can't cut a run short: a subject of 3 bytes has at most 4 matches, one empty
    // match before each byte and one at the end.
    const lua_Integer max_s = luaL_optinteger(state, 4, static_cast<lua_Integer>(srcl) + 1);
    const bool anchor = *p == '^';
    lua_Integer n = 0;
    bool changed = false;
    luaL_argexpected(state,
                     replacement_type == LUA_TNUMBER || replacement_type == LUA_TSTRING ||
                         replacement_type == LUA_TFUNCTION || replacement_type == LUA_TTABLE,
                     3, "string/function/table");
    luaL_Buffer b;
    luaL_buffinit(state, &b);
    if (anchor) {
        ++p;
        --lp;
    }
    MatchState ms;
    prepare(&ms, state, src, srcl, p, lp);
    while (n < max_s) {
        restart(&ms);
        const char *e = match(&ms, src, p);
        // As in gmatch_next, an empty match at the end of the previous one doesn't count; the next
        // byte is then copied and the search moves on.
        if (e != nullptr && e != lastmatch) {
            ++n;
            changed = add_value(&ms, &b, src, e, replacement_type) || changed;
            src = lastmatch = e;
        } else if (src < ms.src_end) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        if (anchor) break;
    }
    settle(&ms);
    if (!changed) {
        // With nothing replaced the original string is answered, so no copy of it is built.
        lua_pushvalue(state, 1);
    } else {
        luaL_addlstring(&b, src, static_cast<size_t>(ms.src_end - src));
        luaL_pushresult(&b);
    }
    lua_pushinteger(state, n);
    return 2;
}

// Stock Lua copies piece by piece, n times even when the pieces are empty, so string.rep('', 1e15) never
// ends. Here the copies double, and the repetitions and the bytes are charged, once the result's memory is
// had.
int str_rep(lua_State *state) {
    size_t l = 0;
    size_t lsep = 0;
    const char *s = luaL_checklstring(state, 1, &l);
    const lua_Integer n = luaL_checkinteger(state, 2);
    const char *sep = luaL_optlstring(state, 3, "", &lsep);
    if (n <= 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    // Dividing the limit avoids a product that could overflow, and the total computed below then
    // fits as well. The test counts a separator after every piece, one more than the result holds.
    if (l + lsep < l || l + lsep > kMaxSize / static_cast<size_t>(n)) {
        return luaL_error(state, "resulting string too large");
    }
    const size_t total = static_cast<size_t>(n) * l + static_cast<size_t>(n - 1) * lsep;
    luaL_Buffer b;
    char *out = luaL_buffinitsize(state, &b, total);
    ScriptApi::charge(state, (static_cast<uint64_t>(n) + total) / ScriptApi::kBytesPerStep);
    // n - 1 units of the piece and the separator, then the piece.
    const size_t unit = l + lsep;
    const size_t units = static_cast<size_t>(n - 1) * unit;
    size_t written = 0;
    // Skipped for a single copy and for empty pieces with empty separators, where doubling zero
    // bytes would make no progress.
    if (units > 0) {
        std::memcpy(out, s, l);
        std::memcpy(out + l, sep, lsep);
        written = unit;
        while (written < units) {
            // For "ab" with "," and n = 4, units is 9: written goes from 3 to 6, then the chunk is
            // cut to 3 and it reaches 9. The last "ab" follows without a separator, 11 bytes in
            // all.
            const size_t chunk = written < units - written ? written : units - written;
            std::memcpy(out + written, out, chunk);
            written += chunk;
        }
    }
    std::memcpy(out + written, s, l);
    luaL_pushresultsize(&b, total);
    return 1;
}

}  // namespace

void install_budgeted_strings(lua_State *state) {
    constexpr luaL_Reg kFunctions[] = {{"find", str_find}, {"match", str_match}, {"gmatch", str_gmatch},
                                       {"gsub", str_gsub}, {"rep", str_rep},     {nullptr, nullptr}};
    luaL_setfuncs(state, kFunctions, 0);
}

}  // namespace kesh::mods
