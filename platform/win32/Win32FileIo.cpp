#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>
#include <utility>

#include "platform/FileIo.h"
#include "platform/win32/Win32Calls.h"

namespace {
struct OwnedHandle {
    HANDLE Value = INVALID_HANDLE_VALUE;
    ~OwnedHandle() {
        if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
    }
    HANDLE Release() { return std::exchange(Value, INVALID_HANDLE_VALUE); }
};

FileStamp StampFromAttributes(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // 100 ns units; only compared, never shown.
    stamp.ModifiedNs =
        int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime) * 100;
    stamp.ChangedNs =
        int64_t((uint64_t(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime) * 100;
    return stamp;
}
}  // namespace

FileStamp StampOfFile(const std::string& nativeName) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring name = win32::WideFromUtf8(nativeName);
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileStamp{};
    return StampFromAttributes(data);
}

// The user's profile, where these files live, is the user's alone; a reparse point (a link) is
// never taken for the file.
FileStamp StampOfOwnFile(const std::string& nativeName) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring name = win32::WideFromUtf8(nativeName);
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return FileStamp{};
    return StampFromAttributes(data);
}

FileReader::~FileReader() {
    if (Handle != -1) CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

FileIoResult FileReader::Open(const std::string& nativeName, FileOrigin origin) {
    const std::wstring name = win32::WideFromUtf8(nativeName);
    const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (origin == FileOrigin::OwnOnly ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    if (Handle != -1 || attributes == INVALID_FILE_ATTRIBUTES || (attributes & refused)) return FileIoResult::OpenError;
    OwnedHandle file{CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 origin == FileOrigin::OwnOnly ? FILE_FLAG_OPEN_REPARSE_POINT : FILE_ATTRIBUTE_NORMAL,
                                 nullptr)};
    // Only files on a disk: a pipe or a device could block or never end.
    if (file.Value == INVALID_HANDLE_VALUE || GetFileType(file.Value) != FILE_TYPE_DISK) return FileIoResult::OpenError;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Value, &info)) return FileIoResult::ReadError;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    data.dwFileAttributes = info.dwFileAttributes;
    data.ftCreationTime = info.ftCreationTime;
    data.ftLastWriteTime = info.ftLastWriteTime;
    data.nFileSizeHigh = info.nFileSizeHigh;
    data.nFileSizeLow = info.nFileSizeLow;
    Stamp = StampFromAttributes(data);
    Handle = reinterpret_cast<intptr_t>(file.Release());
    return FileIoResult::Ok;
}

FileIoResult FileReader::Read(uint8_t* data, size_t size, size_t& done) {
    done = 0;
    if (Handle == -1) return FileIoResult::ReadError;
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(Handle), data, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &n,
                  nullptr))
        return FileIoResult::ReadError;
    done = n;
    return FileIoResult::Ok;
}

// Access: a new file in the user's profile is private already; an old one keeps its list.
FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size, FileStamp* written,
                              FileAccess) {
    const std::wstring target = win32::WideFromUtf8(nativeName);
    if (target.empty()) return FileIoResult::CreateError;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return FileIoResult::CreateError;

    // A short unpredictable name beside the target, whatever the target's length.
    const std::wstring::size_type slash = target.find_last_of(L"\\/:");
    const std::wstring directory = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    std::random_device random;
    std::wstring temp;
    OwnedHandle file;
    for (int attempt = 0; attempt < 100 && file.Value == INVALID_HANDLE_VALUE; ++attempt) {
        wchar_t name[24];
        std::swprintf(name, 24, L".zabro-%08x.tmp", static_cast<unsigned>(random()));
        temp = directory + name;
        if (FileStepFails(FileStep::Create)) return FileIoResult::CreateError;
        file.Value = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file.Value == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return FileIoResult::CreateError;
    }
    if (file.Value == INVALID_HANDLE_VALUE) return FileIoResult::CreateError;
    auto fail = [&] {
        CloseHandle(file.Release());
        DeleteFileW(temp.c_str());
        return FileIoResult::WriteError;
    };
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
        DWORD n = 0;
        if (FileStepFails(FileStep::Write) || !WriteFile(file.Value, data + done, chunk, &n, nullptr) || n == 0)
            return fail();
        done += n;
    }
    if (FileStepFails(FileStep::Flush) || !FlushFileBuffers(file.Value)) return fail();
    CloseHandle(file.Release());
    if (FileStepFails(FileStep::Rename) ||
        !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return FileIoResult::WriteError;
    }
    if (written) *written = StampOfFile(nativeName);
    return FileIoResult::Ok;
}
