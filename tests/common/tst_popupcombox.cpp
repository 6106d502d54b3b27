/*
 * Tests KVWidgetPopupCombox, a combo box whose drop-down is a whole list dialog with a search
 * field and a table. When the table's current row changes, the list emits sigCurrentItemChanged,
 * the box's slot receives the model and row, and the box shows the row's text and emits its own
 * signals. It takes a row over only once the popup counts as opened, so tests open it or call
 * setEverPopup(true) first. While the popup is open, keyboard moves are just a highlight until
 * Enter or a click takes the row; Escape or losing the focus drops it.
 */
#include "kvfootertableview.h"
#include "kvtest.h"
#include "kvwidgetpopupcombox.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// A small list dialog as the program embeds them: a search field and a table as direct
// children, and the current-item signal the popup combo box listens to.
class FixtureListDialog : public QDialog {
    Q_OBJECT
public:
    explicit FixtureListDialog(QWidget* parent = nullptr)
        : QDialog(parent)
    {
        edtPinYin = new QLineEdit(this);
        edtPinYin->setObjectName(QStringLiteral("edtPinYin"));
        table = new KVFooterTableView(this);
        table->setObjectName(QStringLiteral("tvList"));
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edtPinYin);
        layout->addWidget(table);
        model = new QStandardItemModel(0, 3, this);
        const QList<QStringList> rows { { "1", QString::fromUtf8("张三"), "138" },
            { "2", QString::fromUtf8("李四"), "139" }, { "3", QString::fromUtf8("王五"), "137" } };
        for (const QStringList& r : rows) {
            QList<QStandardItem*> items;
            for (const QString& cell : r)
                items << new QStandardItem(cell);
            model->appendRow(items);
        }
        table->setModel(model);
        // Connected after setModel(), because setModel() gives the view a new selection model and
        // a connection to the earlier one would hear nothing. When the current row is cleared, the
        // index is invalid and row() is -1, which is how "no row" reaches the box.
        connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit sigCurrentItemChanged(model, current.row()); });
        // The placement test takes this size as the full height the popup has to grow to and keep.
        resize(320, 200);
    }
    QLineEdit* edtPinYin;
    KVFooterTableView* table;
    QStandardItemModel* model;
signals:
    void sigCurrentItemChanged(QAbstractItemModel* model, int row);
};

// The owner dialog with the box and one more field to take the focus.
struct Owner {
    // A value member and the parent of the widgets below, so they are deleted with it when an
    // Owner goes out of scope.
    QDialog dialog;
    KVWidgetPopupCombox* box;
    QLineEdit* other;
    // A QPointer because one test deletes the list: it turns null instead of dangling.
    QPointer<FixtureListDialog> list;
    QStringList events;

    explicit Owner(const QList<int>& columns = { 1, 2 }, const QString& separator = QStringLiteral(" "))
    {
        box = new KVWidgetPopupCombox(&dialog);
        other = new QLineEdit(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(other);
        dialog.setGeometry(100, 100, 300, 120);
        list = new FixtureListDialog(&dialog);
        // The columns are the model columns joined into the box's text; the default 1 and 2 leaves
        // out the number in column 0.
        box->setPopupWidget(list, columns, separator);
        // The owner makes this connection itself. The box learns its model and row through this
        // slot, so until the list has emitted once, a search by value finds no model.
        QObject::connect(list.data(), &FixtureListDialog::sigCurrentItemChanged, box,
            &KVWidgetPopupCombox::onCurrentItemChanged);
        QObject::connect(box, &KVWidgetPopupCombox::onDataInited, box, [this]() { events << "inited"; });
        // The signal is overloaded for text and row, so QOverload has to pick one. The prefixes
        // keep the two apart in the recorded events.
        QObject::connect(box, QOverload<QString>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), box,
            [this](const QString& t) { events << "text:" + t; });
        QObject::connect(box, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), box,
            [this](int row) { events << QStringLiteral("row:%1").arg(row); });
        QObject::connect(box, &KVWidgetPopupCombox::kvCurrentTextChanged, box,
            [this](const QString& t) { events << "current:" + t; });
    }
    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        // The focus and key tests depend on an active window: in an inactive one setFocus() does
        // not make hasFocus() true.
        return QTest::qWaitForWindowActive(&dialog);
    }
    QString boxText() const { return box->count() ? box->itemText(0) : QString(); }
};
} // namespace

