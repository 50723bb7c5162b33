/*
 * Turns the bytes at the front of the input into one result: a PC key word, a mouse report, bytes
 * to drop, or a request for more. `decode_key` tries a mouse report first, then the longest bound
 * sequence, then the Esc forms, and last a plain character. It keeps nothing between calls, so the
 * caller holds the bytes and takes `used` of them off the front. Sequences are bound beforehand,
 * and the order of binding decides when two sources name the same bytes. `mouse_on_screen` turns a
 * decoded report into a screen event.
 */
#include "terminal/key_decoder.h"

#include <cstring>

#include "platform/cell.h"

namespace {

constexpr uint8_t esc_byte = 0x1B;

struct CommonKey {
    const char* sequence;
    NamedKey key;
};

// clang-format off
const CommonKey common_keys[] = {
    {"\033[A", NamedKey::up}, {"\033[B", NamedKey::down}, {"\033[C", NamedKey::right}, {"\033[D", NamedKey::left},
    {"\033OA", NamedKey::up}, {"\033OB", NamedKey::down}, {"\033OC", NamedKey::right}, {"\033OD", NamedKey::left},
    {"\033[H", NamedKey::home}, {"\033[F", NamedKey::end}, {"\033OH", NamedKey::home}, {"\033OF", NamedKey::end},
    {"\033[1~", NamedKey::home}, {"\033[4~", NamedKey::end}, {"\033[7~", NamedKey::home}, {"\033[8~", NamedKey::end},
    {"\033[2~", NamedKey::ins}, {"\033[3~", NamedKey::del}, {"\033[5~", NamedKey::pgup}, {"\033[6~", NamedKey::pgdn},
    {"\033OP", NamedKey::f1}, {"\033OQ", NamedKey::f2}, {"\033OR", NamedKey::f3}, {"\033OS", NamedKey::f4},
    {"\033[11~", NamedKey::f1}, {"\033[12~", NamedKey::f2}, {"\033[13~", NamedKey::f3}, {"\033[14~", NamedKey::f4},
    {"\033[15~", NamedKey::f5}, {"\033[17~", NamedKey::f6}, {"\033[18~", NamedKey::f7}, {"\033[19~", NamedKey::f8},
    {"\033[20~", NamedKey::f9}, {"\033[21~", NamedKey::f10}, {"\033[23~", NamedKey::f11}, {"\033[24~", NamedKey::f12},
    {"\033[[A", NamedKey::f1}, {"\033[[B", NamedKey::f2}, {"\033[[C", NamedKey::f3}, {"\033[[D", NamedKey::f4},
    {"\033[[E", NamedKey::f5}, {"\033OM", NamedKey::keypad_enter}, {"\033[Z", NamedKey::back_tab},
};
// clang-format on

bool is_letter(uint8_t b)
{
    // Bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61), while '[' (0x5B)
    // becomes 0x7B, just past 'z'.
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}

// The length of the UTF-8 character that `lead` starts, 0 for a byte that
// starts none.
size_t utf8_length(uint8_t lead)
{
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 lie beyond Unicode's
    // range, so neither starts a character.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Needs at least one byte. A character with no PC key word is dropped at its full length, so its
// later bytes are not decoded as characters of their own.
DecodeResult character(const KeyDecoder& d, const uint8_t* bytes, size_t n, bool final)
{
    if (!d.utf8) {
        KeyWord k = pc_key_for_char(bytes[0]);
        return {k ? Decoded::key : Decoded::dropped, 1, k};
    }
    size_t length = utf8_length(bytes[0]);
    if (length == 0) return {Decoded::dropped, 1, 0};
    if (n < length) return final ? DecodeResult{Decoded::dropped, n, 0} : DecodeResult{Decoded::need_more, 0, 0};
    // The shift leaves just the lead byte's payload bits. For E2 94 80 the mask is 0x0F, giving 2,
    // then 0x94, then 0x2500.
    char32_t ch = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        // Only the bytes before the wrong one are dropped; that byte may start the next key.
        if ((bytes[i] & 0xC0) != 0x80) return {Decoded::dropped, i, 0};
        ch = ch << 6 | (bytes[i] & 0x3F);
    }
    KeyWord k = pc_key_for_char(ch);
    return {k ? Decoded::key : Decoded::dropped, length, k};
}

// Esc alone, Alt with a letter, or the start of a sequence no key is bound
// to, whose bytes are dropped so that they are not taken for Esc and typed
// characters.
DecodeResult after_escape(const uint8_t* bytes, size_t n, bool final)
{
    // A lone Esc may be the first byte of a sequence, so it becomes the Esc key only once `final`
    // says nothing follows.
    if (n == 1) return final ? DecodeResult{Decoded::key, 1, key::esc} : DecodeResult{Decoded::need_more, 0, 0};
    if (bytes[1] == '[') {
        // A sequence ends at its first byte from 0x40 to 0x7E, so an unbound "\E[1;5A" is dropped
        // as six bytes. The limit of 34 keeps one that never ends from being waited for without
        // end.
        constexpr size_t longest = 2 + 32;
        for (size_t i = 2; i < n && i < longest; ++i)
            if (bytes[i] >= 0x40 && bytes[i] <= 0x7E) return {Decoded::dropped, i + 1, 0};
        if (!final && n < longest) return {Decoded::need_more, 0, 0};
        return {Decoded::dropped, n < longest ? n : longest, 0};
    }
    if (bytes[1] == 'O') {
        if (n >= 3) return {Decoded::dropped, 3, 0};
        return final ? DecodeResult{Decoded::dropped, n, 0} : DecodeResult{Decoded::need_more, 0, 0};
    }
    if (is_letter(bytes[1])) return {Decoded::key, 2, pc_alt_key(bytes[1])};
    // Only the Esc is taken here; the byte after it is decoded by the next call.
    return {Decoded::key, 1, key::esc};
}

} // namespace

