// Command-line splitting. Whatever splits into words splits into the same words again
// once each word is put back in single quotes.
#include "FuzzSupport.h"

#include "platform/WinExec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> words = SplitCommandLine(line);
    if (!words) return 0;
    std::string quoted;
    for (const std::string& word : *words) {
        quoted += " '";
        for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        quoted += '\'';
    }
    const std::optional<std::vector<std::string>> again = SplitCommandLine(quoted);
    Require(again && *again == *words, "quoted words do not split back into themselves");
    return 0;
}
