/*
 * Reads the text of a libraryfolders.vdf file into its list of library paths. ParseLibraryFolders
 * refuses oversized text, then hands it to a VdfReader that walks it once with a single forward
 * cursor, pos_. Read expects the quoted root key, passes its braced body to body, and allows only
 * blanks or comments after that body. body recurses into nested bodies. It passes a slot for a
 * "path" value only to bodies that sit under a numbered root key, and appends each path it finds
 * to paths_ in file order.
 */
#include "platform/linux/discovery/SteamLibraryFolders.h"

#include <cstddef>

#include "platform/linux/names/CaseFold.h"

namespace vrx {

namespace {

constexpr int kMaxDepth = 16;

// A recursive-descent reader that always moves forward: each step either
// consumes input or fails, so it ends on any text; depth is bounded.
class VdfReader {
public:
    explicit VdfReader(std::string_view text) : text_(text) {}

    std::optional<std::vector<std::string>> Read() {
        skipSpace();
        auto root = quoted();
        // The root key is compared case-folded, so "LibraryFolders" matches as well.
        if (!root || FoldCase(*root) != "libraryfolders") return std::nullopt;
        skipSpace();
        if (!body(1, true)) return std::nullopt;
        skipSpace();
        // Anything but blanks or comments after the root body makes the whole text malformed.
        if (pos_ != text_.size()) return std::nullopt;
        return std::move(paths_);
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }

    // A // comment is skipped up to, but not including, its newline; the next pass of the loop
    // consumes that newline as a blank.
    void skipSpace() {
        while (!atEnd()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (!atEnd() && text_[pos_] != '\n') ++pos_;
            } else {
                return;
            }
        }
    }

    // A "..." string with the escapes \\ \" \n \t; nullopt when unterminated or badly escaped.
    std::optional<std::string> quoted() {
        if (atEnd() || text_[pos_] != '"') return std::nullopt;
        ++pos_;
        std::string value;
        while (!atEnd()) {
            const char c = text_[pos_++];
            if (c == '"') return value;
            // A raw newline or NUL inside the quotes fails the string instead of being kept in it.
            if (c == '\n' || c == '\0') return std::nullopt;
            if (c != '\\') {
                value += c;
                continue;
            }
            // A backslash as the very last character of the text leaves the string unterminated.
            if (atEnd()) return std::nullopt;
            switch (text_[pos_++]) {
                case '\\':
                    value += '\\';
                    break;
                case '"':
                    value += '"';
                    break;
                case 'n':
                    value += '\n';
                    break;
                case 't':
                    value += '\t';
                    break;
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    static bool IsNumber(std::string_view key) {
        if (key.empty()) return false;
        for (const char c : key) {
            if (c < '0' || c > '9') return false;
        }
        return true;
    }

    // "{" (key (value | body))* "}". Libraries are the entries of the root's
    // body: a numbered key with a string value (the path), or a body whose
    // "path" key names it.
    bool body(int depth, bool isRoot, std::string* pathOfEntry = nullptr) {
        // depth is 1 for the root body, so with kMaxDepth at 16 the seventeenth level of nested
        // braces fails.
        if (depth > kMaxDepth || atEnd() || text_[pos_] != '{') return false;
        ++pos_;
        while (true) {
            skipSpace();
            if (atEnd()) return false;
            if (text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            auto key = quoted();
            if (!key) return false;
            skipSpace();
            if (atEnd()) return false;
            if (text_[pos_] == '{') {
                std::string path;
                // Only a body directly under a numbered root key gets a slot for its path. For
                // example, "0" { "path" "/games" } adds "/games", while "apps" { ... } adds
                // nothing.
                if (!body(depth + 1, false, isRoot && IsNumber(*key) ? &path : nullptr)) return false;
                // An entry body without a "path" key, or with an empty one, adds no library.
                if (!path.empty()) paths_.push_back(std::move(path));
                continue;
            }
            auto value = quoted();
            if (!value) return false;
            // In the older layout, a pair such as "1" "/mnt/lib" directly under the root adds its
            // value as a path; empty values are skipped.
            if (isRoot && IsNumber(*key) && !value->empty()) paths_.push_back(std::move(*value));
            // When an entry holds "path" twice, the later value replaces the earlier one.
            if (pathOfEntry != nullptr && FoldCase(*key) == "path") *pathOfEntry = std::move(*value);
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> paths_;
};

}  // namespace

std::optional<std::vector<std::string>> ParseLibraryFolders(std::string_view text) {
    if (text.size() > kMaxLibraryFoldersText) return std::nullopt;
    return VdfReader(text).Read();
}

}  // namespace vrx
