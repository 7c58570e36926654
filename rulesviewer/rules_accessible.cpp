/*
 * Presents a rules label to screen readers as a read-only document whose children are its spoken
 * paragraphs, and lets keys step a caret through them. The caret is a paragraph index kept in a
 * dynamic property of the label, which the key filter, the accessible text interface and
 * caretParagraph() share. No text is cached: each query splits the label's text again, so the
 * answers follow a change of text. install() has to run before Qt first makes an interface for the
 * label, because Qt keeps the one it made.
 */
#include "rulesviewer/rules_accessible.h"

#include "common/shown_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace rules_accessible {
namespace {

// The text's lines (it breaks them with CR LF).
QStringList linesOf(const QString& text) {
    // Empty lines stay in the list, so an index into it also serves as an index into lineRects().
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// False for an empty line and for one made only of underscores, hyphens and white space, the
// ideographic space included: "____" is skipped, "- 1" is spoken.
bool isSpoken(const QString& line) {
    static const QRegularExpression ruleOnly(QStringLiteral("^[_\\-\\s\\x{3000}]*$"));
    return !ruleOnly.match(line).hasMatch();
}

// Where the caret of a steppable label is: the index of a spoken paragraph.
constexpr char kCaretProperty[] = "rulesCaretParagraph";

// A label without the property gives an invalid QVariant, which toInt() turns into 0, the first
// paragraph.
int caretOf(const QLabel& label) {
    return label.property(kCaretProperty).toInt();
}

class RulesLabelAccessible;

// One paragraph: it holds its index only and asks the label for the rest.
class ParagraphAccessible : public QAccessibleInterface {
public:
    ParagraphAccessible(const RulesLabelAccessible* label, int index)
        : label_(label), index_(index) {}

    bool isValid() const override;
    // With no QObject behind it, a paragraph can't be looked up by object; child() registers it to
    // give it an id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Paragraph; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }

private:
    // Not owned. The label's interface deletes its paragraphs in its destructor, so this pointer
    // outlasts them.
    const RulesLabelAccessible* label_;
    int index_;
};

class RulesLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RulesLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Document) {}
    // Qt's cache holds the paragraphs by id, and each points back here, so they have to go before
    // this object does.
    ~RulesLabelAccessible() override {
        for (const auto& [index, id] : ids_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QLabel* label() const { return static_cast<QLabel*>(widget()); }

    // The spoken paragraphs with the line each one is, in order.
    struct Paragraph {
        QString text;
        int line = 0;
    };
    std::vector<Paragraph> spoken() const {
        std::vector<Paragraph> out;
        const QStringList lines = linesOf(label()->text());
        for (int i = 0; i < lines.size(); ++i) {
            if (isSpoken(lines[i])) {
                out.push_back({shown_text::spoken(lines[i]), i});
            }
        }
        return out;
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return QStringLiteral("遊戲規則");
        case QAccessible::Description:
            return spoken().empty() ? QString() : spoken().front().text;
        default:
            return {};
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    // textInterface() asks through here; without this case it would return null and CaretKeys
    // would send no cursor event. The cast comes before the conversion to void* because the text
    // interface is the second base, at another address than `this`.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // The text: the spoken paragraphs, one a line; the caret at the start of one of them.
    QString allText() const {
        QStringList lines;
        for (const Paragraph& p : spoken()) {
            lines << p.text;
        }
        return lines.join(u'\n');
    }
    // Where spoken paragraph `index` begins in allText().
    int offsetOfParagraph(int index) const {
        // The 1 added for each paragraph is the newline allText() joins with: for "Goal" and
        // "Tiles" the offsets are 0 and 5.
        int offset = 0;
        const auto all = spoken();
        for (int i = 0; i < index && i < static_cast<int>(all.size()); ++i) {
            offset += static_cast<int>(all[static_cast<std::size_t>(i)].text.size()) + 1;
        }
        return offset;
    }
    QString text(int startOffset, int endOffset) const override {
        const QString all = allText();
        // Offsets outside the text are clamped, and a negative end means the end of the text. The
        // end can't fall before the start: with "Goal\nTiles", (7, 3) becomes (7, 7) and gives an
        // empty string, while (5, -1) gives "Tiles".
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        const int end = endOffset < 0 ? static_cast<int>(all.size())
                                      : std::clamp(endOffset, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(allText().size()); }
    int cursorPosition() const override { return offsetOfParagraph(caretOf(*label())); }
    // Snaps to the last paragraph that starts at or before the position. With paragraphs at 0 and
    // 5, position 7 selects the second and then reads back as 5; position 4, the newline, still
    // belongs to the first.
    void setCursorPosition(int position) override {
        const auto all = spoken();
        int index = 0;
        for (int i = 1; i < static_cast<int>(all.size()) && offsetOfParagraph(i) <= position; ++i) {
            index = i;
        }
        label()->setProperty(kCaretProperty, index);
    }
    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // An approximation: whatever the offset within a paragraph, the result is a box at that
    // paragraph's top left, an average character wide and one line high. Searching from the end
    // finds the paragraph that holds the offset; a negative offset gives an empty rectangle.
    QRect characterRect(int offset) const override {
        const auto all = spoken();
        for (int i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
            if (offsetOfParagraph(i) <= offset) {
                QAccessibleInterface* paragraph = child(i);
                const QRect r = paragraph ? paragraph->rect() : QRect();
                return QRect(r.topLeft(), QSize(label()->fontMetrics().averageCharWidth(),
                                                label()->fontMetrics().height()));
            }
        }
        return {};
    }
    // The point is in screen coordinates, as rect() is. The answer is the start of the paragraph
    // under it, not the exact character, or -1 between paragraphs.
    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (child(i)->rect().contains(point)) {
                return offsetOfParagraph(i);
            }
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // One run of no attributes over the whole text. A screen reader walks the runs to split a
    // line by language before speaking it: an empty run at each offset would make it ask once a
    // character and lose a line's last character.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    int childCount() const override { return static_cast<int>(spoken().size()); }
    QAccessibleInterface* child(int index) const override {
        // Checked against the present text before the lookup: after the text gets shorter, an
        // interface made for a higher index stays in ids_ but is no longer handed out.
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Interfaces are made on first request and reused, so a paragraph keeps its identity
        // between calls, which indexOfChild() relies on. The key is the index, so after a change
        // of text the same object speaks for the new paragraph at that place.
        const auto found = ids_.find(index);
        if (found != ids_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* iface = new ParagraphAccessible(this, index);
        ids_.emplace(index, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    // Compares only with children already made by child(); any other interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : ids_) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            if (QAccessibleInterface* c = child(i); c->rect().contains(x, y)) {
                return c;
            }
        }
        return nullptr;
    }

private:
    // Mutable because child() is const in Qt's interface and yet fills this on demand.
    mutable std::map<int, QAccessible::Id> ids_;
};

// These bodies need the complete RulesLabelAccessible, so they come after it. The order of the
// test matters too: childCount() reads the label's text, which needs the label to be alive.
bool ParagraphAccessible::isValid() const {
    return label_->isValid() && index_ < label_->childCount();
}

QWindow* ParagraphAccessible::window() const {
    return label_->window();
}

// Qt asks for a non-const parent from a const method, hence the cast.
QAccessibleInterface* ParagraphAccessible::parent() const {
    return const_cast<RulesLabelAccessible*>(label_);
}

QString ParagraphAccessible::text(QAccessible::Text t) const {
    const auto all = label_->spoken();
    if (t != QAccessible::Name || index_ >= static_cast<int>(all.size())) {
        return {};
    }
    return all[static_cast<std::size_t>(index_)].text;
}

QRect ParagraphAccessible::rect() const {
    const auto all = label_->spoken();
    if (index_ >= static_cast<int>(all.size())) {
        return {};
    }
    const QList<QRect> rects = lineRects(*label_->label());
    // Goes from paragraph to line, since the rectangles include the skipped lines.
    const int line = all[static_cast<std::size_t>(index_)].line;
    if (line >= rects.size()) {
        return {};
    }
    const QRect r = rects[line];
    // The rectangles are in the label's coordinates, while accessibility works in screen
    // coordinates.
    return QRect(label_->label()->mapToGlobal(r.topLeft()), r.size());
}

// Moves the caret of a steppable label by the keys, and tells a screen reader where it went.
class CaretKeys : public QObject {
public:
    // As a child of the label the filter is deleted with it, so label_ needs no check.
    explicit CaretKeys(QLabel* label) : QObject(label), label_(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        // This is -1 when nothing is spoken.
        const int last = static_cast<int>(paragraphs(label_->text()).size()) - 1;
        const int caret = caretOf(*label_);
        int to = caret;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
            to = caret - 1;
            break;
        case Qt::Key_Down:
            to = caret + 1;
            break;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            to = 0;
            break;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            to = last;
            break;
        default:
            return false;
        }
        // std::clamp requires its upper bound not to be below the lower, so max() turns a `last`
        // of -1 into 0. With five paragraphs, Down at caret 4 asks for 5 and stays at 4, and no
        // event is sent.
        to = std::clamp(to, 0, std::max(last, 0));
        if (to != caret) {
            // Set before the event is built, because cursorPosition() works out the new offset
            // from this property.
            label_->setProperty(kCaretProperty, to);
            if (QAccessible::isActive()) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label_);
                if (QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr) {
                    QAccessibleTextCursorEvent moved(label_, text->cursorPosition());
                    QAccessible::updateAccessibility(&moved);
                }
            }
        }
        // The stepping keys are consumed even when the caret is already at an end, so they don't
        // travel on to the label or its parents.
        return true;
    }

private:
    QLabel* label_;
};

// Qt calls this with the names of the object's class and then its base classes until a factory
// answers; null passes the request on. The name match is what makes the cast to QLabel valid, as
// PrerenderedLabel derives from it.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("PrerenderedLabel") && object && object->isWidgetType()) {
        return new RulesLabelAccessible(static_cast<QLabel*>(object));
    }
    return nullptr;
}

} // namespace

