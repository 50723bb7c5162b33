/*
 * Holds the settings in memory and the one table that ties keys to their targets and defaults.
 * apply_defaults walks the table to fill the targets, then derives the warp mode and the switches
 * from the values. load_settings and save_settings walk the same rows, so a moved row changes the
 * file format.
 */
#include "files/settings.h"

#include <array>
#include <cstring>
#include <string>

Settings settings;
WholeProgramNames whole_program_names;
char scratch_text[text_value_size];

namespace {

constexpr ConfigEntry number_row(const char* key, int16_t* target, int16_t value)
{
    return {key, config_number, target, nullptr, nullptr, value, nullptr};
}

constexpr ConfigEntry text_row(const char* key, char* target, const char* value)
{
    return {key, config_text, nullptr, target, nullptr, 0, value};
}

constexpr ConfigEntry program_row(const char* key, char* target, char* whole, const char* value)
{
    return {key, config_text, nullptr, target, whole, 0, value};
}

// The order is the order of the lines of the settings file; skill comes before
// turbo there.
constexpr std::array<ConfigEntry, 18> table{{
    number_row("nettype", &settings.nettype, 0),
    number_row("players", &settings.players, 2),
    number_row("gametype", &settings.gametype, 0),
    number_row("connection", &settings.connection, 1),
    text_row("phonenumber", settings.phonenumber, "0"),
    number_row("episode", &settings.episode, 0),
    number_row("map", &settings.map, 0),
    number_row("comport", &settings.comport, 1),
    number_row("nomonsters", &settings.nomonsters, 1),
    number_row("respawning", &settings.respawning, 0),
    number_row("timer", &settings.timer, 0),
    number_row("skill", &settings.skill, 0),
    number_row("turbo", &settings.turbo, 0),
    number_row("usewads", &settings.usewads, 0),
    program_row("ser_exe", settings.ser_exe, whole_program_names.ser_exe, "linkdrv.exe"),
    program_row("ipx_exe", settings.ipx_exe, whole_program_names.ipx_exe, "netdrv.exe"),
    number_row("class", &settings.class_, 0),
    {nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr},
}};

// Checked at compile time because apply_defaults copies a default without a bound: 15 characters
// and the zero fit, 16 are refused. The end row is of number kind, so its null text is not
// measured.
constexpr bool text_defaults_fit()
{
    for (const ConfigEntry& row : table)
        if (row.kind == config_text && std::char_traits<char>::length(row.text_default) >= text_value_size) return false;
    return true;
}
static_assert(text_defaults_fit());

} // namespace

const ConfigEntry* defaults_table()
{
    return table.data();
}

void apply_defaults()
{
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        if (row->kind == config_number)
            *row->number_target = row->number_default;
        else if (row->kind == config_text)
            std::memcpy(row->text_target, row->text_default, std::strlen(row->text_default) + 1);
        // Once emptied, save_settings writes the short default, not a longer name loaded earlier.
        if (row->whole_target) row->whole_target[0] = '\0';
    }
    // Map 0 means no warp whatever the episode; map 3 gives 1 with episode 1 and 2 with episode 0.
    if (settings.map == 0)
        settings.warp_mode = 0;
    else
        settings.warp_mode = settings.episode != 0 ? 1 : 2;
    // The switches are only raised here; reset_settings zeroes them.
    if (settings.skill != 0) settings.skill_on = 1;
    if (settings.timer != 0) settings.timer_on = 1;
    if (settings.turbo != 0) settings.turbo_on = 1;
}

void reset_settings()
{
    // This also empties the WAD list, which apply_defaults leaves alone. Players is 0 afterwards,
    // not 2, until apply_defaults runs.
    settings = Settings{};
    whole_program_names = WholeProgramNames{};
    std::memset(scratch_text, 0, sizeof scratch_text);
}
