#pragma once

#include "mahjong/dialogs/dialog_host.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTextBrowser;

// The message of 輔助說明, a class of its own so that every opening shares one palette. A message
// box takes its size only as it shows: it is centred again then, on the screen of `owner`, as
// every dialog of the game is.
class HelpMessageBox : public QMessageBox {
    Q_OBJECT

public:
    HelpMessageBox(const QString& title, const QString& text, QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> owner_;
};

// 輔助說明: opens the page help.htm in the desktop's viewer for it, from the working directory,
// or else from the program's own folder, where the game installs its page. When the desktop
// cannot show it (no viewer: the opener fails or exits with an error), the page shows in a
// window of the game's own, which reads a page of at most kMaxPageBytes (a larger one gets a
// message that says so) and frees it when it closes. When neither folder holds a page that can
// be read, a message says why (opened through the host like every dialog, never waited on).
class HelpOpener : public QObject {
    Q_OBJECT

public:
    // Hands a URL to the desktop; false when it could not. Tests pass their own.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Without an opener the page goes to xdg-open, or where there is none to
    // QDesktopServices::openUrl. The message stays above `owner` (the main window) when one is
    // given. `programFolder` is the second place to look; the running program's folder when
    // empty.
    explicit HelpOpener(DialogHost& host, UrlOpener opener = {}, QWidget* owner = nullptr,
                        QString programFolder = {}, QObject* parent = nullptr);
    ~HelpOpener() override;

    static inline const QString kFileName = QStringLiteral("help.htm");
    // The most the game's own window reads of the page, or of any picture it names. A page is
    // parsed and laid out on the game's thread, about 0.1 s a megabyte on a desktop machine (a
    // 2 MB page 0.2 s, with 25 MB of memory while it shows); the game's own page is 13 kB.
    static constexpr qint64 kMaxPageBytes = 2 * 1024 * 1024;

    // What stands in the way of reading the page of one folder.
    enum class Problem {
        None,         // a page that can be read
        FolderGone,   // the folder itself no longer exists (a deleted working directory)
        NotFound,     // no help.htm there
        DanglingLink, // help.htm is a link to nothing
        LinkLoop,     // help.htm is one of links that lead round in a circle
        NotAFile,     // help.htm is a folder, a FIFO, a device...
        Unreadable,   // help.htm or its folder may not be read
    };
    struct Look {
        Problem problem = Problem::NotFound;
        // The absolute path of help.htm there (empty for a folder that is gone).
        QString path;
        // What the problem names: the missing target of a link, the kind of a non-file.
        QString detail;
    };
    // Looks at help.htm in `folder` without opening anything that could block (a FIFO).
    static Look lookIn(const QString& folder);
    // The one sentence that says what `look` found.
    static QString sentence(const Look& look);
    // `path` as the messages show it: a line may break after every "/" (U+200B follows each),
    // never inside a folder's name.
    static QString wrappablePath(const QString& path);

    // The folders looked in, in order: the working directory (empty when it was deleted) and
    // the program's folder.
    QString workingFolder() const;
    QString programFolder() const { return programFolder_; }

    // True when the page went to the viewer or to the game's own window; otherwise the message
    // is shown.
    bool open();

    // The message about an unusable page while it is open, else null.
    QMessageBox* message() const { return message_; }
    // The game's own window showing the page, while it is open, else null.
    QTextBrowser* pageWindow() const;

private:
    bool openWithDesktop(const QUrl& url);
    // False, after a message that says why, when the page is too large for the window.
    bool showInWindow(const QString& path);
    void tell(const QString& text, const QString& detail);

    DialogHost& host_;
    UrlOpener opener_;
    QPointer<QWidget> owner_;
    QString programFolder_;
    QPointer<QMessageBox> message_;
    QPointer<QTextBrowser> window_;
};
