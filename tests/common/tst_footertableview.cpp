/*
 * Tests a table view that shows column totals in a footer, and the merging of equal neighbouring
 * cells by KVGlobal::setTableViewSpan(). The footer tests share one path: set a model, turn the
 * footer on, name the columns to sum, call calculateFooters(), then read text, frame and position
 * from the labels. Tests of the layout show the view first, because the geometry of header,
 * viewport and scroll bars is settled only then. The span tests use a plain QTableView and read
 * its spans back as short strings. The helpers that build the models hand them to the view as
 * their parent.
 */
#include "kvfootertableview.h"
#include "kvglobal.h"
#include "kvtest.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>

namespace {
// A model of one text column "name" and one column "amount" holding the given cells.
QStandardItemModel* amountModel(const QStringList& amounts, QObject* parent)
{
    auto* model = new QStandardItemModel(amounts.size(), 2, parent);
    model->setHorizontalHeaderLabels({ QStringLiteral("name"), QStringLiteral("amount") });
    for (int r = 0; r < amounts.size(); ++r) {
        model->setData(model->index(r, 0), QStringLiteral("row %1").arg(r));
        model->setData(model->index(r, 1), amounts.at(r));
    }
    return model;
}

QStandardItemModel* gridModel(const QList<QStringList>& columns, QObject* parent)
{
    // The outer list holds columns, not rows: { {a, b}, {1, 2} } gives the rows a 1 and b 2. The
    // first column sets the row count, so the others must be at least as long or at() goes out of
    // range.
    const int rows = columns.isEmpty() ? 0 : columns.first().size();
    auto* model = new QStandardItemModel(rows, columns.size(), parent);
    for (int c = 0; c < columns.size(); ++c) {
        for (int r = 0; r < rows; ++r)
            model->setData(model->index(r, c), columns.at(c).at(r));
    }
    return model;
}

// The viewport margins are protected; the footer lives in the bottom one.
struct MarginPeek : KVFooterTableView {
    // A pointer to the protected member may be formed only through the derived class. It has the
    // type of the base class's member, so it can be called on any footer view; no MarginPeek
    // object is ever made.
    static int bottom(const KVFooterTableView& view)
    {
        return (view.*(&MarginPeek::viewportMargins))().bottom();
    }
};

// Every span of the view as "column:firstRow+rowCount", in column then row order.
QStringList spans(const QTableView& view)
{
    QStringList out;
    const QAbstractItemModel* model = view.model();
    for (int c = 0; c < model->columnCount(); ++c) {
        for (int r = 0; r < model->rowCount(); ++r) {
            const int rowSpan = view.rowSpan(r, c);
            // A cell merged only across columns is listed too, as in 0:0+1, so an unwanted column
            // span makes the comparison fail.
            if (rowSpan > 1 || view.columnSpan(r, c) > 1) {
                out << QStringLiteral("%1:%2+%3").arg(c).arg(r).arg(rowSpan);
                // rowSpan() gives the full span for every cell it covers, so the covered rows are
                // skipped. A span of 3 at row 2 sets r to 4 and the loop goes on at 5.
                r += rowSpan - 1;
            }
        }
    }
    return out;
}
} // namespace

class TestFooterTableView : public QObject {
    Q_OBJECT
private slots:
    void totals_data();
    void totals();
    void toolTipAndColumnsWithoutTotal();
    void footerOffDoesNothing();
    void totalWiderThanColumn_data();
    void totalWiderThanColumn();
    void geometry();
    void scrolledFooterFollowsColumns();
    void recalculatesOnHeaderChanges();
    void lastRowStaysAboveFooter_data();
    void lastRowStaysAboveFooter();
    void spans_data();
    void spans();
    void spanArgumentsOutOfRange();
};

