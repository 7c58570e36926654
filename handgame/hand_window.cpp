/*
 * Builds the game's window and connects its controls to the HandGame it holds. The constructor
 * creates the background, the three draggable frames and the menus, then fills them from the new
 * game. From then on a move picture or a game command in the menus ends in play, sureWin or apply,
 * which change the game first and then call showGame to copy its state into the labels, pictures,
 * accessible names and spoken result. The widgets are only a copy; the game keeps the real values.
 */
#include "handgame/hand_window.h"

#include "common/announcer.h"
#include "common/app_icon.h"
#include "common/fonts.h"
#include "common/palettes.h"
#include "handgame/accessible_controls.h"
#include "handgame/control_label.h"
#include "handgame/hand_layout.h"
#include "handgame/move_picture.h"
#include "handgame/picture_box.h"
#include "handgame/shape_box.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);
// Shared by the title's shadow, the shadows under the move pictures and the outline of the first
// of these, so a change here shows in all of them.
const QColor kGrey(128, 128, 128);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kMessageYellow(255, 255, 192);

// The showdown's names, on its labels and in what its pictures tell a screen reader.
const QString kSelf = QStringLiteral("自己");
const QString kOpponent = QStringLiteral("對手");

// The game keeps its texts as UTF-8, which fromStdString expects; the Chinese words would be
// garbled by a Latin-1 conversion.
QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Qt announces every call, so only a change is set: an unchanged control stays quiet.
void setNameIfChanged(QWidget* widget, const QString& name) {
    if (widget->accessibleName() != name) {
        widget->setAccessibleName(name);
    }
}

// The same guard for descriptions. showGame offers the outcome to every move picture after each
// command, even when nothing in it has changed.
void setDescriptionIfChanged(QWidget* widget, const QString& description) {
    if (widget->accessibleDescription() != description) {
        widget->setAccessibleDescription(description);
    }
}

// A label on `parent` at `place` (from hand_layout.h). Without a background colour it is
// transparent.
ControlLabel* addLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                       const QFont& font, Qt::Alignment alignment) {
    // The parent owns the label, so callers store the pointer only if they change the text later.
    // The geometry is relative to that parent, which lets a label move along when its frame is
    // dragged.
    auto* label = new ControlLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// The bordered, centred labels of the record and the showdown.
void setBoxBorder(QLabel* label) {
    // A plain box is drawn in the palette's foreground colour, so the WindowText role set below
    // colours the border and the text alike.
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    palettes::paint(label, {{QPalette::WindowText, kBlack}});
}

QFont italic(QFont font) {
    font.setItalic(true);
    return font;
}

} // namespace

// The order of the steps matters: showGame writes through pointers that the build methods store,
// so all frames must exist before it runs, and placeOnScreen measures the menu bar, so the menus
// must be filled before that.
HandWindow::HandWindow(RandomStream stream, QWidget* parent)
    : QMainWindow(parent), game_(std::move(stream)) {
    accessible_controls::install();
    setObjectName(QStringLiteral("MID003"));
    setWindowTitle(QStringLiteral("Quibbet"));
    setWindowIcon(loadAppIcon("handgame"));

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("InsideArea"));
    // A plain child widget does not paint its Window colour by itself; without this the navy set
    // below would not show.
    area->setAutoFillBackground(true);
    palettes::paint(area, {{QPalette::Window, kNavy}});
    accessible_controls::markContainer(area);
    setCentralWidget(area);

    // Created bottom to top: the background's title and picture lie under the frames, and the
    // showdown over the record over the move pictures. Dragging keeps this order.
    buildBackground(area);
    moveFrame_ = buildMoveFrame(area);
    recordFrame_ = buildRecordFrame(area);
    showdownFrame_ = buildShowdownFrame(area);

    buildMenus();
    placeOnScreen();
    // Record, not Hand, because nothing has been played yet: the message is empty before and
    // after, and Hand would take that for a repeated sentence and send an event for it.
    showGame(Change::Record);
    announcer_ = new Announcer(this);
}

