// The settings of the next game and the table that binds them to the keys of
// the settings file. This record is the data every part of the launcher works
// on; it depends on nothing.
#pragma once

#include <cstdint>

inline constexpr int text_value_size = 16; // a text setting: 15 characters and the zero
inline constexpr int wad_slots = 14;
inline constexpr int wad_name_size = 64; // a WAD name: 63 characters and the zero

struct Settings {
    int16_t nettype;    // 0 modem, 1 IPX network, 2 serial cable
    int16_t players;    // 2 to 4
    int16_t gametype;   // 0 DeathMatch, 1 Cooperative, 2 Old DeathMatch
    int16_t connection; // 0 already connected, 1 wait for call, 2 call phonenumber
    char phonenumber[text_value_size];
    int16_t episode;
    int16_t map;
    int16_t comport;
    int16_t nomonsters;
    int16_t respawning;
    int16_t timer;
    int16_t turbo;
    int16_t skill;
    char ser_exe[text_value_size];
    char ipx_exe[text_value_size];
    int16_t usewads;
    int16_t numwads;
    char WadList[wad_slots][wad_name_size];
    int16_t class_; // TAVIR class: -1 none, 0 Fighter, 1 Cleric, 2 Mage, 3 Random
    // Derived, never stored.
    int16_t warp_mode; // 0 none, 1 episode and map, 2 ZOLT2 map, 3 TAVIR map
    int16_t timer_on;
    int16_t skill_on;
    int16_t turbo_on;
};

extern Settings settings;

// A program name longer than its field, whole as the settings file held it
// (up to a path's length; empty when the name fits): it is saved back
// whole, and never started cut.
inline constexpr int whole_name_size = 4096;
struct WholeProgramNames {
    char ser_exe[whole_name_size];
    char ipx_exe[whole_name_size];
};

extern WholeProgramNames whole_program_names;

// The text of a value being read from the settings file or typed as a number.
extern char scratch_text[text_value_size];

enum ConfigKind : int16_t { config_number = 0, config_text = 1 };

struct ConfigEntry {
    const char* key; // nullptr ends the table
    int16_t kind;
    int16_t* number_target;
    char* text_target;  // text_value_size bytes
    char* whole_target; // a program name's whole text (whole_name_size bytes), or nullptr
    int16_t number_default;
    const char* text_default;
};

// The rows in the order of the settings file, ended by a row without a key.
const ConfigEntry* defaults_table();

void apply_defaults();

void reset_settings();
