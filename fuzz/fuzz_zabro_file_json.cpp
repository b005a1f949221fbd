// The JSON input of `zabro-file build`. A document is either rejected with an error or
// becomes a hotkey file whose JSON builds the same file again.
#include "FuzzSupport.h"

#include "persist/ID.h"
#include "platform/Exception.h"
#include "tools/ZabroFile.h"

#include <cstdio>

namespace {
std::unique_ptr<THotKeyFile> ThroughJson(const THotKeyFile& file) {
    const std::string json = HotKeyFileToJson(file);
    try {
        return HotKeyFileFromJson(json);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the tool's own JSON is rejected: %s\n%s\n", error.what(), json.c_str());
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    std::unique_ptr<THotKeyFile> file;
    try {
        file = HotKeyFileFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EJsonInput&) {
        return 0;
    } catch (const Exception&) {
        return 0;
    }
    RequireStableRecord(*file);
    // No list of a built file may hand out an identifier it already holds.
    auto idsAtMostLastID = [](const TIDList& list) {
        for (int32_t i = 0; i < list.Count(); ++i)
            if (list.AtAs<TID>(i)->ID > list.LastID) return false;
        return true;
    };
    Require(idsAtMostLastID(*file->HotKeyList), "a hotkey list holds an id above its LastID");
    for (int32_t i = 0; i < file->HotKeyList->Count(); ++i)
        Require(idsAtMostLastID(*file->HotKeyAt(i)->Commands), "a command list holds an id above its LastID");
    // Building adds to sorted lists, which reverses the order of equal identifiers; a second
    // trip restores it.
    const std::unique_ptr<THotKeyFile> once = ThroughJson(*file);
    Require(StoredBytes(*ThroughJson(*once)) == StoredBytes(*file), "a file changes on its way through JSON");
    return 0;
}
