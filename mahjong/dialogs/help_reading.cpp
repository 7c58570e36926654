/*
 * Gives a text widget an accessible interface whose text is the document's with alt texts in place
 * of the pictures. The widget's class name is first registered; when Qt then asks for an interface
 * to such a widget, the factory makes one if it is a QTextEdit. Screen readers count in offsets of
 * the spoken text while the widget counts in document positions, and the two drift apart after a
 * picture whose alt is longer than one character, so the interface's methods convert on the way in
 * and out. They share one cached reading, made again when the document changes. Line queries go
 * through the document's layout, so they follow the wrapping on the screen.
 */
#include "mahjong/dialogs/help_reading.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace help_reading {
namespace {

// A picture of the document: where it stands and what stands for it in the spoken text.
struct Picture {
    int position = 0;
    QString text;
};

// Walks blocks and fragments in document order, so the list comes out sorted by position. Both
// conversions in Reading stop at the first picture past their target and depend on that order.
std::vector<Picture> picturesOf(const QTextDocument& document) {
    std::vector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) {
                continue;
            }
            // Line breaks and runs of blanks in an alt become single spaces, so an alt adds no
            // break of its own to the spoken text. An alt of blanks alone counts as having none.
            QString alt =
                fragment.charFormat().stringProperty(QTextFormat::ImageAltText).simplified();
            if (alt.isEmpty()) {
                alt = QString(QChar::ObjectReplacementCharacter);
            }
            // Two pictures of the same file side by side share one fragment.
            for (int i = 0; i < fragment.length(); ++i) {
                pictures.push_back({fragment.position() + i, alt});
            }
        }
    }
    return pictures;
}

// The spoken text with the map between its offsets and the document's positions.
struct Reading {
    // Example for both conversions: A, a picture with alt "cat", then B. The document has
    // positions 0, 1 and 2; the spoken text is "AcatB", where B stands at offset 4.
    QString text;
    std::vector<Picture> pictures;

    // The offset in `text` where document position `position` begins.
    int offsetOf(int position) const {
        int offset = position;
        for (const Picture& p : pictures) {
            // A picture at the position itself is not counted, so a caret just before it lands at
            // the start of its alt. With "AcatB", position 1 gives offset 1, and position 2 gives
            // 2 + (3 - 1) = 4.
            if (p.position >= position) {
                break;
            }
            offset += static_cast<int>(p.text.size()) - 1;
        }
        return offset;
    }
    // The document position of `offset`; an offset inside a picture's text is the picture's.
    int positionOf(int offset) const {
        int shift = 0;
        for (const Picture& p : pictures) {
            const int start = p.position + shift;
            if (offset < start) {
                break;
            }
            // In "AcatB", offsets 1 to 3 all give position 1. Offset 4 is past the alt, so the
            // shift becomes 2 and the result is 4 - 2 = 2.
            if (offset < start + p.text.size()) {
                return p.position;
            }
            shift += static_cast<int>(p.text.size()) - 1;
        }
        return offset - shift;
    }
};

Reading readingOf(const QTextDocument& document) {
    Reading reading;
    reading.pictures = picturesOf(document);
    // Plain text has one character for each document position, with breaks as newlines, so a
    // picture's position serves directly as an index into it.
    const QString plain = document.toPlainText();
    reading.text.reserve(plain.size());
    int from = 0;
    for (const Picture& p : reading.pictures) {
        if (p.position < from || p.position >= plain.size()) {
            continue;
        }
        reading.text += QStringView(plain).mid(from, p.position - from);
        reading.text += p.text;
        // Steps over the single U+FFFC that the alt has just replaced.
        from = p.position + 1;
    }
    reading.text += QStringView(plain).mid(from);
    return reading;
}

class HelpWindowAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit HelpWindowAccessible(QTextEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QTextEdit* edit() const { return static_cast<QTextEdit*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            // The text interface is the second base and lies at another address than the object.
            // The cast must come before the pointer turns into void*, since nothing can adjust it
            // afterwards.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = edit()->accessibleName();
            return name.isEmpty() ? edit()->windowTitle() : name;
        }
        case QAccessible::Value:
            return reading().text;
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The role is that of an editable text, so the state has to say that this one can only be
        // read and selected.
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // The text.
    QString text(int startOffset, int endOffset) const override {
        const QString& all = reading().text;
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        // A negative end means the end of the text. An end before the start is raised to the start
        // and gives an empty string: 3 to 1 becomes 3 to 3.
        const int end = endOffset < 0 ? static_cast<int>(all.size())
                                      : std::clamp(endOffset, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(reading().text.size()); }

    // Lines as the window lays them out, a picture's text whole with its line; the rest as a
    // plain text is cut.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        }
        *startOffset = *endOffset = -1;
        const Reading& r = reading();
        // An offset equal to the size is accepted, as the caret can stand after the last
        // character. Outside the range both results stay -1.
        if (offset < 0 || offset > r.text.size()) {
            return {};
        }
        const auto [start, end] = lineAt(r, offset);
        *startOffset = start;
        *endOffset = end;
        return r.text.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        }
        *startOffset = *endOffset = -1;
        const Reading& r = reading();
        if (offset < 0 || offset > r.text.size()) {
            return {};
        }
        const int lineStart = lineAt(r, offset).first;
        if (lineStart == 0) {
            return {};
        }
        // The character before this line's start belongs to the previous line. With lines at 0 to
        // 10 and 10 to 15, offset 12 gives start 10, and asking at 9 returns the line from 0 to
        // 10.
        return textAtOffset(lineStart - 1, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        if (type != QAccessible::LineBoundary) {
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        }
        *startOffset = *endOffset = -1;
        const Reading& r = reading();
        if (offset < 0 || offset > r.text.size()) {
            return {};
        }
        // The end is one past the line's break, which makes it the first offset of the next line.
        const int lineEnd = lineAt(r, offset).second;
        if (lineEnd >= r.text.size()) {
            return {};
        }
        return textAtOffset(lineEnd, type, startOffset, endOffset);
    }

    // The caret and the selection, in offsets of the spoken text.
    int cursorPosition() const override {
        return reading().offsetOf(edit()->textCursor().position());
    }
    void setCursorPosition(int position) override {
        QTextCursor cursor = edit()->textCursor();
        // An offset inside an alt puts the caret before the picture, so it reads back as the alt's
        // first offset: in "AcatB", 3 comes back as 1.
        cursor.setPosition(reading().positionOf(position));
        edit()->setTextCursor(cursor);
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = edit()->textCursor();
        if (selectionIndex != 0 || !cursor.hasSelection()) {
            return;
        }
        const Reading& r = reading();
        *startOffset = r.offsetOf(cursor.selectionStart());
        *endOffset = r.offsetOf(cursor.selectionEnd());
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex != 0) {
            return;
        }
        // textCursor() returns a copy; the window changes only when the copy is set back. The
        // caret stays where it was.
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        edit()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) {
            return;
        }
        const Reading& r = reading();
        QTextCursor cursor = edit()->textCursor();
        // The first call sets the anchor as well as the caret, and the second moves the caret
        // alone, so the caret ends at `endOffset`.
        cursor.setPosition(r.positionOf(startOffset));
        cursor.setPosition(r.positionOf(endOffset), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }

    // Geometry, on the screen.
    QRect characterRect(int offset) const override {
        const Reading& r = reading();
        const int position = r.positionOf(offset);
        QTextCursor cursor(edit()->document());
        // The character count includes the final paragraph break, so the last valid position is
        // one less.
        cursor.setPosition(std::clamp(position, 0, edit()->document()->characterCount() - 1));
        QRect rect = edit()->cursorRect(cursor);
        QTextCursor next = cursor;
        if (next.movePosition(QTextCursor::NextCharacter)) {
            const QRect after = edit()->cursorRect(next);
            // A caret's rectangle is only a thin bar, so the width comes from the next caret on
            // the same line: bars at 10 and 18 give a right edge of 17, a width of 8. Offsets
            // inside one alt share the rectangle of their picture.
            if (after.top() == rect.top() && after.left() > rect.left()) {
                rect.setRight(after.left() - 1);
            }
        }
        // At the end of a line or of the text there is no next caret to measure against, so an
        // average character's width stands in.
        if (rect.width() <= 1) {
            rect.setWidth(QFontMetrics(edit()->font()).averageCharWidth());
        }
        return QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = edit()->viewport()->mapFromGlobal(point);
        if (!edit()->viewport()->rect().contains(local)) {
            return -1;
        }
        return reading().offsetOf(edit()->cursorForPosition(local).position());
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        const Reading& r = reading();
        QTextCursor cursor(edit()->document());
        // Setting the cursor scrolls it into view. The end goes first and the start last, so the
        // start is what shows when the range doesn't fit; the caret stays there.
        cursor.setPosition(r.positionOf(endIndex));
        edit()->setTextCursor(cursor);
        cursor.setPosition(r.positionOf(startIndex));
        edit()->setTextCursor(cursor);
    }
    // One run of no attributes over the whole text. A screen reader walks the runs to split a
    // line by language before speaking it: an empty run at each offset would make it ask once a
    // character and lose a line's last character.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    // The spoken text, made again only when the document changes: a screen reader asks for
    // it many times per key.
    const Reading& reading() const {
        const QTextDocument* document = edit()->document();
        // A difference in any of the three rebuilds the reading in place. The reference handed out
        // therefore holds the old text only until a later call finds a change, and is not to be
        // kept between queries.
        if (document != document_ || document->revision() != revision_ ||
            document->characterCount() != characters_) {
            reading_ = readingOf(*document);
            document_ = document;
            revision_ = document->revision();
            characters_ = document->characterCount();
        }
        return reading_;
    }

    // The first offset and the one after the last of the laid-out line that holds `offset`,
    // with the break that ends it.
    std::pair<int, int> lineAt(const Reading& r, int offset) const {
        const QTextDocument* document = edit()->document();
        // The caret's place after the last character counts as part of the last block.
        const int position = std::min(r.positionOf(offset), document->characterCount() - 1);
        const QTextBlock block = document->findBlock(position);
        if (!block.isValid()) {
            return {0, static_cast<int>(r.text.size())};
        }
        // Lays the block out when the window has not done so yet.
        document->documentLayout()->blockBoundingRect(block);
        int start = block.position();
        // A block's length includes its break, so without a usable line the whole paragraph is the
        // answer.
        int end = block.position() + block.length();
        if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
            const QTextLine line = layout->lineForTextPosition(position - block.position());
            if (line.isValid()) {
                start = block.position() + line.textStart();
                // Only the block's last line keeps the block's end, and with it the break. A block
                // at position 10 with 25 characters and a break, wrapped after 15, gives 10 to 25
                // and 25 to 36.
                if (line.lineNumber() + 1 < layout->lineCount()) {
                    end = start + line.textLength();
                }
            }
        }
        const int size = static_cast<int>(r.text.size());
        // The document's final break has no character in the plain text, so the last line would
        // end one past it: "abc" has a block length of 4 but a size of 3.
        return {std::min(r.offsetOf(start), size), std::min(r.offsetOf(end), size)};
    }

    // Mutable because the const queries fill the cache. The starting values match no document, so
    // the first query builds it.
    mutable Reading reading_;
    // Kept for comparison only and never followed.
    mutable const QTextDocument* document_ = nullptr;
    mutable int revision_ = -1;
    mutable int characters_ = -1;
};

std::mutex& classesMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& classes() {
    static std::set<std::string> names;
    return names;
}

// Null means that this factory doesn't serve the object, and Qt goes on looking elsewhere. Qt
// manages the interface returned here, so nothing in this code deletes it.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    {
        // Held for the lookup alone and released before the interface is made.
        const std::lock_guard lock(classesMutex());
        if (!classes().count(className.toStdString())) {
            return nullptr;
        }
    }
    // A registered class that is no QTextEdit gets null here, which is what makes the static cast
    // in edit() valid.
    if (auto* edit = qobject_cast<QTextEdit*>(object)) {
        return new HelpWindowAccessible(edit);
    }
    return nullptr;
}

} // namespace

// Call it before a widget of the class is first asked for its interface, since Qt keeps the one it
// made then. Further classes add a name to the set but no second factory, and a repeated name
// changes nothing.
void install(const char* className) {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
    const std::lock_guard lock(classesMutex());
    classes().insert(className);
}

// Built anew at each call, without a widget or its cache, by the same function the interface uses,
// so both give the same text for the same document.
QString spokenText(const QTextDocument& document) {
    return readingOf(document).text;
}

} // namespace help_reading
