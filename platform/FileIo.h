#pragma once
// Whole-file reads and atomic whole-file replaces, the only file access the object streams need.
// Names are native byte strings (UTF-8 on POSIX, the ANSI code page on Windows).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileIoResult { Ok, OpenError, ReadError, CreateError, WriteError };

// Only regular files: a FIFO or a device could block or never end (OpenError).
FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content);

// Writes a temporary file beside the target, flushes it to the disk and renames it over the
// target, so the target is either the old file or the new one. An existing target that is not
// a regular writable file is CreateError and stays as it is; it keeps its permissions on POSIX.
// A failed write (WriteError) removes the temporary file.
FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size);
