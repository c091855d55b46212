/*
 * Sets the program's appearance, then lays out one line of Japanese (kanji and half-width kana)
 * followed by Hebrew in the application font. It checks that the line splits into exactly two
 * glyph runs, one drawn by IPAGothic and one by another face, with no glyph index 0 in either.
 */
#include "shell/appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace velmorin;

class AppearanceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowTextIsGothicAndOtherScriptsStillShow();
};

// The windows' font names an installed face; a character that face lacks still comes from
// another face rather than as an empty box.
void AppearanceTest::windowTextIsGothicAndOtherScriptsStillShow() {
    appearance::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    if (!QFontDatabase::hasFamily(QStringLiteral("IPAGothic")))
        QSKIP("IPA Gothic is not installed");
    // Without any Hebrew face the fallback could only draw empty boxes, so the row is skipped
    // rather than failed.
    if (QFontDatabase::families(QFontDatabase::Hebrew).isEmpty())
        QSKIP("no installed face has Hebrew");

    const QString japanese = QStringLiteral(u"変数ｶﾅ");
    const QString hebrew = QStringLiteral(u"שלום");
    QTextLayout layout(japanese + hebrew, QApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString face = run.rawFont().familyName();
        faces.append(face);
        // Glyph index 0 is a font's .notdef glyph, drawn as the empty box.
        for (const quint32 glyph : run.glyphIndexes())
            QVERIFY2(glyph != 0, qPrintable(face + QStringLiteral(" draws an empty box")));
    }
    QCOMPARE(faces.size(), 2);
    QVERIFY(faces.contains(QStringLiteral("IPAGothic")));
    QCOMPARE(faces.count(QStringLiteral("IPAGothic")), 1);
}

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
