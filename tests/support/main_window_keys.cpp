/*
 * Turns "go to this item" into arrow keys by searching the main menu's own links, and gathers them
 * with typed text and single keys into one script. The builder remembers the item it last moved to
 * and starts the next path there, so calls must come in the order the user would act.
 */
#include "support/main_window_keys.h"

#include <queue>

#include "core/main_menu.h"
#include "platform/pc_keys.h"

std::vector<KeyWord> main_menu_path(int from, int to)
{
    // Breadth first over the moves the navigator makes.
    const MenuItem* items = main_menu.items;
    const int count = main_menu.count;
    std::vector<int> came_from(count, -1);
    std::vector<KeyWord> by(count, 0);
    std::queue<int> open;
    open.push(from);
    came_from[from] = from;
    while (!open.empty()) {
        int i = open.front();
        open.pop();
        const MenuItem& it = items[i];
        // For up and down a link of 0 means the neighbouring item, and the ends of the list have
        // no such move; for left and right the link is taken as it is.
        std::pair<KeyWord, int> moves[] = {
            {key::up, i == 0 ? -1 : (it.up == 0 ? i - 1 : it.up)},
            {key::down, i == count - 1 ? -1 : (it.down == 0 ? i + 1 : it.down)},
            {key::left, it.left},
            {key::right, it.right},
        };
        for (auto [k, next] : moves)
            if (next >= 0 && came_from[next] < 0) {
                came_from[next] = i;
                by[next] = k;
                open.push(next);
            }
    }
    std::vector<KeyWord> path;
    // Walks back from `to`, so each key goes in front. `to` must be reachable; if it equals
    // `from`, the path is empty.
    for (int i = to; i != from; i = came_from[i]) path.insert(path.begin(), by[i]);
    return path;
}

MainWindowKeys& MainWindowKeys::act(int item, KeyWord accept)
{
    for (KeyWord k : main_menu_path(at_, item)) keys_.push_back(k);
    keys_.push_back(accept);
    at_ = item;
    return *this;
}

MainWindowKeys& MainWindowKeys::go(int item)
{
    for (KeyWord k : main_menu_path(at_, item)) keys_.push_back(k);
    at_ = item;
    return *this;
}

MainWindowKeys& MainWindowKeys::type(const char* text)
{
    for (const char* p = text; *p; ++p) keys_.push_back(pc_key_for_char(static_cast<unsigned char>(*p)));
    return *this;
}

MainWindowKeys& MainWindowKeys::key(KeyWord k)
{
    // `at_` stays as it was, so an arrow key given here is not counted in the next path.
    keys_.push_back(k);
    return *this;
}
