#include "launcher/launcher_window.h"

#include "common/etched_frame.h"
#include "common/fonts.h"
#include "launcher/program_starter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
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
QFont KaiFont(qreal pointSize) {
    return fonts::atPixels(fonts::kai(pointSize));
}

QPushButton* MakeButton(QWidget* parent, const char* objectName, const QString& caption,
                        const QRect& geometry, qreal pointSize) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(geometry);
    button->setFont(KaiFont(pointSize));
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

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    // Created in tab order: 猜拳, 象棋, the frame (its labels take no focus), Lorvex, 離開.
    Command1 = MakeButton(this, "Command1", QStringLiteral("猜拳"), {400, 160, 97, 49}, 15.75);
    Command2 = MakeButton(this, "Command2", QStringLiteral("象棋"), {400, 24, 97, 49}, 15.75);

    Frame1 = new EtchedFrame(QStringLiteral("Velmora"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(16, 8, 369, 265);
    Frame1->setFont(KaiFont(18));
    for (const MemberLabel& entry : kMemberLabels) {
        auto* label = new QLabel(QString::fromUtf8(entry.text), Frame1);
        label->setObjectName(QString::fromLatin1(entry.objectName));
        label->setGeometry(entry.geometry);
        label->setFont(KaiFont(entry.pointSize));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Command3 = MakeButton(this, "Command3", QStringLiteral("象棋Lorvex"), {400, 80, 97, 41}, 14.25);
    Command4 = MakeButton(this, "Command4", QStringLiteral("離開"), {392, 288, 121, 33}, 15.75);

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, [this] { StartProgram(kCaiquanFile); });
    connect(Command2, &QPushButton::clicked, this, [this] { StartProgram(kXiangqiFile); });
    connect(Command3, &QPushButton::clicked, this, [this] { StartProgram(kLorvexFile); });
    // The started programs are independent processes: closing the launcher leaves them be.
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);
}

void LauncherWindow::StartProgram(const QString& fileName) {
    const QString path = programFolder_ + QLatin1Char('/') + fileName;
    const ProgramStarter::Result result = starter_.Start(path);
    if (result.outcome != ProgramStarter::Outcome::Started) {
        ReportStartFailure(path, result.outcome == ProgramStarter::Outcome::Missing, result.reason);
    }
}

void LauncherWindow::ReportStartFailure(const QString& path, bool missing, const QString& reason) {
    QString text = missing ? QStringLiteral("找不到程式檔案：\n%1").arg(path)
                           : QStringLiteral("無法啟動程式：\n%1").arg(path);
    if (!missing && !reason.isEmpty()) {
        text += QStringLiteral("\n\n") + reason;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("StartFailure"));
    box->setFont(fonts::ming(9));
    box->button(QMessageBox::Ok)->setText(QStringLiteral("確定"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and without a nested event loop: the launcher goes on serving events.
    box->open();
}