// clang-format off
const KeyCapability key_capabilities[] = {
    {"kcuu1", NamedKey::up},     {"kcud1", NamedKey::down},   {"kcub1", NamedKey::left},
    {"kcuf1", NamedKey::right},  {"kpp", NamedKey::pgup},     {"ka3", NamedKey::pgup},
    {"knp", NamedKey::pgdn},     {"kc3", NamedKey::pgdn},     {"khome", NamedKey::home},
    {"ka1", NamedKey::home},     {"kfnd", NamedKey::home},    {"kend", NamedKey::end},
    {"kc1", NamedKey::end},      {"kslt", NamedKey::end},     {"kll", NamedKey::end},
    {"kb2", NamedKey::keypad_centre}, {"kich1", NamedKey::ins}, {"kdch1", NamedKey::del},
    {"kent", NamedKey::keypad_enter}, {"kbs", NamedKey::backspace}, {"kcbt", NamedKey::back_tab},
    {"kf1", NamedKey::f1},       {"kf2", NamedKey::f2},       {"kf3", NamedKey::f3},
    {"kf4", NamedKey::f4},       {"kf5", NamedKey::f5},       {"kf6", NamedKey::f6},
    {"kf7", NamedKey::f7},       {"kf8", NamedKey::f8},       {"kf9", NamedKey::f9},
    {"kf10", NamedKey::f10},     {"kf11", NamedKey::f11},     {"kf12", NamedKey::f12},
};
// clang-format on

const int key_capability_count = sizeof key_capabilities / sizeof key_capabilities[0];

void add_key_sequence(KeyDecoder& d, const char* bytes, NamedKey key)
{
    size_t length = bytes ? std::strlen(bytes) : 0;
    // The length must leave room for the closing zero, so 15 bytes is the longest. A full table
    // also passes the sequence over silently.
    if (length == 0 || length >= sizeof d.sequences[0].bytes ||
        d.count >= static_cast<int>(sizeof d.sequences / sizeof d.sequences[0]))
        return;
    // Lengths are compared too, so a sequence that merely starts like a known one is still added.
    for (int i = 0; i < d.count; ++i)
        if (d.sequences[i].length == length && std::memcmp(d.sequences[i].bytes, bytes, length) == 0) return;
    KeySequence& s = d.sequences[d.count++];
    std::memcpy(s.bytes, bytes, length + 1);
    s.length = static_cast<uint8_t>(length);
    s.key = key;
}

// Goes through `add_key_sequence`, so whatever was bound before this call keeps its meaning.
void add_common_key_sequences(KeyDecoder& d)
{
    for (const CommonKey& k : common_keys) add_key_sequence(d, k.sequence, k.key);
}

