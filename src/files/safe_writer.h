// Saving a text file so that it is never left damaged, and stays the file it
// was. The text is PC text: "\n" is written as CR LF.
//
// The user's own files (the settings, the phone book) keep their identity:
// a symbolic link is followed and stays a link; the new content is written
// beside the file and renamed over it where that keeps the file's owner,
// group, mode, links and access list and the directory allows it; otherwise
// the file is rewritten in place, its old content kept in memory and written
// back if any step fails. The program's scratch file is always replaced by a
// new one, so a link planted in its place is replaced, never followed.
#pragma once

#include <cstddef>
#include <sys/types.h>

enum class SaveKind { users_file, scratch_file };

class SafeWriter {
public:
    SafeWriter() = default;
    SafeWriter(const SafeWriter&) = delete;
    SafeWriter& operator=(const SafeWriter&) = delete;
    ~SafeWriter();

    // False if `name` cannot be saved: it is there but is no regular file,
    // or cannot be written, or no new file can be made.
    bool open(const char* name, SaveKind kind);
    void put(const char* text);
    void put_number(long value);
    // Puts the new content in place. False if anything failed since open;
    // the file then holds its old content.
    bool commit();
    // Drops the new content; the old file stays.
    void abandon();

private:
    enum class Way { none, replace, rewrite };
    bool open_replacement(const char* target, mode_t mode, const struct stat* old);
    bool open_rewrite(const char* target);
    void flush();
    void put_back_old_content();
    Way way_ = Way::none;
    int fd_ = -1;
    bool failed_ = false;
    bool keep_same_ = false;
    off_t written_ = 0;
    char target_[1024];
    char temp_[1040];
    char buffer_[4096];
    size_t used_ = 0;
};
