// The whole-file read and the fault seam, the same on every platform: through the platform's
// FileReader.
#include "platform/FileIo.h"

#include <cerrno>
#include <new>
#include <utility>

namespace {
std::function<bool(FileStep)>& StepFault() {
    static std::function<bool(FileStep)> fault;
    return fault;
}
}  // namespace

void SetFileStepFaultForTests(std::function<bool(FileStep)> fails) { StepFault() = std::move(fails); }

bool FileStepFails(FileStep step) {
    if (!StepFault() || !StepFault()(step)) return false;
    errno = step == FileStep::Write ? ENOSPC : EIO;
    return true;
}

FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content) {
    FileReader reader;
    if (const FileIoResult opened = reader.Open(nativeName); opened != FileIoResult::Ok) return opened;
    std::vector<uint8_t> data;
    try {
        data.resize(static_cast<size_t>(reader.Size()));
        size_t done = 0;
        for (;;) {
            size_t n = 0;
            if (done < data.size()) {
                if (reader.Read(data.data() + done, data.size() - done, n) != FileIoResult::Ok)
                    return FileIoResult::ReadError;
            } else {
                // At the size it had: a small read sees its end, or what it grew by, without
                // copying the whole content to a larger buffer first.
                uint8_t more[4096];
                if (reader.Read(more, sizeof more, n) != FileIoResult::Ok) return FileIoResult::ReadError;
                data.insert(data.end(), more, more + n);
            }
            if (n == 0) break;
            done += n;
        }
        data.resize(done);
    } catch (const std::bad_alloc&) {
        return FileIoResult::ReadError;
    }
    content = std::move(data);
    return FileIoResult::Ok;
}
