// Where a file name of the game directory leads: the directory that holds
// the file, open, and the file's name in it. A game directory may be shared,
// so a symbolic link is followed only when it is the player's own (its owner
// is the effective user) or root's, at every step of the way; a link of
// anyone else is the place itself, never a way elsewhere. Every later step
// works on the open directory, so no link swapped in afterwards can lead a
// read or a save anywhere else.
#pragma once

#include <climits>
#include <sys/types.h>

class FilePlace {
public:
    FilePlace() = default;
    FilePlace(const FilePlace&) = delete;
    FilePlace& operator=(const FilePlace&) = delete;
    ~FilePlace();

    // Finds where `name` leads. With `follow_own_links` false the name
    // itself is the place, in the current directory, and no link is
    // followed. False for a loop, too many links, a name or path too long, a
    // directory that is missing or is reached only through another user's
    // link.
    bool find(const char* name, bool follow_own_links);
    void release();

    int directory() const { return directory_; }
    const char* leaf() const { return leaf_; }
    // The place is a symbolic link of another user, not followed.
    bool foreign_link() const { return foreign_link_; }

private:
    bool go_on_from(int next);
    bool enter(const char* name);
    bool enter_root();
    void settle(const char* leaf, bool foreign_link);
    int directory_ = -1; // opened with O_PATH
    char leaf_[NAME_MAX + 1] = {};
    bool foreign_link_ = false;
};

// Whether a link or file of `owner` is the player's own, or root's.
bool trusted_owner(uid_t owner);
