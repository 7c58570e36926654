#include "rulesviewer/rules_accessible.h"

#include "common/shown_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

#include <map>

namespace rules_accessible {
namespace {

// The text's lines (it breaks them with CR LF).
QStringList linesOf(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

bool isSpoken(const QString& line) {
    static const QRegularExpression ruleOnly(QStringLiteral("^[_\\-\\s\\x{3000}]*$"));
    return !ruleOnly.match(line).hasMatch();
}

class RulesLabelAccessible;

// One paragraph: it holds its index only and asks the label for the rest.
class ParagraphAccessible : public QAccessibleInterface {
public:
    ParagraphAccessible(const RulesLabelAccessible* label, int index)
        : label_(label), index_(index) {}

    bool isValid() const override;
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
    const RulesLabelAccessible* label_;
    int index_;
};

class RulesLabelAccessible : public QAccessibleWidget {
public:
    explicit RulesLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Document) {}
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
        return s;
    }
    int childCount() const override { return static_cast<int>(spoken().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        const auto found = ids_.find(index);
        if (found != ids_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        auto* iface = new ParagraphAccessible(this, index);
        ids_.emplace(index, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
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
    mutable std::map<int, QAccessible::Id> ids_;
};

bool ParagraphAccessible::isValid() const {
    return label_->isValid() && index_ < label_->childCount();
}

QWindow* ParagraphAccessible::window() const {
    return label_->window();
}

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
    const int line = all[static_cast<std::size_t>(index_)].line;
    if (line >= rects.size()) {
        return {};
    }
    const QRect r = rects[line];
    return QRect(label_->label()->mapToGlobal(r.topLeft()), r.size());
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("PrerenderedLabel") && object && object->isWidgetType()) {
        return new RulesLabelAccessible(static_cast<QLabel*>(object));
    }
    return nullptr;
}

} // namespace

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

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
        const QRect bounds = metrics.boundingRect(QRect(area.left(), top, area.width(), 1 << 20),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                  line.isEmpty() ? QStringLiteral(" ") : line);
        rects << QRect(area.left(), top, area.width(), bounds.height());
        top += bounds.height();
    }
    return rects;
}

} // namespace rules_accessible
