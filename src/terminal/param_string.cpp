/*
 * Formats terminfo strings with a small stack machine, and prepares terminal strings for padding
 * and for messages. `format_param` fills a `Formatter` and runs it: plain characters are copied,
 * and each '%' hands over to `percent`, which pushes, pops, prints or skips a branch. The first
 * thing it cannot do clears `ok`, which ends the run with -1. `strip_padding` separates text from
 * delay, and `pad_characters` turns a delay into a count of characters. `visible_text` measures
 * the whole text before copying, to know whether it must be cut.
 */
#include "terminal/param_string.h"

#include <cstdio>
#include <cstring>

namespace {

// The state of one formatting run: `p` is the next unread character of the capability, and `ok`
// once false stays false.
struct Formatter {
    const char* p;
    char* out;
    size_t size;
    size_t used = 0;
    bool ok = true;
    int params[9] = {};
    int stack[16] = {};
    int depth = 0;
    int dynamic_vars[26] = {};
    int static_vars[26] = {};

    void push(int v)
    {
        if (depth < 16)
            stack[depth++] = v;
        else
            ok = false;
    }
    // An empty stack gives 0 rather than failing.
    int pop() { return depth > 0 ? stack[--depth] : 0; }
    void emit(char c)
    {
        // One byte is kept back for the closing zero, so `used` stays below `size`.
        if (used + 1 < size)
            out[used++] = c;
        else
            ok = false;
    }

    // Skips to the %e or %; that belongs to the current %? (with `to_else`),
    // or to its %; only; nested conditionals are passed over whole.
    void skip_branch(bool to_else)
    {
        // Counts the conditionals opened inside the skipped part; a %; or %e belongs to the
        // current one only while this is 0.
        int nesting = 0;
        while (*p) {
            // The character after '%' is consumed with it, so the second half of "%%" is not taken
            // for the start of another operator.
            if (*p++ != '%' || !*p) continue;
            char c = *p++;
            if (c == '?')
                ++nesting;
            else if (c == ';' && nesting-- == 0)
                return;
            else if (c == 'e' && nesting == 0 && to_else)
                return;
        }
    }

    // A printf-style %d, %2d, %02d, %x, %o: flags, width and precision.
    void number(char conversion, const char* flags, size_t flags_length)
    {
        // A plain %d, the one every cursor move uses, without printf.
        if (conversion == 'd' && flags_length == 0) {
            int v = pop();
            // Negating as unsigned also works for the lowest int, whose positive value does not
            // fit an int.
            unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
            char digits[12];
            int n = 0;
            // Digits come out lowest first and are emitted backwards; the do loop makes 0 print as
            // one digit.
            do digits[n++] = static_cast<char>('0' + u % 10);
            while ((u /= 10) != 0);
            if (v < 0) emit('-');
            while (n > 0) emit(digits[--n]);
            return;
        }
        char format[16];
        // The 3 are the '%', the conversion and the closing zero, which leaves at most 13
        // characters of flags.
        if (flags_length + 3 > sizeof format) {
            ok = false;
            return;
        }
        format[0] = '%';
        std::memcpy(format + 1, flags, flags_length);
        format[flags_length + 1] = conversion;
        format[flags_length + 2] = '\0';
        char text[32];
        int n = std::snprintf(text, sizeof text, format, pop());
        for (int i = 0; i < n && i < static_cast<int>(sizeof text) - 1; ++i) emit(text[i]);
    }

    bool binary(char c)
    {
        // The right operand was pushed last and so comes off first: "%p1%p2%-" gives the first
        // parameter less the second.
        int b = pop(), a = pop();
        // clang-format off
        switch (c) {
        case '+': push(a + b); return true;
        case '-': push(a - b); return true;
        case '*': push(a * b); return true;
        // Division by zero gives 0 here, and so does the remainder below, instead of a trap.
        case '/': push(b ? a / b : 0); return true;
        case 'm': push(b ? a % b : 0); return true;
        case '&': push(a & b); return true;
        case '|': push(a | b); return true;
        case '^': push(a ^ b); return true;
        case '=': push(a == b); return true;
        case '<': push(a < b); return true;
        case '>': push(a > b); return true;
        case 'A': push(a && b); return true;
        case 'O': push(a || b); return true;
        default: push(a), push(b); return false;
        }
        // clang-format on
    }

