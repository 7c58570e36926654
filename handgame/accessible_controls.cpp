/*
 * Tells Qt's accessibility layer how to present the program's own widgets. install() registers a
 * factory, which picks an interface by the widget's class or by the mark from markContainer(), and
 * returns null otherwise so that Qt tries its other factories. Containers and frames list only
 * children a user can see and use, without those marked by markDecoration(). Qt caches the
 * interface it gets, so a container must be marked before Qt first asks about it; the decoration
 * mark is read afresh at each listing.
 */
#include "handgame/accessible_controls.h"

#include "handgame/drag_frame.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"
#include "handgame/shape_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace accessible_controls {
namespace {

constexpr const char* kDecoration = "velmoraDecoration";
constexpr const char* kContainer = "velmoraContainer";

// The widget must not be null. An unset property reads as false, so unmarked widgets count as
// controls.
bool isDecoration(const QWidget* widget) {
    return dynamic_cast<const ShapeBox*>(widget) != nullptr ||
           widget->property(kDecoration).toBool();
}

// A container whose children are only the controls a user can see and use.
class ContainerInterface : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(shownChildren().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shownChildren();
        if (index < 0 || index >= children.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        // An object that is no widget casts to null, which the list never holds, so the result is
        // -1.
        return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    // Built anew for each call, so indexes shift when a child is shown or hidden. With a marked
    // label, button A, a hidden button and button C, the count is 2 and C has index 1.
    QList<QWidget*> shownChildren() const {
        QList<QWidget*> shown;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // isHidden() rather than !isVisible(), so a child still counts while only its ancestor
            // is hidden.
            if (child && !child->isWindow() && !child->isHidden() && !isDecoration(child)) {
                shown.append(child);
            }
        }
        return shown;
    }
};

class FrameInterface : public ContainerInterface {
public:
    explicit FrameInterface(DragFrame* frame) : ContainerInterface(frame, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the widget wins; the caption only fills in for an empty one.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<DragFrame*>(widget())->caption();
        }
        return ContainerInterface::text(t);
    }
};

class MovePictureInterface : public QAccessibleWidget {
public:
    explicit MovePictureInterface(MovePicture* picture)
        : QAccessibleWidget(picture, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = picture()->isPressed();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Only the press action is handled here, through the picture's own click(); the base class
    // gets the others.
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            picture()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
    // Space and Enter press it, as they press any button; named as its shortcut, a screen reader
    // would read "return" after the button's name each time.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    MovePicture* picture() const { return static_cast<MovePicture*>(widget()); }
};

// The first match wins: a DragFrame also marked as a container still becomes a FrameInterface and
// keeps its caption as name.
QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    if (auto* picture = qobject_cast<MovePicture*>(widget)) {
        return new MovePictureInterface(picture);
    }
    if (dynamic_cast<PictureBox*>(widget)) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    if (auto* frame = dynamic_cast<DragFrame*>(widget)) {
        return new FrameInterface(frame);
    }
    if (widget->property(kContainer).toBool()) {
        return new ContainerInterface(widget, QAccessible::Client);
    }
    return nullptr;
}

} // namespace

void install() {
    // A static local is initialised once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void markDecoration(QWidget* widget) {
    widget->setProperty(kDecoration, true);
}

void markContainer(QWidget* widget) {
    widget->setProperty(kContainer, true);
}

} // namespace accessible_controls
