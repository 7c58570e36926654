#pragma once

#include <QString>

class QTextDocument;

// The help window for a screen reader: a read-only text with a caret, whose text is the page's
// with each picture's alternative text (its alt) in the picture's place, and whose lines are the
// lines as the window lays them out. Qt's own reading gives a picture as a bare U+FFFC, which a
// screen reader passes over in silence.
namespace help_reading {

// Registers the interface for widgets of class `className` (a QTextEdit with Q_OBJECT); once per
// process and class is enough.
void install(const char* className);

// The text a screen reader is given for `document`: its plain text, each picture replaced by its
// alt text (by U+FFFC when it has none).
QString spokenText(const QTextDocument& document);

} // namespace help_reading
