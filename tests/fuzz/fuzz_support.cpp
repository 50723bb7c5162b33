/*
 * Gives a fuzz target a scratch directory, lays input files in it and checks the loaded settings
 * and phone book afterwards. The directory has to be entered before files are laid, since relative
 * names land in the current one. A broken property aborts the process, which a fuzzer reports as a
 * crash.
 */
#include "fuzz/fuzz_support.h"

#include "support/scratch_directory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "files/phone_book.h"
#include "files/settings.h"

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

void enter_fuzz_directory()
{
    // The directory lives as long as the process: a fuzzer's run ends with
    // exit, and the directory goes with it.
    static ScratchDirectory* dir = nullptr;
    if (dir) return;
    dir = new ScratchDirectory("bb-fuzz");
    require(chdir(dir->path().c_str()) == 0, "a scratch directory");
    std::atexit([] { delete dir; });
}

void lay_file(const char* name, const uint8_t* bytes, size_t size)
{
    unlink(name);
    // Null leaves the file absent, while a non-null pointer with size 0 makes an empty file.
    if (!bytes) return;
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    require(fd >= 0, "writing an input file");
    for (size_t done = 0; done < size;) {
        // write may take fewer bytes than asked, so the loop goes on from done.
        ssize_t n = write(fd, bytes + done, size - done);
        require(n > 0, "writing an input file");
        done += static_cast<size_t>(n);
    }
    close(fd);
}

void check_texts_are_bounded()
{
    const Settings& s = settings;
    // strnlen returns the full size when no terminator is found; 15 characters is the longest text
    // that passes.
    for (const char* t : {s.phonenumber, s.ser_exe, s.ipx_exe, static_cast<const char*>(scratch_text)})
        require(strnlen(t, text_value_size) < text_value_size, "a text setting within its 16 bytes");
    for (const auto& w : s.WadList) require(strnlen(w, wad_name_size) < wad_name_size, "a WAD name within its 64 bytes");
    require(s.numwads >= 0 && s.numwads <= wad_slots, "numwads within 0 to 14");
    require(phone_book.count >= 0 && phone_book.count <= phone_records, "the book's count within 0 to 40");
    // Goes through all records, also those beyond count.
    for (const PhoneRecord& r : phone_book.records) {
        require(strnlen(r.name, phone_name_size) < phone_name_size, "a name within its 32 bytes");
        require(strnlen(r.number, phone_number_size) < phone_number_size, "a number within its 16 bytes");
    }
}
