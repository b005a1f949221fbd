#pragma once
// A new, empty temporary directory for one test, removed with everything in it at the end;
// the standard library's, so that the tests of the build without Qt have it too.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempDir {
public:
    TempDir() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path candidate = base / ("zabro-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error)) {
                Path = candidate.string();
                return;
            }
        }
    }
    ~TempDir() {
        std::error_code error;
        if (!Path.empty()) std::filesystem::remove_all(Path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool isValid() const { return !Path.empty(); }
    const std::string& path() const { return Path; }

private:
    std::string Path;
};
