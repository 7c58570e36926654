#include "common/announcer.h"

#include "common/shown_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// A notification is read by its name; it holds nothing else and can be neither focused nor used.
class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(Announcement* w)
        : QAccessibleWidget(w, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<const Announcement*>(object())->text();
        }
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        s.readOnly = true;
        return s;
    }
};

QAccessibleInterface* announcementFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("Announcement") && object && object->isWidgetType()) {
        return new AnnouncementAccessible(static_cast<Announcement*>(object));
    }
    return nullptr;
}

void installAnnouncementAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(announcementFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

Announcement::Announcement(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("Announcement"));
    // Nothing of it is seen or clicked: it is one pixel, transparent, in the host's corner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    // Disabled for good, so that it keeps out of its window's being disabled and enabled again
    // (as each dialog does): every shown notification would tell a screen reader of that, and a
    // screen reader that is sent too many events at once drops the notifications among them.
    // Set as setEnabled(false) sets it, less the event that says so: nobody has seen it yet.
    setAttribute(Qt::WA_ForceDisabled);
    setAttribute(Qt::WA_Disabled);
    hide();
}

Announcer::Announcer(QWidget* host, Pacing pacing) : QObject(host), host_(host), pacing_(pacing) {
    setObjectName(QStringLiteral("Announcer"));
    installAnnouncementAccessibility();

    timer_.setSingleShot(true);
    timer_.setInterval(kSpacing);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (presentNext()) {
            timer_.start();
        }
    });
}

Announcer::~Announcer() = default;

void Announcer::say(const QString& text) {
    const QString plain = shown_text::spoken(text).trimmed();
    if (plain.isEmpty()) {
        return;
    }
    queue_ << plain;
    history_ << plain;
    if (history_.size() > kHistory) {
        history_.removeFirst();
    }
    // The first of a burst goes out at once, the rest follow it at the spacing.
    if (pacing_ == Pacing::Timed && !timer_.isActive()) {
        presentNext();
        timer_.start();
    }
}

void Announcer::clear() {
    queue_.clear();
}

bool Announcer::presentNext() {
    if (queue_.isEmpty()) {
        return false;
    }
    const QString text = queue_.takeFirst();
    // Made as they are first needed: a hidden one would still be in its host's tree.
    if (objects_.size() < static_cast<std::size_t>(kObjects)) {
        objects_.push_back(new Announcement(host_));
    }
    // The others stay shown: a screen reader that has not yet read one would drop it, were it
    // hidden again before that. Only the object used again is hidden, and shown at once.
    shown_ = next_;
    next_ = (next_ + 1) % kObjects;
    Announcement* object = objects_[static_cast<std::size_t>(shown_)];
    object->hide();
    object->setText(text);
    object->show();
    emit presented(text);
    return true;
}

void Announcer::flush() {
    while (presentNext()) {
    }
}

QWidget* Announcer::current() const {
    return shown_ >= 0 ? objects_[static_cast<std::size_t>(shown_)] : nullptr;
}
