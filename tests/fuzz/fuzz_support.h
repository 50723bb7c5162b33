// What the fuzz targets share: a scratch directory on which the program's
// files are laid out for each input, and the checks that hold after any run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Each target's entry, called by libFuzzer or by the replay driver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Makes (once) and enters a scratch directory, removed when the process ends.
void enter_fuzz_directory();
// Writes `name` with exactly these bytes, or removes it when `bytes` is null.
void lay_file(const char* name, const uint8_t* bytes, size_t size);

// Aborts when a text of the settings or the phone book is not terminated
// within its array, or a count lies outside its range.
void check_texts_are_bounded();

// A check that aborts with a message, also in a release build.
void require(bool holds, const char* what);
