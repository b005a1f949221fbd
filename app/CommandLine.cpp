#include "app/CommandLine.h"

#include <cstring>
#include <ostream>

namespace {

const char* const HelpText =
    "Usage: zabro [FILE]\n"
    "       zabro --activate NAME-OR-ID\n"
    "       zabro --help | --version\n"
    "\n"
    "Zabro keeps a list of named hotkeys, each with one key combination and a list of\n"
    "commands. While it runs, every combination is registered system-wide; pressing one in\n"
    "any program starts that hotkey's commands. It lives in the notification area (tray).\n"
    "\n"
    "  FILE        the hotkey file to open instead of the default KeyList.ZBR; \".zbr\" is\n"
    "              added when it has no extension. A name without a directory is the file\n"
    "              in the current folder when it is there, else the file of that name where\n"
    "              the default file lives, else a new file in the current folder. The\n"
    "              default file lives in $XDG_CONFIG_HOME/zabro (~/.config/zabro) unless a\n"
    "              KeyList.ZBR lies beside the program (a portable copy).\n"
    "              A file that does not exist yet is created by the first save.\n"
    "              A Zabro already running for this display opens FILE (a new one as an\n"
    "              empty list; without FILE it shows its window) and this start ends.\n"
    "              Hotkey files hold Western European characters only (Windows-1252).\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "zabro-file converts hotkey files to JSON and back; see zabro-file --help.\n";

}  // namespace

bool HandleCommandLineOptions(int argc, const char* const* argv, std::ostream& out) {
    if (argc < 2 || argv[1] == nullptr) return true;
    if (std::strcmp(argv[1], "--help") == 0) {
        out << HelpText;
        return false;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        out << "zabro " << ZabroVersion << "\n";
        return false;
    }
    return true;
}
