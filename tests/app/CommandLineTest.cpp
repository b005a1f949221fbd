#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(CommandLineOptions, OnlyAFirstHelpOrVersionEndsTheProgram) {
    const std::string help = "Usage: zabro [FILE]\n";  // the start of the help text
    const struct {
        std::vector<const char*> args;
        bool goesOn;
        std::string printed;
    } cases[] = {
        {{"zabro"}, true, ""},
        {{"zabro", "work"}, true, ""},
        {{"zabro", "--version"}, false, "zabro 1.01\n"},
        {{"zabro", "--help"}, false, help},
        {{"zabro", "--help", "work"}, false, help},
        // Further arguments are ignored, and every other first argument names a file.
        {{"zabro", "work", "--version"}, true, ""},
        {{"zabro", "-h"}, true, ""},
        {{"zabro", "--Version"}, true, ""},
        {{"zabro", ""}, true, ""},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        const std::string shown = c.args.size() > 1 ? c.args[1] : "(none)";
        EXPECT_EQ(HandleCommandLineOptions(int(c.args.size()), c.args.data(), out), c.goesOn) << shown;
        const std::string printed = out.str();
        EXPECT_EQ(c.printed == help ? printed.substr(0, help.size()) : printed, c.printed) << shown;
    }
}

}  // namespace
