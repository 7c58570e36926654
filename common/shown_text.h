#pragma once

#include <QString>

#include <string_view>

// Text that a user typed, as the windows show it. A name is stored whole, whatever its length,
// but only a bounded start of it ever reaches a widget, so that no name can make a window slow;
// and where a name is joined with other text it is isolated, so that it cannot reorder that text.
namespace shown_text {

// How much of a user's text a one-line label or list row is given: more than any such line can
// show, so that eliding it to the line's width still decides where it is cut.
inline constexpr qsizetype kLineChars = 128;
// How much of it an edit box is given: enough to edit any real name in place.
inline constexpr qsizetype kEditChars = 1024;

// The first `maxChars` characters of `utf8` (code points, so never half of one), decoded; only
// that much of `utf8` is read.
QString start(std::string_view utf8, qsizetype maxChars);
QString start(const QString& text, qsizetype maxChars);

// The same, with "…" after it when something was cut off.
QString bounded(std::string_view utf8, qsizetype maxChars);
QString bounded(const QString& text, qsizetype maxChars);

// `text` as one unit of the bidirectional algorithm, to be joined with other text: inside a
// first-strong isolate (U+2068 … U+2069), with its own unclosed isolates closed and closers it
// did not open dropped (an unclosed embedding or override ends with the isolate), and every line
// or paragraph break turned into a space. Whatever it holds, the text around it keeps its order.
QString isolated(const QString& text);

// `text` as it is given to speech and braille: without the bidi isolates (U+2066 to U+2069),
// which only order what is shown and would be read out as characters.
QString spoken(const QString& text);

} // namespace shown_text
