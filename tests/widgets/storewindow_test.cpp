#include "shell/storewindow.h"
#include "language/keepstore.h"
#include "language/variabletable.h"
#include "shell/appearance.h"
#include "shell/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QScrollBar>

#include <map>

#include <QAbstractItemModelTester>
#include <QListView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

using namespace velmorin;

namespace {

// Setting an existing variable reports nothing.
class NoMessages final : public MessageSink {
public:
    void message(const QString& text) override { QFAIL(qPrintable(text)); }
};

// A variable set as a task line sets it, through a slot of its own.
void setValue(VariableTable& table, QStringView name, const QString& text, MessageSink& sink) {
    VarSlot slot;
    table.Var_Set(VarKey(name), slot, Value(text), sink);
}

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

// Notes the text of each row the list paints, as the user sees it.
class PaintedRows final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shown(option);
        initStyleOption(&shown, index);
        rows[index.row()] = shown.text;
        QStyledItemDelegate::paint(painter, option, index);
    }

    // What a paint of the whole list shows in ROW; nothing when the row is out of view.
    QString shownAt(QListView& list, int row) const {
        rows.clear();
        list.viewport()->grab();
        const auto it = rows.find(row);
        return it == rows.end() ? QString() : it->second;
    }

    mutable std::map<int, QString> rows;
};

QAbstractItemModel* listModel(const StoreWindow& window) {
    const auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    return list ? list->model() : nullptr;
}

}  // namespace

class StoreWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowsKeepTheirSizeAndShowAllKeepRows_data();
    void windowsKeepTheirSizeAndShowAllKeepRows();
    void keepWindowFollowsTheStore();
    void variableWindowFollowsTheTable();
    void longValuesAreShownCutAndCopiedWhole_data();
    void longValuesAreShownCutAndCopiedWhole();
    void rowsScrolledIntoViewShowTheirNewValues();
};

void StoreWindowTest::initTestCase() {
    // The program's own font, whose line height decides how many rows fit.
    appearance::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
}

void StoreWindowTest::windowsKeepTheirSizeAndShowAllKeepRows_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("variables") << "Variable";
    QTest::newRow("keep rows") << "Keep";
}

void StoreWindowTest::windowsKeepTheirSizeAndShowAllKeepRows() {
    QFETCH(QString, name);

    // Sixteen rows of either store: all sixteen keep rows are in view without scrolling.
    KeepStore keep;
    keep.reset();
    StoreWindow window(name, name, StoreModel::of(keep));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), twips::size(4680, 3195));
    auto* list = window.findChild<QListView*>(QStringLiteral("List1"));
    QCOMPARE(list->geometry(), twips::rect(120, 120, 4455, 2940));
    QCOMPARE(list->model()->rowCount(), KeepStore::kRows);
    list->doItemsLayout();
    QCoreApplication::processEvents();
    const QRect last = list->visualRect(list->model()->index(KeepStore::kRows - 1, 0));
    // No row is squeezed below the font's size to make them fit.
    QVERIFY(last.height() >= QFontInfo(list->font()).pixelSize());
    QVERIFY2(last.bottom() < list->viewport()->height(),
             qPrintable(QStringLiteral("row bottom %1, viewport %2")
                            .arg(last.bottom())
                            .arg(list->viewport()->height())));
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
}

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
    VarSlot slot;
    table.Var_Set(VarKey(u"b"), slot, Value(QStringLiteral("-7")), noMessages);
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(rowsOf(model), (QStringList{"abc       \"x\"", "b         -7", "cnt       12"}));

    QVERIFY(table.Var_Remove(VarKey(u"abc")));
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(rowsOf(model), (QStringList{"b         -7", "cnt       12"}));

    // A run empties the table before the view has caught up: the stale rows read as nothing.
    table.clear();
    QVERIFY(!model->index(1, 0).data().isValid());
    QVERIFY(refreshAnnounced(window));
    QCOMPARE(model->rowCount(), 0);
}

