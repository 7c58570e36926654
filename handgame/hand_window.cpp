#include "handgame/hand_window.h"

#include "common/app_icon.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "handgame/accessible_controls.h"
#include "handgame/control_label.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"
#include "handgame/shape_box.h"
#include "handgame/twips.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kMessageYellow(255, 255, 192);

// The showdown's names, on its labels and in what its pictures tell a screen reader.
const QString kSelf = QStringLiteral("自己");
const QString kOpponent = QStringLiteral("對手");

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Qt announces every call, so only a change is set: an unchanged control stays quiet.
void SetAccessibleName(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
}

void SetAccessibleDescription(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
}

// A label on `parent` at a place given in twips. Without a background colour it is
// transparent.
ControlLabel* AddLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                       const QFont& font, Qt::Alignment alignment) {
    auto* label = new ControlLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// The bordered, centred labels of the record and the showdown.
void SetBoxBorder(QLabel* label) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    palettes::Paint(label, {{QPalette::WindowText, kBlack}});
}

QFont Italic(QFont font) {
    font.setItalic(true);
    return font;
}

} // namespace

HandWindow::HandWindow(RandomStream stream, QWidget* parent)
    : QMainWindow(parent), game_(std::move(stream)) {
    accessible_controls::Install();
    setObjectName(QStringLiteral("MID003"));
    setWindowTitle(QStringLiteral("Quibbet"));
    setWindowIcon(LoadAppIcon("handgame"));

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("InsideArea"));
    area->setAutoFillBackground(true);
    palettes::Paint(area, {{QPalette::Window, kNavy}});
    accessible_controls::MarkContainer(area);
    setCentralWidget(area);

    // Created bottom to top: the background's title and picture lie under the frames, and the
    // showdown over the record over the move pictures. Dragging keeps this order.
    buildBackground(area);
    moveFrame_ = buildMoveFrame(area);
    recordFrame_ = buildRecordFrame(area);
    showdownFrame_ = buildShowdownFrame(area);

    buildMenus();
    placeOnScreen();
    showGame(Change::Record);
}

void HandWindow::buildBackground(QWidget* area) {
    auto* picture = new PictureBox(pictures_, Move::Scissors, PictureBox::Fit::Stretch, area);
    picture->setObjectName(QStringLiteral("Image6"));
    picture->setGeometry(TwipRect(1440, 720, 1335, 1335));
    accessible_controls::MarkDecoration(picture);

    const QFont titleFont = fonts::sans(24, true);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    QLabel* shadow = AddLabel(area, "Label11", QStringLiteral("Quibbet"),
                              TwipRect(3120, 1200, 3495, 735), titleFont, topLeft);
    palettes::Paint(shadow, {{QPalette::WindowText, kGrey}});
    QLabel* title = AddLabel(area, "Label12", QStringLiteral("Quibbet"),
                             TwipRect(3000, 1080, 3495, 615), titleFont, topLeft);
    palettes::Paint(title, {{QPalette::WindowText, kWhite}});
    // The window's caption says it already.
    accessible_controls::MarkDecoration(shadow);
    accessible_controls::MarkDecoration(title);
}