void HandWindow::buildBackground(QWidget* area) {
    // Always scissors: no pointer to this picture is stored, and showGame changes only the two
    // pictures of the showdown.
    auto* picture = new PictureBox(pictures_, Move::Scissors, PictureBox::Fit::Stretch, area);
    picture->setObjectName(QStringLiteral("Image6"));
    picture->setGeometry(hand_layout::kBackgroundPicture);
    accessible_controls::markDecoration(picture);

    const QFont titleFont = fonts::sans(hand_layout::kTitlePointSize, true);
    const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
    // The shadow is created before the title so that it lies underneath. Its corner (3120, 1200)
    // is 120 twips right of and below the title's (3000, 1080), and both use the same text and
    // font, so the letters match.
    QLabel* shadow = addLabel(area, "Label11", QStringLiteral("Quibbet"), hand_layout::kTitleShadow,
                              titleFont, topLeft);
    palettes::paint(shadow, {{QPalette::WindowText, kGrey}});
    QLabel* title = addLabel(area, "Label12", QStringLiteral("Quibbet"), hand_layout::kTitle,
                             titleFont, topLeft);
    palettes::paint(title, {{QPalette::WindowText, kWhite}});
    // The window's caption says it already.
    accessible_controls::markDecoration(shadow);
    accessible_controls::markDecoration(title);
}

// Creates the counters and the message and stores them in tallyCaptions_, tallyLabels_ and
// message_, which showGame uses without checking for null.
DragFrame* HandWindow::buildRecordFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("記錄區"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame2"));
    // The frame draws its caption at this font's size and places its top line by the font's
    // height; the labels inside set fonts of their own.
    frame->setFont(fonts::sans(hand_layout::kFrameCaptionPointSize));
    frame->setGeometry(hand_layout::kRecordFrame);

    const QFont font = fonts::sans(hand_layout::kRecordPointSize);
    struct Row {
        const char* caption;
        const char* captionName;
        const char* counterName;
        int top;
    };
    // The rows must follow the codes of Tally (wins 0, losses 1, ties 2), because showGame turns a
    // row's index straight into a Tally. Swapping two rows here would put the numbers beside the
    // wrong captions.
    const std::array<Row, 3> rows{{{"勝", "Label1", "Label7", hand_layout::kTallyRowTops[0]},
                                   {"負", "Label2", "Label8", hand_layout::kTallyRowTops[1]},
                                   {"平手", "Label3", "Label9", hand_layout::kTallyRowTops[2]}}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        QLabel* caption = addLabel(frame, row.captionName, QString::fromUtf8(row.caption),
                                   hand_layout::tallyCaption(row.top), font, Qt::AlignCenter);
        setBoxBorder(caption);
        tallyCaptions_[i] = caption;
        // The "0" is only a starting text; showGame overwrites it before the constructor ends.
        QLabel* counter = addLabel(frame, row.counterName, QStringLiteral("0"),
                                   hand_layout::tallyCounter(row.top), font, Qt::AlignCenter);
        setBoxBorder(counter);
        tallyLabels_[i] = counter;
    }

    message_ = addLabel(frame, "Label6", QString(), hand_layout::kMessage, font,
                        Qt::AlignLeft | Qt::AlignTop);
    // A full sentence does not fit on one line: 因為對方出的是剪刀，所以你是贏對手一局 has 19 characters, about 228
    // points at 12 points each, while the label's 2295 twips are about 115 points.
    message_->setWordWrap(true);
    // Labels are transparent unless they fill their background, so the yellow below depends on
    // this.
    message_->setAutoFillBackground(true);
    palettes::paint(message_, {{QPalette::Window, kMessageYellow}, {QPalette::WindowText, kBlack}});
    return frame;
}

DragFrame* HandWindow::buildShowdownFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("拳法對決"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame3"));
    frame->setFont(fonts::sans(hand_layout::kFrameCaptionPointSize));
    frame->setGeometry(hand_layout::kShowdownFrame);

    // Both pictures start with rock, as a new HandGame does, and are kept in members because
    // showGame changes them after each hand.
    playerPicture_ = new PictureBox(pictures_, Move::Rock, PictureBox::Fit::Natural, frame);
    playerPicture_->setObjectName(QStringLiteral("Image5"));
    playerPicture_->setGeometry(hand_layout::kPlayerPicture);
    computerPicture_ = new PictureBox(pictures_, Move::Rock, PictureBox::Fit::Natural, frame);
    computerPicture_->setObjectName(QStringLiteral("Image4"));
    computerPicture_->setGeometry(hand_layout::kComputerPicture);

    const QFont nameFont = fonts::sans(hand_layout::kNamePointSize, true);
    // These two labels never change, so no pointer is kept. Their words are the same constants
    // that showGame puts into the pictures' accessible names, which keeps the visible and the
    // spoken names equal.
    setBoxBorder(
        addLabel(frame, "Label10", kSelf, hand_layout::kSelfName, nameFont, Qt::AlignCenter));
    setBoxBorder(addLabel(frame, "Label5", kOpponent, hand_layout::kOpponentName, nameFont,
                          Qt::AlignCenter));

    QLabel* versus =
        addLabel(frame, "Label4", QStringLiteral("V.S."), hand_layout::kVersus,
                 italic(fonts::sans(hand_layout::kVersusPointSize, true)), Qt::AlignCenter);
    versus->setAutoFillBackground(true);
    palettes::paint(versus, {{QPalette::WindowText, kRed}});
    return frame;
}

