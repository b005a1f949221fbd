// A hotkey file from the disk, through the catalogue's own load: the bytes become the file
// HotKeyFileName names. A load either replaces HotKeyFile by a graph that saves and reads
// back unchanged, or throws one of the program's errors and leaves HotKeyFile as it was.
#include "FuzzSupport.h"

#include "hotkeys/HotKeyFile.h"
#include "platform/Exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string FileName() {
    const char* dir = std::getenv("TMPDIR");
    // One file per process, so parallel workers do not share it.
    return std::string(dir && *dir ? dir : "/tmp") + "/zabro-fuzz-" + std::to_string(getpid()) + ".zbr";
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Require(fd >= 0, "cannot create the input file");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        Require(n > 0, "cannot write the input file");
        done += static_cast<size_t>(n);
    }
    close(fd);
}

struct RemoveAtExit {
    std::string Name;
    ~RemoveAtExit() { unlink(Name.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    static RemoveAtExit file{FileName()};
    WriteFile(file.Name, data, size);
    HotKeyFileName = file.Name;

    HotKeyFile = std::make_unique<THotKeyFile>();
    const THotKeyFile* before = HotKeyFile.get();
    const std::vector<uint8_t> beforeBytes = StoredBytes(*before);
    try {
        LoadHotKeyFile();
    } catch (const Exception&) {
        Require(HotKeyFile.get() == before && StoredBytes(*HotKeyFile) == beforeBytes,
                "a failed load changed the hotkeys in memory");
        return 0;
    }
    Require(HotKeyFile != nullptr, "a load left no hotkey file");
    RequireStableRecord(*HotKeyFile);
    for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count(); ++i) {
        const THotZabro* hotKey = HotKeyFile->HotKeyAt(i);
        std::string text;
        hotKey->GetDescription(0, text);  // the list box's text, shortcut text included
        for (int32_t j = 0; j < hotKey->Commands->Count(); ++j) hotKey->CommandAt(j);
    }
    return 0;
}
