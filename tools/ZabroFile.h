#pragma once
// zabro-file: hotkey files as JSON and back, through the catalogue's own load and save.
#include "hotkeys/HotKeys.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An error in the JSON a user gave; the message (UTF-8) names the field.
class EJsonInput : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON form of a hotkey file (UTF-8, indented).
std::string HotKeyFileToJson(const THotKeyFile& file);
// The same in pieces, to `sink` in order, until it says false.
void WriteHotKeyFileJson(const THotKeyFile& file, const std::function<bool(std::string_view)>& sink);
// The hotkey file a JSON text describes; EJsonInput when it does not describe one.
std::unique_ptr<THotKeyFile> HotKeyFileFromJson(std::string_view json);

// Runs the tool on its arguments (without the program name); gives the exit status.
// Needs the class registry with the hotkey classes and a HotKeyFile; changes both globals
// of the current file.
int RunZabroFile(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
