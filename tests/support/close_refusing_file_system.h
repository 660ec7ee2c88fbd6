// A file system of one file, whose every close is refused with "Disk quota
// exceeded", as network file systems and quotas refuse a close when a write
// that they took on trust failed after all. A process of the test serves it
// through the kernel's FUSE device; it lives in a child's own mounts
// (private_mounts.h) and ends with that child. Linux only; mounting needs root.
#pragma once

#include <fcntl.h>
#include <linux/fuse.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/private_mounts.h"

namespace velkoran::test_support {

namespace close_refusing {

constexpr std::uint64_t FILE_NODE = FUSE_ROOT_ID + 1;
constexpr std::uint32_t MAX_WRITE = 128 * 1024;

// Answers the kernel's requests for the folder and its one file, held in memory.
class Server {
public:
    Server(int device, std::string name) : device_(device), name_(std::move(name)) {}

    // Until the file system goes away.
    void serve() {
        std::vector<char> request(MAX_WRITE + 64 * 1024);
        for (;;) {
            const ssize_t size = ::read(device_, request.data(), request.size());
            if (size < 0 && (errno == EINTR || errno == ENOENT)) {
                continue;  // a request that its caller gave up
            }
            if (size < static_cast<ssize_t>(sizeof(fuse_in_header))) {
                return;
            }
            fuse_in_header header{};
            std::memcpy(&header, request.data(), sizeof header);
            answer(header, request.data() + sizeof header);
        }
    }

private:
    void reply(const fuse_in_header& request, const void* body, std::size_t size) {
        fuse_out_header out{
            .len = static_cast<std::uint32_t>(sizeof out + size), .error = 0, .unique = request.unique};
        iovec parts[2] = {{&out, sizeof out}, {const_cast<void*>(body), size}};
        (void)::writev(device_, parts, 2);
    }
    template <class Body>
    void reply(const fuse_in_header& request, const Body& body) {
        reply(request, &body, sizeof body);
    }
    // An answer without a body: done (0), or the error.
    void reply_status(const fuse_in_header& request, int error) {
        fuse_out_header out{.len = sizeof out, .error = -error, .unique = request.unique};
        (void)::write(device_, &out, sizeof out);
    }

    [[nodiscard]] fuse_attr attributes(std::uint64_t node) const {
        fuse_attr attr{};
        attr.ino = node;
        attr.mode = node == FUSE_ROOT_ID ? S_IFDIR | 0755 : S_IFREG | 0666;
        attr.nlink = 1;
        attr.size = node == FUSE_ROOT_ID ? 0 : bytes_.size();
        attr.blksize = 4096;
        return attr;
    }

    void answer(const fuse_in_header& request, const char* body) {
        switch (request.opcode) {
        case FUSE_INIT: {
            fuse_init_in in{};
            std::memcpy(&in, body, std::min<std::size_t>(sizeof in, request.len - sizeof request));
            fuse_init_out out{};
            out.major = FUSE_KERNEL_VERSION;
            out.minor = std::min<std::uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
            out.max_write = MAX_WRITE;
            reply(request, out);
            return;
        }
        case FUSE_LOOKUP: {
            if (request.nodeid != FUSE_ROOT_ID || name_ != body) {
                reply_status(request, ENOENT);
                return;
            }
            fuse_entry_out out{};
            out.nodeid = FILE_NODE;
            out.attr = attributes(FILE_NODE);
            reply(request, out);
            return;
        }
        case FUSE_GETATTR: {
            fuse_attr_out out{};
            out.attr = attributes(request.nodeid);
            reply(request, out);
            return;
        }
        case FUSE_SETATTR: {
            fuse_setattr_in in{};
            std::memcpy(&in, body, sizeof in);
            if ((in.valid & FATTR_SIZE) != 0) {
                bytes_.resize(in.size);
            }
            fuse_attr_out out{};
            out.attr = attributes(request.nodeid);
            reply(request, out);
            return;
        }
        case FUSE_OPEN:
            reply(request, fuse_open_out{});
            return;
        case FUSE_READ: {
            fuse_read_in in{};
            std::memcpy(&in, body, sizeof in);
            const std::size_t from = std::min<std::size_t>(in.offset, bytes_.size());
            const std::size_t count = std::min<std::size_t>(in.size, bytes_.size() - from);
            reply(request, bytes_.data() + from, count);
            return;
        }
        case FUSE_WRITE: {
            fuse_write_in in{};
            std::memcpy(&in, body, sizeof in);
            bytes_.resize(std::max<std::size_t>(bytes_.size(), in.offset + in.size));
            std::memcpy(bytes_.data() + in.offset, body + sizeof in, in.size);
            reply(request, fuse_write_out{.size = in.size, .padding = 0});
            return;
        }
        case FUSE_FLUSH:
            reply_status(request, EDQUOT);
            return;
        case FUSE_RELEASE:
            reply_status(request, 0);
            return;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
        case FUSE_INTERRUPT:
            return;  // no answer is expected
        default:
            reply_status(request, ENOSYS);
        }
    }

    int device_;
    std::string name_;
    std::vector<char> bytes_;
};

}  // namespace close_refusing

// In a child with mounts of its own: mounts the file system on `directory`,
// with `name`, an empty file, in it, and starts the process that serves it,
// which ends when the caller does. False when the system refuses.
inline bool mount_close_refusing(const std::string& directory, const std::string& name) {
    const int device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device < 0) {
        return false;
    }
    const std::string options = "fd=" + std::to_string(device) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("velkoran-test", directory.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        ::close(device);
        return false;
    }
    const pid_t caller = ::getpid();
    const pid_t server = ::fork();
    if (server == 0) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && ::getppid() == caller) {
            close_refusing::Server(device, name).serve();
        }
        ::_exit(0);
    }
    ::close(device);
    return server > 0;
}

// Whether a child may mount it on `directory`, tried in a child that ends
// at once.
inline bool close_refusing_mount_allowed(const std::string& directory) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(enter_private_mounts() && mount_close_refusing(directory, "probe") ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace velkoran::test_support
