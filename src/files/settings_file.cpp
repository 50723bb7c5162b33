#include "files/settings_file.h"

#include <cstring>

#include "files/safe_writer.h"
#include "files/settings.h"
#include "files/text_file.h"
#include "screen/console.h"
#include "screen/layers.h"

namespace {

const char settings_name[] = "CM.CFG";

// The value of the entry being read, before it is cut to its field.
char value_line[whole_name_size];

[[noreturn]] void stop_reading(TextReader& in, const char* message)
{
    in.close();
    std_printf("%s", message);
    exit_program(1);
}

// One entry line: a key word, read and not compared, "=", and the rest of
// the line as the value. Line ends and blanks around them are skipped.
bool read_entry(TextReader& in)
{
    in.skip_white();
    if (!in.skip_word()) return false;
    in.skip_white();
    if (!in.expect('=')) return false;
    in.skip_white();
    if (!in.read_to_line_end(value_line, sizeof value_line)) return false;
    size_t kept = std::strlen(value_line);
    if (kept >= sizeof scratch_text) kept = sizeof scratch_text - 1;
    std::memcpy(scratch_text, value_line, kept);
    scratch_text[kept] = '\0';
    in.skip_white();
    return true;
}

// A program name that does not fit its field is kept whole beside it.
void keep_whole_name(const ConfigEntry& row)
{
    size_t length = std::strlen(value_line);
    if (length < text_value_size) length = 0;
    std::memcpy(row.whole_target, value_line, length);
    row.whole_target[length] = '\0';
}

void read_wad_names(TextReader& in)
{
    long count = 0;
    in.skip_white();
    if (!in.expect_word("numwads")) stop_reading(in, "Problem with number of external WADs in CM.CFG\n");
    in.skip_white();
    if (!in.expect('=') || !in.read_number(count)) stop_reading(in, "Problem with number of external WADs in CM.CFG\n");
    in.skip_white();
    // More names than slots: the slots are filled and the rest ignored.
    if (count < 0) count = 0;
    if (count > wad_slots) count = wad_slots;
    settings.numwads = static_cast<int16_t>(count);
    for (int slot = 0; slot < count; ++slot) {
        if (!in.read_to_line_end(settings.WadList[slot], wad_name_size))
            stop_reading(in, "Problem reading an external WAD filename in CM.CFG\n");
        in.skip_white();
    }
}

// The reader drops the blanks at the start of a value, and a value of
// blanks alone would take the next line in its place: the number to call is
// saved as it will read back, and "0" stands for no number.
void make_phone_number_readable()
{
    drop_leading_blanks(settings.phonenumber);
    if (settings.phonenumber[0] == '\0') std::strcpy(settings.phonenumber, "0");
}

[[noreturn]] void stop_writing()
{
    give_back_user_screen();
    std_printf("Can't write to CM.CFG defaults file!\n");
    exit_program(1);
}

} // namespace

int16_t leading_number(const char* text)
{
    const char* p = past_blanks(text);
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

void load_settings()
{
    TextReader in;
    if (!in.open(settings_name, true)) return;
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        if (!read_entry(in)) stop_reading(in, "Can't parse CM.CFG file!\n");
        if (row->kind == config_number)
            *row->number_target = leading_number(scratch_text);
        else if (row->kind == config_text)
            std::memcpy(row->text_target, scratch_text, text_value_size);
        if (row->whole_target) keep_whole_name(*row);
    }
    read_wad_names(in);
}

void save_settings()
{
    make_phone_number_readable();

    SafeWriter out;
    if (!out.open(settings_name, SaveKind::users_file)) stop_writing();
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        if (row->kind != config_number && row->kind != config_text) continue;
        out.put(row->key);
        out.put(" = ");
        if (row->kind == config_number)
            out.put_number(*row->number_target);
        else if (row->whole_target && row->whole_target[0] != '\0')
            out.put(row->whole_target);
        else
            out.put(row->text_target);
        out.put("\n");
    }
    out.put("numwads = ");
    out.put_number(settings.numwads);
    out.put("\n");
    for (const auto& name : settings.WadList)
        if (name[0] != '\0') {
            out.put(name);
            out.put("\n");
        }
    out.put("\n");
    if (!out.commit()) stop_writing();
}
