#include "hotkeys/HotKeyFile.h"

#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"
#include "platform/ProgramDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

std::unique_ptr<THotKeyFile> HotKeyFile;
std::string HotKeyFileName;

namespace {

constexpr int32_t StreamSize = 16384;

std::string InProgramDirectory(const std::string& name) {
    std::string directory = ProgramDirectory();
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + name;
}

}  // namespace

std::string DefaultHotKeyFileName() { return InProgramDirectory("KeyList.ZBR"); }

void LoadHotKeyFile() {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(HotKeyFileName), error)) return;
    TObjectStream stream(StreamSize);
    stream.LoadFromFile(HotKeyFileName);
    // The new graph is complete before the old one goes, so a failed load changes nothing.
    std::unique_ptr<THotKeyFile> loaded = stream.ReadObjectAs<THotKeyFile>();
    HotKeyFile = std::move(loaded);
}

void SaveHotKeyFile() {
    TObjectStream stream(StreamSize);
    stream.WriteObject(*HotKeyFile);
    stream.SaveToFile(HotKeyFileName);
}

std::string CommandLineFileName(const std::string& argument) {
    const std::string::size_type slash = argument.rfind('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = argument;
    if (name.find('.', nameStart) == std::string::npos) name += ".zbr";
    if (slash == std::string::npos) name = InProgramDirectory(name);
    return name;
}

void LoadCommandLineFile(const std::string& firstArgument) {
    if (firstArgument.empty()) return;
    const std::string previousName = HotKeyFileName;
    HotKeyFileName = CommandLineFileName(firstArgument);
    try {
        LoadHotKeyFile();
    } catch (...) {
        // Keep the name and the hotkeys in memory together: a later save must not write
        // the default file's hotkeys over the file that failed to load.
        HotKeyFileName = previousName;
        throw;
    }
}

void LoadCommandLineFile() {
    if (!QCoreApplication::instance()) return;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) return;
    LoadCommandLineFile(QFile::encodeName(arguments.at(1)).toStdString());
}

void RegisterHotKeyClasses() {
    ClassRegistry->RegisterObjectClass<THotKeyCommand>();
    ClassRegistry->RegisterObjectClass<THotZabro>();
    ClassRegistry->RegisterObjectClass<THotKeyFile>();
}

void HotKeysInitialize() {
    RegisterHotKeyClasses();
    HotKeyFileName = DefaultHotKeyFileName();
    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
}

void HotKeysFinalize() { HotKeyFile.reset(); }