class TestPopupCombox : public QObject {
    Q_OBJECT
private slots:
    void displayText_data();
    void displayText();
    void signalsInOrder();
    void rowBeforeFirstShowIsNotShown();
    void selectByValue();
    void clearSelection();
    void keysOpenAndClose();
    void keyboardChoosesRow();
    void oneClickOpens();
    void clicksInTable();
    void focusLeavingClosesPopup();
    void popupPlacementAndAnimation();
    void destroyedPopupLeavesPlainBox();
    void wheelChangesNothing();
};

void TestPopupCombox::displayText_data()
{
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    // The separator follows each column, the last one included, so the text ends in a space;
    // expected texts in the other tests carry it too.
    QTest::newRow("name and phone") << QList<int> { 1, 2 } << " " << QString::fromUtf8("张三 138 ");
    QTest::newRow("other separator") << QList<int> { 2, 1 } << "|" << QString::fromUtf8("138|张三|");
    // Column 7 is beyond the three columns of the model and adds neither text nor separator.
    QTest::newRow("missing column skipped") << QList<int> { 1, 7 } << " " << QString::fromUtf8("张三 ");
}

void TestPopupCombox::displayText()
{
    QFETCH(QList<int>, columns);
    QFETCH(QString, separator);
    QFETCH(QString, expected);
    Owner owner(columns, separator);
    QVERIFY(owner.show());
    owner.box->showPopup();
    QVERIFY(owner.box->isPopupShowing());
    owner.box->setCurrentIndex(0);
    QCOMPARE(owner.boxText(), expected);
    QCOMPARE(owner.box->currentText(), expected);
    // The box holds one item of its own, the text of the chosen row, while currentIndex() gives
    // the row in the list. With row 2 chosen, count() is still 1 and currentIndex() is 2.
    QCOMPARE(owner.box->count(), 1);
    QCOMPARE(owner.box->currentIndex(), 0);
    QCOMPARE(owner.box->getCurrentItemModel(), owner.list->model);
    QCOMPARE(owner.box->getCurrentModelData(1).toString(), QString::fromUtf8("张三"));
    QVERIFY(!owner.box->getCurrentModelData(9).isValid());

    // The next row replaces the item.
    owner.box->setCurrentIndex(2);
    QCOMPARE(owner.box->count(), 1);
    QCOMPARE(owner.box->getCurrentModelData(0).toString(), QString("3"));
}

void TestPopupCombox::signalsInOrder()
{
    Owner owner;
    QVERIFY(owner.show());
    // Makes the box behave as if the popup had been opened, so the next selection is shown without
    // opening it.
    owner.box->setEverPopup(true);
    owner.box->setCurrentIndex(1);
    const QString text = QString::fromUtf8("李四 139 ");
    QCOMPARE(owner.events, QStringList({ "inited", "text:" + text, "row:1", "current:" + text }));
    owner.events.clear();
    owner.box->setCurrentIndex(0);
    // Only the first row announces the data.
    QCOMPARE(owner.events.size(), 3);
    QCOMPARE(owner.events.at(1), QString("row:0"));
}

