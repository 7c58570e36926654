// The table window at a scale factor of 2 (the test runs with QT_SCALE_FACTOR=2 on an offscreen
// screen large enough for the window). Each round is played twice from the same wall and the
// same random stream: in the real window, clicked through its native window, and on a 1x surface
// with a round flow of its own. The two must agree move by move, and the window's table must be
// the 1x table at twice the density: the same flat areas, sharper edges.
#include "mahjong/app/testing/manual_table.h"
#include "mahjong/dialogs/setform.h"
#include "mahjong/state/testing/wall_builder.h"
#include "mahjong/table/table_view.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

using Phase = RoundFlow::Phase;
using Rects = QList<QRect>;

namespace {

constexpr qreal kScale = 2;
constexpr std::uint64_t kSeed = 20240601;

// quietWall: after 摸牌 the human's cells hold 硨 象 包 卒 and the drawn 兵.

QRect pieceAt(int x, int y) {
    return {QPoint(x, y), TableSurface::kPieceSize};
}

QImage plain(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
}

void blank(QImage& image, const QRect& rect) {
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
}

// The flat cloth of the 1x table `one` (the table's colour or the centre's) in the 2x table
// `dense`: where `one` scaled up pixel for pixel shows one such colour over a device pixel and
// its eight neighbours, `dense` shows that colour. Shapes may thus differ by half a logical
// pixel at their edges, not more. device pixels inside `skip` (logical) are left out. Returns
// how many device pixels were compared; `mismatch` names the first that differs.
int compareFlatCloth(const QImage& one, const QImage& dense, const std::array<QRect, kSeats>& skip,
                     QString& mismatch) {
    const QRgb cloth = TableSurface::TableColour.rgb();
    const QRgb centre = TableSurface::CentreColour.rgb();
    const auto upscaled = [&one](int x, int y) {
        return reinterpret_cast<const QRgb*>(one.constScanLine(y / 2))[x / 2];
    };
    int flat = 0;
    for (int y = 1; y + 1 < dense.height(); ++y) {
        for (int x = 1; x + 1 < dense.width(); ++x) {
            const QRgb c = upscaled(x, y);
            if ((c != cloth && c != centre) ||
                std::any_of(skip.begin(), skip.end(),
                            [&](const QRect& r) { return r.contains(x / 2, y / 2); })) {
                continue;
            }
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy) {
                for (int dx = -1; dx <= 1 && uniform; ++dx) {
                    uniform = upscaled(x + dx, y + dy) == c;
                }
            }
            if (!uniform) {
                continue;
            }
            ++flat;
            if (dense.pixel(x, y) != c && mismatch.isEmpty()) {
                mismatch = QStringLiteral("device (%1, %2)").arg(x).arg(y);
            }
        }
    }
    return flat;
}

std::unique_ptr<Pacer> manual(ManualPacer*& out) {
    auto pacer = std::make_unique<ManualPacer>();
    out = pacer.get();
    return pacer;
}

// The same round twice: in the window at the screen's density, and on a 1x surface.
class Twin {
public:
    explicit Twin(const WallBuilder& wall)
        : window_(kSeed), refState_(RandomStream(kSeed)),
          refFlow_(refState_, refSurface_, manual(refPacer_)) {
        form().state().Wall.stackNextShuffle(wall.build());
        refState_.Wall.stackNextShuffle(wall.build());
        QObject::connect(&refFlow_, &RoundFlow::logCleared, [this] { refLog_.clear(); });
        QObject::connect(&refFlow_, &RoundFlow::lineLogged,
                         [this](const QString& name, const QString& move) {
                             refLog_ << name + QStringLiteral("：") + move;
                         });
        form().show();
        exposed_ = QTest::qWaitForWindowExposed(&form());
        form().DealRound();
        refFlow_.DealRound();
    }

    MainForm& form() { return window_.form(); }
    bool exposed() const { return exposed_; }
    const TableSurface& reference() const { return refSurface_; }

    // "摸牌", "吃牌", or "丟k" for the piece in cell k; then both rounds run on to the human's
    // next move or the close of the round.
    bool play(const QString& move) {
        if (move.startsWith(QStringLiteral("丟"))) {
            return release(cellCentre(move.mid(1).toInt()));
        }
        const auto which =
            move == QStringLiteral("摸牌") ? RoundFlow::Button::Draw : RoundFlow::Button::Take;
        QPushButton* button = form().button(which);
        if (!button->isVisible()) {
            return false;
        }
        click(button, button->rect().center());
        refFlow_.pressButton(which);
        settle();
        return true;
    }

