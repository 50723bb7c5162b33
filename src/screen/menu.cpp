#include "screen/menu.h"

#include "screen/console.h"
#include "screen/tones.h"

int16_t last_key;

namespace {

struct Navigator {
    Menu* menu;
    const MenuItem* item;
    int16_t index;
    uint8_t attribute;
    Cell saved_row[screen_cols];
};

Navigator nav;

void highlight()
{
    copy_row_out(nav.item->y, nav.saved_row);
    for (int i = 0; i < nav.item->width; ++i) put_attr(nav.item->x + i, nav.item->y, nav.attribute);
}

void unhighlight()
{
    copy_row_in(nav.item->y, nav.saved_row);
}

// The item whose highlighted cells hold (x, y), or -1.
int item_at(int x, int y)
{
    for (int16_t k = 0; k < nav.menu->count; ++k) {
        const MenuItem& it = nav.menu->items[k];
        if (y == it.y && x >= it.x && x < it.x + it.width) return k;
    }
    return -1;
}

void move_to(int16_t index)
{
    unhighlight();
    nav.index = index;
    nav.item = &nav.menu->items[index];
    highlight();
    sound(tone::move);
}

int16_t finish(int16_t key, bool store, Tone t)
{
    unhighlight();
    last_key = key;
    if (store) nav.menu->current = nav.index;
    sound(t);
    return key == menu_key::esc ? -1 : nav.item->id;
}

} // namespace

void begin_menu(Menu& menu)
{
    nav.menu = &menu;
    nav.index = menu.current;
    nav.item = &menu.items[menu.current];
    nav.attribute = menu.attribute;
    highlight();
}

namespace {

// What a click may be aimed at: an item by its index, a key label by its
// key (after the items).
int menu_target(int x, int y)
{
    int k = item_at(x, y);
    if (k >= 0) return k;
    const KeyLabel* label = label_at(nav.menu->labels, nav.menu->label_count, x, y);
    return label ? 1000 + label->key : -1;
}

// The character run_menu acts on for a key: the one the key's last read
// gives, its own character or, for a key without one, its scan code's.
int16_t menu_char_of(KeyWord k)
{
    return char_of(k) != 0 ? char_of(k) : scan_code_of(k);
}

// What the mouse stands for: a click on an item moves the highlight there
// and chooses it as Enter does, one on a key label is that key, the wheel
// is Up and Down; 0 for anything else.
int16_t mouse_key(const MouseEvent& m)
{
    switch (m.action) {
    case MouseAction::wheel_up:
        return menu_key::up;
    case MouseAction::wheel_down:
        return menu_key::down;
    case MouseAction::click:
        break;
    default:
        return 0;
    }
    int k = item_at(m.x, m.y);
    if (k >= 0) {
        if (k != nav.index) move_to(static_cast<int16_t>(k));
        return menu_key::enter;
    }
    const KeyLabel* label = label_at(nav.menu->labels, nav.menu->label_count, m.x, m.y);
    return label ? menu_char_of(label->key) : 0;
}

} // namespace

const KeyLabel* label_at(const KeyLabel* labels, int count, int x, int y)
{
    for (int i = 0; i < count; ++i)
        if (y == labels[i].y && x >= labels[i].x && x < labels[i].x + labels[i].width) return &labels[i];
    return nullptr;
}

int16_t run_menu()
{
    for (;;) {
        MouseEvent mouse;
        int read = read_char_or_mouse(mouse, menu_target);
        // Deliberate: the character is taken as a signed byte, so the
        // bytes of 128 and above never match the table.
        auto c = read == mouse_char ? mouse_key(mouse) : static_cast<int16_t>(static_cast<int8_t>(read));
        const MenuItem& it = *nav.item;
        switch (c) {
        case menu_key::enter:
        case menu_key::space:
            return finish(c, true, tone::choose);
        case menu_key::esc:
            return finish(c, false, tone::leave);
        case menu_key::f1:
        case menu_key::f2:
        case menu_key::f3:
        case menu_key::f10:
        case menu_key::del:
            return finish(c, true, tone::key);
        case menu_key::up:
            if (nav.index != 0) move_to(it.up == 0 ? static_cast<int16_t>(nav.index - 1) : it.up);
            break;
        case menu_key::down:
            if (nav.index != nav.menu->count - 1) move_to(it.down == 0 ? static_cast<int16_t>(nav.index + 1) : it.down);
            break;
        case menu_key::left:
            if (it.left != -1) move_to(it.left);
            break;
        case menu_key::right:
            if (it.right != -1) move_to(it.right);
            break;
        default:
            break;
        }
    }
}

void reset_navigator()
{
    nav = Navigator{};
    last_key = 0;
}
