#include "platform/pc_keys.h"

#include "platform/cp437.h"

namespace {

// Scan codes of the printable ASCII characters 0x20 to 0x7E on a US layout.
// clang-format off
constexpr uint8_t ascii_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C, // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,       // x y z { | } ~
};
// clang-format on

constexpr KeyWord word(uint8_t scan, uint8_t ch)
{
    return static_cast<KeyWord>(scan << 8 | ch);
}

KeyWord control_key(uint8_t c)
{
    // clang-format off
    switch (c) {
    case 0x00: return 0x0300;        // Ctrl+@
    case 0x08: return key::backspace; // also Ctrl+H
    case 0x09: return key::tab;
    case 0x0A:
    case 0x0D: return key::enter;
    case 0x1B: return key::esc;
    case 0x1C: return 0x2B1C;
    case 0x1D: return 0x1B1D;
    case 0x1E: return 0x071E;
    case 0x1F: return 0x0C1F;
    default: return word(ascii_scan['a' + c - 1 - 0x20], c); // Ctrl+letter
    }
    // clang-format on
}

} // namespace

KeyWord pc_key_for_char(char32_t ch)
{
    if (ch < 0x20) return control_key(static_cast<uint8_t>(ch));
    if (ch == 0x7F) return key::backspace;
    if (ch < 0x7F) return word(ascii_scan[ch - 0x20], static_cast<uint8_t>(ch));
    int b = cp437_from_unicode(ch);
    if (b < 0x80) return 0;
    return word(0, static_cast<uint8_t>(b));
}

KeyWord pc_key_for_named(NamedKey k, bool extended)
{
    // clang-format off
    switch (k) {
    case NamedKey::up: return key::up;
    case NamedKey::down: return key::down;
    case NamedKey::left: return key::left;
    case NamedKey::right: return key::right;
    case NamedKey::pgup: return key::pgup;
    case NamedKey::pgdn: return key::pgdn;
    case NamedKey::home: return key::home;
    case NamedKey::end: return key::end;
    case NamedKey::ins: return key::ins;
    case NamedKey::del: return key::del;
    case NamedKey::keypad_centre: return key::keypad_centre;
    case NamedKey::f11: return key::f11;
    case NamedKey::f12: return key::f12;
    case NamedKey::keypad_enter: return extended ? key::keypad_enter_extended : key::enter;
    case NamedKey::backspace: return key::backspace;
    case NamedKey::back_tab: return key::back_tab;
    default: return key::f(static_cast<int>(k) - static_cast<int>(NamedKey::f1) + 1);
    }
    // clang-format on
}

KeyWord pc_alt_key(char32_t ch)
{
    if (ch <= 0x20 || ch >= 0x7F) return 0;
    return word(ascii_scan[ch - 0x20], 0);
}
