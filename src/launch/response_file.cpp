/*
 * Translates the settings into option lines, sent through one SafeWriter in a fixed order. The
 * helpers write only what applies, so a setting that is off leaves no line. Single puts are not
 * checked; commit at the end decides the result.
 */
#include "launch/response_file.h"

#include "files/safe_writer.h"
#include "files/settings.h"
#include "launch/program_args.h"

ProgramArgs program_args;

namespace {

// `text` brings its own separator: "-skill " with 3 gives "-skill 3", "-com" with 2 gives "-com2".
void option(SafeWriter& out, const char* text, long value)
{
    out.put(text);
    out.put_number(value);
    out.put("\n");
}

// Type 0 without a class (-1) writes both -altdeath and -deathmatch; with class 1 it writes
// -deathmatch and "-class 1". Classes from 3 up become -randclass.
void game_type_lines(SafeWriter& out, const Settings& s)
{
    if (s.gametype == 0) {
        if (s.class_ == -1) out.put("-altdeath\n");
        out.put("-deathmatch\n");
    } else if (s.gametype == 2) {
        out.put("-deathmatch\n");
    }
    if (s.class_ != -1) {
        if (s.class_ >= 3)
            out.put("-randclass\n");
        else
            option(out, "-class ", s.class_);
    }
}

void connection_lines(SafeWriter& out, const Settings& s)
{
    if (s.nettype == 1) {
        option(out, "-nodes ", s.players);
        return;
    }
    if (s.comport != 1) option(out, "-com", s.comport);
}

void wad_line(SafeWriter& out, const Settings& s)
{
    if (s.usewads == 0) return;
    out.put("-file ");
    for (const auto& name : s.WadList)
        if (name[0] != '\0') {
            out.put(name);
            out.put(" ");
        }
    out.put("\n");
}

} // namespace

bool write_response_file()
{
    const Settings& s = settings;
    SafeWriter out;
    if (!out.open(response_file_name, SaveKind::scratch_file)) return false;
    if (s.nomonsters != 0) out.put("-nomonsters\n");
    if (s.respawning != 0) out.put("-respawn\n");
    if (s.skill_on != 0) option(out, "-skill ", s.skill);
    if (s.warp_mode == 1) {
        // Episode 2, map 5 gives "-warp 2 5"; modes 2 and 3 write the map alone.
        out.put("-warp ");
        out.put_number(s.episode);
        option(out, " ", s.map);
    } else if (s.warp_mode == 2 || s.warp_mode == 3) {
        option(out, "-warp ", s.map);
    }
    game_type_lines(out, s);
    connection_lines(out, s);
    if (s.timer_on != 0) option(out, "-timer ", s.timer);
    if (s.turbo_on != 0) option(out, "-turbo ", s.turbo);
    if (s.nettype != 1 && s.connection == 1) out.put("-answer\n");
    if (s.nettype != 1 && s.connection == 2) {
        out.put("-dial ");
        out.put(s.phonenumber);
        out.put("\n");
    }
    wad_line(out, s);
    // Starts at 1 to pass over the launcher's own name.
    for (int i = 1; i < program_args.count; ++i) {
        out.put(program_args.vector[i]);
        out.put(" ");
    }
    out.put("\n\n");
    return out.commit();
}
