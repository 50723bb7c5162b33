/*
 * Holds the fixed pictures of the program's windows as readable text and turns them into encoded
 * bytes at compile time. A picture is a set of rows drawn in UTF-8, a parallel set of colour
 * strings and its size. Picture and encoded bytes are then paired in one table indexed by
 * WindowId, which the two lookups at the end read. The data is constant, so a lookup needs no
 * setup before it.
 */
#include "screen/stored_windows.h"

#include <array>

namespace {

// clang-format off
constexpr std::u8string_view main_rows[] = {
    u8"╓────────────────────────────────────────────────╖",
    u8"║ Battlebroker! v1.4                             ║",
    u8"╟─ Connect Type ──────╥─ Modem/Serial ───────────╢",
    u8"║ ( ) Modem           ║ ( ) Already connected    ║",
    u8"║ ( ) IPX Network     ║ ( ) Wait for call        ║",
    u8"║ ( ) Serial Cable    ║ ( ) Call:                ║",
    u8"╟─ # of Players ──────╫─ Map Warping ────────────╢",
    u8"║ ( ) 2 players       ║ ( ) ZOLT or MORVANE      ║",
    u8"║ ( ) 3 players       ║     Episode ?, Map ?     ║",
    u8"║ ( ) 4 players       ║ ( ) ZOLT2 Map ??         ║",
    u8"╟─ Game Type ─────────╢ ( ) Tavir Map ??         ║",
    u8"║ ( ) DeathMatch      ╟─ COM Port ───────────────╢",
    u8"║ ( ) Cooperative     ║ ( ) 1 ( ) 2 ( ) 3 ( ) 4  ║",
    u8"║ ( ) Old DeathMatch  ╟──────────────────────────╢",
    u8"╟─ Misc. Options ─────╜ ( ) Skill    [1-5]       ║",
    u8"║ ( ) No Monsters       ( ) Respawn   ( ) WADs   ║",
    u8"║ ( ) Timer:    [1-99]  ( ) Turbo:     [1-250]   ║",
    u8"╟────────────────────────────────────────────────╢",
    u8"║ ESC=Exit F2=Phone Numbers  F3=Add WADs F10=Go! ║",
    u8"╙────────────┤F1=Single-player launch├───────────╜",
};
// One string per row of the drawing above, in the same order. A range includes both ends and
// counts columns from 0; the hex byte after it is a cell attribute, so 1B is foreground 11 on
// background 1. The ranges of a row cover columns 0 to 49 without a gap. Columns are characters,
// not bytes: the top border is 50 columns but 150 bytes. The 0F ranges lie on blank stretches,
// such as the 15 columns 33-47 after "Call:".
constexpr std::string_view main_colours[] = {
    "0-49: 1B",
    "0: 1B, 1-48: 70, 49: 1B",
    "0-1: 1B, 2-15: 1A, 16-24: 1B, 25-37: 1A, 38-49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-32: 1F, 33-47: 0F, 48: 1F, 49: 1B",
    "0-1: 1B, 2-15: 1A, 16-23: 1B, 24-36: 1A, 37-49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0-1: 1B, 2-12: 1A, 13-22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22-23: 1B, 24-33: 1A, 34-49: 1B",
    "0: 1B, 1-21: 1F, 22: 1B, 23-48: 1F, 49: 1B",
    "0: 1B, 1-21: 1F, 22-49: 1B",
    "0-1: 1B, 2-16: 1A, 17-23: 1B, 24-33: 1F, 34-35: 0F, 36: 1F, 37-41: 1B, 42-45: 1F, 46-49: 1B",
    "0: 1B, 1-48: 1F, 49: 1B",
    "0: 1B, 1-11: 1F, 12-14: 0F, 15-22: 1B, 23-33: 1F, 34-37: 0F, 38-45: 1B, 46-48: 1F, 49: 1B",
    "0-49: 1B",
    "0: 1B, 1: 11, 2-4: 1A, 5: 1B, 6-10: 1F, 11-12: 1A, 13: 1B, 14-27: 1F, 28-30: 1A, 31: 1B, 32-40: 1F, 41-43: 1A, 44: 1B, 45-48: 1F, 49: 1B",
    "0-13: 1B, 14-15: 1A, 16: 1B, 17-36: 1F, 37-49: 1B",
};
// clang-format on
constexpr WindowPicture main_picture{50, 20, 15, 3, main_rows, main_colours};
// The picture is used twice: in the template argument, to work out the encoded size, and as the
// value to encode into that size. An edit to rows or colours therefore needs no byte count changed
// by hand.
constexpr auto main_desc = encode_window<encoded_window_size(main_picture)>(main_picture);

// clang-format off
constexpr std::u8string_view add_wads_rows[] = {
    u8"┌───────────────────────┤Add WADfiles├───────────────────────┐",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"│                                                            │",
    u8"├────────────────────────────────────────────────────────────┤",
    u8"│ ESC=Exit          DEL=Delete WAD entry      ENTER=Add/Edit │",
    u8"└────────────────────────────────────────────────────────────┘",
};
// The ranges run over 62 columns here. In the bottom text row a key's name has 1A, its equals sign
// 1B and its action 1F, so moving a word in the drawing means moving its ranges too: DEL stands at
// columns 20-22 in both.
constexpr std::string_view add_wads_colours[] = {
    "0-24: 1B, 25-36: 1F, 37-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-61: 1B",
    "0-1: 1B, 2-4: 1A, 5: 1B, 6-9: 1F, 10-19: 1B, 20-22: 1A, 23: 1B, 24-39: 1F, 40-45: 1B, 46-50: 1A, 51: 1B, 52-59: 1F, 60-61: 1B",
    "0-61: 1B",
};
// clang-format on
constexpr WindowPicture add_wads_picture{62, 18, 9, 3, add_wads_rows, add_wads_colours};
constexpr auto add_wads_desc = encode_window<encoded_window_size(add_wads_picture)>(add_wads_picture);

// clang-format off
constexpr std::u8string_view select_class_rows[] = {
    u8"╓┤Select Class├╖",
    u8"║   Fighter    ║",
    u8"║   Cleric     ║",
    u8"║   Mage       ║",
    u8"║   Random     ║",
    u8"╙──────────────╜",
};
// The 1F range of the first three names ends at the last letter, so it differs by row: column 10
// for Fighter, 9 for Cleric, 7 for Mage. Random has 1E instead.
constexpr std::string_view select_class_colours[] = {
    "0-1: 1B, 2-13: 1F, 14-15: 1B",
    "0-1: 1B, 2-10: 1F, 11-15: 1B",
    "0-1: 1B, 2-9: 1F, 10-15: 1B",
    "0-1: 1B, 2-7: 1F, 8-15: 1B",
    "0-3: 1B, 4-9: 1E, 10-14: 1F, 15: 1B",
    "0-15: 1B",
};
// clang-format on
constexpr WindowPicture select_class_picture{16, 6, 43, 9, select_class_rows, select_class_colours};
constexpr auto select_class_desc = encode_window<encoded_window_size(select_class_picture)>(select_class_picture);

// clang-format off
constexpr std::u8string_view phone_book_rows[] = {
    u8"┌────────────────────────────────────────────────┐",
    u8"│             Select person to call              │",
    u8"├────────────────────────────────────────────────┤",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"│                                                │",
    u8"├────────────────────────────────────────────────┤",
    u8"│ ESC=Abort   F1=Enter new number   ENTER=Accept │",
    u8"└────────────────────────────────────────────────┘",
};
// In the title row 70 covers the words and 71 the spaces beside them. Both have background 7, so
// the bar looks even although the foregrounds differ.
constexpr std::string_view phone_book_colours[] = {
    "0-49: 1B",
    "0: 1B, 1-13: 71, 14-34: 70, 35-48: 71, 49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-1: 1B, 2-4: 1A, 5: 1B, 6-10: 1F, 11-12: 1A, 13: 1F, 14-15: 1A, 16: 1B, 17-34: 1F, 35-40: 1A, 41: 1B, 42-47: 1F, 48-49: 1B",
    "0-49: 1B",
};
// clang-format on
constexpr WindowPicture phone_book_picture{50, 16, 15, 4, phone_book_rows, phone_book_colours};
constexpr auto phone_book_desc = encode_window<encoded_window_size(phone_book_picture)>(phone_book_picture);

// clang-format off
constexpr std::u8string_view phone_entry_rows[] = {
    u8"┌────────────────────────────┬───────────────────┐",
    u8"│ Name                       │ Number            │",
    u8"├────────────────────────────┼───────────────────┤",
    u8"│                            │                   │",
    u8"├────────────────────────────┴───────────────────┤",
    u8"│ ESC=Abort                           F10=Accept │",
    u8"└────────────────────────────────────────────────┘",
};
// The divider at column 29 leaves 28 columns under Name (1-28) and 19 under Number (30-48); the
// heading's ranges break at the same column.
constexpr std::string_view phone_entry_colours[] = {
    "0-49: 1B",
    "0: 1B, 1: 71, 2-5: 70, 6-28: 71, 29: 1B, 30: 71, 31-36: 70, 37-48: 71, 49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-49: 1B",
    "0-1: 1B, 2-4: 1A, 5: 1B, 6-10: 1F, 11-35: 1B, 36-40: 1A, 41: 1B, 42-47: 1F, 48-49: 1B",
    "0-49: 1B",
};
// clang-format on
constexpr WindowPicture phone_entry_picture{50, 7, 16, 9, phone_entry_rows, phone_entry_colours};
constexpr auto phone_entry_desc = encode_window<encoded_window_size(phone_entry_picture)>(phone_entry_picture);

// Both pointers refer to constants with static lifetime, so an entry owns nothing and stays valid
// for the whole run.
struct StoredWindow {
    WindowId id;
    const WindowPicture* picture;
    const uint8_t* desc;
};

// An entry's position must equal the numeric value of its id, because the lookups index and do not
// search. One entry too many fails to compile; one left out leaves a zero-filled entry at the end,
// which the check below rejects.
constexpr std::array<StoredWindow, window_count> stored_windows{{
    {WindowId::main, &main_picture, main_desc.data()},
    {WindowId::add_wads, &add_wads_picture, add_wads_desc.data()},
    {WindowId::select_class, &select_class_picture, select_class_desc.data()},
    {WindowId::phone_book, &phone_book_picture, phone_book_desc.data()},
    {WindowId::phone_entry, &phone_entry_picture, phone_entry_desc.data()},
}};

// If phone_book and phone_entry were swapped, index 3 would hold the id with value 4, the result
// would be false and the build would stop at the assertion.
constexpr bool ids_match_index()
{
    for (size_t i = 0; i < stored_windows.size(); ++i)
        if (static_cast<size_t>(stored_windows[i].id) != i) return false;
    return true;
}
static_assert(ids_match_index());

} // namespace

const uint8_t* window_desc(WindowId id)
{
    // The id is used as an index with no range check, so it must be one of those in the table.
    return stored_windows[static_cast<size_t>(id)].desc;
}
const WindowPicture& window_picture(WindowId id)
{
    return *stored_windows[static_cast<size_t>(id)].picture;
}
