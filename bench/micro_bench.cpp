// Micro benchmarks of the launcher's own work: drawing, layers, the
// navigator, the line editor, and its files. They report; they assert nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench_platform.h"
#include "core/main_menu.h"
#include "core/program.h"
#include "files/phone_book.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "launch/program_args.h"
#include "launch/response_file.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "screen/line_editor.h"
#include "screen/menu.h"
#include "screen/stored_windows.h"
#include "support/scratch_directory.h"

namespace {

BenchPlatform platform;

// A scratch directory for the file benchmarks, removed at the end.
void enter_scratch_directory()
{
    // Set by the first call, after which the process stays in that directory: the files one
    // benchmark leaves are there for the next. Google Benchmark may also call one function several
    // times to settle its iteration count, so the setup has to bear repeating.
    static ScratchDirectory* dir = nullptr;
    if (dir) return;
    dir = new ScratchDirectory("bb-bench");
    if (chdir(dir->path().c_str()) != 0) std::abort();
    std::atexit([] { delete dir; });
}

// Puts the program back to its defaults on the shared platform. Without keys, key_count is 0 and
// read_key would take a remainder by zero, so only a benchmark that reads no key may leave them
// out.
void fresh(const KeyWord* keys = nullptr, size_t count = 0)
{
    reset_program_state();
    platform.keys = keys;
    platform.key_count = count;
    platform.next = 0;
    console_attach(platform);
    apply_defaults();
}

void BM_DrawMainWindow(benchmark::State& state)
{
    fresh();
    for (auto _ : state) draw_window(window_desc(WindowId::main));
}
BENCHMARK(BM_DrawMainWindow);

void BM_PushAndPop(benchmark::State& state)
{
    fresh();
    // Each push is popped in the same round, so the depth does not grow with the iteration count.
    for (auto _ : state) {
        push_layer();
        pop_layer();
    }
}
BENCHMARK(BM_PushAndPop);

void BM_HighlightMove(benchmark::State& state)
{
    // Down, then Up: two moves a round, each an unhighlight, a highlight and a click.
    static const KeyWord keys[] = {key::down, key::up, key::enter};
    // The platform's index runs on across rounds: after three keys the next read is 3 % 3 = 0,
    // Down again. The keys must therefore be exactly those one run_menu() takes.
    fresh(keys, 3);
    draw_window(window_desc(WindowId::main));
    for (auto _ : state) {
        begin_menu(main_menu);
        benchmark::DoNotOptimize(run_menu());
    }
    // Makes the rate one per move, not per round: 1000 rounds count as 2000 items. The time of
    // begin_menu and of Enter is shared between them.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HighlightMove);

void BM_LineEditorKey(benchmark::State& state)
{
    static const KeyWord keys[] = {0x1E61 /* a */, key::enter};
    fresh(keys, 2);
    char buffer[64];
    for (auto _ : state) {
        // Empties the text, so that the letter typed in one round is not handed to the next.
        buffer[0] = '\0';
        benchmark::DoNotOptimize(edit_line(Field{0, 10, 4, 60, 0, 0, 0, 0}, buffer, 60));
    }
}
BENCHMARK(BM_LineEditorKey);

void BM_SaveSettings(benchmark::State& state)
{
    enter_scratch_directory();
    fresh();
    for (auto _ : state) save_settings();
}
BENCHMARK(BM_SaveSettings);

void BM_LoadSettings(benchmark::State& state)
{
    // The order matters: fresh() applies the defaults, then one WAD is set, and only then is the
    // file saved that every round loads.
    enter_scratch_directory();
    fresh();
    std::strcpy(settings.WadList[0], "ARENA.WAD");
    settings.numwads = 1;
    save_settings();
    for (auto _ : state) {
        // Clears what the last round loaded, so each load starts from the same state. Its own time
        // is part of the figure.
        apply_defaults();
        load_settings();
    }
}
BENCHMARK(BM_LoadSettings);

void BM_LoadAndSortPhoneBook40(benchmark::State& state)
{
    // Must come before the fopen below, which empties any MODEM.NUM in the current directory.
    enter_scratch_directory();
    fresh();
    // Forty records in reverse order: the sort has all of them to move.
    FILE* f = std::fopen("MODEM.NUM", "wb");
    // The first record written is "Person 39" with "555-0039", the last "Person 00"; each is two
    // lines and an empty one.
    for (int i = 39; i >= 0; --i) std::fprintf(f, "Person %02d\r\n555-%04d\r\n\r\n", i, i);
    std::fclose(f);
    for (auto _ : state) benchmark::DoNotOptimize(load_phone_book());
}
BENCHMARK(BM_LoadAndSortPhoneBook40);

void BM_WriteResponseFile(benchmark::State& state)
{
    enter_scratch_directory();
    fresh();
    // Arrays, since argv holds pointers to writable characters, and static, so that the pointers
    // given to program_args stay valid after the benchmark returns.
    static char name[] = "battlebroker", extra[] = "-extra";
    static char* argv[] = {name, extra, nullptr};
    program_args = {2, argv};
    settings.usewads = 1;
    std::strcpy(settings.WadList[0], "ARENA.WAD");
    for (auto _ : state) benchmark::DoNotOptimize(write_response_file());
}
BENCHMARK(BM_WriteResponseFile);

} // namespace

BENCHMARK_MAIN();
