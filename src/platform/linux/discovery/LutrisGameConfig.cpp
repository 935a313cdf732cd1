// Reads the `prefix` of a game file's `game` mapping with libyaml's event
// parser (yaml_parser_parse): the events of the file's one document are
// walked as they come, the one value kept and everything else passed over,
// and the whole file is refused at the first event this reader does not
// take. libyaml refuses what is not YAML (bad UTF-8, control characters,
// tabs as indentation, unknown escapes, unclosed quotes, text after a quoted
// value); the events show the rest: anchors, aliases, tags, directives, flow
// collections with content, block scalars, a second document. Checked here
// besides: before parsing, the line breaks libyaml takes other than LF and
// CR LF (a lone CR, NEL, U+2028, U+2029); while parsing, a tab beside a
// key's ":", the `game` or `prefix` key given twice, and the nesting; after
// it, a prefix holding a character that a file holds only escaped.

#include "platform/linux/discovery/LutrisGameConfig.h"

#include <yaml.h>

namespace vrx {

namespace {

// Collections nested deeper than this are refused; a game's file nests three.
constexpr int kMaxDepth = 64;

// Thrown for anything the reader refuses; caught once, at the top.
struct Refused {};

[[noreturn]] void Refuse() {
    throw Refused{};
}

// Whether UTF-8 text holds a character a YAML file holds only escaped: one
// YAML reads as a line break besides LF and CR LF (NEL, U+2028, U+2029) or
// one it may not hold at all (the C1 controls, U+FFFE, U+FFFF).
bool HoldsEscapeOnlyCharacter(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (lead == 0xC2 && second >= 0x80 && second <= 0x9F) return true;
        if (i + 2 == text.size()) break;
        const auto third = static_cast<unsigned char>(text[i + 2]);
        if (lead == 0xE2 && second == 0x80 && (third == 0xA8 || third == 0xA9)) return true;
        if (lead == 0xEF && second == 0xBF && (third == 0xBE || third == 0xBF)) return true;
    }
    return false;
}

bool HoldsLoneCarriageReturn(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
    }
    return false;
}

// Whether the blanks around the ":" after a key (rest begins where the key
// ends) hold a tab: a writer puts spaces there, and libyaml, which refuses
// tabs as indentation and after "-", takes them beside ":".
bool TabBesideColon(std::string_view rest) {
    bool colon = false;
    for (const char c : rest) {
        if (c == '\t') return true;
        if (c == ':' && !colon) {
            colon = true;
        } else if (c != ' ') {
            return false;
        }
    }
    return false;
}

// The byte offsets of libyaml's marks, which count characters; asked in
// increasing order, as the events come, each is found from the last.
class ByteOffsets {
public:
    explicit ByteOffsets(std::string_view text) : text_(text) {}

    std::size_t Of(std::size_t character) {
        if (character < character_) character_ = byte_ = 0;
        for (; character_ < character && byte_ < text_.size(); ++character_) {
            ++byte_;
            while (byte_ < text_.size() && (static_cast<unsigned char>(text_[byte_]) & 0xC0) == 0x80) ++byte_;
        }
        return byte_;
    }

private:
    std::string_view text_;
    std::size_t character_ = 0;
    std::size_t byte_ = 0;
};

// libyaml's parser over a text, one event at a time.
class EventParser {
public:
    explicit EventParser(std::string_view text) {
        if (yaml_parser_initialize(&parser_) == 0) Refuse();
        // Told rather than guessed: a UTF-16 byte order mark must not make it read UTF-16.
        yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    EventParser(const EventParser&) = delete;
    EventParser& operator=(const EventParser&) = delete;
    ~EventParser() {
        Release();
        yaml_parser_delete(&parser_);
    }

    // The next event, valid until the next call; a parse error refuses the file.
    const yaml_event_t& Next() {
        Release();
        if (yaml_parser_parse(&parser_, &event_) == 0) Refuse();
        held_ = true;
        return event_;
    }

private:
    void Release() {
        if (held_) yaml_event_delete(&event_);
        held_ = false;
    }

    yaml_parser_t parser_{};
    yaml_event_t event_{};
    bool held_ = false;
};

std::string_view ScalarText(const yaml_event_t& event) {
    return {reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length};
}

class GameConfigReader {
public:
    explicit GameConfigReader(std::string_view text) : text_(text), offsets_(text), events_(text) {}

