#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "platform/FileIo.h"

namespace {
struct Handle {
    HANDLE Value = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
    }
    HANDLE Release() { return std::exchange(Value, INVALID_HANDLE_VALUE); }
};
}  // namespace

FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content) {
    const DWORD attributes = GetFileAttributesA(nativeName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileIoResult::OpenError;
    Handle file{CreateFileA(nativeName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)};
    // Only files on a disk: a pipe or a device could block or never end.
    if (file.Value == INVALID_HANDLE_VALUE || GetFileType(file.Value) != FILE_TYPE_DISK) return FileIoResult::OpenError;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Value, &size)) return FileIoResult::ReadError;
    std::vector<uint8_t> data(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    for (;;) {
        if (done == data.size()) data.resize(data.size() + 4096);
        DWORD n = 0;
        if (!ReadFile(file.Value, data.data() + done, static_cast<DWORD>(data.size() - done), &n, nullptr))
            return FileIoResult::ReadError;
        if (n == 0) break;
        done += n;
    }
    data.resize(done);
    content = std::move(data);
    return FileIoResult::Ok;
}

FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size) {
    const DWORD attributes = GetFileAttributesA(nativeName.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return FileIoResult::CreateError;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    Handle file;
    for (int attempt = 0; attempt < 100 && file.Value == INVALID_HANDLE_VALUE; ++attempt) {
        temp = nativeName + ".zabro-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".tmp";
        file.Value = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.Value == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return FileIoResult::CreateError;
    }
    if (file.Value == INVALID_HANDLE_VALUE) return FileIoResult::CreateError;
    auto fail = [&] {
        CloseHandle(file.Release());
        DeleteFileA(temp.c_str());
        return FileIoResult::WriteError;
    };
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        DWORD n = 0;
        if (!WriteFile(file.Value, data + done, chunk, &n, nullptr) || n == 0) return fail();
        done += n;
    }
    if (!FlushFileBuffers(file.Value)) return fail();
    CloseHandle(file.Release());
    if (!MoveFileExA(temp.c_str(), nativeName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temp.c_str());
        return FileIoResult::WriteError;
    }
    return FileIoResult::Ok;
}
