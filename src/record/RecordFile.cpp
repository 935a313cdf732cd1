// Writing and strictly reading the install record's lines.

#include "record/RecordFile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace vrx {

namespace {

// The first line is kMagic and kVersion with one space between; ParseInstallRecord rejects any
// other version.
constexpr std::string_view kMagic = "verdantis-install-record";
constexpr std::string_view kVersion = "1";
constexpr const char* kRecordFileName = "install-record.txt";

// Printable ASCII other than space and '%' stays as it is; every other byte becomes '%' and two
// upper-case hex digits. Example: "a b%" becomes "a%20b%25". No escaped field contains a space, so
// fields split on single spaces.
std::string Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte <= '~' && c != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Upper-case only, as Escape writes, so a lower-case escape fails to parse and each byte has one
// spelling.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text an escaped field stands for; false for a byte that should have
// been escaped, an escape that is not %XX, or one of a byte written plain.
bool Unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (field[i] == '%') {
            // Two digits must follow the '%'. Example: in "ab%4" the '%' is at index 2, and 2 + 2
            // is not below the size 4.
            if (i + 2 >= field.size()) return false;
            const int high = HexValue(field[i + 1]);
            const int low = HexValue(field[i + 2]);
            if (high < 0 || low < 0) return false;
            // Only what must be escaped is: a field has one spelling.
            const int value = high * 16 + low;
            // Example: "%20" is accepted, while an escaped letter is rejected, since Escape writes
            // letters plain.
            if (value > ' ' && value <= '~' && value != '%') return false;
            out += static_cast<char>(value);
            i += 2;
        } else if (byte > ' ' && byte <= '~') {
            out += field[i];
        } else {
            return false;
        }
    }
    return true;
}

// Every single space ends a field, so there is always one more field than there are spaces. "a  b"
// gives "a", "" and "b", a trailing space gives an empty last field, and an empty line gives one
// empty field. The result is therefore never empty, which ParseInstallRecord relies on when it
// reads fields[0].
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) return fields;
        start = space + 1;
    }
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Accepts only the form std::to_string writes: digits with an optional leading '-' for signed
// types, no leading zeros, no "-0", and nothing after. from_chars reports a value that does not
// fit Number as an error.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const std::string_view digits = (!text.empty() && text[0] == '-') ? text.substr(1) : text;
    if (!AllDigits(digits)) return false;
    if (digits.size() > 1 && digits[0] == '0') return false;  // one way to write each number
    // text is not empty here, since digits passed AllDigits.
    if (text[0] == '-' && (digits == "0" || !std::is_signed_v<Number>)) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// The fixed widths give the 19 characters ParseTime expects when the year has four digits and each
// other field has two.
std::string TimeText(const LocalTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

// Reads width digits starting at at, with no sign allowed; ParseTime has already checked the
// length, so the substring is whole.
bool ParseFixed(std::string_view text, std::size_t at, std::size_t width, int& value) {
    const std::string_view digits = text.substr(at, width);
    if (!AllDigits(digits)) return false;
    value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return true;
}

// The separators sit at the fixed offsets 4, 7, 10, 13 and 16. Each field's range is checked on
// its own: the day may be up to 31 in any month, and a second of 60 is allowed.
bool ParseTime(std::string_view text, LocalTime& t) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return false;
    if (!ParseFixed(text, 0, 4, t.year) || !ParseFixed(text, 5, 2, t.month) || !ParseFixed(text, 8, 2, t.day) ||
        !ParseFixed(text, 11, 2, t.hour) || !ParseFixed(text, 14, 2, t.minute) || !ParseFixed(text, 17, 2, t.second))
        return false;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 && t.minute <= 59 &&
           t.second <= 60;
}

// Gives one field for nothing and two for the others, so the texture line has the 5 or 6 fields
// the parser counts.
std::string UnderText(const Under& under) {
    switch (under.kind) {
        case Under::Kind::Original:
            return "original " + Escape(under.keptPath);
        case Under::Kind::Area:
            return "area " + Escape(under.area);
        case Under::Kind::Nothing:
            break;
    }
    return "nothing";
}

RecordRead Damaged(std::size_t lineIndex, const std::string& what) {
    RecordRead read;
    read.status = RecordRead::Status::Damaged;
    read.problem = "line " + std::to_string(lineIndex + 1) + ": " + what;
    return read;
}

// For problems of the whole record rather than of one line.
RecordRead DamagedWhole(const std::string& what) {
    RecordRead read;
    read.status = RecordRead::Status::Damaged;
    read.problem = what;
    return read;
}