    // Carries out one operator, with `p` just past its '%', and leaves `p` after what it used.
    void percent()
    {
        // Flags, width and precision; "-" and "+" are flags only after ":",
        // operators otherwise.
        const char* flags = p;
        if (*p == ':') {
            ++p;
            while (*p == '-' || *p == '+' || *p == '#' || *p == ' ') ++p;
        }
        while (*p == '#' || *p == ' ' || (*p >= '0' && *p <= '9') || *p == '.') ++p;
        char c = *p ? *p++ : '\0';
        size_t flags_length = static_cast<size_t>(p - 1 - flags);
        // The ':' only tells terminfo that flags follow; printf does not know it.
        if (flags_length > 0 && flags[0] == ':') ++flags, --flags_length;
        if (c == 'd' || c == 'x' || c == 'X' || c == 'o') return number(c, flags, flags_length);
        // Only the number conversions take flags here; anything else with them fails, so the
        // caller can use the library's formatter.
        if (flags_length > 0) {
            ok = false;
            return;
        }
        // clang-format off
        switch (c) {
        case '%': emit('%'); return;
        case 'c': emit(static_cast<char>(pop())); return;
        // Changes the parameters themselves, for terminals that count from 1: "%i%p1%d;%p2%d" with
        // 4 and 9 gives "5;10".
        case 'i': ++params[0], ++params[1]; return;
        case 'p':
            if (*p >= '1' && *p <= '9') return push(params[*p++ - '1']);
            ok = false;
            return;
        case 'P':
        case 'g': {
            char v = *p ? *p++ : '\0';
            int* slot = v >= 'a' && v <= 'z' ? &dynamic_vars[v - 'a'] : v >= 'A' && v <= 'Z' ? &static_vars[v - 'A'] : nullptr;
            if (!slot) ok = false;
            else if (c == 'P') *slot = pop();
            else push(*slot);
            return;
        }
        case '\'':
            if (p[0] && p[1] == '\'') {
                push(static_cast<unsigned char>(p[0]));
                p += 2;
                return;
            }
            ok = false;
            return;
        case '{': {
            int v = 0;
            bool negative = *p == '-';
            if (negative) ++p;
            while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
            if (*p++ != '}') ok = false;
            return push(negative ? -v : v);
        }
        case '!': return push(!pop());
        case '~': return push(~pop());
        // These only mark where a conditional begins and ends, so reaching one in running text
        // needs no action.
        case '?':
        case ';': return;
        case 't':
            // False goes on after the matching %e, or after %; when there is no else part.
            if (!pop()) skip_branch(true);
            return;
        // Reached only when the part before it has run, so the else part is passed over up to its
        // %;.
        case 'e': return skip_branch(false);
        default:
            if (!binary(c)) ok = false;
            return;
        }
        // clang-format on
    }

    int run()
    {
        while (*p && ok) {
            if (*p != '%') {
                emit(*p++);
                continue;
            }
            ++p;
            percent();
        }
        // Done after a failure too, so `out` is terminated even when -1 is returned.
        if (size > 0) out[used < size ? used : size - 1] = '\0';
        return ok ? static_cast<int>(used) : -1;
    }
};

} // namespace

int format_param(const char* cap, const int* params, int count, char* out, size_t size)
{
    if (!cap || size == 0) return -1;
    Formatter f{cap, out, size};
    // Parameters not given stay 0, and those past the ninth are ignored.
    for (int i = 0; i < count && i < 9; ++i) f.params[i] = params[i];
    return f.run();
}

int strip_padding(const char* cap, char* out, size_t size, bool normal_delays)
{
    size_t used = 0;
    int delay = 0;
    for (const char* p = cap; *p;) {
        if (p[0] == '$' && p[1] == '<') {
            const char* q = p + 2;
            int whole = 0, tenths = 0;
            bool any = false, mandatory = false;
            while (*q >= '0' && *q <= '9') whole = whole * 10 + (*q++ - '0'), any = true;
            if (*q == '.') {
                ++q;
                if (*q >= '0' && *q <= '9') tenths = *q++ - '0', any = true;
                while (*q >= '0' && *q <= '9') ++q;
            }
            while (*q == '*' || *q == '/') mandatory |= *q++ == '/';
            // A mark without a number or its closing '>' is not padding: `p` has not moved, so it
            // is copied as ordinary text.
            if (any && *q == '>') {
                // Tenths round to the nearest millisecond: "$<2.5>" counts 3, "$<2.4>" counts 2.
                // Further decimals are ignored.
                if (normal_delays || mandatory) delay += whole + (tenths >= 5 ? 1 : 0);
                p = q + 1;
                continue;
            }
        }
        // Text that does not fit is left out, but the scan goes on, so delays later in the string
        // still count.
        if (used + 1 < size) out[used++] = *p;
        ++p;
    }
    if (size > 0) out[used] = '\0';
    return delay;
}

int pad_characters(int delay_ms, long baud)
{
    // delay_ms * baud bits in a thousand milliseconds, ten a character.
    long characters = (static_cast<long>(delay_ms) * baud + 9999) / 10000;
    // 5 ms at 9600 baud is 4.8 characters, sent as 5. The upper bound limits the padding for a
    // very long delay.
    return characters < 1 ? 1 : characters > 60000 ? 60000 : static_cast<int>(characters);
}

namespace {

// One byte of a text as a message shows it.
size_t visible_byte(unsigned char b, char (&one)[5])
{
    // Adding 0x40 gives the caret letter: Esc, 0x1B, becomes '[' (0x5B). The longest form, \xNN,
    // fills the five bytes with its closing zero.
    if (b >= 0x20 && b < 0x7F)
        std::snprintf(one, sizeof one, "%c", b);
    else if (b < 0x20 || b == 0x7F)
        std::snprintf(one, sizeof one, "^%c", b == 0x7F ? '?' : b + 0x40);
    else
        std::snprintf(one, sizeof one, "\\x%02X", b);
    return std::strlen(one);
}

} // namespace

void visible_text(const char* text, char* out, size_t size)
{
    if (size == 0) return;
    const char* from = text ? text : "";
    char one[5];
    size_t whole = 0;
    for (const char* p = from; *p; ++p) whole += visible_byte(static_cast<unsigned char>(*p), one);
    // Cut short, the text leaves room for "...".
    size_t room = whole < size ? whole : size > 4 ? size - 4 : 0;
    size_t used = 0;
    for (const char* p = from; *p; ++p) {
        size_t n = visible_byte(static_cast<unsigned char>(*p), one);
        // Stops before a form that would be split. With `size` 8, "abc", Esc and "xyz" need 8
        // characters, so room is 4; "^[" no longer fits and the result is "abc...".
        if (used + n > room) break;
        std::memcpy(out + used, one, n);
        used += n;
    }
    // With a `size` of 4 or less there is no room for the dots and a text that does not fit comes
    // out empty.
    if (whole >= size && size > 4) {
        std::memcpy(out + used, "...", 3);
        used += 3;
    }
    out[used] = '\0';
}
