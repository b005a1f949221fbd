#include "app/CommandLine.h"

#include <cstring>
#include <ostream>

namespace {

// The default file's place and the one-instance rule differ by platform.
#ifdef _WIN32
const char* const FileHelp =
    "  FILE        the hotkey file to open instead of the default KeyList.ZBR; \".zbr\" is\n"
    "              added when it has no extension. A name without a folder is looked up\n"
    "              where the default file lives: beside zabro.exe for a copy unpacked\n"
    "              from the zip, in %APPDATA%\\zabro for an installed Zabro (in Program\n"
    "              Files). A file that does not exist yet is created by the first save.\n"
    "              One Zabro runs per user: when one runs already, it opens FILE (or,\n"
    "              without FILE, shows its window) and this start ends.\n";
const char* const ActivateHelp =
    "  --activate NAME-OR-ID\n"
    "              the running Zabro starts the hotkey with that number, or the one\n"
    "              hotkey of that name, as its combination would; exits with 0 once\n"
    "              it started, 1 when no Zabro runs or no such hotkey exists.\n";
#else
const char* const FileHelp =
    "  FILE        the hotkey file to open instead of the default KeyList.ZBR; \".zbr\" is\n"
    "              added when it has no extension. A name without a directory is looked\n"
    "              up where the default file lives: beside the program when its directory\n"
    "              is writable, otherwise in $XDG_CONFIG_HOME/zabro (~/.config/zabro).\n"
    "              A file that does not exist yet is created by the first save.\n"
    "              A Zabro already running for this display opens FILE (or, without\n"
    "              FILE, shows its window) and this start ends.\n";
const char* const ActivateHelp =
    "  --activate NAME-OR-ID\n"
    "              the running Zabro starts the hotkey with that number, or the one\n"
    "              hotkey of that name, as its combination would; exits with 0 once\n"
    "              it started, 1 when no Zabro runs or no such hotkey exists. Bind it\n"
    "              in a desktop's own shortcut settings where Zabro has no hotkeys.\n";
#endif

const char* const Usage =
    "Usage: zabro [FILE]\n"
    "       zabro --activate NAME-OR-ID\n"
    "       zabro --help | --version\n"
    "\n"
    "Zabro keeps a list of named hotkeys, each with one key combination and a list of\n"
    "commands. While it runs, every combination is registered system-wide; pressing one in\n"
    "any program starts that hotkey's commands. It lives in the notification area (tray).\n"
    "\n";

const char* const OptionsHelp =
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "zabro-file converts hotkey files to JSON and back; see zabro-file --help.\n";

}  // namespace

bool HandleCommandLineOptions(int argc, const char* const* argv, std::ostream& out) {
    if (argc < 2 || argv[1] == nullptr) return true;
    if (std::strcmp(argv[1], "--help") == 0) {
        out << Usage << FileHelp << ActivateHelp << OptionsHelp;
        return false;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        out << "zabro " << ZabroVersion << "\n";
        return false;
    }
    return true;
}
