#include "shell/storewindow.h"
#include "language/keepstore.h"
#include "language/variabletable.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace velmorin;

namespace {

// Setting an existing variable reports nothing.
class NoMessages final : public MessageSink {
public:
    void message(const QString& text) override { QFAIL(qPrintable(text)); }
};

QStringList rowsOf(const QAbstractItemModel* model) {
    QStringList rows;
    for (int i = 0; i < model->rowCount(); ++i)
        rows.append(model->index(i, 0).data().toString());
    return rows;
}

// Brings the window up to date with its store. True when the model told its views, which
// repaint only then.
bool refreshAnnounced(StoreWindow& window) {
    StoreModel& model = window.model();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.refresh();
    return changed.count() + reset.count() + inserted.count() + removed.count() > 0;
}

QAbstractItemModel* listModel(const StoreWindow& window) {
    const auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    return list ? list->model() : nullptr;
}

}  // namespace

class StoreWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepWindowFollowsTheStore();
    void variableWindowFollowsTheTable();
};

void StoreWindowTest::keepWindowFollowsTheStore() {
    KeepStore keep;
    StoreWindow window(QStringLiteral("Keep"), QStringLiteral(u"変数保管庫"), StoreModel::of(keep));
    QCOMPARE(window.objectName(), QStringLiteral("Keep"));
    QAbstractItemModel* model = listModel(window);
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model->rowCount(), 0);

    keep.reset();
    QVERIFY(refreshAnnounced(window));
    QStringList rows;
    for (int i = 0; i < KeepStore::kRows; ++i)
        rows.append(QStringLiteral(u"%1段目      -51").arg(i, 2, 10, QLatin1Char('0')));
    QCOMPARE(rowsOf(model), rows);

    // A write replaces its row in place.
    keep.write(u"3", QStringLiteral("\"abc\""));
    QVERIFY(refreshAnnounced(window));
    rows[3] = QStringLiteral(u"03段目      \"abc\"");
    QCOMPARE(rowsOf(model), rows);

    // What the window shows, the user cannot change.
    const QModelIndex row = model->index(3, 0);
    QVERIFY(!(model->flags(row) & Qt::ItemIsEditable));
    QVERIFY(!model->setData(row, QStringLiteral("x")));
    QCOMPARE(row.data().toString(), rows[3]);
}

void StoreWindowTest::variableWindowFollowsTheTable() {
    VariableTable table;
    NoMessages noMessages;
    StoreWindow window(QStringLiteral("Variable"), QStringLiteral(u"変数内容"),
                       StoreModel::of(table));
    QCOMPARE(window.objectName(), QStringLiteral("Variable"));
    QAbstractItemModel* model = listModel(window);
    QVERIFY(model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    table.add(VarKey(u"cnt"), QStringLiteral("12"));
    table.add(VarKey(u"b"), QStringLiteral("1"));
    table.add(VarKey(u"abc"), QStringLiteral("\"x\""));
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(rowsOf(model), (QStringList{"abc       \"x\"", "b         1", "cnt       12"}));

    // Same rows, new value.
    table.Var_Set(u"b", QStringLiteral("-7"), noMessages);
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(rowsOf(model), (QStringList{"abc       \"x\"", "b         -7", "cnt       12"}));

    QVERIFY(table.Var_Remove(u"abc"));
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(rowsOf(model), (QStringList{"b         -7", "cnt       12"}));

    // A run empties the table before the view has caught up: the stale rows read as nothing.
    table.clear();
    QVERIFY(!model->index(1, 0).data().isValid());
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(model->rowCount(), 0);
}

QTEST_MAIN(StoreWindowTest)
#include "storewindow_test.moc"
