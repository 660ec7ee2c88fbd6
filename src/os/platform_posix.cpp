#include "os/platform_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "os/arguments.h"

namespace velkoran {

namespace {

Platform::FileIdentity identity_of(const struct stat& info) {
    if (S_ISBLK(info.st_mode)) {
        return {.volume = 0, .file = static_cast<std::uint64_t>(info.st_rdev), .block_device = true};
    }
    return {.volume = static_cast<std::uint64_t>(info.st_dev),
            .file = static_cast<std::uint64_t>(info.st_ino),
            .regular = S_ISREG(info.st_mode)};
}

// Refusals of reading and writing that may still leave reading allowed: no
// permission, a read-only file system, a program that is running.
bool refuses_writing(int code) { return code == EACCES || code == EPERM || code == EROFS || code == ETXTBSY; }

// What a stream that a parent made non-blocking answers when it is
// momentarily empty or full.
bool not_ready(int code) { return code == EAGAIN || code == EWOULDBLOCK; }

Platform::OpenError classify(int code) {
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return Platform::OpenError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Platform::OpenError::AccessDenied;
    case ENAMETOOLONG:
        return Platform::OpenError::BadName;
    default:
        return Platform::OpenError::Other;
    }
}

constexpr std::string_view NULL_DEVICE = "/dev/null";

// The working directory as the system names it; where it cannot (the
// directory was removed), as the shell that started the run named it.
// Empty when neither can.
std::string working_directory() {
    std::string directory(256, '\0');
    while (::getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE) {
            const char* shells_name = std::getenv("PWD");
            return shells_name != nullptr && shells_name[0] == '/' ? shells_name : "";
        }
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::strlen(directory.c_str()));
    return directory;
}

int open_descriptor(const std::string& name, int flags) {
    int fd = -1;
    do {
        fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// An existing file for reading and writing, or for reading only where
// writing is refused; -1 and errno where there is none or it may not be
// read either.
int open_existing(const std::string& name, bool& read_only) {
    int fd = open_descriptor(name, O_RDWR);
    if (fd < 0 && refuses_writing(errno)) {
        fd = open_descriptor(name, O_RDONLY);
        read_only = fd >= 0;
    }
    return fd;
}

bool is_named_pipe(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// The descriptor opened, with its identity; or what the system said.
Platform::OpenedFile opened_as(int fd, Platform::OpenedFile opened) {
    if (fd < 0) {
        opened.code = errno;
        opened.error = classify(errno);
        return opened;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Without its identity, the file could be one that a unit holds.
        opened.code = errno;
        opened.error = Platform::OpenError::Other;
        ::close(fd);
        return opened;
    }
    opened.handle = fd;
    opened.identity = identity_of(info);
    return opened;
}

}  // namespace

Platform::OpenedFile PosixPlatform::open_file(const std::string& name, Direction use) {
    OpenedFile opened;
    if (is_named_pipe(name)) {
        opened.read_only = use == Direction::Reading;
        return opened_as(open_descriptor(name, opened.read_only ? O_RDONLY : O_WRONLY), opened);
    }
    // Asking to create an existing file would be refused where the system
    // protects files of other users in a shared folder; asking only for a
    // missing one, and exclusively, tells which of the two this open met.
    int fd = open_existing(name, opened.read_only);
    if (fd < 0 && errno == ENOENT) {
        fd = open_descriptor(name, O_RDWR | O_CREAT | O_EXCL);
        opened.created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            // It appeared in between, or the name is a link to a missing
            // file, which only an open that follows the link creates.
            fd = open_existing(name, opened.read_only);
            if (fd < 0 && errno == ENOENT) {
                fd = open_descriptor(name, O_RDWR | O_CREAT);
                opened.created = fd >= 0;
            }
        }
    }
    return opened_as(fd, opened);
}

Platform::OpenedFile PosixPlatform::open_for_reading(const std::string& name) {
    // Not held up by a named pipe without a writer: that reads as empty.
    const int fd = open_descriptor(name, O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    OpenedFile opened;
    opened.read_only = true;
    return opened_as(fd, opened);
}

// Not repeated when interrupted: the descriptor is released either way, and
// the number may already be another file's.
Platform::ErrorCode PosixPlatform::close_file(Handle handle) {
    return ::close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

bool PosixPlatform::identify(const std::string& name, FileIdentity& identity) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) {
        return false;
    }
    identity = identity_of(info);
    return true;
}

bool PosixPlatform::standard_output_identity(FileIdentity& identity) {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0) {
        return false;
    }
    identity = identity_of(info);
    return true;
}

Platform::Transfer PosixPlatform::read_some(Handle handle, std::span<char> buffer) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle), buffer.data(), buffer.size());
        if (n >= 0) {
            return {.bytes = static_cast<std::size_t>(n)};
        }
        if (not_ready(errno)) {
            return {.not_ready = true};
        }
        if (errno != EINTR) {
            return {.error = errno};
        }
    }
}