    // A left click on the table at `tablePos`, in the window and on the reference; true when
    // it went through the window as a pointer would, false when the point lies outside the
    // window and the click was handed to the table view itself.
    bool release(QPoint tablePos) {
        const bool inWindow = click(form().tableView(), form().tableView()->origin() + tablePos);
        refFlow_.tablePressed(Qt::LeftButton);
        refFlow_.tableReleased(Qt::LeftButton, tablePos);
        settle();
        return inWindow;
    }

    QStringList log() const { return window_.log(); }

    // Where the two rounds part, or empty when the window's round is the reference's.
    QString difference() {
        const GameState& a = form().state();
        const GameState& b = refState_;
        if (log() != refLog_) {
            return QStringLiteral("log: %1 | %2").arg(log().join('/'), refLog_.join('/'));
        }
        for (int seat = 1; seat <= kSeats; ++seat) {
            if (a.players[seat].Hand != b.players[seat].Hand) {
                return QStringLiteral("hand of seat %1").arg(seat);
            }
        }
        if (a.DiscardX != b.DiscardX || a.DiscardY != b.DiscardY) {
            return QStringLiteral("discard cell");
        }
        if (a.Wall.pChess != b.Wall.pChess || a.HumanMayDiscard != b.HumanMayDiscard) {
            return QStringLiteral("wall or discard flag");
        }
        const RoundFlow& f = form().flow();
        if (f.phase() != refFlow_.phase() || f.turnSeat() != refFlow_.turnSeat()) {
            return QStringLiteral("phase");
        }
        if (form().drawButton()->isVisible() != refFlow_.drawShown() ||
            form().takeButton()->isVisible() != refFlow_.takeShown()) {
            return QStringLiteral("buttons");
        }
        return {};
    }

private:
    // Clicks through the native window (the high-density mapping of a real pointer) when the
    // point is inside the window, else straight to the widget.
    bool click(QWidget* widget, QPoint pos) {
        const QPoint at = widget->mapTo(&form(), pos);
        if (form().rect().contains(at)) {
            QTest::mouseClick(form().windowHandle(), Qt::LeftButton, {}, at);
            return true;
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
        return false;
    }

    // Runs pending steps, but not the one that opens the leaderboard.
    void settle() {
        const std::array<std::pair<ManualPacer*, RoundFlow*>, 2> rounds = {
            {{&window_.pacer(), &form().flow()}, {refPacer_, &refFlow_}}};
        for (const auto& [pacer, flow] : rounds) {
            while (pacer->isPending() && flow->phase() != Phase::CloseRound) {
                pacer->runNext();
            }
        }
    }

    ManualTable window_;
    ManualPacer* refPacer_ = nullptr;
    GameState refState_;
    TableSurface refSurface_{1.0};
    RoundFlow refFlow_;
    QStringList refLog_;
    bool exposed_ = false;
};

} // namespace

class TestDenseTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void windowKeepsItsLogicalLayout();
    void tableIsTheOneXTableAtTwiceTheDensity_data();
    void tableIsTheOneXTableAtTwiceTheDensity();
    void handBandHitTestAsAtOneX_data();
    void handBandHitTestAsAtOneX();
    void settingsPictureAndIconAreDense();
};

void TestDenseTable::initTestCase() {
    QCOMPARE(qApp->devicePixelRatio(), kScale);
    // The window (640 x 488 and its menu bar) must fit the screen, or it would be moved.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QVERIFY2(screen.width() >= 700 && screen.height() >= 600,
             qPrintable(QStringLiteral("screen %1 x %2").arg(screen.width()).arg(screen.height())));
}

void TestDenseTable::windowKeepsItsLogicalLayout() {
    Twin t(quietWall());
    QVERIFY(t.exposed());
    MainForm& f = t.form();

    QCOMPARE(f.devicePixelRatio(), kScale);
    QCOMPARE(f.windowHandle()->devicePixelRatio(), kScale);
    QCOMPARE(f.surface().devicePixelRatio(), kScale);
    QCOMPARE(f.surface().image().size(), QSize(1274, 970));
    QCOMPARE(t.reference().image().size(), TableSurface::kSize);

    QCOMPARE(f.centralWidget()->size(), MainForm::kClientSize);
    QCOMPARE(f.minimumSize(), f.maximumSize());
    QCOMPARE(f.tableView()->geometry(), QRect(0, 0, 641, 489));
    QCOMPARE(f.tableView()->contentsRect().size(), TableSurface::kSize);
    const QPoint o = f.tableView()->origin();
    QCOMPARE(o, QPoint(2, 2));
    QCOMPARE(f.moveLog()->geometry(), QRect(o + QPoint(464, 360), QSize(161, 112)));
    QCOMPARE(f.drawButton()->geometry(), QRect(o + QPoint(400, 450), QSize(49, 25)));
    QCOMPARE(f.takeButton()->geometry(), QRect(o + QPoint(400, 422), QSize(49, 25)));
    QVERIFY(f.moveLog()->isVisible());
    QVERIFY(f.drawButton()->isVisible());
    QVERIFY(!f.takeButton()->isVisible());
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(f.geometry()));

    // The whole window is rendered at device resolution.
    const QPixmap shot = f.grab();
    QCOMPARE(shot.devicePixelRatio(), kScale);
    QCOMPARE(shot.size(), f.size() * 2);
}