void TestFooterTableView::totals_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<int>("decimals"); // of the column's footer; -1 leaves it unset
    QTest::addColumn<QString>("expected");
    QTest::newRow("halves add up") << QStringList { "1.25", "2.25" } << -1 << "3.5";
    QTest::newRow("whole result drops the point") << QStringList { "10", "2.00" } << -1 << "12";
    QTest::newRow("one trailing zero") << QStringList { "12.50" } << -1 << "12.5";
    QTest::newRow("text cell gives no total") << QStringList { "1", "abc" } << -1 << "";
    QTest::newRow("empty cell gives no total") << QStringList { "1", "" } << -1 << "";
    QTest::newRow("no rows gives 0") << QStringList {} << -1 << "0";
    // 0.1 + 0.2 is 0.30000000000000004 in binary floating point, so the expected 0.3 needs
    // rounding.
    QTest::newRow("binary fractions") << QStringList { "0.1", "0.2" } << -1 << "0.3";
    QTest::newRow("negative") << QStringList { "-1.5", "0.25" } << -1 << "-1.25";
    QTest::newRow("rounds to two decimals") << QStringList { "100", "0.004" } << -1 << "100";
    // Rounded to two decimals this is a negative zero, whose sign must not show.
    QTest::newRow("tiny negative is zero") << QStringList { "-0.001" } << -1 << "0";
    // The total must be written out in full, not in exponent form such as 1e+08.
    QTest::newRow("large page sum") << QStringList { "99999999.99", "0.01" } << -1 << "100000000";
    // Money columns: the total reads like its cells.
    QTest::newRow("money whole") << QStringList { "100.00" } << 2 << "100.00";
    // Two fixed decimals keep the last zero: 10 + 2.50 gives 12.50 here, where an unset column
    // would show 12.5.
    QTest::newRow("money one decimal") << QStringList { "10", "2.50" } << 2 << "12.50";
    QTest::newRow("money no rows") << QStringList {} << 2 << "0.00";
    QTest::newRow("money binary fractions") << QStringList { "0.1", "0.2" } << 2 << "0.30";
    QTest::newRow("money tiny negative is zero") << QStringList { "-0.001" } << 2 << "0.00";
    QTest::newRow("money negative") << QStringList { "-1.5", "0.25" } << 2 << "-1.25";
    QTest::newRow("money large page sum") << QStringList { "99999999.99", "0.01" } << 2 << "100000000.00";
    QTest::newRow("money text cell gives no total") << QStringList { "1", "abc" } << 2 << "";
}

void TestFooterTableView::totals()
{
    QFETCH(QStringList, amounts);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    KVFooterTableView view;
    view.setModel(amountModel(amounts, &view));
    view.setFooterCountMode(true);
    view.addFooterCountColumn(1);
    view.setFooterColumnDecimals(1, decimals);
    view.setFooterColumnDecimals(0, 2); // a column without a total stays empty
    view.calculateFooters();
    QCOMPARE(view.footerLabels().size(), 2);
    QCOMPARE(view.footerLabels().at(1)->text(), expected);
    QCOMPARE(view.footerLabels().at(0)->text(), QString());
    // Only labels with a total carry the frame.
    QCOMPARE(view.footerLabels().at(1)->styleSheet().isEmpty(), expected.isEmpty());
}

void TestFooterTableView::toolTipAndColumnsWithoutTotal()
{
    KVFooterTableView view;
    view.setModel(amountModel({ "1.25", "2.25" }, &view));
    view.setFooterCountMode(true);
    view.addFooterCountColumn(1);
    view.addFooterCountColumn(1); // duplicates are harmless
    view.calculateFooters();
    QCOMPARE(view.footerLabels().at(1)->toolTip(), QString::fromUtf8("3.5[amount]本页总计"));
    QCOMPARE(view.footerLabels().at(0)->toolTip(), QString());

    // A new page: the lists clear and refill the model, then calculate again.
    view.clearFooterCountColumns();
    // The labels remain after clearing, but with no column to count their text goes blank.
    view.calculateFooters();
    QCOMPARE(view.footerLabels().at(1)->text(), QString());

    // No model, no labels.
    KVFooterTableView empty;
    empty.setFooterCountMode(true);
    empty.addFooterCountColumn(0);
    empty.calculateFooters();
    QVERIFY(empty.footerLabels().isEmpty());
}

void TestFooterTableView::footerOffDoesNothing()
{
    KVFooterTableView view;
    view.setModel(amountModel({ "1", "2" }, &view));
    view.addFooterCountColumn(1);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.calculateFooters();
    QVERIFY(view.footerLabels().isEmpty());
    QVERIFY(!view.footerWidget()->isVisible());
    QCOMPARE(MarginPeek::bottom(view), 0);

    view.setFooterCountMode(true);
    view.calculateFooters();
    QVERIFY(view.footerWidget()->isVisible());
    QCOMPARE(MarginPeek::bottom(view), 25);
    // Switching the mode off hides the footer and gives back its 25 pixels at once, without
    // another calculation.
    view.setFooterCountMode(false);
    QVERIFY(!view.footerWidget()->isVisible());
    QCOMPARE(MarginPeek::bottom(view), 0);
}

