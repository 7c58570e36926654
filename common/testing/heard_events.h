#pragma once

// What a screen reader is told, for the window tests: Qt's accessibility switched on as a screen
// reader would, and every event it sends from then on recorded. Needs Qt6::GuiPrivate.
#include <QAccessible>
#include <QList>
#include <QString>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// One event: what happened to which control (its objectName), and the name of the object the
// event concerns at that moment.
struct HeardEvent {
    QAccessible::Event type;
    QString object;
    QString name;

    bool operator==(const HeardEvent&) const = default;
};

inline char* toString(const HeardEvent& heard) {
    return QTest::toString(
        QStringLiteral("event %1 on %2 \"%3\"").arg(int(heard.type)).arg(heard.object, heard.name));
}

// The events heard since the recording began or was last cleared, in order.
inline QList<HeardEvent>& heardEvents() {
    static QList<HeardEvent> heard;
    return heard;
}

// Switches accessibility on and records its events; false where the platform offers none.
inline bool listenAsScreenReader() {
    QPlatformAccessibility* accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!accessibility) {
        return false;
    }
    accessibility->setActive(true);
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        heardEvents().append({event->type(),
                              event->object() ? event->object()->objectName() : QString(),
                              iface ? iface->text(QAccessible::Name) : QString()});
    });
    return QAccessible::isActive();
}
