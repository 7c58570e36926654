#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The windows ask for faces of a Traditional Chinese desktop (標楷體, 新細明體, MS Sans Serif).
// These resolve them to installed faces that hold every character the programs show, by a list
// of families in order of preference, so that a machine with another CJK face still works. Every
// text of the collection names one of them: none is left to fontconfig's fallback, which would
// open a second face for it and mix its glyphs with another face's letters and digits.
namespace fonts {

// 標楷體: a Kai (brush) face.
QFont kai(qreal pointSize);
// 新細明體: a Ming (serif) face.
QFont ming(qreal pointSize);
// MS Sans Serif. No sans face holds the Chinese texts it is asked for; the Ming face, whose own
// Latin letters and digits serve the rest, shows them all in one face.
QFont sans(qreal pointSize, bool bold = false);

// The face of every text no control names for itself: menus, message boxes, tooltips and Qt's
// own dialogs and context menus. 新細明體 9 pt, the control font of a Traditional Chinese desktop.
QFont interfaceFont();
// Makes interfaceFont() the application's font. Call once the QApplication exists.
void useInterfaceFont();

// `font` with its point size turned into the pixel size it has at 96 dpi, so that text laid out
// in fixed pixel boxes keeps fitting them whatever the desktop's font DPI.
QFont atPixels(QFont font);

// The two faces the programs are made for, each brought by one Debian package.
enum class Face { Ming, Kai };

struct MissingFace {
    QString family;  // "AR PL UMing TW"
    QString package; // "fonts-arphic-uming"
};

// Those of `needed` whose face is not among `installed` (font families as the font database
// lists them), in the order asked.
QList<MissingFace> missingFaces(const QList<Face>& needed, const QStringList& installed);
// The notice that names the missing faces and their packages, in Chinese and in English (the
// Chinese may itself show as boxes without the faces).
QString missingFacesNotice(const QList<MissingFace>& missing);
// At start-up: when faces of `needed` are missing from the font database, says so once on
// standard error and in a message box over `window` (objectName "MissingFonts"), which does not
// block the window. Returns the box, or nullptr when nothing is missing.
QWidget* reportMissingFaces(const QList<Face>& needed, QWidget* window);
// The same against the given list of installed families.
QWidget* reportMissingFaces(const QList<Face>& needed, QWidget* window,
                            const QStringList& installed);

} // namespace fonts