Platform::Transfer PosixPlatform::write_all(Handle handle, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(static_cast<int>(handle), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return not_ready(errno) ? Transfer{.bytes = written, .not_ready = true}
                                    : Transfer{.bytes = written, .error = errno};
        }
        written += static_cast<std::size_t>(n);
    }
    return {.bytes = written};
}

Platform::ErrorCode PosixPlatform::wait_until_ready(Handle handle, Direction direction) {
    pollfd stream{.fd = static_cast<int>(handle),
                  .events = static_cast<short>(direction == Direction::Reading ? POLLIN : POLLOUT),
                  .revents = 0};
    while (::poll(&stream, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

Platform::ErrorCode PosixPlatform::step_back(Handle handle, std::size_t bytes) {
    return ::lseek(static_cast<int>(handle), -static_cast<off_t>(bytes), SEEK_CUR) < 0 ? errno : 0;
}

Platform::ErrorCode PosixPlatform::replace_file(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

Platform::ErrorCode PosixPlatform::remove_file(const std::string& name) {
    return ::unlink(name.c_str()) == 0 ? 0 : errno;
}

Platform::ErrorCode PosixPlatform::cut(Handle handle) {
    const int fd = static_cast<int>(handle);
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(fd, position) != 0) {
        return errno;
    }
    return 0;
}

// A lock of the open file itself, which a second open of it, in this
// process or another, cannot take as well; reading takes no lock at all.
bool PosixPlatform::claim_for_writing(Handle handle) {
    int result = 0;
    do {
        result = ::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno != EWOULDBLOCK;
}

std::string PosixPlatform::absolute_name(const std::string& name) {
    if (name.starts_with('/')) {
        return name;
    }
    std::string directory = working_directory();
    if (directory.empty()) {
        return name;  // no working directory to name: keep the name as given
    }
    if (!directory.ends_with('/')) {
        directory += '/';
    }
    return directory + name;
}

std::string PosixPlatform::describe(ErrorCode code) { return std::strerror(code); }

Platform::Handle PosixPlatform::standard_input() { return STDIN_FILENO; }
Platform::Handle PosixPlatform::standard_output() { return STDOUT_FILENO; }
Platform::Handle PosixPlatform::standard_error() { return STDERR_FILENO; }

// A terminal outlives the programs started in it.
bool PosixPlatform::console_closes_at_exit() { return false; }

Platform::MissingStream PosixPlatform::prepare_process() {
    // A closed pipe on standard output, or a file grown to the size limit,
    // is a failed write to report, not a signal that ends the process
    // without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // An open takes the lowest free number, so the streams are taken in
    // order and each stand-in gets the number of the stream it stands for.
    // Opened the other way round, standard input cannot be read and the
    // others cannot be written: "Bad file descriptor", as when closed.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        int fd = -1;
        do {
            fd = ::open(NULL_DEVICE.data(), stream == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            return {.error = errno, .stream = stream, .stand_in = NULL_DEVICE};
        }
    }
    return {};
}

void PosixPlatform::exit_process(std::uint32_t status) {
    // POSIX keeps the low 8 bits: a failure's status is its number.
    ::_exit(static_cast<int>(status & 0xFFU));
}

}  // namespace velkoran

namespace velkoran {
namespace {

// Whether the process may do what `mode` asks of the name, as its own open
// would be judged (the effective user); the system's word where not.
int access_refused(const std::string& name, int mode) {
    return ::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace

Platform::NameLook PosixPlatform::look_up(const std::string& name) {
    NameLook look;
    const auto refused = [&look](int code) {
        look.code = code;
        look.error = classify(code);
        return look;
    };
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        look.exists = true;
        look.identity = identity_of(info);
        if (S_ISDIR(info.st_mode)) {
            look.folder = true;
            look.code = EISDIR;
            look.error = OpenError::Other;
            return look;
        }
        if (const int code = access_refused(name, R_OK | W_OK); code != 0) {
            if (!refuses_writing(code) || access_refused(name, R_OK) != 0) {
                return refused(code);
            }
            look.read_only = true;
        }
        return look;
    }
    if (errno != ENOENT) {
        return refused(errno);
    }
    // Missing: the open creates it where its folder is there and may be written.
    const auto slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    look.missing_leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    struct stat folder_info {};
    if (::stat(folder.c_str(), &folder_info) != 0) {
        return refused(errno);
    }
    if (!S_ISDIR(folder_info.st_mode)) {
        return refused(ENOTDIR);
    }
    if (const int code = access_refused(folder, W_OK | X_OK); code != 0) {
        return refused(code);
    }
    look.identity = identity_of(folder_info);
    return look;
}

Platform::OpenedFile PosixPlatform::create_new(const std::string& name) {
    OpenedFile opened;
    opened.created = true;
    return opened_as(open_descriptor(name, O_WRONLY | O_CREAT | O_EXCL), opened);
}

bool PosixPlatform::standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool PosixPlatform::environment_has(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0)};
}

}  // namespace velkoran