void TestFooterTableView::totalWiderThanColumn_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("sized to contents") << int(QHeaderView::ResizeToContents);
    QTest::newRow("interactive") << int(QHeaderView::Interactive);
    QTest::newRow("fixed") << int(QHeaderView::Fixed);
}

void TestFooterTableView::totalWiderThanColumn()
{
    // A short column title (as the Chinese catalogue gives) over cells shorter than their sum.
    QFETCH(int, mode);
    QWidget window;
    auto* view = new KVFooterTableView(&window);
    // 2800 three times and 3000 add up to 11400, one digit more than any cell, so a column fitted
    // to the cells may be too narrow for the total.
    auto* model = amountModel({ "2800", "2800", "2800", "3000" }, view);
    model->setHorizontalHeaderLabels({ QStringLiteral("名"), QStringLiteral("额") });
    view->setModel(model);
    view->setFooterCountMode(true);
    view->addFooterCountColumn(1);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(1, QHeaderView::ResizeMode(mode));
    if (mode != QHeaderView::ResizeToContents)
        header->resizeSection(1, 30);
    view->setGeometry(0, 0, 500, 300);
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->calculateFooters();
    QLabel* total = view->footerLabels().at(1);
    QCOMPARE(total->text(), QStringLiteral("11400"));
    const int textWidth = total->fontMetrics().horizontalAdvance(total->text());
    // The column itself has to grow for the total, even in Fixed mode, which blocks resizing by
    // the user but not from code.
    QVERIFY2(header->sectionSize(1) >= textWidth + 2, qPrintable(QString::number(header->sectionSize(1))));
    QCOMPARE(total->width(), header->sectionSize(1));
    // contentsRect() leaves out the label's frame, so this checks that the text fits inside it.
    QVERIFY2(total->contentsRect().width() >= textWidth,
        qPrintable(QStringLiteral("%1 < %2").arg(total->contentsRect().width()).arg(textWidth)));
}

void TestFooterTableView::geometry()
{
    QWidget window;
    auto* view = new KVFooterTableView(&window);
    auto* model = gridModel({ { "a", "b" }, { "1", "2" }, { "x", "y" }, { "3", "4" } }, view);
    view->setModel(model);
    view->setFooterCountMode(true);
    view->addFooterCountColumn(1);
    view->addFooterCountColumn(3);
    view->horizontalHeader()->resizeSection(0, 100);
    view->horizontalHeader()->resizeSection(1, 120);
    view->horizontalHeader()->resizeSection(2, 60);
    view->horizontalHeader()->resizeSection(3, 80);
    view->setColumnHidden(2, true);
    view->setGeometry(0, 0, 500, 300);
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->calculateFooters();

    // The columns take 300 of the 500 pixels; a scroll bar would push the footer up and spoil the
    // positions below.
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    const QRect footer = view->footerWidget()->geometry();
    // In a view 300 high the footer covers 274 to 298, which leaves the bottom pixel row free.
    QCOMPARE(footer.top(), view->height() - 26);
    QCOMPARE(footer.height(), 25);
    QCOMPARE(footer.left(), view->horizontalHeader()->geometry().left());
    QCOMPARE(footer.width(), 300);
    QCOMPARE(MarginPeek::bottom(*view), 25);
    // The rows end above the footer.
    QVERIFY(view->viewport()->geometry().bottom() < footer.top());

    const QList<QLabel*> labels = view->footerLabels();
    QCOMPARE(labels.size(), 4);
    QCOMPARE(labels.at(0)->width(), 100);
    QCOMPARE(labels.at(1)->width(), 120);
    QCOMPARE(labels.at(2)->width(), 0); // hidden column
    QCOMPARE(labels.at(3)->width(), 80);
    QCOMPARE(labels.at(1)->text(), QString("3"));
    QCOMPARE(labels.at(3)->text(), QString("7"));
    QCOMPARE(labels.at(1)->x(), 100);
    // The hidden column keeps its label with width 0, so the last one starts at 100 + 120 + 0.
    QCOMPARE(labels.at(3)->x(), 220);

    // A resized column resizes its label at once.
    view->horizontalHeader()->resizeSection(1, 150);
    // calculateFooters() is not called again here; the resized section alone has to update the
    // footer, to 100 + 150 + 80 = 330 in total.
    QCOMPARE(view->footerLabels().at(1)->width(), 150);
    QCOMPARE(view->footerWidget()->width(), 330);
}