void TestDenseTable::tableIsTheOneXTableAtTwiceTheDensity_data() {
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<Rects>("pieces"); // cells whose rims are looked at

    Rects hand, backs;
    for (int k = 0; k < 4; ++k) {
        hand << pieceAt(190 + 51 * k, 420);
        backs << pieceAt(250 + 51 * k, 5);
    }
    const Rects strips = {QRect(10, 140, 21, 48), QRect(605, 265, 21, 48)};
    QTest::newRow("opening table") << QStringList{} << hand + backs + strips;

    // The discard of 包 and three computer discards lie in the first four cells.
    Rects discards;
    for (int k = 0; k < 4; ++k) {
        discards << pieceAt(189 + 51 * k, 152);
    }
    QTest::newRow("a turn round the table") << QStringList{"摸牌", "丟3"} << discards + backs;

    // Every hand face up, a discard in each of the three rows, the 流局 banner.
    Rects revealed;
    for (int k = 0; k < 4; ++k) {
        revealed << pieceAt(190 + 51 * k, 420) << pieceAt(190 + 51 * k, 5)
                 << pieceAt(582, 265 - 57 * k) << pieceAt(2, 140 + 57 * k);
    }
    QStringList drawn;
    for (int i = 0; i < 4; ++i) {
        drawn += QStringList{"摸牌", "丟5"};
    }
    QTest::newRow("drawn round, hands shown")
        << drawn << revealed + Rects{pieceAt(189, 152), pieceAt(189, 212), pieceAt(393, 272)};
}

void TestDenseTable::tableIsTheOneXTableAtTwiceTheDensity() {
    QFETCH(QStringList, moves);
    QFETCH(Rects, pieces);

    Twin t(quietWall());
    QVERIFY(t.exposed());
    for (const QString& move : moves) {
        QVERIFY2(t.play(move), qPrintable(move));
    }
    QCOMPARE(t.difference(), QString());

    // Around the log and the buttons, Pic1 shows the surface device pixel for device pixel.
    TableView* pic1 = t.form().tableView();
    const QPixmap grab = pic1->grab();
    QCOMPARE(grab.devicePixelRatio(), kScale);
    QImage seen = plain(grab.toImage()).copy(QRect(pic1->origin() * 2, TableSurface::kSize * 2));
    const QImage dense = plain(t.form().surface().image());
    QImage expected = dense;
    for (const QWidget* child : pic1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            const QRect covered(child->geometry().translated(-pic1->origin()).topLeft() * 2,
                                child->size() * 2);
            blank(seen, covered);
            blank(expected, covered);
        }
    }
    QCOMPARE(seen, expected);

    // Flat areas: the cloth of the 1x table, scaled up, is the cloth of the dense table. The
    // name fields are left out: their text is set at each density's own size.
    const QImage one = plain(t.reference().image());
    std::array<QRect, kSeats> names;
    for (int seat = 1; seat <= kSeats; ++seat) {
        names[static_cast<std::size_t>(seat - 1)] =
            QRect(TableSurface::namePlace(seat), TableSurface::kNameField).adjusted(-1, -1, 2, 2);
    }
    QString mismatch;
    const int flat = compareFlatCloth(one, dense, names, mismatch);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Most of the table is cloth: the comparison covers it, not a few stray pixels.
    QVERIFY2(flat > dense.width() * dense.height() / 2, qPrintable(QString::number(flat)));

    // Edges: along the row through the middle of a piece, its rim changes colour between the
    // two device pixels of one logical pixel, left and right; a 1x picture scaled up shows
    // every such pair alike.
    constexpr int kRim = 4;
    for (const QRect& piece : pieces) {
        const int row = 2 * (piece.top() + piece.height() / 2);
        const auto splitPair = [&](int fromX, int toX) {
            for (int x = fromX; x < toX; ++x) {
                if (dense.pixel(2 * x, row) != dense.pixel(2 * x + 1, row)) {
                    return true;
                }
            }
            return false;
        };
        const QString where = QStringLiteral("piece at %1, %2").arg(piece.x()).arg(piece.y());
        QVERIFY2(splitPair(piece.left(), piece.left() + kRim), qPrintable(where + " left"));
        QVERIFY2(splitPair(piece.right() + 1 - kRim, piece.right() + 1),
                 qPrintable(where + " right"));
    }
}

