#pragma once

// The children of an accessible interface as the table tests compare them: one line per child,
// "role name / description", a '*' after a selected one; the children of a seat or of the
// discard area follow it, indented. The log's lines are not listed. A child that does not know
// its own place among its parent's children is marked with "!!".

#include "mahjong/app/testing/move_log.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QStringList>

inline QString accessibleRoleWord(QAccessible::Role role) {
    switch (role) {
    case QAccessible::ListItem:
        return QStringLiteral("item");
    case QAccessible::Grouping:
        return QStringLiteral("group");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::StaticText:
        return QStringLiteral("text");
    case QAccessible::AlertMessage:
        return QStringLiteral("alert");
    case QAccessible::Button:
        return QStringLiteral("button");
    default:
        return QString::number(role);
    }
}

inline void describeAccessible(QAccessibleInterface* iface, int depth, QStringList& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* c = iface->child(i);
        QString line = QString(depth * 2, u' ') + accessibleRoleWord(c->role()) + u' ' +
                       words(c->text(QAccessible::Name));
        const QString description = words(c->text(QAccessible::Description));
        if (!description.isEmpty()) {
            line += QStringLiteral(" / ") + description;
        }
        if (c->state().selected) {
            line += QStringLiteral(" *");
        }
        out << line;
        if (c->role() != QAccessible::List || c->object() == nullptr) {
            describeAccessible(c, depth + 1, out);
        }
        if (c->parent()->indexOfChild(c) != i) {
            out << QStringLiteral("!! wrong index of ") + line;
        }
    }
}