void TestFooterTableView::scrolledFooterFollowsColumns()
{
    QWidget window;
    auto* view = new KVFooterTableView(&window);
    QList<QStringList> columns;
    for (int c = 0; c < 8; ++c)
        columns << QStringList { QString::number(c), QString::number(c * 10) };
    view->setModel(gridModel(columns, view));
    // Eight columns of 90 make 720 pixels in a view 300 wide, so the scroll bar appears.
    for (int c = 0; c < 8; ++c)
        view->horizontalHeader()->resizeSection(c, 90);
    view->setFooterCountMode(true);
    view->addFooterCountColumn(0);
    view->setGeometry(0, 0, 300, 250);
    window.resize(300, 250);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->calculateFooters();

    QScrollBar* hbar = view->horizontalScrollBar();
    QVERIFY(hbar->isVisible());
    const int headerLeft = view->horizontalHeader()->geometry().left();
    QCOMPARE(view->footerWidget()->geometry().top(), view->height() - 26 - hbar->height());
    QCOMPARE(view->footerWidget()->x(), headerLeft);

    hbar->setValue(2); // the view scrolls by whole columns
    QCOMPARE(view->footerWidget()->x(), headerLeft - 180);

    hbar->setValue(hbar->maximum());
    const QRect footer = view->footerWidget()->geometry();
    QCOMPARE(footer.right(), view->viewport()->geometry().right());
    // The last label ends where the viewport ends, and lines up with the last column.
    QLabel* last = view->footerLabels().last();
    // Label positions are relative to the footer, so its left edge is added before comparing with
    // the viewport.
    QCOMPARE(footer.left() + last->geometry().right(), view->viewport()->geometry().right());
    QCOMPARE(
        footer.left() + last->x(), view->viewport()->geometry().left() + view->columnViewportPosition(7));
}

void TestFooterTableView::recalculatesOnHeaderChanges()
{
    KVFooterTableView view;
    auto* model = amountModel({ "1", "2" }, &view);
    view.setModel(model);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    view.setFooterCountMode(true);
    view.addFooterCountColumn(1);
    view.calculateFooters();
    QCOMPARE(view.footerLabels().size(), 2);

    // A new column changes the section count: one label more, computed without being asked.
    model->appendColumn({ new QStandardItem("x"), new QStandardItem("y") });
    // The recalculation may wait for the event loop, so this polls instead of comparing once.
    QTRY_COMPARE(view.footerLabels().size(), 3);
    QCOMPARE(view.footerLabels().at(1)->text(), QString("3"));
    // Repeated runs keep exactly one label per section.
    for (int i = 0; i < 3; ++i)
        view.calculateFooters();
    QCOMPARE(view.footerLabels().size(), 3);
    // Counts the real child widgets, so labels dropped from the list but never deleted would show
    // up here.
    QCOMPARE(view.footerWidget()->findChildren<QLabel*>().size(), 3);
}

void TestFooterTableView::lastRowStaysAboveFooter_data()
{
    QTest::addColumn<bool>("perPixel");
    QTest::newRow("per item") << false;
    QTest::newRow("per pixel") << true;
}