DragFrame* HandWindow::buildMoveFrame(QWidget* area) {
    auto* frame = new DragFrame(QStringLiteral("你所要出的拳"), dragStart_, area);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFont(fonts::sans(hand_layout::kFrameCaptionPointSize));
    frame->setGeometry(hand_layout::kMoveFrame);

    struct Picture {
        Move move;
        const char* pictureName;
        const char* shapeName;
        int left;
        QColor outline;
    };
    const std::array<Picture, 3> pictures{
        {{Move::Scissors, "Image1", "Shape1", hand_layout::kMoveLefts[0], kGrey},
         {Move::Rock, "Image2", "Shape2", hand_layout::kMoveLefts[1], kBlack},
         {Move::Paper, "Image3", "Shape3", hand_layout::kMoveLefts[2], kBlack}}};
    // The shadows first, so that every picture lies over them.
    for (const Picture& p : pictures) {
        auto* shape = new ShapeBox(kGrey, p.outline, frame);
        shape->setObjectName(QString::fromLatin1(p.shapeName));
        shape->setGeometry(hand_layout::moveShadow(p.left));
    }
    // Only the size is set here; the resting and pressed places go to the constructor. For rock,
    // with left edge 2280, they are (2280, 240) and (2400, 360) in twips, the second being the
    // corner of its shadow.
    for (const Picture& p : pictures) {
        auto* picture = new MovePicture(pictures_, p.move, hand_layout::moveRest(p.left),
                                        hand_layout::movePressed(p.left), frame);
        picture->setObjectName(QString::fromLatin1(p.pictureName));
        picture->resize(hand_layout::kMovePictureSize);
        picture->setAccessibleName(text(game_.texts().word(p.move)));
        // Indexed by the move's code, so the three moves fill slots 0 to 2. showGame later goes
        // through every slot and uses the pointer unchecked.
        movePictures_[static_cast<std::size_t>(p.move)] = picture;
        // A played picture takes the same route as the menu's entry for that move, so both draw,
        // count and report alike.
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
    // Naming the window as the receiver ends the connection when the window is destroyed, so the
    // lambdas never run with a dangling this.
    connect(action, &QAction::triggered, this, command);
}

// The commands capture only this and read members such as recordFrame_ when they are triggered,
// not when the menu is built. Those that change the game go through play, sureWin or apply, never
// straight to game_, because these also refresh the window.
void HandWindow::buildMenus() {
    // An empty key sequence gives an action no shortcut; such entries are reached through the menu
    // alone.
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
               [this] { apply(&HandGame::restart); });
    addSeparator(control, "Oevr");
    addCommand(control, "ktyrer", QStringLiteral("贏100局開始(&1)"), none,
               [this] { apply(&HandGame::startWith100Wins); });
    addCommand(control, "thsrtvtr", QStringLiteral("輸100局開始(&2)"), none,
               [this] { apply(&HandGame::startWith100Losses); });
    addSeparator(control, "retbretbry");
    // This entry and the next add to the present record, while the two starting entries above
    // replace it: with 7 wins, this gives 107 and keeps losses and ties, whereas starting with 100
    // wins gives 100, 0, 0.
    addCommand(control, "trrtres", QStringLiteral("無條件贏100局(&3)"), none,
               [this] { apply(&HandGame::add100Wins); });
    addCommand(control, "fbddf", QStringLiteral("無條件輸100局(&4)"), none,
               [this] { apply(&HandGame::add100Losses); });

    QMenu* moves = addMenu("iumoy", QStringLiteral("出拳方式{&M}"));
    addCommand(moves, "gjkjghn", QStringLiteral("剪刀(&V)"), QKeySequence(Qt::SHIFT | Qt::Key_F1),
               [this] { play(Move::Scissors); });
    addCommand(moves, "oiervert", QStringLiteral("石頭(&S)"), QKeySequence(Qt::SHIFT | Qt::Key_F2),
               [this] { play(Move::Rock); });
    addCommand(moves, "kliuyuimu", QStringLiteral("布(&C)"), QKeySequence(Qt::SHIFT | Qt::Key_F3),
               [this] { play(Move::Paper); });
    addSeparator(moves, "oiuwe");
    // The move named is the player's; the computer is given the one it beats, so scissors here
    // shows paper on the other side and always counts one win.
    addCommand(moves, "nhjmhgj", QStringLiteral("必贏剪刀手(&1)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F5), [this] { sureWin(Move::Scissors); });
    addCommand(moves, "opmlmi", QStringLiteral("必贏金鋼石頭(&2)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { sureWin(Move::Rock); });
    addCommand(moves, "hnffopmo", QStringLiteral("必贏天羅布(&3)"),
               QKeySequence(Qt::SHIFT | Qt::Key_F7), [this] { sureWin(Move::Paper); });

    QMenu* windowMenu = addMenu("Wopr", QStringLiteral("視窗{&W}"));
    // Hiding a frame changes nothing in the game: showGame keeps updating its labels, so it is up
    // to date when shown again, at the place it was dragged to.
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
    // The menu bar sits above the inside area.
    const QSize inside = hand_layout::kInside;
    // The height is asked for the final width, since a narrow bar may wrap its menus onto more
    // rows. If it is 22 pixels, the window starts 22 pixels higher and is 22 taller, so the inside
    // area keeps its designed corner and size.
    const int menuHeight = menuBar()->heightForWidth(inside.width());
    setGeometry(QRect(hand_layout::kInsideOnScreen - QPoint(0, menuHeight),
                      QSize(inside.width(), inside.height() + menuHeight)));
}

// The game must change before showGame runs, as showGame takes no values and reads them all from
// game_.
void HandWindow::play(Move move) {
    game_.PlayHand(move);
    showGame(Change::Hand);
}

void HandWindow::sureWin(Move move) {
    game_.sureWin(move);
    showGame(Change::Hand);
}

// Takes any HandGame command without arguments, which is why sureWin, needing a move, has its own
// method. Record tells showGame that the message on display belongs to an earlier hand and must
// not be reported as new.
void HandWindow::apply(void (HandGame::*command)()) {
    (game_.*command)();
    showGame(Change::Record);
}

void HandWindow::toggle(QWidget* frame) {
    // isHidden tells whether the frame itself was hidden. isVisible would also be false for a
    // frame whose window is not shown, and the toggle would then go the wrong way.
    frame->setHidden(!frame->isHidden());
}

// Copies the complete state each time instead of tracking what a command touched, so a new command
// needs no display code of its own. It must run after every change to game_.
void HandWindow::showGame(Change change) {
    // The message first: a screen reader reads the changes in this order.
    const QString message = text(game_.message());
    // Compared before setText, since afterwards the two would always be equal.
    const bool sameMessage = message_->text() == message;
    message_->setText(message);
    // Two ties in a row with rock give the same sentence, so the label's text does not change
    // although a new hand was played. The event is sent by hand to report it; a record command
    // leaves the message alone and sends none.
    if (change == Change::Hand && sameMessage) {
        QAccessibleEvent event(message_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

    QStringList record;
    for (std::size_t i = 0; i < tallyLabels_.size(); ++i) {
        const QString tally = text(game_.tallyText(static_cast<Tally>(i)));
        tallyLabels_[i]->setText(tally);
        // The caption is joined to the number because a bare "3" would not tell which tally it is:
        // the counter's accessible name becomes 勝：3. The same parts make up the record in the
        // outcome below.
        record.append(tallyCaptions_[i]->text() + QStringLiteral("：") + tally);
        setNameIfChanged(tallyLabels_[i], record.back());
    }

    const WindowTexts& texts = game_.texts();
    // The visible picture and its accessible name come from the same playerShown value, so they
    // have to be set together; the computer's side below works the same way.
    playerPicture_->setMove(game_.playerShown());
    setNameIfChanged(playerPicture_,
                     kSelf + QStringLiteral("：") + text(texts.word(game_.playerShown())));
    computerPicture_->setMove(game_.computerShown());
    setNameIfChanged(computerPicture_,
                     kOpponent + QStringLiteral("：") + text(texts.word(game_.computerShown())));

    // The move picture that has the focus tells the outcome too, where a screen reader looks.
    const QString outcome =
        message.isEmpty() ? record.join(QStringLiteral("，"))
                          : message + QStringLiteral("。") + record.join(QStringLiteral("，"));
    // After a first hand won against scissors the text is 因為對方出的是剪刀，所以你是贏對手一局。勝：1，負：0，平手：0. Before
    // any hand there is no sentence, and the record stands alone without a leading full stop.
    for (QWidget* picture : movePictures_) {
        setDescriptionIfChanged(picture, outcome);
    }
    // A hand played by its key, or a command from the menu, leaves the focus where it was, so
    // nothing else would be read: the result and the record are said, also when the sentence is
    // the last one again. (Not as the window is made: the announcer comes after the first show.)
    if (announcer_) {
        announcer_->say(outcome);
    }
}
