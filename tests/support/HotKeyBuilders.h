/*
 * Sets only the fields passed in, leaves the others as the constructor made them, and hands
 * ownership to the caller.
 */
#pragma once
// Hotkeys and commands built in memory, for tests and fuzz seeds.
#include "hotkeys/HotKeys.h"
#include "hotkeys/ShortCut.h"

#include <cstdint>
#include <memory>
#include <string>

inline std::unique_ptr<THotKeyCommand> MakeCommand(const std::string& name, const std::string& line, int32_t mode = 0) {
    auto command = std::make_unique<THotKeyCommand>();
    command->Name = name;
    command->CommandLine = line;
    command->ExecMode = mode;
    return command;
}

// No command is attached here; a caller that needs one adds it.
inline std::unique_ptr<THotZabro> MakeHotKey(const std::string& name, TShortCut shortCut) {
    auto hotKey = std::make_unique<THotZabro>();
    hotKey->Name = name;
    hotKey->ShortCut = shortCut;
    return hotKey;
}
