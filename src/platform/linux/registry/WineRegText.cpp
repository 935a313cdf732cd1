/*
 * Converts between the escaped text of Wine's registry files and UTF-8. UnescapeRegText reads the
 * text once and feeds plain bytes and decoded escapes to a Utf8Builder. The builder pairs UTF-16
 * surrogates and turns lone surrogates and invalid byte runs into U+FFFD. EscapeRegText goes the
 * other way: ToUtf16 first turns the UTF-8 into UTF-16 code units, refusing invalid input.
 * Printable ASCII is then written as it is, and other units become the short escapes or \x hex
 * escapes that UnescapeRegText reads back.
 */
#include "platform/linux/registry/WineRegText.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/TextCodec.h"

namespace vrx {

namespace {

// The digit's value from 0 to 15, or -1 for any other character; callers only test for >= 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Collects UTF-16 code units from escapes, pairing surrogates, next to plain bytes.
class Utf8Builder {
public:
    // A low surrogate right after a held high one completes the pair: D83D then DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    void unit(char16_t u) {
        if (high_ && u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out_, 0x10000 + ((static_cast<char32_t>(*high_) - 0xD800) << 10) + (u - 0xDC00));
            high_.reset();
            return;
        }
        // Any other unit first turns a held high surrogate that found no partner into U+FFFD.
        flush();
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate is held until the next unit shows whether it has a partner.
            high_ = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out_, 0xFFFD);  // a lone low surrogate has no UTF-8 form
        } else {
            AppendUtf8(out_, u);
        }
    }
    // Flushing first keeps the output in order: a held high surrogate becomes U+FFFD ahead of this
    // byte rather than after it.
    void byte(char b) {
        flush();
        out_ += b;
    }
    // Raw bytes of the file that are not UTF-8 (Wine itself writes every
    // character above 127 as an escape) become U+FFFD, so that whatever was
    // read can be written back as it reads.
    std::string take() {
        flush();
        return ValidUtf8(out_);
    }

private:
    void flush() {
        if (high_) AppendUtf8(out_, 0xFFFD);
        high_.reset();
    }
    std::string out_;
    std::optional<char16_t> high_;
};

// UTF-16 code units of valid UTF-8, or nullopt.
std::optional<std::u16string> ToUtf16(std::string_view utf8) {
    // The lead byte gives the count of continuation bytes and the smallest code point that length
    // may carry. Example: C3 A9 has lead C3, so extra is 1 and c starts as 0x03; then (0x03 << 6)
    // | 0x29 = 0xE9, which is at least 0x80, so one unit 0xE9 results.
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t c = lead;
        char32_t minimum = 0;
        if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0x80) {
            return std::nullopt;
        }
        // The whole sequence must lie inside the text before its bytes are read.
        if (i + extra >= utf8.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (below minimum), values past 0x10FFFF and encoded surrogates.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        // Values above the BMP split into a pair: 0x1F600 gives D83D then DE00.
        if (c >= 0x10000) {
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return units;
}

}  // namespace

// The end character is tested before the backslash, so an escaped end (such as \") is kept in the
// text rather than ending it.
std::optional<std::string> UnescapeRegText(std::string_view text, std::size_t& pos, char end) {
    Utf8Builder out;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == end) return out.take();
        // A backslash that is the last character of the text is kept as a plain byte.
        if (c != '\\' || pos >= text.size()) {
            out.byte(c);
            continue;
        }
        const char e = text[pos++];
        switch (e) {
            case 'a':
                out.unit(u'\a');
                break;
            case 'b':
                out.unit(u'\b');
                break;
            case 'e':
                out.unit(0x1B);
                break;
            case 'f':
                out.unit(u'\f');
                break;
            case 'n':
                out.unit(u'\n');
                break;
            case 'r':
                out.unit(u'\r');
                break;
            case 't':
                out.unit(u'\t');
                break;
            case 'v':
                out.unit(u'\v');
                break;
            case 'x': {
                std::uint32_t value = 0;
                int digits = 0;
                // Up to four hex digits are read, matching the four-digit form EscapeRegText
                // writes before a hex digit; "\x41" gives 'A'.
                while (digits < 4 && pos < text.size() && HexValue(text[pos]) >= 0) {
                    value = value * 16 + static_cast<std::uint32_t>(HexValue(text[pos++]));
                    ++digits;
                }
                // A "\x" with no hex digit after it yields just 'x'.
                if (digits == 0) {
                    out.byte('x');
                } else {
                    out.unit(static_cast<char16_t>(value));
                }
                break;
            }
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7': {
                // Up to three octal digits are read: "\101" is 65 ('A'). The largest, 0777, still
                // fits a char16_t.
                std::uint32_t value = static_cast<std::uint32_t>(e - '0');
                for (int digits = 1; digits < 3 && pos < text.size() && text[pos] >= '0' && text[pos] <= '7';
                     ++digits) {
                    value = value * 8 + static_cast<std::uint32_t>(text[pos++] - '0');
                }
                out.unit(static_cast<char16_t>(value));
                break;
            }
            default:
                out.byte(e);
                break;  // \\, \" and any other character stand for themselves
        }
    }
    // The text ran out before `end`; pos is left at text.size().
    return std::nullopt;
}

std::optional<std::string> EscapeRegText(std::string_view utf8, std::string_view extraSpecial) {
    const auto units = ToUtf16(utf8);
    if (!units) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < units->size(); ++i) {
        const char16_t u = (*units)[i];
        // The < 0x80 test keeps the char cast from wrapping a wider unit onto an ASCII hex digit.
        const bool nextIsHex =
            i + 1 < units->size() && (*units)[i + 1] < 0x80 && HexValue(static_cast<char>((*units)[i + 1])) >= 0;
        switch (u) {
            case u'\\':
                out += "\\\\";
                continue;
            case u'"':
                out += "\\\"";
                continue;
            case u'\n':
                out += "\\n";
                continue;
            case u'\r':
                out += "\\r";
                continue;
            case u'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        // Printable ASCII stays as it is; characters in extraSpecial, such as "[]" for key names,
        // get a backslash first.
        if (u >= 0x20 && u < 0x80) {
            if (extraSpecial.find(static_cast<char>(u)) != std::string_view::npos) out += '\\';
            out += static_cast<char>(u);
            continue;
        }
        // A following hex digit would be read as part of a short escape, so the long form is used then.
        char escape[8];
        // Other control characters, DEL and everything past ASCII are written in hex. U+00E9
        // before 'a' becomes "\x00e9", because "\xe9a" would read back as 0xE9A. Before a space it
        // becomes "\xe9". The longest form, "\x" with four digits plus the terminator, fits in
        // eight bytes.
        std::snprintf(escape, sizeof escape, nextIsHex ? "\\x%04x" : "\\x%x", static_cast<unsigned>(u));
        out += escape;
    }
    return out;
}

}  // namespace vrx
