// Mounts that one child process makes for itself: the machine's mounts stay
// as they are, and the child's go with it.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace velkoran::test_support {

// In a child process: mounts of its own from now on, seen by no other
// process. False when the system refuses (no root, or no namespaces).
inline bool enter_private_mounts() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Whether a child may mount a file system of its own on `directory`, tried
// in a child that ends at once.
inline bool private_mounts_allowed(const std::string& directory) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool mounted =
            enter_private_mounts() && ::mount("tmpfs", directory.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0;
        ::_exit(mounted ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace velkoran::test_support