void TestPopupCombox::rowBeforeFirstShowIsNotShown()
{
    Owner owner;
    QVERIFY(owner.show());
    // The list selects its first row while it loads, before anyone opened the box.
    owner.list->table->selectRow(0);
    QCOMPARE(owner.boxText(), QString());
    QCOMPARE(owner.box->count(), 0);
    // The box keeps the model but not the row, and emits nothing except "inited", so an automatic
    // first selection is not mistaken for a choice.
    QCOMPARE(owner.box->currentIndex(), -1);
    QCOMPARE(owner.box->getCurrentItemModel(), owner.list->model);
    QVERIFY(!owner.box->getCurrentModelData(1).isValid());
    QCOMPARE(owner.events, QStringList { "inited" });

    // The owner then picks that very row by value: the list reports nothing new, the box
    // must still show it.
    QVERIFY(owner.box->setCurrentIndex(1, QString::fromUtf8("张三")));
    QCOMPARE(owner.box->currentIndex(), 0);
    QCOMPARE(owner.boxText(), QString::fromUtf8("张三 138 "));
    QVERIFY(!owner.box->isPopupShowing());
}

void TestPopupCombox::selectByValue()
{
    Owner owner;
    QVERIFY(owner.show());
    // No model yet: nothing to search.
    QTest::ignoreMessage(
        QtDebugMsg, "m_pModel==NULL||m_pModel->columnCount()<=nColIndex||m_pPopWidget==NULL");
    // The expected message has to be registered before the call and match its text exactly; if the
    // message does not come, the test fails as well.
    QVERIFY(!owner.box->setCurrentIndex(1, QString::fromUtf8("李四")));

    owner.list->table->selectRow(2); // the list announces its model
    QVERIFY(owner.box->setCurrentIndex(1, QString::fromUtf8("李四")));
    QCOMPARE(owner.box->currentIndex(), 1);
    QCOMPARE(owner.boxText(), QString::fromUtf8("李四 139 "));
    // A successful search marks the box as opened, which is why the row is shown although no popup
    // ever appeared.
    QVERIFY(owner.box->everPopup());
    QCOMPARE(owner.list->table->currentIndex().row(), 1);

    // A value that is not found returns false and leaves the earlier choice in place.
    QVERIFY(!owner.box->setCurrentIndex(1, QString::fromUtf8("nobody")));
    QCOMPARE(owner.box->currentIndex(), 1);
    QTest::ignoreMessage(
        QtDebugMsg, "m_pModel==NULL||m_pModel->columnCount()<=nColIndex||m_pPopWidget==NULL");
    // Valid columns are 0 to 2. Column 3 is turned down by the bounds check named in the message,
    // as 3 <= 3 holds.
    QVERIFY(!owner.box->setCurrentIndex(3, QString("1")));
    QVERIFY(owner.box->setCurrentIndex(0, QString("3")));
    QCOMPARE(owner.box->currentIndex(), 2);

    // Without a popup there is nothing to select in.
    KVWidgetPopupCombox bare;
    QTest::ignoreMessage(
        QtDebugMsg, "m_pModel==NULL||m_pModel->columnCount()<=nColIndex||m_pPopWidget==NULL");
    QVERIFY(!bare.setCurrentIndex(0, QString("1")));
}

void TestPopupCombox::clearSelection()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->setEverPopup(true);
    owner.box->setCurrentIndex(1);
    QCOMPARE(owner.box->currentIndex(), 1);
    owner.events.clear();

    owner.box->setCurrentIndex(-1);
    // Selection and current index are separate in Qt. If the current index stayed, picking the
    // same row again would report no change and the box would hear nothing.
    QVERIFY(!owner.list->table->selectionModel()->hasSelection());
    QVERIFY(!owner.list->table->selectionModel()->currentIndex().isValid());
    QCOMPARE(owner.box->count(), 0);
    QCOMPARE(owner.box->currentIndex(), -1);
    QVERIFY(!owner.box->getCurrentModelData(1).isValid());
    // The list reports "no row": the box says -1 with an empty text.
    QCOMPARE(owner.events, QStringList({ "text:", "row:-1", "current:" }));

    owner.box->setCurrentIndex(2);
    QCOMPARE(owner.box->currentIndex(), 2);
    owner.box->clear();
    // clear() drops the model along with the row.
    QCOMPARE(owner.box->currentIndex(), -1);
    QVERIFY(owner.box->getCurrentItemModel() == nullptr);
}

