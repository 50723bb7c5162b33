// Text files as on the PC: CR LF written for every line end; on reading, CRs
// are dropped and a Ctrl-Z ends the text. NUL bytes, which no zero-terminated
// text can hold, are dropped on reading too.
#pragma once

#include <cstddef>
#include <cstdint>

// The blanks of the formats: what the reader passes over between words on a
// line (a CR never reaches the reader's caller).
constexpr bool is_blank_char(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
// True for a text of blanks alone, or none.
bool is_blank(const char* text);
// `text` past its leading blanks.
const char* past_blanks(const char* text);
// Moves `text` left over its leading blanks: the readers pass over them
// before a value, so a value saved with them would not read back as it was.
void drop_leading_blanks(char* text);

// A streaming reader with the few formatted-input steps the readers need.
// Every step that stores text is bounded by the caller's buffer.
class TextReader {
public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    // No more of a file is read than this, whatever it holds: the
    // launcher's files are a few kilobytes.
    static constexpr size_t text_limit = 8 << 20;

    // Opens a regular file for reading; with `for_update` it must also be
    // writable.
    bool open(const char* name, bool for_update);
    void close();

    // The next character, or -1 at the end of the text.
    int peek();
    int get();
    // Skips blanks, tabs and line ends (also none).
    void skip_white();
    // A run of non-white characters, read and dropped. False if there is none.
    bool skip_word();
    // The character `c` itself. False (and nothing read) if it is not next.
    bool expect(char c);
    // The exact word `word`. False as soon as a character differs.
    bool expect_word(const char* word);
    // One or more characters up to, not including, the next line feed: the
    // first size - 1 go into `buffer`, the rest of the line is dropped.
    // False if there is no character before the line feed or the end.
    bool read_to_line_end(char* buffer, size_t size);
    // Skips white space, then an optional sign and decimal digits. False if
    // there is no digit; a number too large for a long is kept at its limit.
    bool read_number(long& value);

private:
    int fill();
    int fd_ = -1;
    bool ended_ = false;
    uint8_t buffer_[4096];
    size_t next_ = 0;
    size_t size_ = 0;
    size_t total_ = 0;
};