void install() {
    // The static's initialiser runs once, so repeated calls install the factory only once.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void makeSteppable(QLabel* label) {
    label->setProperty(kCaretProperty, 0);
    // CaretKeys sees key presses only while the label has the focus, which a plain label doesn't
    // take on a click.
    label->setFocusPolicy(Qt::ClickFocus);
    label->installEventFilter(new CaretKeys(label));
}

void focusRules(QLabel* label) {
    label->setFocus(Qt::OtherFocusReason);
}

int caretParagraph(const QLabel& label) {
    return caretOf(label);
}

// Has to keep the same lines as RulesLabelAccessible::spoken(), since the caret index counts
// through both lists.
QStringList paragraphs(const QString& text) {
    QStringList out;
    for (const QString& line : linesOf(text)) {
        if (isSpoken(line)) {
            out << shown_text::spoken(line);
        }
    }
    return out;
}

QList<QRect> lineRects(const QLabel& label) {
    QList<QRect> rects;
    const QRect area = label.contentsRect();
    const QFontMetrics metrics(label.font());
    int top = area.top();
    for (const QString& line : linesOf(label.text())) {
        // Each line is wrapped to the label's width, with a height so large that it sets no limit.
        // An empty line is measured as a space, so it takes up a line's height and pushes the
        // later ones down.
        const QRect bounds = metrics.boundingRect(QRect(area.left(), top, area.width(), 1 << 20),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                  line.isEmpty() ? QStringLiteral(" ") : line);
        // Takes the full width, so a point to the right of a short line still hits its paragraph.
        // With heights of 20, 40 and 20 from 0, the tops are 0, 20 and 60.
        rects << QRect(area.left(), top, area.width(), bounds.height());
        top += bounds.height();
    }
    return rects;
}

} // namespace rules_accessible
