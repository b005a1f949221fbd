// What other programs (and Explorer) do with Zabro in the end-to-end tests under Wine:
//   zabro-wine-probe close TITLE    posts WM_CLOSE to every top-level window of the process
//                                   whose window has that title, as "taskkill /pid" does
//   zabro-wine-probe pid TITLE      prints that process's id
//   zabro-wine-probe endsession TITLE [critical]
//                                   ends that process's session as Windows does: asks each of
//                                   its windows WM_QUERYENDSESSION (waits 5 s at most), then
//                                   WM_ENDSESSION, and terminates it; prints "cancelled" (and
//                                   ends nothing), "timeout" or "ended"
//   zabro-wine-probe peinfo FILE    prints the PE subsystem, the number of icons and the
//                                   version strings of a program, one "name=value" a line
// Exit status 1 when no such window or file exists.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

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
    if (owner == static_cast<DWORD>(pid)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

struct Session {
    DWORD Pid;
    std::vector<HWND> Windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM session) {
    auto& s = *reinterpret_cast<Session*>(session);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == s.Pid) s.Windows.push_back(window);
    return TRUE;
}

int EndSession(DWORD pid, bool critical) {
    Session session{pid, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&session));
    const LPARAM flags = critical ? ENDSESSION_CRITICAL : 0;
    bool cancelled = false;
    for (HWND window : session.Windows) {
        DWORD_PTR answer = TRUE;
        if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, flags, SMTO_NORMAL, 5000, &answer)) {
            if (GetLastError() != ERROR_TIMEOUT && GetLastError() != 0) continue;  // gone meanwhile
            // Windows ends a program that does not answer in time.
            std::puts("timeout");
            HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
            if (process) TerminateProcess(process, 1), CloseHandle(process);
            return 0;
        }
        if (!answer) cancelled = true;
    }
    for (HWND window : session.Windows)
        SendMessageTimeoutW(window, WM_ENDSESSION, !cancelled, flags, SMTO_NORMAL, 5000, nullptr);
    if (cancelled) {
        std::puts("cancelled");
        return 0;
    }
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (process) TerminateProcess(process, 0), CloseHandle(process);
    std::puts("ended");
    return 0;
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
    if (argc < 3) {
        std::fputs("usage: zabro-wine-probe close|pid|endsession TITLE | peinfo FILE\n", stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "peinfo") return PeInfo(argv[2]);
    const DWORD pid = ProcessOfWindow(argv[2]);
    if (pid == 0) return 1;
    if (command == "pid") std::printf("%lu\n", pid);
    if (command == "close") EnumWindows(PostClose, static_cast<LPARAM>(pid));
    if (command == "endsession") return EndSession(pid, argc > 3 && std::string(argv[3]) == "critical");
    return 0;
}