// Each entry that lies on an area must find that area's entry for its target,
// and following what lies under must end at an original or nothing.
std::string StackProblem(const InstallRecord& record) {
    // Indexes entries by exact area name and then by TargetKey, so a lookup matches a target
    // whatever its letter case.
    std::unordered_map<std::string, std::unordered_map<std::string, const WrittenTexture*>> entries;
    for (const InstalledArea& area : record.areas) {
        auto& byTarget = entries[area.name];
        for (const WrittenTexture& entry : area.textures) byTarget.emplace(TargetKey(entry.target), &entry);
    }
    for (const InstalledArea& area : record.areas) {
        for (const WrittenTexture& entry : area.textures) {
            const std::string key = TargetKey(entry.target);
            const WrittenTexture* at = &entry;
            std::size_t steps = 0;
            // Follows the chain of under downward from each entry. Without a circle, a chain
            // visits each area at most once, so more steps than there are areas means a circle.
            // Example: with two areas lying on each other, the third step exceeds 2.
            while (at->under.kind == Under::Kind::Area) {
                const auto lower = entries.find(at->under.area);
                if (lower == entries.end())
                    return "\"" + area.name + "\" lies on \"" + at->under.area + "\", which is not recorded";
                const auto found = lower->second.find(key);
                if (found == lower->second.end())
                    return "\"" + area.name + "\" lies on \"" + lower->first + "\", which did not write " +
                           entry.target;
                at = found->second;
                if (++steps > record.areas.size())
                    return "the textures under \"" + area.name + "\" at " + entry.target + " run in a circle";
            }
        }
    }
    return {};
}

}  // namespace

// Trailing slashes are dropped, except for a lone "/". Example: "/sim//" gives "/sim/Verdantis
// kept textures", and "/" gives "/Verdantis kept textures".
std::string KeptFolderFor(const std::string& simulatorFolder) {
    std::string folder = simulatorFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != "/") folder += '/';
    return folder + kKeptFolderName;
}

std::string RecordFilePathFor(const std::string& simulatorFolder) {
    return KeptFolderFor(simulatorFolder) + "/" + kRecordFileName;
}

// Each area line carries its texture count and the end line carries the totals, so
// ParseInstallRecord can tell when a record has lost lines. Example: two areas with 3 and 1
// textures end with "end 2 4".
std::vector<std::string> FormatInstallRecord(const InstallRecord& record) {
    std::vector<std::string> lines;
    lines.push_back(std::string(kMagic) + " " + std::string(kVersion));
    std::size_t textures = 0;
    for (const InstalledArea& area : record.areas) {
        lines.push_back("area " + Escape(area.name) + " " + Escape(area.sourceFolder) + " " +
                        TimeText(area.installedAt) + " " + std::to_string(area.textures.size()));
        for (const WrittenTexture& entry : area.textures) {
            lines.push_back("texture " + Escape(entry.target) + " " + std::to_string(entry.wrote.size) + " " +
                            std::to_string(entry.wrote.modifiedNs) + " " + UnderText(entry.under));
        }
        textures += area.textures.size();
    }
    lines.push_back("end " + std::to_string(record.areas.size()) + " " + std::to_string(textures));
    return lines;
}

