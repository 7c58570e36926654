#include "mahjong/dialogs/help.h"

#include "common/fonts.h"
#include "mahjong/dialogs/dialog_look.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

HelpOpener::HelpOpener(DialogHost& host, UrlOpener opener, QWidget* owner, QObject* parent)
    : QObject(parent), host_(host), opener_(std::move(opener)), owner_(owner) {
    if (!opener_) {
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    }
}

HelpOpener::~HelpOpener() {
    delete message_.data();
}

QString HelpOpener::PagePath() {
    return QDir::current().absoluteFilePath(kFileName);
}

bool HelpOpener::open() {
    const QString path = PagePath();
    if (!QFileInfo(path).isFile()) {
        tell(QStringLiteral("找不到說明檔 %1。").arg(kFileName),
             QStringLiteral("請把 %1 放在這個資料夾：\n%2")
                 .arg(kFileName, QDir::toNativeSeparators(QDir::currentPath())));
        return false;
    }
    // The file name goes to the desktop as a URL; nothing is run through a shell.
    if (!opener_(QUrl::fromLocalFile(path))) {
        tell(QStringLiteral("無法開啟說明檔 %1。").arg(kFileName),
             QStringLiteral("這台電腦沒有可以顯示網頁的程式：\n%1")
                 .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void HelpOpener::tell(const QString& text, const QString& detail) {
    if (message_) {
        host_.close(message_);
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("輔助說明"), text,
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("HelpMessage"));
    box->setInformativeText(detail);
    box->setFont(fonts::ming(10));
    dialog_look::PaintBackground(box, dialog_look::kBackColour);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("確定"));
    // Any way of leaving the message (its button, Esc, the window's close) closes it.
    connect(box, &QMessageBox::finished, this, [this, box] { host_.close(box); });
    dialog_look::KeepAbove(box, owner_);
    message_ = box;
    host_.open(box);
}
