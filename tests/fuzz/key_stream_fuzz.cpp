// Random key streams through the whole launcher, with a random settings file
// and phone book. Input: two bytes of length and the bytes of "CM.CFG", the
// same for "MODEM.NUM", then one byte a key.
#include <cstring>
#include <string>
#include <vector>

#include "files/settings.h"
#include "fuzz/fuzz_support.h"
#include "screen/console.h"
#include "screen/layers.h"
#include "support/scripted_platform.h"

namespace {

// The keys that matter most, so that most bytes drive the program somewhere.
constexpr KeyWord keys[] = {
    key::up,
    key::down,
    key::left,
    key::right,
    key::enter,
    key::esc,
    key::space,
    key::backspace,
    key::del,
    key::f(1),
    key::f(2),
    key::f(3),
    key::f(10),
    key::pgup,
    key::pgdn,
    key::home,
    key::end,
    key::tab,
    key::keypad_enter_extended,
    0x0231,
    0x0332,
    0x0433,
    0x0534,
    0x0635,
    0x0736,
    0x0837,
    0x0938,
    0x0A39,
    0x0B30, // 1 to 9, 0
    0x1E61,
    0x3062,
    0x1F53,
    0x2044,
    0x273B,
    0x333C,
    0x0D3D,
    0x2348,
    0x1950,
    0x254B,
    0x324D, // a b S D ; < = H P K M
    0x0C2D,
    0x1A7B,
    0x2B5C,
    0x2000,
    0x2E03,
    0x0082,
    0x0300, // - { \ Alt+D Ctrl+C e-acute NUL
};
constexpr size_t key_count = sizeof keys / sizeof keys[0];

const uint8_t* take_file(const uint8_t*& data, size_t& size, size_t& length)
{
    if (size < 2) {
        length = 0;
        return nullptr;
    }
    length = static_cast<size_t>(data[0]) << 8 | data[1];
    data += 2;
    size -= 2;
    if (length == 0xFFFF) return nullptr; // no such file
    if (length > size) length = size;
    const uint8_t* file = data;
    data += length;
    size -= length;
    return file;
}

// What one run showed and did; two runs of one input must agree on it, or
// some state outlives the reset between them.
struct Outcome {
    std::vector<uint64_t> screens; // a hash of the screen shown at each key
    std::string out;
    int status = -1;
    bool ran_out = false;
    std::vector<Click> clicks;
    std::string started;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

uint64_t hash_of(const Screen& s)
{
    uint64_t h = 1469598103934665603ull;
    for (const Cell& c : s) h = (h ^ (c.ch | c.attr << 8)) * 1099511628211ull;
    return h;
}

Outcome run_once(const uint8_t* cfg, size_t cfg_length, const uint8_t* book, size_t book_length, const uint8_t* data, size_t size)
{
    lay_file("CM.CFG", cfg, cfg_length);
    lay_file("MODEM.NUM", book, book_length);
    lay_file("bb$$$.tmp", nullptr, 0);
    lay_file("ZOLT.EXE", reinterpret_cast<const uint8_t*>(""), 0);

    Outcome o;
    ScriptedPlatform p;
    p.start_succeeds = size % 2 == 0;
    // A byte past the keys is the mouse: a click, a press or a release alone
    // at the cell the next two bytes give, or a turn of the wheel.
    for (size_t i = 0; i < size; ++i) {
        size_t k = data[i] % (key_count + 5);
        if (k < key_count)
            p.keys({keys[k]});
        else if (k == key_count && i + 2 < size)
            p.click_at(data[i + 1] % screen_cols, data[i + 2] % screen_rows), i += 2;
        else if ((k == key_count + 3 || k == key_count + 4) && i + 2 < size)
            p.mouse(k == key_count + 3 ? MouseAction::press : MouseAction::release, data[i + 1] % screen_cols,
                    data[i + 2] % screen_rows),
                i += 2;
        else
            p.mouse(k == key_count + 1 ? MouseAction::wheel_up : MouseAction::wheel_down);
        p.then([&] { o.screens.push_back(hash_of(p.shown)); });
    }
    o.status = run_program(p);
    o.ran_out = o.status < 0;
    if (o.ran_out) {
        require(layer_depth() >= 1 && layer_depth() <= 3, "between one and three layers while running");
    } else {
        require(o.status == 0 || o.status == 1, "an exit status of 0 or 1");
        require(layer_depth() == 0, "no screen layer held at a way out");
        require(!terminal_taken(), "the terminal given back at a way out");
        if (!p.started_path.empty())
            require(p.started_path == "ZOLT.EXE" || p.started_path == settings.ser_exe || p.started_path == settings.ipx_exe,
                    "only the driver or the game is started");
    }
    check_texts_are_bounded();
    o.out = p.out;
    o.clicks = p.clicks;
    o.started = p.started_path;
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enter_fuzz_directory();
    size_t cfg_length, book_length;
    const uint8_t* cfg = take_file(data, size, cfg_length);
    const uint8_t* book = take_file(data, size, book_length);
    Outcome first = run_once(cfg, cfg_length, book, book_length, data, size);
    Outcome second = run_once(cfg, cfg_length, book, book_length, data, size);
    require(first == second, "two runs of one input from a reset show and do the same");
    return 0;
}