void StoreWindowTest::longValuesAreShownCutAndCopiedWhole_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    const QString a256(256, u'a');
    QTest::newRow("256 characters, whole") << a256 << a256;
    QTest::newRow("257, cut after 256 with the length")
        << a256 + u'b' << a256 + QStringLiteral(u"…（全257文字）");
    const QString smile = QStringLiteral(u"\U0001F600");
    QTest::newRow("a surrogate pair across the cut goes whole")
        << QString(255, u'a') + smile << QString(255, u'a') + QStringLiteral(u"…（全257文字）");
    QTest::newRow("a value at its limit")
        << u'"' + QString((qsizetype{1} << 24) - 2, u'x') + u'"'
        << u'"' + QString(255, u'x') + QStringLiteral(u"…（全16777216文字）");
}

void StoreWindowTest::longValuesAreShownCutAndCopiedWhole() {
    QFETCH(QString, value);
    QFETCH(QString, shown);

    // A list lays out and paints the whole of each text it shows, every time: a long value is
    // shown cut, in both windows. The user copies it whole.
    KeepStore keep;
    keep.reset();
    keep.write(u"0", value);
    VariableTable table;
    table.add(VarKey(u"s"), value);
    StoreWindow keepWindow(QStringLiteral("Keep"), QStringLiteral("Keep"), StoreModel::of(keep));
    StoreWindow variableWindow(QStringLiteral("Variable"), QStringLiteral("Variable"),
                               StoreModel::of(table));
    QCOMPARE(listModel(keepWindow)->index(0, 0).data().toString(),
             QStringLiteral(u"00段目      ") + shown);
    QCOMPARE(listModel(variableWindow)->index(0, 0).data().toString(),
             QStringLiteral("s         ") + shown);

    variableWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&variableWindow));
    QTest::keyClick(variableWindow.list(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("s         ") + value);
}

void StoreWindowTest::rowsScrolledIntoViewShowTheirNewValues() {
    // A full table, of which the window shows a few rows at a time: rows out of view change, rows
    // move as a variable is added before them, and the user scrolls to them.
    VariableTable table;
    NoMessages noMessages;
    for (int i = 0; i < VariableTable::kMaxRows - 1; ++i)
        table.add(VarKey(QStringLiteral("v%1").arg(i, 4, 10, QChar(u'0'))), QString::number(i));
    StoreWindow window(QStringLiteral("Variable"), QStringLiteral(u"変数内容"),
                       StoreModel::of(table));
    QListView* list = window.list();
    auto* painted = new PaintedRows(list);
    list->setItemDelegate(painted);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(painted->shownAt(*list, 1), QStringLiteral("v0001     1"));
    QCOMPARE(painted->shownAt(*list, 9000), QString());

    // In view and out of view, as a run changes them between two refreshes.
    setValue(table, u"v0001", QStringLiteral("-1"), noMessages);
    setValue(table, u"v9000", QStringLiteral("\"new\""), noMessages);
    window.model().refresh();
    QCOMPARE(painted->shownAt(*list, 1), QStringLiteral("v0001     -1"));
    list->scrollTo(list->model()->index(9000, 0), QAbstractItemView::PositionAtCenter);
    QCOMPARE(painted->shownAt(*list, 9000), QStringLiteral("v9000     \"new\""));
    QCOMPARE(painted->shownAt(*list, 1), QString());

    // While the end is in view, a row at the start changes and a new first row moves every row
    // down by one.
    setValue(table, u"v0002", QStringLiteral("-2"), noMessages);
    table.add(VarKey(u"a"), QStringLiteral("0"));
    setValue(table, u"v9001", QStringLiteral("-9001"), noMessages);
    window.model().refresh();
    list->scrollTo(list->model()->index(9001, 0), QAbstractItemView::PositionAtCenter);
    QCOMPARE(painted->shownAt(*list, 9001), QStringLiteral("v9000     \"new\""));
    QCOMPARE(painted->shownAt(*list, 9002), QStringLiteral("v9001     -9001"));
    list->scrollToTop();
    QCOMPARE(painted->shownAt(*list, 0), QStringLiteral("a         0"));
    QCOMPARE(painted->shownAt(*list, 3), QStringLiteral("v0002     -2"));
}

QTEST_MAIN(StoreWindowTest)
#include "storewindow_test.moc"
