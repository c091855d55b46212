// The editor's save onto a full disk, as the user meets it: Ctrl+S on a changed list. The file
// stays as it was, a message box says why, and the list stays unsaved, so a signal that ends the
// program afterwards still keeps it as a recovery copy.

#include "editor.h"

#include "doubles/smalldisk.h"
#include "shell/recovery.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velmorin;
using namespace velmorin::testing;

namespace {

// Lines whose file (code page 932, each line ended by CR LF) is SIZE bytes long.
QStringList linesOfBytes(int size) {
    constexpr int kLineBytes = 100;
    QStringList lines(size / kLineBytes, QString(kLineBytes - 2, u'x'));
    if (size % kLineBytes != 0)
        lines.append(QString(size % kLineBytes - 2, u'y'));
    return lines;
}

}  // namespace

class FullDiskTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveOntoAFullDiskSaysSoAndKeepsTheListUnsaved_data();
    void saveOntoAFullDiskSaysSoAndKeepsTheListUnsaved();
};

void FullDiskTest::saveOntoAFullDiskSaysSoAndKeepsTheListUnsaved_data() {
    QTest::addColumn<int>("size");
    for (const int size : kSizesAroundWriteBuffer)
        QTest::addRow("%d bytes", size) << size;
}

void FullDiskTest::saveOntoAFullDiskSaysSoAndKeepsTheListUnsaved() {
    QFETCH(int, size);
    SmallDisk disk("size=64k");
    if (!disk.mounted())
        QSKIP(disk.why().c_str());
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const QString path = disk.filePath(QStringLiteral("task.vt2"));
    QVERIFY(writeBytes(path, "Lbl\x81\x46*old\r\n"));

    Editor e;
    e.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&e.window));
    e.open(path);
    const QStringList lines = linesOfBytes(size);
    e.window.tasks().setLines(lines);
    QVERIFY(disk.fill());
    QTest::keyClick(&e.window, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(
        e.boxes.messages,
        QStringList{QStringLiteral(u"ファイルを保存できませんでした（空き容量がありません）\n") +
                    path});
    QCOMPARE(fileBytes(path), QByteArray("Lbl\x81\x46*old\r\n"));
    QCOMPARE(disk.files(), QStringList{QStringLiteral("task.vt2")});
    QVERIFY(e.window.modified());
    QCOMPARE(e.lines(), lines);

    // A logout now keeps the list for the next start.
    e.window.endBySignal();
    const std::optional<recovery::Copy> copy = recovery::newest();
    qunsetenv("XDG_STATE_HOME");
    QVERIFY(copy);
    QCOMPARE(copy->lines, lines);
    QCOMPARE(copy->path, path);
}

QTEST_MAIN(FullDiskTest)
#include "fulldisk_test.moc"