void TestPopupCombox::keysOpenAndClose()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->setFocus();
    // Of the keys tried in this test, a letter, Up and Space neither open the popup nor change the
    // box; Down, Enter and Return open it.
    QTest::keyClick(owner.box, Qt::Key_A);
    QTest::keyClick(owner.box, Qt::Key_Up);
    QTest::keyClick(owner.box, Qt::Key_Space);
    QVERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->count(), 0);
    QVERIFY(!owner.box->everPopup());

    QTest::keyClick(owner.box, Qt::Key_Down);
    QVERIFY(owner.box->isPopupShowing());
    QVERIFY(owner.box->everPopup());
    // The focus may reach the search field only after events have been processed, so the test
    // waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(owner.list->edtPinYin));
    // The search field takes typing.
    QTest::keyClicks(owner.list->edtPinYin, "zs");
    QCOMPARE(owner.list->edtPinYin->text(), QString("zs"));
    QVERIFY(owner.box->isPopupShowing());

    // Return inside the popup closes it and goes no further.
    QTest::keyClick(owner.list->edtPinYin, Qt::Key_Return);
    QVERIFY(!owner.box->isPopupShowing());
    QVERIFY(owner.dialog.isVisible());
    // A Return that reached the owner dialog could accept it, which would hide it and set the
    // result to 1.
    QCOMPARE(owner.dialog.result(), 0);

    QTest::keyClick(owner.box, Qt::Key_Enter);
    QVERIFY(owner.box->isPopupShowing());
    owner.box->showPopup(); // the box toggles
    QVERIFY(!owner.box->isPopupShowing());
    QTest::keyClick(owner.box, Qt::Key_Return);
    QVERIFY(owner.box->isPopupShowing());
    owner.box->hidePopup();
    QVERIFY(!owner.box->isPopupShowing());
}

void TestPopupCombox::keyboardChoosesRow()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->setFocus();
    KVFooterTableView* table = owner.list->table;
    QLineEdit* search = owner.list->edtPinYin;
    QTest::keyClick(owner.box, Qt::Key_Down);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(search));

    // Up and Down move the highlight from the search field, within the rows; the box waits.
    QTest::keyClick(search, Qt::Key_Down);
    // With no current row the first Down goes to row 0, and Up then stops there.
    QCOMPARE(table->currentIndex().row(), 0);
    QTest::keyClick(search, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), 0);
    // From row 0 the three presses lead to rows 1, 2 and 2: the highlight stops at the last row
    // and does not wrap.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 2);
    QTest::keyClick(search, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), 1);
    QVERIFY(owner.box->isPopupShowing());
    QVERIFY(search->hasFocus());
    QCOMPARE(owner.box->count(), 0);
    QCOMPARE(owner.box->currentIndex(), -1);

    // Enter takes the highlighted row.
    owner.events.clear();
    // The highlight moves were held back from the box, so even "inited" arrives together with the
    // first row taken.
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->currentIndex(), 1);
    QCOMPARE(owner.boxText(), QString::fromUtf8("李四 139 "));
    QCOMPARE(owner.events, (QStringList { "inited", "text:李四 139 ", "row:1", "current:李四 139 " }));

    // Escape closes without taking the highlight; the list shows the chosen row again.
    QTest::keyClick(owner.box, Qt::Key_Down);
    QTRY_VERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Down);
    QCOMPARE(table->currentIndex().row(), 2);
    owner.events.clear();
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(!owner.box->isPopupShowing());
    QVERIFY(owner.dialog.isVisible());
    QCOMPARE(owner.box->currentIndex(), 1);
    QCOMPARE(owner.boxText(), QString::fromUtf8("李四 139 "));
    QCOMPARE(table->currentIndex().row(), 1);
    // The table went from row 1 to 2 and back to 1, yet the box emitted nothing: its listeners do
    // not hear of a dropped highlight.
    QVERIFY(owner.events.isEmpty());

    // In the table the keys work alike, and a click on the highlighted row takes it.
    QTest::keyClick(owner.box, Qt::Key_Down);
    QTRY_VERIFY(search->hasFocus());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(table->currentIndex().row(), 0);
    QCOMPARE(owner.box->currentIndex(), 1);
    // Row 0 is already current, so this click causes no currentRowChanged and the box has to take
    // the row because of the click itself. visualRect() gives viewport coordinates, so the event
    // is sent to the viewport.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(owner.list->model->index(0, 1)).center());
    QVERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->currentIndex(), 0);
    QCOMPARE(owner.boxText(), QString::fromUtf8("张三 138 "));

    // Closing by the focus leaving drops the highlight like Escape.
    QTest::keyClick(owner.box, Qt::Key_Down);
    QTRY_VERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Down);
    // The popup is a window of its own, so the owner dialog has to become active before its field
    // can take the focus.
    owner.dialog.activateWindow();
    owner.other->setFocus();
    QTRY_VERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->currentIndex(), 0);
    QCOMPARE(table->currentIndex().row(), 0);
}

