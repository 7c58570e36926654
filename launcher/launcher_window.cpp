#include "launcher/launcher_window.h"

#include "common/etched_frame.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "launcher/program_starter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QColor kBackground(192, 255, 192);

// The program files the buttons start, by their names in the launcher's folder.
const QString kXiangqiFile = QStringLiteral("象棋");
const QString kCaiquanFile = QStringLiteral("猜拳");
const QString kLorvexFile = QStringLiteral("Lorvex");

// The group that made the collection, as the frame shows it.
struct MemberLabel {
    const char* objectName;
    QRect geometry; // inside Frame1
    const char* text;
    qreal pointSize;
};
constexpr qreal kNameSize = 15.75;
constexpr qreal kTeacherSize = 18;
const MemberLabel kMemberLabels[] = {
    {"Label1", {8, 40, 73, 25}, "陳志明", kNameSize},
    {"Label2", {136, 40, 73, 25}, "林怡君", kNameSize},
    {"Label3", {264, 40, 81, 25}, "黃建宏", kNameSize},
    {"Label4", {8, 96, 73, 33}, "張雅婷", kNameSize},
    {"Label6", {136, 96, 73, 25}, "李俊傑", kNameSize},
    {"Label7", {264, 96, 73, 25}, "王淑芬", kNameSize},
    {"Label5", {8, 144, 81, 25}, "吳宗翰", kNameSize},
    {"Label8", {48, 200, 209, 25}, "指導老師:劉文雄", kTeacherSize},
};

// The controls have fixed pixel geometry, so the text is sized in the same logical pixels
// (points at 96 dots per inch): a different font DPI then cannot push it out of its control.
QFont kaiFont(qreal pointSize) {
    return fonts::atPixels(fonts::kai(pointSize));
}

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption,
                        const QRect& geometry, qreal pointSize) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(geometry);
    button->setFont(kaiFont(pointSize));
    // Enter on the focused button clicks it, as on the desktops the collection comes from.
    button->setAutoDefault(true);
    return button;
}

} // namespace

LauncherWindow::LauncherWindow(ProgramStarter& starter, QWidget* parent)
    : QWidget(parent), starter_(starter),
      programFolder_(QDir::cleanPath(QCoreApplication::applicationDirPath())) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("遊戲小品-Velmora"));
    resize(kClientWidth, kClientHeight);

    palettes::paint(this, {{QPalette::Window, kBackground}});
    setAutoFillBackground(true);

    // Created in tab order: 猜拳, 象棋, the frame (its labels take no focus), Lorvex, 離開.
    caiquanButton_ =
        makeButton(this, "Command1", QStringLiteral("猜拳"), {400, 160, 97, 49}, 15.75);
    xiangqiButton_ = makeButton(this, "Command2", QStringLiteral("象棋"), {400, 24, 97, 49}, 15.75);

    groupFrame_ = new EtchedFrame(QStringLiteral("Velmora"), this);
    groupFrame_->setObjectName(QStringLiteral("Frame1"));
    groupFrame_->setGeometry(16, 8, 369, 265);
    groupFrame_->setFont(kaiFont(18));
    for (const MemberLabel& entry : kMemberLabels) {
        auto* label = new QLabel(QString::fromUtf8(entry.text), groupFrame_);
        label->setObjectName(QString::fromLatin1(entry.objectName));
        label->setGeometry(entry.geometry);
        label->setFont(kaiFont(entry.pointSize));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    lorvexButton_ =
        makeButton(this, "Command3", QStringLiteral("象棋Lorvex"), {400, 80, 97, 41}, 14.25);
    quitButton_ = makeButton(this, "Command4", QStringLiteral("離開"), {392, 288, 121, 33}, 15.75);

    setTabOrder(caiquanButton_, xiangqiButton_);
    setTabOrder(xiangqiButton_, lorvexButton_);
    setTabOrder(lorvexButton_, quitButton_);
    caiquanButton_->setFocus();

    connect(caiquanButton_, &QPushButton::clicked, this, [this] { startProgram(kCaiquanFile); });
    connect(xiangqiButton_, &QPushButton::clicked, this, [this] { startProgram(kXiangqiFile); });
    connect(lorvexButton_, &QPushButton::clicked, this, [this] { startProgram(kLorvexFile); });
    // The started programs are independent processes: closing the launcher leaves them be.
    connect(quitButton_, &QPushButton::clicked, this, &QWidget::close);
}

void LauncherWindow::startProgram(const QString& fileName) {
    const QString path = programFolder_ + QLatin1Char('/') + fileName;
    const ProgramStarter::Result result = starter_.start(path);
    if (result.outcome != ProgramStarter::Outcome::Started) {
        reportStartFailure(path, result);
    }
}

namespace {

// What went wrong, as one sentence of its own for each kind of failure.
QString startFailureSentence(const ProgramStarter::Result& result) {
    using Outcome = ProgramStarter::Outcome;
    switch (result.outcome) {
    case Outcome::Started:
        break;
    case Outcome::NotFound:
        return QStringLiteral("找不到程式檔案。");
    case Outcome::FolderMissing:
        return QStringLiteral("程式所在的資料夾已經不存在。");
    case Outcome::FolderNotOpen:
        return QStringLiteral("沒有權限進入程式所在的資料夾。");
    case Outcome::BrokenLink:
        return QStringLiteral("程式檔案是一個連結，但它指向的檔案不存在。");
    case Outcome::LinkLoop:
        return QStringLiteral("程式檔案的連結繞成了循環，到不了真正的檔案。");
    case Outcome::Folder:
        return QStringLiteral("這是一個資料夾，不是程式檔案。");
    case Outcome::NotAFile:
        return QStringLiteral("這不是一般的檔案，無法當作程式執行。");
    case Outcome::NotExecutable:
        return QStringLiteral("程式檔案沒有執行的權限。");
    case Outcome::NotAProgram:
        return QStringLiteral("這個檔案不是可以執行的程式。");
    case Outcome::MissingInterpreter:
        return QStringLiteral("找不到執行這個程式所需的直譯器 %1。").arg(result.interpreter);
    case Outcome::Failed:
        return QStringLiteral("系統無法啟動這個程式。");
    }
    return {};
}

} // namespace

void LauncherWindow::reportStartFailure(const QString& path, const ProgramStarter::Result& result) {
    // Our sentence first, then the file, then the system's own (English) words for it.
    QString text = QStringLiteral("無法啟動程式：%1\n%2").arg(startFailureSentence(result), path);
    if (!result.reason.isEmpty()) {
        text += QStringLiteral("\n\n系統訊息：%1").arg(result.reason);
    }
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("StartFailure"));
    box->setFont(fonts::ming(9));
    box->button(QMessageBox::Ok)->setText(QStringLiteral("確定"));
    // Enter, Space and Esc all close it.
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard goes back to the button that was pressed, also where no window manager
    // hands the activation back.
    connect(box, &QDialog::finished, this, [this] { activateWindow(); });
    // Window-modal and without a nested event loop: the launcher goes on serving events.
    box->open();
}
