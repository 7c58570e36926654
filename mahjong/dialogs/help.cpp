#include "mahjong/dialogs/help.h"

#include "common/first_frame.h"
#include "common/fonts.h"
#include "mahjong/dialogs/dialog_look.h"
#include "mahjong/dialogs/help_reading.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QWindow>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QSize kWindowSize{760, 640};

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("資料夾");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("具名管道");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("通訊端");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("裝置");
    }
    return QStringLiteral("特殊檔案");
}

HelpOpener::Problem problemOf(int error) {
    return error == EACCES || error == EPERM ? HelpOpener::Problem::Unreadable
                                             : HelpOpener::Problem::NotFound;
}

QString megabytes(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

// The game's own window for the page. It reads the page and every picture the page names itself,
// at most HelpOpener::kMaxPageBytes of each: a larger one is left out. A class of its own
// (Q_OBJECT) so that a screen reader is given the page's reading, with each picture's alt text
// (help_reading).
class PageWindow : public QTextBrowser {
    Q_OBJECT

public:
    // Shows the page of the file `page`, against which the names in it are resolved.
    void showPage(const QUrl& page) {
        page_ = page;
        setSource(page);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = name.isRelative() ? page_.resolved(name) : name;
        if (!url.isLocalFile()) {
            return QTextBrowser::loadResource(type, name);
        }
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly) || file.size() > HelpOpener::kMaxPageBytes) {
            return {};
        }
        // A file that grew since its size was read is cut off there, not read to its end.
        QByteArray data = file.read(HelpOpener::kMaxPageBytes + 1);
        if (data.size() > HelpOpener::kMaxPageBytes) {
            return {};
        }
        return data;
    }

private:
    QUrl page_;
};

} // namespace

HelpMessageBox::HelpMessageBox(const QString& title, const QString& text, QWidget* owner)
    : QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok), owner_(owner) {}

void HelpMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    // Sized now, and not yet on the screen: centred with the frame taken to be the owner's, and
    // once more as it first shows, when the window manager has framed it.
    if (owner_) {
        dialog_look::centreOn(this, owner_);
        if (frameGeometry().size() == size() && windowHandle()) {
            windowHandle()->installEventFilter(this);
        }
    }
}

bool HelpMessageBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        frameGeometry().size() != size()) {
        watched->removeEventFilter(this);
        if (owner_) {
            dialog_look::centreOn(this, owner_);
        }
    }
    return QMessageBox::eventFilter(watched, event);
}

HelpOpener::HelpOpener(DialogHost& host, UrlOpener opener, QWidget* owner, QString programFolder,
                       QObject* parent)
    : QObject(parent), host_(host), opener_(std::move(opener)), owner_(owner),
      programFolder_(std::move(programFolder)) {
    if (programFolder_.isEmpty()) {
        programFolder_ = QCoreApplication::applicationDirPath();
    }
}

HelpOpener::~HelpOpener() {
    delete message_.data();
    delete window_.data();
}

QString HelpOpener::workingFolder() const {
    // Empty when the working directory has been deleted; QDir::current() would then stand for
    // "." and the page be looked for in the root folder.
    return QDir::currentPath();
}

HelpOpener::Look HelpOpener::lookIn(const QString& folder) {
    Look look;
    struct stat info {};
    if (folder.isEmpty()) {
        look.problem = Problem::FolderGone;
        return look;
    }
    const QByteArray folderName = QFile::encodeName(folder);
    if (::stat(folderName.constData(), &info) != 0) {
        look.problem = errno == ENOENT ? Problem::FolderGone : problemOf(errno);
        return look;
    }
    look.path = QDir(folder).absoluteFilePath(kFileName);
    const QByteArray name = QFile::encodeName(look.path);
    if (::lstat(name.constData(), &info) != 0) {
        look.problem = problemOf(errno);
        return look;
    }
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0) {
        if (errno == ELOOP) {
            look.problem = Problem::LinkLoop;
        } else if (errno == ENOENT) {
            look.problem = Problem::DanglingLink;
            look.detail = QFileInfo(look.path).symLinkTarget();
        } else {
            look.problem = problemOf(errno);
        }
        return look;
    }
    if (!S_ISREG(info.st_mode)) {
        look.problem = Problem::NotAFile;
        look.detail = kindOf(info.st_mode);
        return look;
    }
    // Opening shows whether the page can be read; a regular file never blocks here.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        look.problem = Problem::Unreadable;
        return look;
    }
    ::close(fd);
    look.problem = Problem::None;
    return look;
}

QString HelpOpener::sentence(const Look& look) {
    switch (look.problem) {
    case Problem::None:
        return QStringLiteral("說明檔 %1 可以開啟。").arg(kFileName);
    case Problem::FolderGone:
        return QStringLiteral("這個資料夾已經不存在了。");
    case Problem::NotFound:
        return QStringLiteral("找不到說明檔 %1。").arg(kFileName);
    case Problem::DanglingLink:
        return QStringLiteral("說明檔 %1 是一個連結，但它指向的 %2 不存在。")
            .arg(kFileName, wrappablePath(look.detail));
    case Problem::LinkLoop:
        return QStringLiteral("說明檔 %1 的連結繞成了循環，到不了真正的檔案。").arg(kFileName);
    case Problem::NotAFile:
        return QStringLiteral("說明檔 %1 不是檔案，而是一個%2。").arg(kFileName, look.detail);
    case Problem::Unreadable:
        return QStringLiteral("無法讀取說明檔 %1：沒有讀取的權限。").arg(kFileName);
    }
    return {};
}