DragFrame* HandWindow::buildRecordFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("記錄區"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setFont(fonts::sans(9.75));
    frame->setGeometry(TwipRect(240, 480, 2535, 2655));

    const QFont font = fonts::sans(12);
    struct Row {
        const char* caption;
        const char* captionName;
        const char* counterName;
        int top;
    };
    const std::array<Row, 3> rows{{{"勝", "Label1", "Label7", 240},
                                   {"負", "Label2", "Label8", 720},
                                   {"平手", "Label3", "Label9", 1200}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        QLabel* caption = AddLabel(frame, row.captionName, QString::fromUtf8(row.caption),
                                   TwipRect(120, row.top, 855, 375), font, Qt::AlignCenter);
        SetBoxBorder(caption);
        tallyCaptions_[i] = caption;
        QLabel* counter = AddLabel(frame, row.counterName, QStringLiteral("0"),
                                   TwipRect(1080, row.top, 1335, 375), font, Qt::AlignCenter);
        SetBoxBorder(counter);
        tallyLabels_[i] = counter;
    }

    message_ = AddLabel(frame, "Label6", QString(), TwipRect(120, 1680, 2295, 855), font,
                        Qt::AlignLeft | Qt::AlignTop);
    message_->setWordWrap(true);
    message_->setAutoFillBackground(true);
    palettes::Paint(message_, {{QPalette::Window, kMessageYellow}, {QPalette::WindowText, kBlack}});
    return frame;
}

DragFrame* HandWindow::buildShowdownFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("拳法對決"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame3"));
    frame->setFont(fonts::sans(9.75));
    frame->setGeometry(TwipRect(3000, 480, 5295, 2655));

    playerPicture_ = new PictureBox(pictures_, Move::Rock, PictureBox::Fit::Natural, frame);
    playerPicture_->setObjectName(QStringLiteral("Image5"));
    playerPicture_->setGeometry(TwipRect(120, 360, 1935, 1935));
    computerPicture_ = new PictureBox(pictures_, Move::Rock, PictureBox::Fit::Natural, frame);
    computerPicture_->setObjectName(QStringLiteral("Image4"));
    computerPicture_->setGeometry(TwipRect(3120, 360, 1935, 1935));

    const QFont nameFont = fonts::sans(13.5, true);
    SetBoxBorder(AddLabel(frame, "Label10", kSelf, TwipRect(600, 2160, 975, 375), nameFont,
                          Qt::AlignCenter));
    SetBoxBorder(AddLabel(frame, "Label5", kOpponent, TwipRect(3600, 2160, 975, 375), nameFont,
                          Qt::AlignCenter));

    QLabel* versus =
        AddLabel(frame, "Label4", QStringLiteral("V.S."), TwipRect(2280, 1920, 735, 495),
                 Italic(fonts::sans(18, true)), Qt::AlignCenter);
    versus->setAutoFillBackground(true);
    palettes::Paint(versus, {{QPalette::WindowText, kRed}});
    return frame;
}

DragFrame* HandWindow::buildMoveFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("你所要出的拳"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFont(fonts::sans(9.75));
    frame->setGeometry(TwipRect(960, 3480, 6615, 2415));

    struct Picture {
        Move move;
        const char* pictureName;
        const char* shapeName;
        int left;
        QColor outline;
    };
    const std::array<Picture, 3> pictures{{{Move::Scissors, "Image1", "Shape1", 120, kGrey},
                                           {Move::Rock, "Image2", "Shape2", 2280, kBlack},
                                           {Move::Paper, "Image3", "Shape3", 4440, kBlack}}};
    // The shadows first, so that every picture lies over them.
    for (const Picture& p : pictures) {
        auto* shape = new ShapeBox(kGrey, p.outline, frame);
        shape->setObjectName(QString::fromLatin1(p.shapeName));
        shape->setGeometry(TwipRect(p.left + 120, 360, 1935, 1935));
    }
    for (const Picture& p : pictures) {
        auto* picture = new MovePicture(pictures_, p.move, TwipPoint(p.left, 240),
                                        TwipPoint(p.left + 120, 360), frame);
        picture->setObjectName(QString::fromLatin1(p.pictureName));
        picture->resize(Px(1920), Px(1920));
        picture->setAccessibleName(Text(game_.Texts().Word(p.move)));
        movePictures_[static_cast<std::size_t>(p.move)] = picture;
        connect(picture, &MovePicture::played, this, &HandWindow::play);
    }
    return frame;
}

template <typename Command>
void HandWindow::addCommand(QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut, Command command) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, command);
}

