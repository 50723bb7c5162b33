// Saving a text file so that it is never left damaged, and stays the file it
// was. The text is PC text: "\n" is written as CR LF.
//
// The player's files (the settings, the phone book) keep their identity: a
// symbolic link of the player's own (or root's) is followed and stays a link;
// the new content is written beside the file and renamed over it where that
// keeps the file's owner, group, mode, links and access list and the
// directory allows it; otherwise the file is rewritten in place, its old
// content kept in memory and written back if any step fails. A link of
// another user is never written through: it is replaced by a file of the
// player's where the directory allows that, else the save fails. Set-id and
// sticky bits are never carried onto a saved file.
//
// The program's scratch file (the response file) is the player's own new
// file every time, with the mode a new file takes, whatever stood in its
// place; only in a directory the player cannot write is the player's own
// file of that name written over in place.
#pragma once

#include <climits>
#include <cstddef>
#include <sys/types.h>

#include "files/file_place.h"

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
    bool open_users_file(const char* name);
    bool open_scratch_file(const char* name);
    bool open_old_file(const struct stat& expected);
    bool make_new_file();
    void drop_new_file();
    bool open_replacement(mode_t mode);
    bool take_identity(const struct stat& old);
    bool open_rewrite();
    bool unchanged();
    void flush();
    void put_back_old_content();
    void close_files();
    FilePlace place_;
    Way way_ = Way::none;
    int fd_ = -1;     // where the new content goes
    int old_fd_ = -1; // the file as it stands, when it is replaced
    bool failed_ = false;
    bool keep_same_ = false;
    mode_t plain_mode_ = 0; // the mode without set-id bits, for a rewrite
    bool strip_mode_ = false;
    off_t written_ = 0;
    char temp_[NAME_MAX + 1];
    char buffer_[4096];
    size_t used_ = 0;
};