// Reads line by line and stops at the first problem. It expects the header, then area lines each
// followed by exactly the textures they announce, then one end line whose counts must match, and
// finally a check of the stacks across the whole record.
RecordRead ParseInstallRecord(const std::vector<std::string>& lines) {
    if (lines.empty()) return DamagedWhole("the record is empty");
    const std::vector<std::string_view> head = SplitFields(lines[0]);
    if (head.size() != 2 || head[0] != kMagic) return Damaged(0, "not an install record");
    if (head[1] != kVersion)
        return Damaged(0, "a record of an unknown version (" + lines[0].substr(kMagic.size() + 1) + ")");

    InstallRecord record;
    std::unordered_set<std::string> areaNames;
    // Cleared at each area line: one area may not write a target twice, but different areas may,
    // and together they form a stack.
    std::unordered_set<std::string> areaTargets;  // the last area's, by TargetKey
    std::size_t expectedTextures = 0;             // still to come for the last area
    std::size_t textureCount = 0;
    std::size_t i = 1;
    for (; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitFields(lines[i]);
        if (fields[0] == "area") {
            // expectedTextures still above 0 means the previous area announced more textures than
            // came before this line.
            if (expectedTextures != 0) return Damaged(i, "an area before the last one's textures all came");
            if (fields.size() != 5) return Damaged(i, "an area line needs 5 fields");
            InstalledArea area;
            if (!Unescape(fields[1], area.name)) return Damaged(i, "a badly written area name");
            if (!Unescape(fields[2], area.sourceFolder)) return Damaged(i, "a badly written source folder");
            if (!ParseTime(fields[3], area.installedAt)) return Damaged(i, "a badly written install time");
            if (!ParseNumber(fields[4], expectedTextures)) return Damaged(i, "a badly written texture count");
            if (!areaNames.insert(area.name).second)
                return Damaged(i, "the area \"" + area.name + "\" is recorded twice");
            areaTargets.clear();
            record.areas.push_back(std::move(area));
        } else if (fields[0] == "texture") {
            // Zero here means that no area line has come yet or that the current area already has
            // all it announced, so record.areas.back() below always exists.
            if (expectedTextures == 0) return Damaged(i, "a texture that belongs to no area");
            if (fields.size() != 5 && fields.size() != 6) return Damaged(i, "a texture line needs 5 or 6 fields");
            WrittenTexture entry;
            if (!Unescape(fields[1], entry.target) || entry.target.empty()) return Damaged(i, "a badly written target");
            if (!ParseNumber(fields[2], entry.wrote.size)) return Damaged(i, "a badly written size");
            if (!ParseNumber(fields[3], entry.wrote.modifiedNs)) return Damaged(i, "a badly written time");
            if (fields[4] == "nothing" && fields.size() == 5) {
                entry.under = Under::Nothing();
            } else if (fields[4] == "original" && fields.size() == 6) {
                entry.under.kind = Under::Kind::Original;
                if (!Unescape(fields[5], entry.under.keptPath) || entry.under.keptPath.empty())
                    return Damaged(i, "a badly written kept path");
            } else if (fields[4] == "area" && fields.size() == 6) {
                entry.under.kind = Under::Kind::Area;
                if (!Unescape(fields[5], entry.under.area)) return Damaged(i, "a badly written area name");
            } else {
                return Damaged(i, "what lies under the texture is not nothing, original or area");
            }
            InstalledArea& area = record.areas.back();
            // Duplicates are found by TargetKey, so two spellings that differ only in case clash.
            if (!areaTargets.insert(TargetKey(entry.target)).second)
                return Damaged(i, "the target " + entry.target + " is recorded twice");
            // Lying on an area that is not recorded is left to StackProblem, which needs the whole
            // record.
            if (entry.under.kind == Under::Kind::Area && entry.under.area == area.name)
                return Damaged(i, "a texture that lies on its own area");
            area.textures.push_back(std::move(entry));
            --expectedTextures;
            ++textureCount;
        } else if (fields[0] == "end") {
            // i stays at the end line for the checks below.
            break;
        } else {
            return Damaged(i, "an unknown line");
        }
    }
    // The loop ran out of lines without reaching an end line.
    if (i >= lines.size()) return DamagedWhole("the record ends before its last line (it was cut off)");
    if (expectedTextures != 0) return Damaged(i, "the last area's textures did not all come");
    const std::vector<std::string_view> end = SplitFields(lines[i]);
    std::size_t areasSaid = 0;
    std::size_t texturesSaid = 0;
    if (end.size() != 3 || !ParseNumber(end[1], areasSaid) || !ParseNumber(end[2], texturesSaid))
        return Damaged(i, "a badly written last line");
    if (areasSaid != record.areas.size() || texturesSaid != textureCount)
        return Damaged(i, "the counts on the last line do not match the lines read");
    // Nothing may follow the end line.
    if (i + 1 != lines.size()) return Damaged(i + 1, "lines after the last line");
    // The stacks are checked only after all lines are read, since an entry may name an area that
    // is recorded further down.
    if (const std::string problem = StackProblem(record); !problem.empty()) return DamagedWhole(problem);

    RecordRead read;
    read.record = std::move(record);
    return read;
}

// Existence is checked first, so that a missing file reads as Missing, an empty record. A file
// read only in part (complete false) counts as Unreadable, not Damaged.
RecordRead ReadInstallRecord(FileSystem& fs, const std::string& path) {
    RecordRead read;
    if (!fs.exists(path)) {
        read.status = RecordRead::Status::Missing;
        return read;
    }
    const std::optional<TextLines> text = fs.readTextLines(path);
    if (!text || !text->complete) {
        read.status = RecordRead::Status::Unreadable;
        read.problem = "the record could not be read";
        return read;
    }
    return ParseInstallRecord(text->lines);
}

// Formats the whole record and hands all of its lines to writeTextFile in one call.
WriteResult WriteInstallRecord(FileSystem& fs, const std::string& path, const InstallRecord& record) {
    return fs.writeTextFile(path, FormatInstallRecord(record));
}

}  // namespace vrx
