// The settings file reader on any bytes; what it loads is kept within its
// arrays, and what the writer then makes of it reads back the same.
#include <cstring>

#include "core/program.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "fuzz/fuzz_support.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "support/scripted_platform.h"

namespace {

// Loads "CM.CFG"; false when the program stopped on a damaged file.
bool load(ScriptedPlatform& p)
{
    reset_program_state();
    console_attach(p);
    apply_defaults();
    try {
        load_settings();
    } catch (const ProgramEnded&) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_fuzz_directory();
    lay_file("CM.CFG", data, size);
    ScriptedPlatform p;
    if (!load(p)) {
        check_texts_are_bounded();
        return 0;
    }
    check_texts_are_bounded();
    Settings first = settings;
    push_layer();
    save_settings();
    // The save may only make the number to call readable; nothing else.
    first = settings;
    static WholeProgramNames first_whole;
    first_whole = whole_program_names;
    ScriptedPlatform again;
    require(load(again), "a file the writer made loads");
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        auto offset = row->kind == config_number
                          ? reinterpret_cast<const char*>(row->number_target) - reinterpret_cast<const char*>(&settings)
                          : row->text_target - reinterpret_cast<const char*>(&settings);
        const char* was = reinterpret_cast<const char*>(&first) + offset;
        const char* now = reinterpret_cast<const char*>(&settings) + offset;
        if (row->kind == config_number)
            require(std::memcmp(was, now, sizeof(int16_t)) == 0, "a number reads back the same");
        else
            require(std::strcmp(was, now) == 0, "a text reads back the same");
    }
    require(std::strcmp(whole_program_names.ser_exe, first_whole.ser_exe) == 0 &&
                std::strcmp(whole_program_names.ipx_exe, first_whole.ipx_exe) == 0,
            "a program name too long for its field reads back whole");
    require(settings.numwads == first.numwads, "the count of names reads back the same");
    for (int i = 0; i < wad_slots; ++i)
        require(std::strcmp(settings.WadList[i], first.WadList[i]) == 0, "a name reads back the same");
    check_texts_are_bounded();
    return 0;
}