void TestFooterTableView::lastRowStaysAboveFooter()
{
    QFETCH(bool, perPixel);
    QStringList amounts;
    for (int r = 0; r < 40; ++r)
        amounts << QString::number(r);
    KVFooterTableView view;
    view.setModel(amountModel(amounts, &view));
    view.setVerticalScrollMode(
        perPixel ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
    view.setFooterCountMode(true);
    view.addFooterCountColumn(1);
    view.resize(300, 307);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.calculateFooters();
    // 0 to 39 add up to 40 * 39 / 2 = 780; rows out of sight count as well.
    QCOMPARE(view.footerLabels().at(1)->text(), QString("780"));

    QScrollBar* vbar = view.verticalScrollBar();
    vbar->setValue(vbar->maximum());
    QCoreApplication::processEvents();
    // Handling the events may change the scroll range, so the bar is sent to its new end.
    vbar->setValue(vbar->maximum());
    // visualRect() is in viewport coordinates, so the last check maps it to the view before
    // comparing with the footer.
    const QRect last = view.visualRect(view.model()->index(39, 1));
    QVERIFY2(last.bottom() < view.viewport()->height(),
        qPrintable(QString("last row ends at %1, viewport height %2")
                       .arg(last.bottom())
                       .arg(view.viewport()->height())));
    QVERIFY(view.viewport()->mapTo(&view, QPoint(0, last.bottom())).y() < view.footerWidget()->y());
}

void TestFooterTableView::spans_data()
{
    QTest::addColumn<QList<QStringList>>("columns");
    QTest::addColumn<int>("firstRow");
    // A last row of 0 means the end of the table, as the first case shows by merging down to row
    // 4.
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<QStringList>("expected");
    // 0:2+3 reads as column 0, three rows from row 2. In the second column only z at rows 2 and 3
    // repeats, inside the B group.
    QTest::newRow("two columns") << QList<QStringList> { { "A", "A", "B", "B", "B" },
        { "x", "y", "z", "z", "w" } }
                                 << 0 << 0 << QStringList { "0:0+2", "0:2+3", "1:2+2" };
    // Rows 1 and 2 hold z in the second column, but they belong to different groups.
    QTest::newRow("no span across groups") << QList<QStringList> { { "A", "A", "B", "B" },
        { "x", "z", "z", "w" } } << 0 << 0 << QStringList { "0:0+2", "0:2+2" };
    // Column 0 counts up to 9 and then holds K in rows 10 to 12; column 1 holds p down to row 11.
    // Although all these p are equal, only rows 10 and 11 share a group and merge.
    QList<QStringList> deep { {}, {} };
    for (int r = 0; r < 13; ++r) {
        deep[0] << (r < 10 ? QString::number(r) : QStringLiteral("K"));
        deep[1] << (r == 12 ? QStringLiteral("q") : QStringLiteral("p"));
    }
    QTest::newRow("run starting at row 10") << deep << 0 << 0 << QStringList { "0:10+3", "1:10+2" };
    // B runs from row 1 to 3, but the range starts at row 2, so the span covers rows 2 and 3 only.
    QTest::newRow("first row limits the range") << QList<QStringList> { { "A", "B", "B", "B", "C" },
        { "x", "y", "y", "y", "z" } } << 2 << 4 << QStringList { "0:2+2", "1:2+2" };
    QTest::newRow("last row limits the range") << QList<QStringList> { { "A", "A", "A", "A" },
        { "x", "x", "x", "x" } } << 0 << 1 << QStringList { "0:0+2", "1:0+2" };
    // The first row 7 lies past the three rows and the last row -3 is negative, so the whole table
    // is used.
    QTest::newRow("bad first row means 0")
        << QList<QStringList> { { "A", "A", "B" } } << 7 << -3 << QStringList { "0:0+2" };
    QTest::newRow("nothing equal") << QList<QStringList> { { "A", "B", "C" } } << 0 << 0 << QStringList {};
}

void TestFooterTableView::spans()
{
    QFETCH(QList<QStringList>, columns);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(QStringList, expected);
    QTableView view;
    view.setModel(gridModel(columns, &view));
    QList<int> listed;
    for (int c = 0; c < columns.size(); ++c)
        listed << c;
    KVGlobal::setTableViewSpan(&view, listed, firstRow, lastRow, 0);
    // The leading :: is needed because the test function of the same name hides the helper.
    QCOMPARE(::spans(view), expected);
}

void TestFooterTableView::spanArgumentsOutOfRange()
{
    KVGlobal::setTableViewSpan(nullptr, { 0 }, 0, 0, 0);
    QTableView view;
    KVGlobal::setTableViewSpan(&view, { 0 }, 0, 0, 0); // no model
    view.setModel(gridModel({ { "A", "A" }, { "B", "B" } }, &view));
    // Starting at index 2 of a two-column list leaves nothing to merge. The next two calls name
    // columns the model does not have.
    KVGlobal::setTableViewSpan(&view, { 0, 1 }, 0, 0, 2);
    KVGlobal::setTableViewSpan(&view, { 5 }, 0, 0, 0);
    KVGlobal::setTableViewSpan(&view, { -1 }, 0, 0, 0);
    QVERIFY(::spans(view).isEmpty());
    // Only the listed columns, starting at the given index.
    KVGlobal::setTableViewSpan(&view, { 0, 1 }, 0, 0, 1);
    // Column 0 holds equal cells too, but lies before the starting index, so it stays unmerged.
    QCOMPARE(::spans(view), QStringList { "1:0+2" });
}

KV_TEST_MAIN(TestFooterTableView)
#include "tst_footertableview.moc"
