/*
 * Runs ParseCommandLine over a table of argument lists and checks each whole outcome: whether the
 * program goes on, its exit status, the file name and the text on both streams. Each row is
 * independent, with fresh streams, and a mismatch doesn't stop the rows after it.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(CommandLineOptions, HelpAndVersionEndTheProgramAnOtherOptionIsAnErrorAndNeverAFileName) {
    const std::string help = "Usage: zabro [--] [FILE]\n";  // the start of the help text
    const std::string usage =
        "Usage: zabro [--] [FILE]\n       zabro --activate NAME-OR-ID\n       zabro --help | --version\n";
    const struct {
        std::vector<const char*> args;
        bool runs;
        // 0 for rows that run as well as for help and version; 2 for an unknown option.
        int status;
        std::string file;
        std::string printed;
        std::string error;
    } cases[] = {
        {{"zabro"}, true, 0, "", "", ""},
        {{"zabro", "work"}, true, 0, "work", "", ""},
        {{"zabro", ""}, true, 0, "", "", ""},
        {{"zabro", "--version"}, false, 0, "", "zabro 1.01\n", ""},
        {{"zabro", "--help"}, false, 0, "", help, ""},
        {{"zabro", "--help", "work"}, false, 0, "", help, ""},
        {{"zabro", "work", "--version"}, false, 0, "", "zabro 1.01\n", ""},
        {{"zabro", "work", "other"}, true, 0, "work", "", ""},  // further names are ignored
        // Mistyped options: the file they would have named is never opened or handed over.
        {{"zabro", "--verison"}, false, 2, "", "", "zabro: unknown option '--verison'\n" + usage},
        {{"zabro", "-h"}, false, 2, "", "", "zabro: unknown option '-h'\n" + usage},
        {{"zabro", "work", "-x"}, false, 2, "", "", "zabro: unknown option '-x'\n" + usage},
        {{"zabro", "-"}, false, 2, "", "", "zabro: unknown option '-'\n" + usage},
        {{"zabro", "-platform"}, false, 2, "", "", "zabro: unknown option '-platform'\n" + usage},
        // "--" ends the options; Qt's own take their value with them.
        {{"zabro", "--", "-h"}, true, 0, "-h", "", ""},
        {{"zabro", "--", "--", "x"}, true, 0, "--", "", ""},
        {{"zabro", "-session", "1234", "work"}, true, 0, "work", "", ""},
        {{"zabro", "-platform", "xcb", "-display", ":3"}, true, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        // Names the failing row in the message; the brackets keep an empty argument visible, as in
        // " [zabro] []".
        std::string shown;
        for (const char* arg : c.args) shown += std::string(" [") + arg + "]";
        // The array has no null pointer after its last argument, so the parser must stop at the
        // count.
        const CommandLineRequest request = ParseCommandLine(int(c.args.size()), c.args.data(), out, err);
        EXPECT_EQ(request.Run, c.runs) << shown;
        EXPECT_EQ(request.ExitStatus, c.status) << shown;
        EXPECT_EQ(request.File, c.file) << shown;
        const std::string printed = out.str();
        // Only the help rows are cut to the expected beginning; all others must match in full, so
        // stray output fails them. Help output shorter than the beginning fails too, as substr
        // then returns just what there is.
        EXPECT_EQ(c.printed == help ? printed.substr(0, help.size()) : printed, c.printed) << shown;
        EXPECT_EQ(err.str(), c.error) << shown;
    }
}

}  // namespace
