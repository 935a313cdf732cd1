/*
 * Reads and writes the registry text format through RegistryFile, which holds its keys in file
 * order along with a case-folded index into them. ParseRegistryText splits the text into lines and
 * opens a key through keyFor for each [path] line. Paths that differ only in case or doubled
 * backslashes thus land in one key, and name=data lines go to the key opened last.
 * FormatRegistryText writes the keys back under the header, each stamped with the given time.
 * StringValue and SetStringValue read and store quoted strings through the escaping of
 * WineRegText, comparing value names without regard to case.
 */
#include "platform/linux/registry/WineRegistryFile.h"

#include "platform/linux/names/CaseFold.h"
#include "platform/linux/registry/WineRegText.h"

namespace vrx {

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";
constexpr std::string_view kRootComment = ";; All keys relative to \\\\Machine";
constexpr std::string_view kArchLine = "#arch=win64";
constexpr std::string_view kExpandPrefix = "str(2):";

// Names of different byte lengths are unequal without being folded.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

// A trailing "\r" is dropped from each line, and a final newline adds no empty last line: "a\n\nb"
// gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Only spaces and tabs are trimmed.
std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

}  // namespace

// The path is normalized before folding, so "\Software\\X\" finds the key "Software\X".
const RegistryKey* RegistryFile::findKey(std::string_view path) const {
    const auto found = keyIndex.find(FoldCase(NormalizeKeyPath(path)));
    return found == keyIndex.end() ? nullptr : &keys[found->second];
}

// The first spelling of a path is kept: keyFor("A\B") and then keyFor("a\b") return the same key,
// named "A\B". The returned reference lives in keys, so a later keyFor that appends may move it.
RegistryKey& RegistryFile::keyFor(std::string_view path) {
    std::string normalized = NormalizeKeyPath(path);
    const auto [found, added] = keyIndex.try_emplace(FoldCase(normalized), keys.size());
    if (added) keys.push_back({std::move(normalized), {}});
    return keys[found->second];
}

RegistryFile ParseRegistryText(std::string_view text) {
    RegistryFile file;
    RegistryKey* current = nullptr;  // only ever the key added last, so growth of keys cannot leave it dangling
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = TrimLeft(lines[i]);
        if (line == kArchLine) {
            file.win64 = true;
        } else if (line.starts_with('[')) {
            std::size_t pos = 1;
            // For "[Software\\X] 1700000000", reading starts after '[' and stops at ']', giving
            // "Software\X"; the time stamp after it is ignored.
            const auto path = UnescapeRegText(line, pos, ']');
            // A key line that cannot be decoded leaves no current key, so its values are skipped
            // until the next key line.
            current = path ? &file.keyFor(*path) : nullptr;
        } else if (current && (line.starts_with('"') || line.starts_with('@'))) {
            std::size_t pos = 1;
            std::optional<std::string> name =
                line.starts_with('@') ? std::optional<std::string>("") : UnescapeRegText(line, pos, '"');
            if (!name || pos >= line.size() || line[pos] != '=') continue;
            std::string data(line.substr(pos + 1));
            // Long binary values go on over lines that end with a backslash.
            while (!data.empty() && data.back() == '\\' && i + 1 < lines.size()) data += "\n" + std::string(lines[++i]);
            bool replaced = false;
            // A repeated name overwrites the earlier data, so the last line in the file wins.
            for (auto& value : current->values) {
                if (SameName(value.name, *name)) {
                    value.data = data;
                    replaced = true;
                }
            }
            if (!replaced) current->values.push_back({*name, std::move(data)});
        }
        // Comments (";"), "#time=" and anything unknown are skipped.
    }
    return file;
}

std::string FormatRegistryText(const RegistryFile& file, long long stampSeconds) {
    std::string text;
    text += kHeader;
    text += '\n';
    text += kRootComment;
    text += '\n';
    if (file.win64) {
        text += kArchLine;
        text += '\n';
    }
    for (const auto& key : file.keys) {
        text += "\n[";
        // A path or name that is not valid UTF-8 cannot be escaped and is written as it is.
        text += EscapeRegText(key.path, "[]").value_or(key.path);
        text += "] " + std::to_string(stampSeconds) + "\n";
        for (const auto& value : key.values) {
            if (value.name.empty()) {
                text += "@";
            } else {
                text += "\"" + EscapeRegText(value.name).value_or(value.name) + "\"";
            }
            // The data goes out exactly as it was stored, so values this code does not understand
            // survive a rewrite.
            text += "=" + value.data + "\n";
            // A value cut off after a continuation backslash would swallow the
            // next line when read again; an empty line ends it instead.
            if (value.data.ends_with('\\')) text += '\n';
        }
    }
    return text;
}

// Only the first value of that name counts. Data such as dword:... that is not a quoted string
// gives nullopt.
std::optional<std::string> StringValue(const RegistryKey& key, std::string_view name) {
    for (const auto& value : key.values) {
        if (!SameName(value.name, name)) continue;
        std::string_view data = value.data;
        if (data.starts_with(kExpandPrefix)) data.remove_prefix(kExpandPrefix.size());  // returned unexpanded
        if (!data.starts_with('"')) return std::nullopt;
        std::size_t pos = 1;
        return UnescapeRegText(data, pos, '"');
    }
    return std::nullopt;
}

// An existing value keeps the spelling of its name and takes the new data; a"b is stored as
// "a\"b".
bool SetStringValue(RegistryKey& key, std::string_view name, std::string_view text) {
    const auto escaped = EscapeRegText(text);
    if (!escaped) return false;
    const std::string data = "\"" + *escaped + "\"";
    for (auto& value : key.values) {
        if (SameName(value.name, name)) {
            value.data = data;
            return true;
        }
    }
    key.values.push_back({std::string(name), data});
    return true;
}

// "\A\\B\" becomes "A\B": a leading backslash is skipped while the result is still empty, a
// doubled one is skipped after another, and one left at the end is dropped.
std::string NormalizeKeyPath(std::string_view path) {
    std::string normalized;
    for (const char c : path) {
        if (c == '\\' && (normalized.empty() || normalized.back() == '\\')) continue;
        normalized += c;
    }
    if (!normalized.empty() && normalized.back() == '\\') normalized.pop_back();
    return normalized;
}

}  // namespace vrx
