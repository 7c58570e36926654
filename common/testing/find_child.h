#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child of `parent` of type T named `name`; ends the test run when there is none, so that a
// renamed control fails loudly instead of as a null pointer.
template <typename T> T* childNamed(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child) {
        qFatal("no child %s", name);
    }
    return child;
}
