#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;

// The rules for a screen reader: the rules label is a read-only text whose children are its
// paragraphs, one object each, in reading order with their places on the label, so that the rules
// can be read paragraph by paragraph rather than as one utterance. A paragraph is a line of the
// text; lines that only draw a rule (underscores) and blank lines are left out.
namespace rules_accessible {

// Registers the interface for the rules label; once per process is enough.
void install();

// The paragraphs a screen reader is given, in order.
QStringList paragraphs(const QString& text);

// Where each paragraph of `label` lies on it (label pixels), as its word-wrapped text is laid out;
// one rectangle per line of the text, blank and rule lines included.
QList<QRect> lineRects(const QLabel& label);

} // namespace rules_accessible
