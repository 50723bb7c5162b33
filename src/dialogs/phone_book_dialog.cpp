#include "dialogs/phone_book_dialog.h"

#include <array>
#include <cstring>

#include "files/phone_book.h"
#include "files/text_file.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"
#include "screen/tones.h"

char dial_result[16];

namespace {

constexpr int list_rows = 10;
constexpr int first_list_row = 7; // 0-based screen row of list row 0

// Name and Number of the entry window; each is also the field edited.
constexpr std::array<MenuItem, 2> entry_items{{
    // id  x   y  width left right up down
    {0, 17, 12, 28, -1, 1, 0, 0},
    {1, 46, 12, 18, 0, -1, 0, 0},
}};
// The key labels of the windows' bottom rows, for the mouse.
// clang-format off
constexpr KeyLabel entry_labels[] = {
    // x   y  width key
    {18, 14, 9, key::esc},     // ESC=Abort
    {54, 14, 10, key::f(10)},  // F10=Accept
};
// clang-format on
constexpr Menu entry_menu_start{entry_items.data(), 0, 2, highlight_attr, entry_labels, 2};
// clang-format off
constexpr KeyLabel list_labels[] = {
    {17, 18, 9, key::esc},     // ESC=Abort
    {29, 18, 19, key::f(1)},   // F1=Enter new number
    {51, 18, 12, key::enter},  // ENTER=Accept
};
// clang-format on
Menu entry_menu = entry_menu_start;

struct ListState {
    int top_index;
    int bar_row;
    int previous_bar_row;
};

void write_padded(const char* text, int cells)
{
    int n = static_cast<int>(std::strlen(text));
    cursor_write(text);
    for (; n < cells; ++n) cursor_write(" ");
}

void build_dial_result(const char* number)
{
    size_t n = 0;
    for (const char* p = number; *p && n + 1 < sizeof dial_result; ++p)
        if ((*p >= '0' && *p <= '9') || *p == '#' || *p == '*' || *p == ',') dial_result[n++] = *p;
    dial_result[n] = '\0';
}

void move_up(ListState& s)
{
    if (s.bar_row > 5 || (s.top_index == 0 && s.bar_row > 0))
        --s.bar_row;
    else if (s.top_index > 0)
        --s.top_index;
}

void move_down(ListState& s, int count)
{
    if (s.bar_row > 4 && s.top_index + list_rows < count)
        ++s.top_index;
    else if (s.bar_row < list_rows - 1 && (s.top_index + list_rows == count || s.bar_row < count - 1))
        ++s.bar_row;
}

void page_up(ListState& s)
{
    s.top_index -= 9;
    if (s.top_index < 0) s.top_index = s.bar_row = 0;
}

void page_down(ListState& s, int count)
{
    s.top_index += 9;
    if (s.top_index + list_rows > count) {
        s.top_index = count - list_rows;
        s.bar_row = list_rows - 1;
    }
    if (count < list_rows) {
        s.top_index = 0;
        s.bar_row = count > 0 ? count - 1 : 0; // an empty book keeps the bar on its first row
    }
}

// A field of the new entry, edited through a working copy that is kept only
// when the editor ends with Enter.
void edit_entry_field(const MenuItem& item, char* value, int size, int limit)
{
    char work[phone_name_size];
    std::memcpy(work, value, static_cast<size_t>(size));
    if (edit_line(item, work, limit) == menu_key::enter) std::memcpy(value, work, static_cast<size_t>(size));
    set_colours(colour::white, colour::blue);
    clear_field(item);
    goto_field(item);
    cursor_write(value);
    set_cursor(1, 25);
}

enum class EntryEnd { open, closed, save_failed };

// F10 adds the entry and writes the book. An entry with one field empty or
// blank would not read back from the file, so it is refused with the error
// tone; with both empty nothing is added.
EntryEnd accept_entry(PhoneRecord& slot)
{
    bool name_blank = is_blank(slot.name), number_blank = is_blank(slot.number);
    if (name_blank != number_blank) {
        sound(tone::error);
        return EntryEnd::open;
    }
    if (name_blank) return EntryEnd::closed;
    drop_leading_blanks(slot.name);
    drop_leading_blanks(slot.number);
    ++phone_book.count;
    return save_phone_book() ? EntryEnd::closed : EntryEnd::save_failed;
}

// The entry window over the list; the new entry is built in the spare slot.
EntryEnd entry_window()
{
    PhoneRecord& slot = phone_book.records[phone_book.count];
    push_layer();
    draw_window(window_desc(WindowId::phone_entry));
    EntryEnd end = EntryEnd::open;
    while (end == EntryEnd::open) {
        begin_menu(entry_menu);
        int16_t id = run_menu();
        if (last_key == menu_key::enter && id == 0)
            edit_entry_field(entry_items[0], slot.name, phone_name_size, 28);
        else if (last_key == menu_key::enter && id == 1)
            edit_entry_field(entry_items[1], slot.number, phone_number_size, 16);
        else if (last_key == menu_key::esc)
            end = EntryEnd::closed;
        else if (last_key == menu_key::f10)
            end = accept_entry(slot);
    }
    pop_layer();
    return end;
}

// What a click in the list may be aimed at: a row by its number, a key
// label by its key (after the rows).
int list_target(int x, int y)
{
    int row = y - first_list_row;
    if (x >= 16 && x < 64 && row >= 0 && row < list_rows) return row;
    const KeyLabel* label = label_at(list_labels, 3, x, y);
    return label ? 1000 + label->key : -1;
}

// The next key's scan code; the mouse as the keys it stands for: a click on
// a row moves the bar there, on the bar's own row it is Enter, on a key
// label that key; the wheel is Up and Down.
int list_input(ListState& s)
{
    for (;;) {
        MouseEvent m;
        KeyWord k = read_key_or_mouse(true, m, list_target);
        if (k != key::mouse) return scan_code_of(k);
        if (m.action == MouseAction::wheel_up) return scan::up;
        if (m.action == MouseAction::wheel_down) return scan::down;
        if (m.action != MouseAction::click) continue;
        int row = m.y - first_list_row;
        if (m.x >= 16 && m.x < 64 && row >= 0 && row < list_rows) {
            if (row == s.bar_row) return scan::enter;
            if (s.top_index + row < phone_book.count) {
                s.bar_row = row;
                return 0; // only drawn again
            }
            continue;
        }
        if (const KeyLabel* label = label_at(list_labels, 3, m.x, m.y)) return scan_code_of(label->key);
    }
}

} // namespace

