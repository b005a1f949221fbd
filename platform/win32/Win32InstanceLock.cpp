#include "platform/InstanceLock.h"

#include "platform/win32/Win32Calls.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

struct InstanceLock::Impl {
    std::wstring Name;
    HANDLE Mutex = nullptr;
    bool Owned = false;
};

InstanceLock::InstanceLock(std::string name) : Data(std::make_unique<Impl>()) {
    const std::string::size_type slash = name.find_last_of("\\/:");
    std::wstring base = win32::WideFromUtf8(slash == std::string::npos ? name : name.substr(slash + 1));
    // "Local\": the user's session; a backslash is the one character a mutex name may not hold.
    for (wchar_t& c : base)
        if (c == L'\\') c = L'_';
    Data->Name = L"Local\\" + base;
}

InstanceLock::~InstanceLock() {
    Unlock();
    if (Data->Mutex) CloseHandle(Data->Mutex);
}

InstanceLock::Result InstanceLock::TryLock() {
    if (Data->Owned) return Result::Taken;
    if (!Data->Mutex) {
        Data->Mutex = CreateMutexW(nullptr, FALSE, Data->Name.c_str());
        if (!Data->Mutex) {
            ErrorText = "cannot create the mutex " + win32::Utf8FromWide(Data->Name) + " (error " +
                        std::to_string(GetLastError()) + ")";
            return Result::Failed;
        }
    }
    // Abandoned: the last holder ended without letting it go, and it is ours now.
    const DWORD waited = WaitForSingleObject(Data->Mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        Data->Owned = true;
        return Result::Taken;
    }
    return Result::HeldElsewhere;
}

void InstanceLock::Unlock() {
    if (Data->Owned) ReleaseMutex(Data->Mutex);
    Data->Owned = false;
}
