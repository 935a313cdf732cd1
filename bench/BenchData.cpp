/*
 * Lays down and reads back benchmark data: files of one repeated byte, optionally dated a day
 * back, generated texture names and their upper-case forms, a folder listing, a shell runner and
 * tree removal. The failing cases are handled differently: ListedNames exits the process, while
 * Shell returns false.
 */
#include "BenchData.h"

#include <dirent.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vrx::bench {

void MakeFiles(const std::string& folder, const std::vector<std::string>& names, std::size_t size, char fill) {
    std::filesystem::create_directories(folder);
    // Every file gets the same content, size copies of fill, built once and written for each name.
    std::string content(size, fill);
    for (const auto& name : names) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // A failed open also leaves the stream failed, so both an open failure and a write failure
        // throw.
        if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
    }
}

void MakeOlderFiles(const std::string& folder, const std::vector<std::string>& names, std::size_t size, char fill) {
    MakeFiles(folder, names, size, fill);
    // Dated 24 hours before now, measured by the filesystem's own clock.
    const auto dayBack = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& name : names) std::filesystem::last_write_time(folder + "/" + name, dayBack);
}

std::vector<std::string> TextureNames(std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    char buffer[32];
    for (std::size_t i = 0; i < count; ++i) {
        // %05zu pads the index to five digits, so index 42 gives tex00042.bmp; indices from 100000
        // on get six digits.
        std::snprintf(buffer, sizeof buffer, "tex%05zu.bmp", i);
        names.emplace_back(buffer);
    }
    return names;
}

std::vector<std::string> UpperCased(const std::vector<std::string>& names) {
    std::vector<std::string> result = names;
    for (auto& name : result)
        for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::vector<std::string> ListedNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        std::perror(("cannot list " + folder).c_str());
        std::exit(1);
    }
    while (const dirent* entry = ::readdir(dir)) {
        // Skips every name that begins with a dot, which also drops the . and .. entries.
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool Shell(const std::string& command) {
    // Any nonzero status from std::system, including a failure to start the shell, counts as
    // failure.
    return std::system(command.c_str()) == 0;
}

void RemoveTree(const std::string& folder) {
    std::error_code ec;
    // The error_code overload keeps a missing or unremovable folder from throwing, and the error
    // is not checked.
    std::filesystem::remove_all(folder, ec);
}

}  // namespace vrx::bench