void set_row_attributes(int x, int y, int n, uint8_t attribute)
{
    for (int i = 0; i < n; ++i) put_attr(x + i, y, attribute);
}

void draw_phone_rows(int first)
{
    int last = first + list_rows - 1;
    if (phone_book.count - 1 < last) last = phone_book.count - 1;
    for (int k = first; k <= last; ++k) {
        int r = k - first;
        set_cursor(17, 8 + r);
        write_padded(phone_book.records[k].name, 32);
        set_cursor(49, 8 + r);
        write_padded(phone_book.records[k].number, 16);
    }
    set_cursor(1, 25);
}

int16_t phone_book_dialog()
{
    dial_result[0] = '\0';
    if (!load_phone_book()) return 0;
    push_layer();
    draw_window(window_desc(WindowId::phone_book));
    set_cursor(1, 25);
    ListState s{0, 0, 0};
    for (bool done = false; !done;) {
        set_colours(colour::light_cyan, colour::blue);
        draw_phone_rows(s.top_index);
        set_row_attributes(16, first_list_row + s.previous_bar_row, 48, list_text_attr);
        s.previous_bar_row = s.bar_row;
        set_row_attributes(16, first_list_row + s.bar_row, 48, highlight_attr);
        switch (list_input(s)) {
        case scan::esc:
            done = true;
            break;
        case scan::enter:
            // A row without a record (an empty book) dials nothing.
            if (s.top_index + s.bar_row < phone_book.count) build_dial_result(phone_book.records[s.top_index + s.bar_row].number);
            done = true;
            break;
        case scan::f1:
            if (phone_book.count >= phone_records) {
                sound(tone::error); // no spare slot for a new entry
            } else if (entry_window() == EntryEnd::save_failed) {
                dial_result[0] = '\0';
                done = true;
            }
            break;
        case scan::up:
            move_up(s);
            break;
        case scan::pgup:
            page_up(s);
            break;
        case scan::down:
            move_down(s, phone_book.count);
            break;
        case scan::pgdn:
            page_down(s, phone_book.count);
            break;
        default:
            break;
        }
    }
    pop_layer();
    return static_cast<unsigned char>(dial_result[0]);
}

void reset_phone_book_dialog()
{
    entry_menu = entry_menu_start;
    std::memset(dial_result, 0, sizeof dial_result);
}
