/*
 * Runs the launcher inside the test process and supplies what tests compare with. A run resets the
 * global state, attaches a scripted platform and turns the exception that ends the program into a
 * status. The fixtures move each test into a scratch folder, as the program finds CM.CFG by its
 * relative name. The rest builds settings texts, compares screen cells and settings with readable
 * failures, and makes file writes fail for a while.
 */
#include "support/scenario.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#include "core/program.h"
#include "files/settings.h"
#include "screen/console.h"
#include "support/screen_text.h"

ScenarioResult run_scenario(ScriptedPlatform& platform, std::vector<std::string> args, const Screen* user_screen)
{
    reset_program_state();
    console_attach(platform);
    // Comes after the reset and the attach, so that the user's screen is what the launcher finds.
    if (user_screen) copy_screen_in(user_screen->data());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Ends the list as main's argv does; the count passed below leaves it out. The pointers lead
    // into `args`, which lives until the run is over.
    argv.push_back(nullptr);
    ScenarioResult result;
    try {
        exit_program(run_launcher(static_cast<int>(args.size()), argv.data()));
    } catch (const ProgramEnded& e) {
        result.status = e.status;
    } catch (const ScriptExhausted&) {
        // The launcher asked for more keys than the script holds; no status is set, so a test can
        // tell this from an ending.
        result.script_ran_out = true;
    }
    return result;
}

void InScratchDirectory::SetUp()
{
    char buf[PATH_MAX];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_dir_ = buf;
    dir_ = std::make_unique<ScratchDirectory>("bb-test");
    ASSERT_EQ(chdir(dir_->path().c_str()), 0);
}

void WithFreshProgram::SetUp()
{
    // The scratch folder comes first, so that nothing later in a test touches a file in the real
    // working folder.
    InScratchDirectory::SetUp();
    reset_program_state();
    console_attach(platform);
    apply_defaults();
}

void InScratchDirectory::TearDown()
{
    // Leaves the folder before letting go of it, since old_dir_ is the only way back.
    ASSERT_EQ(chdir(old_dir_.c_str()), 0);
    dir_.reset();
}

void InScratchDirectory::write_file(const char* name, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file on return.
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string InScratchDirectory::read_file(const char* name)
{
    // A file that cannot be opened reads as an empty string; use exists() to tell the two apart.
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool InScratchDirectory::exists(const char* name)
{
    return access(name, F_OK) == 0;
}

std::string settings_file_text(const std::vector<std::pair<std::string, std::string>>& changes, const std::string& tail)
{
    std::string text;
    for (const ConfigEntry* row = defaults_table(); row->key; ++row) {
        std::string value = row->kind == config_number ? std::to_string(row->number_default) : row->text_default;
        // Goes through all changes, so the last one for a key wins; a key that is not in the table
        // has no effect.
        for (const auto& [key, v] : changes)
            if (key == row->key) value = v;
        text += std::string(row->key) + " = " + value + "\n";
    }
    return text + tail;
}

::testing::AssertionResult cells_show(const Cell* screen, int x, int y, const std::string& text, uint8_t attr)
{
    // Draws the wanted text on a blank row of zero characters. The first zero then gives the width
    // in cells, which may differ from the bytes in `text`.
    Cell row[screen_cells];
    for (Cell& c : row) c = {0, attr};
    fill_region_text(row, 0, 0, text);
    int width = 0;
    while (width < screen_cols && row[width].ch != 0) ++width;
    std::string shown = region_text(screen, x, y, width, 1);
    std::string colours = row_colours(screen, x, y, width);
    std::string wanted_colours = row_colours(row, 0, 0, width);
    if (shown == text && colours == wanted_colours) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the " << width << " cells from " << x << "," << y << "\n  show   \"" << shown
                                         << "\" in " << colours << "\n  not    \"" << text << "\" in " << wanted_colours;
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

NoFileGrowth::NoFileGrowth()
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = {limit.rlim_cur, limit.rlim_max};
    // A write past the limit raises SIGXFSZ, which would kill the process; when it is ignored, the
    // write fails with an error that the program can handle.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to 0. The hard one stays, so lift() may raise it again without
    // special rights.
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
}

void NoFileGrowth::lift()
{
    // Makes a second call harmless, as the destructor calls this even after a test has done so.
    if (lifted_) return;
    rlimit limit{saved_.cur, saved_.max};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, old_handler_);
    lifted_ = true;
}

NoFileGrowth::~NoFileGrowth()
{
    lift();
}

::testing::AssertionResult same_settings(const Settings& a, const Settings& b)
{
    // Gathers every difference before failing, so one run shows them all. Names are compared slot
    // by slot: the same name in another slot counts as different.
    std::ostringstream differ;
    auto number = [&](const char* name, int16_t x, int16_t y) {
        if (x != y) differ << "\n  " << name << ": " << x << " and " << y;
    };
    auto text = [&](const char* name, const char* x, const char* y) {
        if (std::strcmp(x, y) != 0) differ << "\n  " << name << ": \"" << x << "\" and \"" << y << "\"";
    };
    number("nettype", a.nettype, b.nettype);
    number("players", a.players, b.players);
    number("gametype", a.gametype, b.gametype);
    number("connection", a.connection, b.connection);
    text("phonenumber", a.phonenumber, b.phonenumber);
    number("episode", a.episode, b.episode);
    number("map", a.map, b.map);
    number("comport", a.comport, b.comport);
    number("nomonsters", a.nomonsters, b.nomonsters);
    number("respawning", a.respawning, b.respawning);
    number("timer", a.timer, b.timer);
    number("turbo", a.turbo, b.turbo);
    number("skill", a.skill, b.skill);
    text("ser_exe", a.ser_exe, b.ser_exe);
    text("ipx_exe", a.ipx_exe, b.ipx_exe);
    number("usewads", a.usewads, b.usewads);
    number("numwads", a.numwads, b.numwads);
    for (int i = 0; i < wad_slots; ++i) text(("WadList[" + std::to_string(i) + "]").c_str(), a.WadList[i], b.WadList[i]);
    number("class", a.class_, b.class_);
    number("warp_mode", a.warp_mode, b.warp_mode);
    number("timer_on", a.timer_on, b.timer_on);
    number("skill_on", a.skill_on, b.skill_on);
    number("turbo_on", a.turbo_on, b.turbo_on);
    if (differ.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the settings differ in" << differ.str();
}
