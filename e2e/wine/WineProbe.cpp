// What other programs (and Explorer) do with Zabro in the end-to-end tests under Wine:
//   zabro-wine-probe close TITLE    posts WM_CLOSE to every top-level window of the process
//                                   whose window has that title, as "taskkill /pid" does
//   zabro-wine-probe pid TITLE      prints that process's id
//   zabro-wine-probe peinfo FILE    prints the PE subsystem, the number of icons and the
//                                   version strings of a program, one "name=value" a line
// Exit status 1 when no such window or file exists.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring Wide(const char* utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

DWORD ProcessOfWindow(const char* title) {
    HWND window = FindWindowW(nullptr, Wide(title).c_str());
    DWORD pid = 0;
    if (window) GetWindowThreadProcessId(window, &pid);
    return pid;
}

BOOL CALLBACK PostClose(HWND window, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(pid)) {
        wchar_t name[256] = L"";
        GetClassNameW(window, name, 256);
        std::fprintf(stderr, "close %s visible=%d\n", Utf8(name).c_str(), IsWindowVisible(window) ? 1 : 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

int PeInfo(const char* file) {
    const std::wstring name = Wide(file);
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 1;
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS nt{};
    DWORD read = 0;
    const bool ok = ReadFile(handle, &dos, sizeof dos, &read, nullptr) && read == sizeof dos &&
                    SetFilePointer(handle, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                    ReadFile(handle, &nt, sizeof nt, &read, nullptr) && read == sizeof nt;
    CloseHandle(handle);
    if (!ok) return 1;
    std::printf("subsystem=%u\n", nt.OptionalHeader.Subsystem);
    std::printf("icons=%u\n", ExtractIconExW(name.c_str(), -1, nullptr, nullptr, 0));
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    std::string data(size, '\0');
    if (size == 0 || !GetFileVersionInfoW(name.c_str(), 0, size, data.data())) return 0;
    for (const wchar_t* key : {L"FileDescription", L"FileVersion", L"ProductName", L"OriginalFilename"}) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            std::printf("%s=%s\n", Utf8(key).c_str(), Utf8(value).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zabro-wine-probe close|pid TITLE | peinfo FILE\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "peinfo") return PeInfo(argv[2]);
    const DWORD pid = ProcessOfWindow(argv[2]);
    if (pid == 0) return 1;
    if (command == "pid") std::printf("%lu\n", pid);
    if (command == "close") EnumWindows(PostClose, static_cast<LPARAM>(pid));
    return 0;
}