void TestPopupCombox::oneClickOpens()
{
    Owner owner;
    QVERIFY(owner.show());
    // Several rounds show that state left over from one opening and closing does not cost the next
    // one an extra click.
    for (int round = 0; round < 3; ++round) {
        QTest::mouseClick(owner.box, Qt::LeftButton);
        QTRY_VERIFY2(owner.box->isPopupShowing(), qPrintable(QStringLiteral("round %1").arg(round)));
        QTRY_VERIFY(owner.list->edtPinYin->hasFocus());
        // A click on the open box closes it (the box toggles).
        QTest::mouseClick(owner.box, Qt::LeftButton);
        QTRY_VERIFY(!owner.box->isPopupShowing());
    }
}

void TestPopupCombox::clicksInTable()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->showPopup();
    KVFooterTableView* table = owner.list->table;
    QVERIFY(!table->currentIndex().isValid());

    // First click: the table had no current row; the popup closes once the row arrives.
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(owner.list->model->index(1, 1)).center());
    QVERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->currentIndex(), 1);
    QCOMPARE(owner.boxText(), QString::fromUtf8("李四 139 "));

    // With a current row the press closes the popup at once and the row still changes.
    owner.box->showPopup();
    QVERIFY(owner.box->isPopupShowing());
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, {}, table->visualRect(owner.list->model->index(2, 1)).center());
    QVERIFY(!owner.box->isPopupShowing());
    QCOMPARE(owner.box->currentIndex(), 2);
    QCOMPARE(owner.boxText(), QString::fromUtf8("王五 137 "));
}

void TestPopupCombox::focusLeavingClosesPopup()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->showPopup();
    QTRY_VERIFY(owner.list->edtPinYin->hasFocus());
    // Moving inside the popup keeps it open.
    owner.list->table->setFocus();
    QVERIFY(owner.box->isPopupShowing());
    owner.list->edtPinYin->setFocus();
    QVERIFY(owner.box->isPopupShowing());

    owner.dialog.activateWindow();
    owner.other->setFocus();
    QTRY_VERIFY(!owner.box->isPopupShowing());
}

