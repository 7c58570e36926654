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

// Lets the keyboard read `label` paragraph by paragraph: the label becomes a read-only text with
// a caret, at the start of one spoken paragraph, that Up and Down move to the one before and
// after and Home and End (with or without Ctrl) to the first and last; a screen reader reads the
// paragraph the caret comes to. The label takes the focus by a click or by focusRules(), never by
// Tab, and draws nothing for it.
void makeSteppable(QLabel* label);

// Gives the keyboard to `label`, its caret where it was.
void focusRules(QLabel* label);

// The spoken paragraph the caret of `label` is on.
int caretParagraph(const QLabel& label);

// The paragraphs a screen reader is given, in order.
QStringList paragraphs(const QString& text);

// Where each paragraph of `label` lies on it (label pixels), as its word-wrapped text is laid out;
// one rectangle per line of the text, blank and rule lines included.
QList<QRect> lineRects(const QLabel& label);

} // namespace rules_accessible