QString HelpOpener::wrappablePath(const QString& path) {
    return QDir::toNativeSeparators(path).replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

bool HelpOpener::open() {
    const QString folders[] = {workingFolder(), programFolder_};
    const QString places[] = {QStringLiteral("目前的資料夾"), QStringLiteral("程式的資料夾")};
    Look looks[2];
    for (int i = 0; i < 2; ++i) {
        looks[i] = lookIn(folders[i]);
        if (looks[i].problem == Problem::None) {
            // The file name goes to the desktop as a URL; nothing is run through a shell.
            const QUrl url = QUrl::fromLocalFile(looks[i].path);
            const bool handed = opener_ ? opener_(url) : openWithDesktop(url);
            return handed || showInWindow(looks[i].path);
        }
    }
    // The headline is the first finding that says more than "not there".
    const Look& headline = looks[0].problem == Problem::NotFound ? looks[1] : looks[0];
    QStringList detail;
    for (int i = 0; i < 2; ++i) {
        const QString folder =
            folders[i].isEmpty() ? QStringLiteral("（已刪除）") : wrappablePath(folders[i]);
        detail << QStringLiteral("%1 %2：%3").arg(places[i], folder, sentence(looks[i]));
    }
    tell(sentence(headline), detail.join(QLatin1Char('\n')));
    return false;
}

QTextBrowser* HelpOpener::pageWindow() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

bool HelpOpener::openWithDesktop(const QUrl& url) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        return QDesktopServices::openUrl(url);
    }
    // xdg-open is run, not handed the URL through QDesktopServices, to learn whether a viewer
    // took the page: it exits with an error when none could. It must not hold the game's
    // output open.
    auto* process = new QProcess(this);
    process->setProgram(xdgOpen);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QString path = url.toLocalFile();
    connect(process, &QProcess::finished, this,
            [this, process, path](int code, QProcess::ExitStatus status) {
                if (status != QProcess::NormalExit || code != 0) {
                    showInWindow(path);
                }
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, path](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart) {
                    showInWindow(path);
                    process->deleteLater();
                }
            });
    process->start();
    return true;
}

bool HelpOpener::showInWindow(const QString& path) {
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxPageBytes) {
        tell(QStringLiteral("說明檔 %1 有 %2，太大了：遊戲自己的視窗只顯示 %3 以內的說明檔。")
                 .arg(kFileName, megabytes(size), megabytes(kMaxPageBytes)),
             QStringLiteral("%1\n請用看網頁的程式打開它。").arg(wrappablePath(path)));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (window_ && !window_->isVisible()) {
        // Closed, and going: asked again before it has gone, a new window takes its place.
        window_->deleteLater();
        window_ = nullptr;
    }
    if (!window_) {
        // A reading window, not a dialog: the game goes on while it is open, as with the
        // desktop's viewer. Closed, it goes with the page it holds, and the memory the page took
        // goes back to the system.
        help_reading::install("PageWindow");
        auto* browser = new PageWindow;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        connect(browser, &QObject::destroyed, this, [] { first_frame::returnFreedMemory(); });
        browser->setObjectName(QStringLiteral("HelpWindow"));
        browser->setWindowTitle(QStringLiteral("象棋 說明"));
        browser->setWindowIcon(owner_ ? owner_->windowIcon() : QIcon());
        browser->setOpenExternalLinks(true);
        // A caret the keyboard moves, line by line, which a screen reader reads as it goes.
        browser->setTextInteractionFlags(browser->textInteractionFlags() |
                                         Qt::TextSelectableByKeyboard);
        browser->resize(kWindowSize);
        // Esc puts it away, as it leaves the game's other windows that may be left.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), browser);
        connect(close, &QShortcut::activated, browser, &QWidget::close);
        window_ = browser;
    }
    static_cast<PageWindow*>(window_.data())->showPage(url);
    if (!window_->isVisible()) {
        dialog_look::centreOn(window_, owner_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

void HelpOpener::tell(const QString& text, const QString& detail) {
    if (message_) {
        host_.close(message_);
    }
    auto* box = new HelpMessageBox(QStringLiteral("輔助說明"), text, owner_);
    box->setObjectName(QStringLiteral("HelpMessage"));
    // A message box is application modal by default: the main window's close box would do
    // nothing while it shows. The host keeps the main window disabled instead.
    box->setWindowModality(Qt::NonModal);
    box->setInformativeText(detail);
    box->setFont(fonts::ming(10));
    dialog_look::paintBackground(box);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("確定"));
    // Any way of leaving the message (its button, Esc, the window's close) closes it.
    connect(box, &QMessageBox::finished, this, [this, box] { host_.close(box); });
    dialog_look::keepAbove(box, owner_);
    message_ = box;
    host_.open(box);
}

#include "help.moc"