void TestPopupCombox::popupPlacementAndAnimation()
{
    Owner owner;
    QVERIFY(owner.show());
    // Read before the first opening, while the list still has its full size.
    const QSize size = owner.list->size();
    const int minimumHeight = 150;
    // A widget cannot be lower than its minimum height, so the opening animation has to reduce the
    // minimum to start small and put 150 back when it ends, as checked below.
    owner.list->setMinimumHeight(minimumHeight);
    owner.box->showPopup();
    QCOMPARE(owner.list->pos(), owner.box->mapToGlobal(QPoint(0, owner.box->height())));
    QVERIFY(owner.list->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(owner.list->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(owner.list->isWindow());
    QCOMPARE(owner.list->styleSheet(), QString("QDialog{border: 1px solid #333333;}"));
    QCOMPARE(owner.list->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(owner.list->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // The popup grows from the box's edge to its full height in 100 ms.
    QVERIFY(owner.list->height() < size.height());
    QTRY_COMPARE(owner.list->height(), size.height());
    QTRY_COMPARE(owner.list->minimumHeight(), minimumHeight);

    // Near the bottom of the screen it opens above the box.
    owner.box->hidePopup();
    const QRect screen = owner.dialog.screen()->availableGeometry();
    owner.dialog.move(100, screen.bottom() - owner.dialog.frameGeometry().height() - 5);
    // The window system may carry out the move late, hence the wait. The top of the box is then
    // less than 200 pixels, the height of the list, above the screen's bottom, so the popup does
    // not fit below.
    QTRY_VERIFY(owner.box->mapToGlobal(QPoint(0, 0)).y() > screen.bottom() - 200);
    owner.box->showPopup();
    QTRY_COMPARE(owner.list->height(), size.height());
    // QRect::bottom() is the last pixel row inside the rectangle. A popup at y 500 with height 200
    // has bottom 699, and 699 + 1 = 700 has to be the top edge of the box.
    QCOMPARE(owner.list->geometry().bottom() + 1, owner.box->mapToGlobal(QPoint(0, 0)).y());

    // Closed during the opening animation (a quick second click, Escape), the popup keeps its
    // full size for the next time, not the height the animation had reached.
    owner.box->hidePopup();
    owner.box->showPopup();
    QVERIFY(owner.list->height() < size.height());
    owner.box->hidePopup();
    QCOMPARE(owner.list->size(), size);
    QCOMPARE(owner.list->minimumHeight(), minimumHeight);
    owner.box->showPopup();
    QTRY_COMPARE(owner.list->height(), size.height());
    QCOMPARE(owner.list->minimumHeight(), minimumHeight);
}

void TestPopupCombox::destroyedPopupLeavesPlainBox()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->showPopup();
    owner.box->setCurrentIndex(0);
    QCOMPARE(owner.box->currentIndex(), 0);
    // The list is deleted from outside while its popup is open; the box has to forget the popup,
    // the model and the row without being told by the owner.
    delete owner.list.data();
    QVERIFY(owner.box->popupWidget() == nullptr);
    QCOMPARE(owner.box->currentIndex(), -1);
    QVERIFY(owner.box->getCurrentItemModel() == nullptr);
    QVERIFY(!owner.box->getCurrentModelData(1).isValid());
    QVERIFY(!owner.box->isPopupShowing());
    QTest::ignoreMessage(
        QtDebugMsg, "m_pModel==NULL||m_pModel->columnCount()<=nColIndex||m_pPopWidget==NULL");
    QVERIFY(!owner.box->setCurrentIndex(1, QString("x")));
    // No list is left whose selection could be cleared, and the call must simply return.
    owner.box->setCurrentIndex(-1);

    // From now on an ordinary combo box with an ordinary drop-down.
    owner.box->addItems({ "a", "b" });
    // The same call that opened the list dialog now has to open the built-in view with the items
    // just added.
    owner.box->showPopup();
    QVERIFY(owner.box->view()->isVisible());
    owner.box->hidePopup();
    QTRY_VERIFY(!owner.box->view()->isVisible());
}

void TestPopupCombox::wheelChangesNothing()
{
    Owner owner;
    QVERIFY(owner.show());
    owner.box->setEverPopup(true);
    owner.box->setCurrentIndex(1);
    const QPoint at = owner.box->rect().center();
    // One wheel notch down (-120) would move an ordinary combo box to its next item.
    QWheelEvent wheel(at, owner.box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(owner.box, &wheel);
    // sendEvent() delivers the event directly, so the flag can be read at once. An event left
    // unaccepted can go on to a parent, such as a scroll area around the box.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(owner.box->currentIndex(), 1);
    QCOMPARE(owner.boxText(), QString::fromUtf8("李四 139 "));
    QVERIFY(!owner.box->isPopupShowing());
}

KV_TEST_MAIN(TestPopupCombox)
#include "tst_popupcombox.moc"
