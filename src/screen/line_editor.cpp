#include "screen/line_editor.h"

#include <cstring>

#include "platform/keys.h"
#include "screen/console.h"
#include "screen/tones.h"

namespace {

// Every cell is the editor's one target: a click anywhere ends the edit.
int anywhere(int, int)
{
    return 0;
}

} // namespace

void goto_field(const Field& field)
{
    set_cursor(field.x + 1, field.y + 1);
}

// A text longer than its field, as a loaded one may be, is cut at its end.
void show_in_field(const Field& field, const char* text)
{
    goto_field(field);
    for (int i = 0; text[i] != '\0' && i < field.width; ++i) {
        const char one[2] = {text[i], '\0'};
        cursor_write(one);
    }
}

void clear_field(const Field& field)
{
    goto_field(field);
    for (int i = 0; i < field.width; ++i) cursor_write(" ");
    set_cursor(1, 25);
}

int16_t edit_line(const Field& field, char* buffer, int limit)
{
    set_background(colour::black);
    set_foreground(colour::white);
    clear_field(field);
    show_in_field(field, buffer);
    for (;;) {
        // A click anywhere ends the edit as Enter does, and is used up;
        // the wheel does nothing here.
        MouseEvent mouse;
        KeyWord k = read_key_or_mouse(false, mouse, anywhere);
        if (k == key::mouse) {
            if (mouse.action == MouseAction::click) return menu_key::enter;
            continue;
        }
        size_t length = std::strlen(buffer);
        switch (k) {
        case key::esc:
            return menu_key::esc;
        case key::enter:
            return menu_key::enter;
        case key::backspace:
        case key::left:
            if (length > 0) {
                buffer[length - 1] = '\0';
                clear_field(field);
                show_in_field(field, buffer);
            }
            // Deliberate: the error tone sounds also when a character was
            // deleted, as the PC launcher does.
            sound(tone::error);
            continue;
        case key::right:
            sound(tone::error);
            continue;
        default:
            break;
        }
        auto c = static_cast<int8_t>(char_of(k));
        if (c >= 32 && c <= 122 && static_cast<int>(length) < limit - 1) {
            buffer[length] = static_cast<char>(c);
            buffer[length + 1] = '\0';
            show_in_field(field, buffer);
        } else {
            sound(tone::error);
        }
    }
}