void HandWindow::buildMenus() {
    const QKeySequence none;
    menuBar()->setFont(fonts::sans(9));
    auto addMenu = [this](const char* name, const QString& caption) {
        QMenu* menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        // A popup is a window of its own and does not take the bar's font.
        menu->setFont(menuBar()->font());
        return menu;
    };
    auto addSeparator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };

    QMenu* system = addMenu("Ererte", QStringLiteral("系統檔案{&S}"));
    addCommand(system, "Oprev", QStringLiteral("視窗關閉"), QKeySequence(Qt::CTRL | Qt::Key_F4),
               [this] { close(); });

    QMenu* control = addMenu("uerbur", QStringLiteral("控制功能{&C}"));
    addCommand(control, "dbdbs", QStringLiteral("重新開始(&N)"), QKeySequence(Qt::Key_F2),
               [this] { apply(&HandGame::Restart); });
    addSeparator(control, "Oevr");
    addCommand(control, "ktyrer", QStringLiteral("贏100局開始(&1)"), none,
               [this] { apply(&HandGame::StartWith100Wins); });
    addCommand(control, "thsrtvtr", QStringLiteral("輸100局開始(&2)"), none,
               [this] { apply(&HandGame::StartWith100Losses); });
    addSeparator(control, "retbretbry");
    addCommand(control, "trrtres", QStringLiteral("無條件贏100局(&3)"), none,
               [this] { apply(&HandGame::Add100Wins); });
    addCommand(control, "fbddf", QStringLiteral("無條件輸100局(&4)"), none,
               [this] { apply(&HandGame::Add100Losses); });

    QMenu* moves = addMenu("iumoy", QStringLiteral("出拳方式{&M}"));
    addCommand(moves, "gjkjghn", QStringLiteral("剪刀(&V)"), QKeySequence(Qt::SHIFT | Qt::Key_F1),
               [this] { play(Move::Scissors); });
    addCommand(moves, "oiervert", QStringLiteral("石頭(&S)"), QKeySequence(Qt::SHIFT | Qt::Key_F2),
               [this] { play(Move::Rock); });
    addCommand(moves, "kliuyuimu", QStringLiteral("布(&C)"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
               [this] { play(Move::Paper); });
    addSeparator(moves, "oiuwe");
    addCommand(moves, "nhjmhgj", QStringLiteral("必贏剪刀手(&1)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { sureWin(Move::Scissors); });
    addCommand(moves, "opmlmi", QStringLiteral("必贏金鋼石頭(&2)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { sureWin(Move::Rock); });
    addCommand(moves, "hnffopmo", QStringLiteral("必贏天羅布(&3)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F7), [this] { sureWin(Move::Paper); });

    QMenu* windowMenu = addMenu("Wopr", QStringLiteral("視窗{&W}"));
    addCommand(windowMenu, "Wrodv", QStringLiteral("記錄區(&1)"), none,
               [this] { toggle(recordFrame_); });
    addCommand(windowMenu, "Wmodp", QStringLiteral("拳法對決(&2)"), none,
               [this] { toggle(showdownFrame_); });
    addCommand(windowMenu, "Wyou", QStringLiteral("你所要出的拳(&3)"), none,
               [this] { toggle(moveFrame_); });
    addSeparator(windowMenu, "Boe");
    addCommand(windowMenu, "Wnorl", QStringLiteral("視窗還原(&R)"),
               QKeySequence(Qt::CTRL | Qt::Key_F1), [this] { showNormal(); });
    addCommand(windowMenu, "Mwi", QStringLiteral("視窗最大化(&M)"),
               QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { showMaximized(); });
    addCommand(windowMenu, "Wvwrve", QStringLiteral("視窗最小化(&N)"),
               QKeySequence(Qt::CTRL | Qt::Key_F3), [this] { showMinimized(); });
}

void HandWindow::placeOnScreen() {
    // The inside area is 9225 x 6180 twips with its top-left corner 615 twips from the
    // screen's left and 750 from its top; the menu bar sits above it.
    const QSize inside(Px(9225), Px(6180));
    const int menuHeight = menuBar()->heightForWidth(inside.width());
    setGeometry(QRect(QPoint(Px(615), Px(750) - menuHeight),
                      QSize(inside.width(), inside.height() + menuHeight)));
}

void HandWindow::play(Move move) {
    game_.PlayHand(move);
    showGame(Change::Hand);
}

void HandWindow::sureWin(Move move) {
    game_.SureWin(move);
    showGame(Change::Hand);
}

void HandWindow::apply(void (HandGame::*command)()) {
    (game_.*command)();
    showGame(Change::Record);
}

void HandWindow::toggle(QWidget* frame) {
    frame->setHidden(!frame->isHidden());
}

void HandWindow::showGame(Change change) {
    // The message first: a screen reader reads the changes in this order.
    const QString message = Text(game_.Message());
    const bool sameMessage = message_->text() == message;
    message_->setText(message);
    if (change == Change::Hand && sameMessage) {
        QAccessibleEvent event(message_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

    QStringList record;
    for (std::size_t i = 0; i < tallyLabels_.size(); ++i) {
        const QString tally = Text(game_.TallyText(static_cast<Tally>(i)));
        tallyLabels_[i]->setText(tally);
        record.append(tallyCaptions_[i]->text() + QStringLiteral("：") + tally);
        SetAccessibleName(tallyLabels_[i], record.back());
    }

    const WindowTexts& texts = game_.Texts();
    playerPicture_->setMove(game_.PlayerShown());
    SetAccessibleName(playerPicture_,
                      kSelf + QStringLiteral("：") + Text(texts.Word(game_.PlayerShown())));
    computerPicture_->setMove(game_.ComputerShown());
    SetAccessibleName(computerPicture_,
                      kOpponent + QStringLiteral("：") + Text(texts.Word(game_.ComputerShown())));

    // The move picture that has the focus tells the outcome too, where a screen reader looks.
    const QString outcome =
        message.isEmpty() ? record.join(QStringLiteral("，"))
                          : message + QStringLiteral("。") + record.join(QStringLiteral("，"));
    for (QWidget* picture : movePictures_) {
        SetAccessibleDescription(picture, outcome);
    }
}
