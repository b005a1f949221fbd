/*
 * Turns the argument list into a request: run, perhaps with a file, or end with an exit status.
 * ParseCommandLine walks the arguments once from left to right, and the first help, version or
 * error ends the walk, so later arguments are not looked at. The help is put together from text
 * constants, some of which differ by platform.
 */
#include "app/CommandLine.h"

#include <cstring>
#include <ostream>

namespace {

const char* const UsageText =
    "Usage: zabro [--] [FILE]\n"
    "       zabro --activate NAME-OR-ID\n"
    "       zabro --help | --version\n";

const char* const IntroText =
    "\n"
    "Zabro keeps a list of named hotkeys, each with one key combination and a list of\n"
    "commands. While it runs, every combination is registered system-wide; pressing one in\n"
    "any program starts that hotkey's commands. It lives in the notification area (tray).\n"
    "\n"
    "  FILE        the hotkey file to open instead of the default KeyList.ZBR; \".zbr\" is\n"
    "              added when it has no extension. A name without a folder is the file\n"
    "              in the current folder when it is there, else the file of that name where\n"
    "              the default file lives, else a new file in the current folder.\n";

// Where the default file lives, what "one Zabro" means and Qt's options differ by platform.
#ifdef _WIN32
const char* const PlatformText =
    "              The default file lives beside zabro.exe in a folder unpacked from the\n"
    "              zip, and in %APPDATA%\\zabro for an installed Zabro (in Program Files).\n"
    "              A file that does not exist yet is created by the first save.\n"
    "              One Zabro runs per user: when one runs already, it opens FILE (a new one\n"
    "              as an empty list; without FILE it shows its window) and this start ends.\n";
const char* const QtOptionsText = "";
#else
const char* const PlatformText =
    "              The default file lives in $XDG_CONFIG_HOME/zabro (~/.config/zabro)\n"
    "              unless a KeyList.ZBR lies beside the program (a portable copy).\n"
    "              A file that does not exist yet is created by the first save.\n"
    "              A Zabro already running for this display opens FILE (a new one as an\n"
    "              empty list; without FILE it shows its window) and this start ends.\n";
const char* const QtOptionsText =
    "  -platform NAME, -display NAME, -session ID\n"
    "              taken by Qt (the session manager restarts a program with -session)\n";
#endif

const char* const OptionsText =
    "              Hotkey files hold Western European characters only (Windows-1252).\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of the options: a FILE that starts with \"-\" follows\n";

const char* const EndText =
    "\n"
    "Any other argument that starts with \"-\" is an error (exit status 2).\n"
    "zabro-file converts hotkey files to JSON and back; see zabro-file --help.\n";

// Qt's own options with their value, which QApplication takes out of the arguments.
bool IsQtOption(const char* arg) {
    // Only the exact spelling matches: "-platform=NAME" is not recognised here and ends as an
    // unknown option.
    return std::strcmp(arg, "-platform") == 0 || std::strcmp(arg, "-display") == 0 || std::strcmp(arg, "-session") == 0;
}

}  // namespace

CommandLineRequest ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLineRequest request;
    // Once "--" clears this, only the file branch can match: "zabro -- --help" names a file called
    // "--help".
    bool options = true;
    // Kept apart from request.File because an empty argument counts as the file too: with ""
    // followed by b.zbr, File stays empty and b.zbr is ignored.
    bool haveFile = false;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* arg = argv[i];
        if (options && std::strcmp(arg, "--") == 0) {
            options = false;
        } else if (options && std::strcmp(arg, "--help") == 0) {
            // The order matters: PlatformText continues the FILE entry that IntroText begins, and
            // the first line of OptionsText finishes it.
            out << UsageText << IntroText << PlatformText << OptionsText << QtOptionsText << EndText;
            return {false, 0, {}};
        } else if (options && std::strcmp(arg, "--version") == 0) {
            out << "zabro " << ZabroVersion << "\n";
            return {false, 0, {}};
        } else if (options && IsQtOption(arg) && i + 1 < argc) {
            // Skips the option's value so that it is not taken for the file. With "-platform NAME
            // my.zbr", i goes from 1 to 2 here and to 3 in the loop, and File becomes my.zbr. As
            // the last argument the option has no value, fails the bounds test and is reported as
            // unknown.
            ++i;
        } else if (options && arg[0] == '-') {
            // This test must follow the known options, since they start with "-" as well. A lone
            // "-" ends here, and so does "--activate", which has to be handled before this parser
            // is called.
            err << "zabro: unknown option '" << arg << "'\n" << UsageText;
            return {false, 2, {}};
        } else if (!haveFile) {
            // An empty argument opens the default file, as no argument does.
            haveFile = true;
            request.File = arg;
        }
    }
    return request;
}