namespace {

// A mouse report: "\E[<b;x;yM" (or m for a release), or the older
// "\E[M" and three bytes of button, column and row, each 32 up.
bool mouse_report(const KeyDecoder& d, const uint8_t* bytes, size_t n, bool final, DecodeResult& r)
{
    // Two bytes cannot yet be told from other sequences, so they are left to the later steps of
    // `decode_key`, which wait for more unless `final` is set.
    if (n < 3 || bytes[0] != esc_byte || bytes[1] != '[') return false;
    if (bytes[2] == '<') {
        int values[3] = {0, 0, 0};
        int k = 0;
        for (size_t i = 3; i < n && i < 32; ++i) {
            uint8_t b = bytes[i];
            if (b >= '0' && b <= '9' && k < 3) {
                values[k] = values[k] * 10 + (b - '0');
                // The cap keeps the next multiplication by ten within an int, however many digits
                // arrive.
                if (values[k] > 100000) values[k] = 100000;
            } else if (b == ';') {
                ++k;
            } else if (b == 'M' || b == 'm') {
                // "\E[<0;10;5M" gives button 0, column 10, row 5 and uses ten bytes. Values that
                // were not sent stay 0.
                r = {Decoded::mouse, i + 1, 0, {values[0], b == 'm', values[1], values[2]}};
                return true;
            } else {
                r = {Decoded::dropped, i + 1, 0, {}};
                return true;
            }
        }
        r = final || n >= 32 ? DecodeResult{Decoded::dropped, n < 32 ? n : 32, 0, {}}
                             : DecodeResult{Decoded::need_more, 0, 0, {}};
        return true;
    }
    // Without `d.mouse` an incomplete report is not waited for here, so "\E[M" can still be
    // matched as a key or dropped as an unbound sequence.
    if (bytes[2] == 'M' && (d.mouse || n >= 6)) {
        if (n < 6) {
            r = final ? DecodeResult{Decoded::dropped, n, 0, {}} : DecodeResult{Decoded::need_more, 0, 0, {}};
            return true;
        }
        int button = bytes[3] - 32;
        // The older form marks a release by low bits 3 and does not say which button, so byte 35
        // is reported as a release of button 0. Bit 64 marks the wheel, which has no release.
        bool release = (button & 3) == 3 && !(button & 64);
        r = {Decoded::mouse, 6, 0, {release ? 0 : button, release, bytes[4] - 32, bytes[5] - 32}};
        return true;
    }
    return false;
}

} // namespace

DecodeResult decode_key(const KeyDecoder& d, const uint8_t* bytes, size_t n, bool final, bool extended)
{
    // With no bytes there is nothing to take, even when `final` is set.
    if (n == 0) return {Decoded::need_more, 0, 0};
    // Mouse reports first: their bytes never become keys, whatever comes.
    DecodeResult report;
    if (mouse_report(d, bytes, n, final, report)) return report;
    const KeySequence* best = nullptr;
    bool longer_possible = false;
    for (int i = 0; i < d.count; ++i) {
        const KeySequence& s = d.sequences[i];
        if (s.length <= n) {
            // The longest match wins whatever the order in the table, so a short sequence cannot
            // cut off a longer one that starts with it.
            if (std::memcmp(s.bytes, bytes, s.length) == 0 && (!best || s.length > best->length)) best = &s;
        } else if (std::memcmp(s.bytes, bytes, n) == 0) {
            longer_possible = true;
        }
    }
    // This comes before the use of `best`: a complete match still waits while a longer sequence
    // could follow, and `final` settles it.
    if (longer_possible && !final) return {Decoded::need_more, 0, 0};
    if (best) return {Decoded::key, best->length, pc_key_for_named(best->key, extended)};
    if (bytes[0] == esc_byte) return after_escape(bytes, n, final);
    return character(d, bytes, n, final);
}

bool mouse_on_screen(const MouseReport& r, int off_x, int off_y, MouseEvent& event)
{
    if (r.button & 32) return false; // motion
    // Reports count from 1, so with `off_x` 10 a report at column 11 is screen column 0.
    int x = r.col - 1 - off_x, y = r.row - 1 - off_y;
    bool on_screen = x >= 0 && x < screen_cols && y >= 0 && y < screen_rows;
    // A release beside the screen still lets its press go.
    if (r.release) {
        // Low bits 0 are the left button and 3 is a release that names none. Higher bits are not
        // looked at, so a modifier held at the release does not lose it.
        if ((r.button & 3) != 0 && (r.button & 3) != 3) return false; // not the left button's
        event = on_screen ? MouseEvent{MouseAction::release, static_cast<int16_t>(x), static_cast<int16_t>(y)}
                          : MouseEvent{MouseAction::release, -1, -1};
        return true;
    }
    // The whole code is compared here, so a press with a modifier bit added counts as `other` and
    // is refused.
    MouseAction action = r.button == 0    ? MouseAction::press
                         : r.button == 64 ? MouseAction::wheel_up
                         : r.button == 65 ? MouseAction::wheel_down
                                          : MouseAction::other;
    if (action == MouseAction::other || !on_screen) return false;
    event = {action, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
}