    std::optional<std::string> Read() {
        if (events_.Next().type != YAML_STREAM_START_EVENT) Refuse();
        const yaml_event_t* event = &events_.Next();
        if (event->type == YAML_DOCUMENT_START_EVENT) {
            const auto& start = event->data.document_start;
            if (start.version_directive != nullptr || start.tag_directives.start != start.tag_directives.end) {
                Refuse();
            }
            Node(events_.Next(), 1, Role::Document);
            const yaml_event_t& end = events_.Next();
            if (end.type != YAML_DOCUMENT_END_EVENT || end.data.document_end.implicit == 0) Refuse();  // "..."
            event = &events_.Next();
        }
        if (event->type != YAML_STREAM_END_EVENT) Refuse();  // a second document
        return prefix_;
    }

private:
    // What the node being read is to the reader.
    enum class Role { Other, Document, Game, Prefix };

    // The node whose first event is event, depth collections deep if it is one.
    void Node(const yaml_event_t& event, int depth, Role role) {
        switch (event.type) {
            case YAML_SCALAR_EVENT:
                Scalar(event, role);
                return;
            case YAML_SEQUENCE_START_EVENT: {
                const auto& start = event.data.sequence_start;
                if (start.anchor != nullptr || start.tag != nullptr || depth > kMaxDepth) Refuse();
                if (role == Role::Game || role == Role::Prefix) Refuse();
                const bool flow = start.style == YAML_FLOW_SEQUENCE_STYLE;
                for (const yaml_event_t* item = &events_.Next(); item->type != YAML_SEQUENCE_END_EVENT;
                     item = &events_.Next()) {
                    if (flow) Refuse();  // only the empty [] is taken
                    Node(*item, depth + 1, Role::Other);
                }
                return;
            }
            case YAML_MAPPING_START_EVENT: {
                const auto& start = event.data.mapping_start;
                if (start.anchor != nullptr || start.tag != nullptr || depth > kMaxDepth) Refuse();
                if (role == Role::Prefix) Refuse();
                Mapping(start.style == YAML_FLOW_MAPPING_STYLE, depth, role);
                return;
            }
            default:
                Refuse();  // an alias
        }
    }

    void Mapping(bool flow, int depth, Role role) {
        bool sawKeyOfInterest = false;
        for (const yaml_event_t* key = &events_.Next(); key->type != YAML_MAPPING_END_EVENT; key = &events_.Next()) {
            if (flow) Refuse();  // only the empty {} is taken
            if (key->type != YAML_SCALAR_EVENT || key->data.scalar.anchor != nullptr ||
                key->data.scalar.tag != nullptr) {
                Refuse();
            }
            if (TabBesideColon(text_.substr(offsets_.Of(key->end_mark.index)))) Refuse();
            const std::string_view name = ScalarText(*key);
            Role child = Role::Other;
            if (role == Role::Document && name == "game") child = Role::Game;
            if (role == Role::Game && name == "prefix") child = Role::Prefix;
            if (child != Role::Other) {
                if (sawKeyOfInterest) Refuse();  // a key given twice: which one counts is a guess
                sawKeyOfInterest = true;
            }
            Node(events_.Next(), depth + 1, child);
        }
    }

    void Scalar(const yaml_event_t& event, Role role) {
        const auto& scalar = event.data.scalar;
        if (scalar.anchor != nullptr || scalar.tag != nullptr) Refuse();
        const std::string_view value = ScalarText(event);
        // YAML's null; "~/..." is a path, and a lone "~" is written quoted when it is one.
        if (scalar.style == YAML_PLAIN_SCALAR_STYLE &&
            (value.empty() || value == "~" || value == "null" || value == "Null" || value == "NULL")) {
            return;
        }
        if (role == Role::Game) Refuse();  // a game section that is no mapping
        if (role != Role::Prefix) return;
        if (scalar.style == YAML_LITERAL_SCALAR_STYLE || scalar.style == YAML_FOLDED_SCALAR_STYLE) Refuse();
        prefix_ = std::string(value);
    }

    std::string_view text_;
    ByteOffsets offsets_;
    EventParser events_;
    std::optional<std::string> prefix_;
};

}  // namespace

std::optional<std::string> ReadLutrisGamePrefix(std::string_view text) {
    if (text.size() > kMaxLutrisGameConfigText) return std::nullopt;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (HoldsLoneCarriageReturn(text) || HoldsEscapeOnlyCharacter(text)) return std::nullopt;
    std::optional<std::string> prefix;
    try {
        prefix = GameConfigReader(text).Read();
    } catch (const Refused&) {
        return std::nullopt;
    }
    // Such characters come only from escapes, and a file could not give the prefix back as written.
    if (!prefix || prefix->empty() || HoldsEscapeOnlyCharacter(*prefix)) return std::nullopt;
    return prefix;
}

std::optional<std::string> LutrisPrefixFolder(std::string_view value, const std::string& home) {
    if (value.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos) return std::nullopt;
    std::string folder;
    if (value == "~" || value.starts_with("~/")) {
        folder = home + std::string(value.substr(1));
    } else {
        folder = std::string(value);
    }
    if (folder.empty() || folder.front() != '/') return std::nullopt;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

}  // namespace vrx
