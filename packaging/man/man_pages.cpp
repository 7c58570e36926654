// Writes the manual pages of the collection, in section 6, from the one text that holds them all
// (pages.txt) in every language it has.
//
// Usage: man_pages SOURCE OUTPUT_DIR DATE VERSION
// writes OUTPUT_DIR/man6/PAGE.6 for English and OUTPUT_DIR/LANG/man6/PAGE.6 for every other
// language of every page.
//
// The source, one statement a line ("#" starts a comment line):
//   page NAME             starts the page of the program NAME
//   name LANG: TEXT       what the program is, for the NAME section ("NAME \- TEXT")
//   heading LANG: TEXT    starts a section
//   text LANG: TEXT       a paragraph
//   item LANG: TERM | TEXT  a tagged paragraph, TERM in bold
// LANG is "en" or a locale folder such as "zh_TW". Every page has the same statements in each
// language; a page that lacks one fails the build.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Statement {
    std::string kind;
    std::string text;
};

struct Page {
    std::string name;
    // language -> its statements in order
    std::map<std::string, std::vector<Statement>> languages;
};

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The code point that starts at `s[i]` and its length in bytes (1 for a stray byte).
char32_t codePoint(const std::string& s, std::size_t i, std::size_t& length) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    char32_t value = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0f : extra == 1 ? c & 0x1f : c;
    length = 1;
    for (int k = 0; k < extra && i + length < s.size(); ++k, ++length) {
        value = (value << 6) | (static_cast<unsigned char>(s[i + length]) & 0x3f);
    }
    return value;
}

// Chinese characters and punctuation: a line may break after any of them, as Chinese text does;
// troff breaks only at spaces unless told.
bool chinese(char32_t c) {
    return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) ||
           (c >= 0xff00 && c <= 0xffef);
}

// Punctuation that never starts a line, and the one that never ends it.
bool closing(char32_t c) {
    return std::u32string_view(U"。，、；：？！）」』〉》】…").find(c) != std::u32string_view::npos;
}
bool opening(char32_t c) {
    return std::u32string_view(U"（「『〈《【").find(c) != std::u32string_view::npos;
}

// `text` as troff input text: backslashes escaped, a control character at the start of a line
// defused, a break point after each Chinese character.
std::string troffText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = codePoint(text, i, length);
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && (i == 0 || text[i - 1] == ' ') && i + 1 < text.size() &&
                   std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
            // An option such as -display: a minus sign, which can be copied into a command.
            out += "\\-";
        } else {
            out += text.substr(i, length);
        }
        i += length;
        if (i < text.size() && chinese(c) && !opening(c)) {
            std::size_t nextLength = 1;
            if (!closing(codePoint(text, i, nextLength))) {
                out += "\\:";
            }
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

bool write(const Page& page, const std::string& language, const std::filesystem::path& file,
           const std::string& date, const std::string& version) {
    const std::vector<Statement>& statements = page.languages.at(language);
    std::ostringstream troff;
    troff << ".\\\" Written at build time from pages.txt; edit that, not this.\n";
    troff << ".TH " << page.name << " 6 " << date << " \"Velmora " << version << "\" Velmora\n";
    const bool chinese = language.rfind("zh", 0) == 0;
    if (chinese) {
        // Lines of Chinese have no spaces to stretch.
        troff << ".ad l\n";
    }
    std::string name;
    for (const Statement& s : statements) {
        if (s.kind == "name") {
            name = s.text;
        }
    }
    if (name.empty()) {
        std::cerr << page.name << " (" << language << ") has no name statement\n";
        return false;
    }
    troff << ".SH " << (chinese ? "名稱" : "NAME") << "\n";
    troff << page.name << " \\- " << troffText(name) << "\n";
    troff << ".SH " << (chinese ? "用法" : "SYNOPSIS") << "\n";
    troff << ".B " << page.name << "\n";
    for (const Statement& s : statements) {
        if (s.kind == "heading") {
            troff << ".SH " << troffText(s.text) << "\n";
        } else if (s.kind == "text") {
            troff << ".PP\n" << troffText(s.text) << "\n";
        } else if (s.kind == "item") {
            const auto bar = s.text.find('|');
            if (bar == std::string::npos) {
                std::cerr << page.name << " (" << language << "): item without '|': " << s.text
                          << "\n";
                return false;
            }
            troff << ".TP\n.B " << troffText(trimmed(s.text.substr(0, bar))) << "\n"
                  << troffText(trimmed(s.text.substr(bar + 1))) << "\n";
        }
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << troff.str();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::cerr << "usage: man_pages SOURCE OUTPUT_DIR DATE VERSION\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Page> pages;
    std::set<std::string> languages;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space));
        if (kind == "page") {
            pages.push_back({rest, {}});
            continue;
        }
        const auto colon = rest.find(':');
        if (pages.empty() || colon == std::string::npos ||
            (kind != "name" && kind != "heading" && kind != "text" && kind != "item")) {
            std::cerr << argv[1] << ":" << number << ": not understood: " << line << "\n";
            return 1;
        }
        const std::string language = rest.substr(0, colon);
        languages.insert(language);
        pages.back().languages[language].push_back({kind, trimmed(rest.substr(colon + 1))});
    }

    const std::filesystem::path output = argv[2];
    for (const Page& page : pages) {
        for (const std::string& language : languages) {
            const auto found = page.languages.find(language);
            const auto english = page.languages.find("en");
            if (found == page.languages.end() || english == page.languages.end() ||
                found->second.size() != english->second.size()) {
                std::cerr << page.name << ": the " << language
                          << " page does not have the statements of the English one\n";
                return 1;
            }
            const std::filesystem::path folder =
                language == "en" ? output / "man6" : output / language / "man6";
            if (!write(page, language, folder / (page.name + ".6"), argv[3], argv[4])) {
                return 1;
            }
        }
    }
    return 0;
}
