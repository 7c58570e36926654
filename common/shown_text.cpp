/*
 * Cuts text to a number of characters and prepares it for display or speech. The cutting functions
 * first find where the cut falls, in bytes for UTF-8 and in UTF-16 units for a QString, then copy
 * only up to there; bounded() also compares that position with the full length to see whether
 * anything was lost. isolated() and spoken() go through the whole text they are given, so a long
 * one is best cut first.
 */
#include "common/shown_text.h"

namespace shown_text {
namespace {

constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopIsolate = u'\u2069';

// Bytes of `utf8` that hold its first `maxChars` code points: a code point starts at every byte
// that is not a continuation byte (10xxxxxx).
std::size_t startBytes(std::string_view utf8, qsizetype maxChars) {
    qsizetype chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The count goes up only at the start of a code point, so this stops where character
        // maxChars + 1 begins: "a中b" with 2 has starts at bytes 0, 1 and 4, and returns 4.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return i;
    }
    return utf8.size();
}

// UTF-16 units of `text` that hold its first `maxChars` characters.
qsizetype startUnits(const QString& text, qsizetype maxChars) {
    qsizetype units = 0;
    for (qsizetype chars = 0; chars < maxChars && units < text.size(); ++chars) {
        // A surrogate pair is two units but one character; a lone surrogate counts as one. The
        // size test keeps the look ahead inside the text.
        units += text[units].isHighSurrogate() && units + 1 < text.size() &&
                         text[units + 1].isLowSurrogate()
                     ? 2
                     : 1;
    }
    return units;
}

bool breaksLine(char16_t c) {
    switch (c) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u001C': // information separators are paragraph separators to the algorithm
    case u'\u001D':
    case u'\u001E':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

} // namespace

QString start(std::string_view utf8, qsizetype maxChars) {
    const std::size_t bytes = startBytes(utf8, maxChars);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes));
}

QString start(const QString& text, qsizetype maxChars) {
    return text.left(startUnits(text, maxChars));
}

QString bounded(std::string_view utf8, qsizetype maxChars) {
    const std::size_t bytes = startBytes(utf8, maxChars);
    QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(bytes));
    if (bytes < utf8.size())
        shown += kEllipsis;
    return shown;
}

QString bounded(const QString& text, qsizetype maxChars) {
    const qsizetype units = startUnits(text, maxChars);
    QString shown = text.left(units);
    if (units < text.size())
        shown += kEllipsis;
    return shown;
}

QString isolated(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += kFirstStrongIsolate;
    // Isolates opened by the text itself and not yet closed; never negative.
    int open = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'\u2066' && u <= u'\u2068') {
            ++open;
            out += c;
        } else if (u == kPopIsolate) {
            // Unopened, it would close the isolate around the text.
            if (open > 0) {
                --open;
                out += c;
            }
        } else if (breaksLine(u)) {
            // Each break character gives one space, so "\r\n" becomes two.
            out += u' ';
        } else {
            out += c;
        }
    }
    // The text's own open isolates close first, then the outer one: a text with one unclosed
    // U+2068 ends in two U+2069.
    for (; open > 0; --open)
        out += kPopIsolate;
    out += kPopIsolate;
    return out;
}

QString spoken(const QString& text) {
    QString out = text;
    out.removeIf([](QChar c) { return c.unicode() >= u'\u2066' && c.unicode() <= u'\u2069'; });
    return out;
}

} // namespace shown_text
