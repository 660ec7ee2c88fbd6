/*
 * Loops over the platform's reads and writes, waiting for the stream to be ready whenever a call
 * reports not_ready. Each returns the first real outcome of a call, or the error of a wait.
 */
#include "os/transfer.h"

namespace velkoran {

Platform::Transfer read_when_ready(Platform& system, Platform::Handle handle, std::span<char> buffer) {
    for (;;) {
        const Platform::Transfer transfer = system.read_some(handle, buffer);
        if (!transfer.not_ready) {
            return transfer;
        }
        if (const auto code = system.wait_until_ready(handle, Platform::Direction::Reading); code != 0) {
            return {.error = code};
        }
    }
}

Platform::ErrorCode write_when_ready(Platform& system, Platform::Handle handle, std::string_view bytes) {
    for (;;) {
        const Platform::Transfer transfer = system.write_all(handle, bytes);
        if (!transfer.not_ready) {
            return transfer.error;
        }
        // A write can move some bytes before it reports not_ready. Those bytes are dropped so the
        // retry does not send them twice: of 100 bytes with 60 written, 40 remain.
        bytes.remove_prefix(transfer.bytes);
        if (const auto code = system.wait_until_ready(handle, Platform::Direction::Writing); code != 0) {
            return code;
        }
    }
}

}  // namespace velkoran
