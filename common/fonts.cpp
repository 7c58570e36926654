/*
 * Builds the program's fonts from ordered family lists and tells the user when a preferred face is
 * not installed. The check is separate from the font builders: missingFaces() compares the needed
 * faces with the installed families, missingFacesNotice() words the result, and
 * reportMissingFaces() sends it to standard error and a message box.
 */
#include "common/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace fonts {
namespace {

const QString kMingFamily = QStringLiteral("AR PL UMing TW");
const QString kKaiFamily = QStringLiteral("AR PL UKai TW");

QFont make(const QStringList& families, qreal pointSize) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

// The families are in order of preference; the other face's main family comes last, as a fallback.
QFont kai(qreal pointSize) {
    return make({"標楷體", kKaiFamily, "AR PL UKai TW MBE", "AR PL UKai HK", "TW-Kai",
                 "Noto Serif CJK TC", kMingFamily},
                pointSize);
}

QFont ming(qreal pointSize) {
    return make({"新細明體", kMingFamily, "AR PL UMing TW MBE", "AR PL UMing HK",
                 "Noto Serif CJK TC", "Noto Sans CJK TC", kKaiFamily},
                pointSize);
}

// Despite the name, this is the ming() list with only the weight changed.
QFont sans(qreal pointSize, bool bold) {
    QFont font = ming(pointSize);
    font.setBold(bold);
    return font;
}

QFont interfaceFont() {
    return ming(9);
}

void useInterfaceFont() {
    QApplication::setFont(interfaceFont());
}

// Converts at a fixed 96 dots per inch, so the size no longer follows the screen's logical
// resolution: 9 points become 12 pixels. The font must have a point size; one set in pixels
// reports -1.
QFont atPixels(QFont font) {
    font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
    return font;
}

// Keeps the order of `needed` and lists a face once even if it is asked for twice.
QList<MissingFace> missingFaces(const QList<Face>& needed, const QStringList& installed) {
    QList<MissingFace> missing;
    for (const Face face : needed) {
        // Only the main family of each face is looked for. A face that a substitute from its list
        // could supply is still reported.
        const MissingFace entry =
            face == Face::Ming ? MissingFace{kMingFamily, QStringLiteral("fonts-arphic-uming")}
                               : MissingFace{kKaiFamily, QStringLiteral("fonts-arphic-ukai")};
        if (!installed.contains(entry.family, Qt::CaseInsensitive) &&
            !std::any_of(missing.cbegin(), missing.cend(),
                         [&](const MissingFace& m) { return m.family == entry.family; }))
            missing.append(entry);
    }
    return missing;
}

QString missingFacesNotice(const QList<MissingFace>& missing) {
    QStringList families;
    QStringList packages;
    for (const MissingFace& face : missing) {
        families.append(face.family);
        packages.append(face.package);
    }
    const QString familyList = families.join(QStringLiteral(", "));
    const QString packageList = packages.join(QLatin1Char(' '));
    // In the English line %1 is the plural ending and appears twice, so two missing faces give
    // both "fonts" and "packages".
    return QStringLiteral("缺少字型 %1。請安裝 Debian 套件 %2。").arg(familyList, packageList) +
           QLatin1Char('\n') +
           QStringLiteral("Missing font%1 %2. Install the Debian package%1 %3.")
               .arg(missing.size() > 1 ? QStringLiteral("s") : QString(), familyList, packageList);
}

QWidget* reportMissingFaces(const QList<Face>& needed, QWidget* window) {
    // QFontDatabase needs the application object, so this overload can only be called once that
    // exists.
    return reportMissingFaces(needed, window, QFontDatabase::families());
}

// Returns null when nothing is missing. Otherwise the box deletes itself on closing, so the
// returned pointer must not be used after that.
QWidget* reportMissingFaces(const QList<Face>& needed, QWidget* window,
                            const QStringList& installed) {
    const QList<MissingFace> missing = missingFaces(needed, installed);
    if (missing.isEmpty())
        return nullptr;
    const QString notice = missingFacesNotice(missing);
    // UTF-8 whatever the locale: the names of the fonts and packages are ASCII either way.
    std::fprintf(stderr, "%s: %s\n", QCoreApplication::applicationName().toUtf8().constData(),
                 notice.toUtf8().constData());
    std::fflush(stderr);
    auto* box = new QMessageBox(QMessageBox::Warning, window ? window->windowTitle() : QString(),
                                notice, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("MissingFonts"));
    box->button(QMessageBox::Ok)->setText(QStringLiteral("確定 OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The program stays usable behind it.
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

} // namespace fonts