void TestDenseTable::handBandHitTestAsAtOneX_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("inWindow"); // false: below the window's edge, sent to Pic1 itself
    QTest::addColumn<QString>("line");  // empty: nothing is discarded

    QTest::newRow("edge x 241") << QPoint(241, 450) << true << QString();
    QTest::newRow("edge x 292") << QPoint(292, 450) << true << QString();
    QTest::newRow("edge x 343") << QPoint(343, 450) << true << QString();
    QTest::newRow("edge x 394") << QPoint(394, 450) << true << QString();
    QTest::newRow("edge y 420") << QPoint(310, 420) << true << QString();
    QTest::newRow("edge y 513") << QPoint(310, 513) << false << QString();
    QTest::newRow("first cell, top left") << QPoint(191, 421) << true << "Mirabo：丟出硨";
    QTest::newRow("third piece") << QPoint(310, 450) << true << "Mirabo：丟出包";
    QTest::newRow("under the third piece") << QPoint(310, 500) << false << "Mirabo：丟出包";
    QTest::newRow("fifth cell, right edge") << QPoint(444, 476) << true << "Mirabo：丟出兵";
}

void TestDenseTable::handBandHitTestAsAtOneX() {
    QFETCH(QPoint, at);
    QFETCH(bool, inWindow);
    QFETCH(QString, line);

    Twin t(quietWall());
    QVERIFY(t.exposed());
    QVERIFY(t.play(QStringLiteral("摸牌")));
    QVERIFY(t.form().state().HumanMayDiscard);
    QCOMPARE(t.release(at), inWindow);

    QCOMPARE(t.difference(), QString());
    if (line.isEmpty()) {
        QCOMPARE(t.log(), QStringList{});
        QVERIFY(t.form().state().HumanMayDiscard);
    } else {
        // The human's discard and the three computer turns after it.
        QCOMPARE(t.log().size(), 4);
        QCOMPARE(t.log().first(), line);
        QVERIFY(!t.form().state().HumanMayDiscard);
    }
}

void TestDenseTable::settingsPictureAndIconAreDense() {
    Twin t(quietWall());
    QVERIFY(t.exposed());
    t.form().setAction()->trigger();
    SetForm* settings = t.form().commands().settings();
    QVERIFY(settings);
    QVERIFY(QTest::qWaitForWindowExposed(settings));

    QLabel* image1 = settings->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(image1);
    QCOMPARE(image1, settings->titleImage());
    const QPixmap picture = image1->pixmap();
    QCOMPARE(picture.devicePixelRatio(), kScale);
    QCOMPARE(picture.deviceIndependentSize().toSize(), image1->size());

    // On screen the label shows the 2x artwork pixel for pixel, not the 1x one scaled up.
    const QImage dense = plain(QImage(QStringLiteral(":/mahjong/settings_title@2x.png")));
    const QImage sparse = plain(QImage(QStringLiteral(":/mahjong/settings_title.png")));
    QCOMPARE(dense.size(), image1->size() * 2);
    const QImage shown = plain(image1->grab().toImage());
    QCOMPARE(shown, dense);
    QVERIFY(shown != sparse.scaled(dense.size()));

    // The window icon offers a pixmap of full density at the common sizes.
    for (const QIcon& icon : {t.form().windowIcon(), t.form().windowHandle()->icon()}) {
        for (const int size : {16, 32, 48}) {
            const QPixmap p = icon.pixmap(QSize(size, size), kScale);
            QCOMPARE(p.devicePixelRatio(), kScale);
            QCOMPARE(p.size(), QSize(size, size) * 2);
        }
    }
    const QList<QSize> sizes = t.form().windowIcon().availableSizes();
    QVERIFY(std::any_of(sizes.begin(), sizes.end(), [](QSize s) { return s.width() >= 64; }));
}

QTEST_MAIN(TestDenseTable)
#include "tst_dense_table.moc"
