#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// A log line as a reader reads it: without the isolate marks around the name (format
// characters that show nothing; the tests of the log's texts check them).
inline QString words(QString line) {
    line.remove(QChar(0x2068));
    line.remove(QChar(0x2069));
    return line;
}

// Every line of the move log, as read.
inline QStringList logWords(const QListWidget* log) {
    QStringList lines;
    for (int i = 0; i < log->count(); ++i) {
        lines << words(log->item(i)->text());
    }
    return lines;
}
