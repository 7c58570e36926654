#pragma once

#include "mahjong/dialogs/dialog_host.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

// 輔助說明: opens the page help.htm of the working directory in the desktop's viewer for it. The
// page does not come with the game, so when it is missing or nothing can show it, a message
// names the file instead (opened through the host like every dialog, never waited on).
class HelpOpener : public QObject {
    Q_OBJECT

public:
    // Hands a URL to the desktop; false when it could not. Tests pass their own.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Without an opener the page goes to QDesktopServices::openUrl. The message stays above
    // `owner` (the main window) when one is given.
    explicit HelpOpener(DialogHost& host, UrlOpener opener = {}, QWidget* owner = nullptr,
                        QObject* parent = nullptr);
    ~HelpOpener() override;

    static inline const QString kFileName = QStringLiteral("help.htm");

    // The page in the current working directory, as an absolute path.
    static QString PagePath();

    // True when the page went to the viewer; otherwise the message is shown.
    bool open();

    // The message about a missing or unopenable page while it is open, else null.
    QMessageBox* message() const { return message_; }

private:
    void tell(const QString& text, const QString& detail);

    DialogHost& host_;
    UrlOpener opener_;
    QPointer<QWidget> owner_;
    QPointer<QMessageBox> message_;
};
