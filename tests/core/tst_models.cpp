/*
 * Checks the item models, cell delegates, dialog key and wheel rules and page turning that list
 * and edit windows share. initTestCase() opens the database and creates one table of four rows,
 * which the row colour, tool tip and check box click tests read back by row position. The structs
 * at the top build small dialogs with a rule already installed or ready for one, and the tests
 * send them real key, mouse and wheel events. Several tests first or afterwards run the same input
 * without the rule, so that a pass cannot come from an event that never arrived. The functions
 * ending in _data feed the function of the same name, once per row.
 */
#include "kvcheckboxdelegate.h"
#include "kvinputbehaviours.h"
#include "kvlistpaging.h"
#include "kvqcolbkclrstandardmodel.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvreadonlydelegate.h"
#include "kvsofaglobal.h"
#include "kvspinboxdelegate.h"
#include "kvtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

namespace {
// An opaque colour the tests put into the models' colour maps and expect back unchanged from
// data().
const QColor kDarkRed(40, 0, 0, 255);

// A wheel turn over the widget as the window system delivers it, so that the application
// offers it to the widget's parents when the widget does not take it.
void wheelDown(QWidget* widget)
{
    const QPoint at = widget->rect().center();
    // The vertical angle delta of -120 is one notch of an ordinary wheel turned down, so an
    // unguarded spin box loses one step.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel); // sendEvent() would clear the spontaneous mark
}

// A dialog shown inside another window, with the Escape rule of embedded pages.
class EmbeddedPage : public QDialog {
public:
    explicit EmbeddedPage(QWidget* parent)
        : QDialog(parent)
    {
        edit = new QLineEdit(this);
        save = new QPushButton(QStringLiteral("save"), this);
        // Return typed in the line edit reaches the dialog, which presses its default button;
        // escapeInEmbeddedPage() counts that click to show that keys other than Escape pass
        // through.
        save->setDefault(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(save);
    }
    QLineEdit* edit;
    QPushButton* save;

protected:
    // The line edit does not use Escape, so the key climbs to the page and arrives here. When the
    // helper returns true the event must not go on to QDialog, which would reject the dialog and
    // hide the page inside its window.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (KVInputBehaviours::swallowEmbeddedEscape(event))
            return;
        QDialog::keyPressEvent(event);
    }
};

// An edit form with everything the Enter rule tells apart.
struct EnterForm {
    // The dialog is the Qt parent of the widgets below, directly or through another child, and
    // deletes them with itself. The raw pointers are therefore valid just as long as this struct.
    QDialog dialog;
    QLineEdit* field;
    QPushButton* other;
    QPushButton* save;
    QTableView* table;
    QLineEdit* listFilter;
    QLineEdit* ownField;
    QStandardItemModel model { 2, 2 };
    EnterForm()
    {
        auto* layout = new QVBoxLayout(&dialog);
        field = new QLineEdit(&dialog);
        other = new QPushButton(QStringLiteral("other"), &dialog);
        save = new QPushButton(QStringLiteral("save"), &dialog);
        table = new QTableView(&dialog);
        table->setModel(&model);
        // A dialog inside the form: with the plain widget flag it is laid out as part of the form
        // and does not open as a window. Enter in its filter belongs to the embedded list and must
        // not save the form.
        auto* list = new QDialog(&dialog);
        list->setWindowFlags(Qt::Widget);
        listFilter = new QLineEdit(list);
        (new QVBoxLayout(list))->addWidget(listFilter);
        // This group is passed to the installer below as handling Enter itself, so a Return in its
        // field must not click save.
        auto* own = new QGroupBox(&dialog);
        ownField = new QLineEdit(own);
        (new QVBoxLayout(own))->addWidget(ownField);
        for (QWidget* w : std::initializer_list<QWidget*> { field, other, save, table, list, own })
            layout->addWidget(w);
        // Called last because it needs the save button and the exempt group to exist.
        KVInputBehaviours::installEnterSaves(&dialog, save, { own });
    }
    // Turns the names used in the enterSaves_data() rows into widgets. A name that is not listed
    // gives a null pointer, which enterSaves() would call through, so a new data row needs its
    // widget entered here.
    QWidget* widget(const QString& name)
    {
        const QHash<QString, QWidget*> widgets { { "field", field }, { "other", other }, { "table", table },
            { "viewport", table->viewport() }, { "listFilter", listFilter }, { "ownField", ownField },
            { "form", &dialog } };
        return widgets.value(name);
    }
};

// A list dialog's widgets in tab order: filter field, table, button.
struct ListDialog {
    // Focus order follows the order in which the children are created, so moving a constructor
    // line changes what upDownMoveFocusInLists() sees.
    QDialog dialog;
    QLineEdit* filter;
    QTableView* table;
    QPushButton* button;
    QStandardItemModel model { 3, 2 };
    ListDialog()
    {
        filter = new QLineEdit(&dialog);
        filter->setObjectName(QStringLiteral("edtPinYin"));
        table = new QTableView(&dialog);
        table->setModel(&model);
        button = new QPushButton(QStringLiteral("ok"), &dialog);
        // Push buttons in a dialog are auto-default unless told otherwise; without this, Return in
        // the filter could press the button.
        button->setAutoDefault(false);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(filter);
        layout->addWidget(table);
        layout->addWidget(button);
    }
};
} // namespace

// Qt Test runs the private slots in the order they are declared, after initTestCase(). The order
// matters for wheelLeavesBoxesAlone(): it installs a guard on the application that no test
// removes, so the tests after it run with the guard in place.
class TestModels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowColours_data();
    void rowColours();
    void rowModelToolTips();
    void columnColours();
    void spinBoxEdits_data();
    void spinBoxEdits();
    void spinBoxRangeAndExcludedRows();
    void readOnlyColumns();
    void checkBoxPainting();
    void checkBoxClicks();
    void wheelLeavesBoxesAlone();
    void escapeInEmbeddedPage();
    void enterSaves_data();
    void enterSaves();
    void upDownMoveFocusInLists();
    void filterClearedOnShow();
    void turnPage_data();
    void turnPage();

private:
    // Kept out of the slots section, so that Qt Test does not take it for a test.
    QSqlQueryModel* queryModel(QSqlQueryModel* model);
};

// A failed check here makes Qt Test skip the test functions, so they can rely on the table being
// there.
void TestModels::initTestCase()
{
    QVERIFY2(KVTestDb::open(), qPrintable(KVTestDb::lastError()));
    QVERIFY2(KVTestDb::exec("CREATE TABLE t_kvmodelrows (f_id BIGINT PRIMARY KEY, f_name VARCHAR(20), "
                            "f_note TEXT NULL, f_flag INT NULL, f_power VARCHAR(20) NULL)"),
        qPrintable(KVTestDb::lastError()));
    // The rows are chosen for their differences: the flags are 0, 1, 0 and NULL, and the notes are
    // one line, two lines, one line and NULL. C++ hands the database a backslash and an n in the
    // second note, and the database has to read them as a line break for rowModelToolTips() to
    // pass.
    QVERIFY(KVTestDb::exec(
        "INSERT INTO t_kvmodelrows VALUES (1, 'first', 'one line', 0, 'ordermanager'), "
        "(2, 'second', 'a\\nb', 1, NULL), (3, 'third', 'ab', 0, NULL), (4, 'fourth', NULL, NULL, 'x')"));
}

// Fills the given model and returns the same pointer; the caller keeps ownership. Sorting by f_id
// fixes the positions the tests count on: row 0 holds id 1, and columns 0 to 4 are id, name, note,
// flag and power.
QSqlQueryModel* TestModels::queryModel(QSqlQueryModel* model)
{
    model->setQuery(
        QStringLiteral("SELECT f_id, f_name, f_note, f_flag, f_power FROM t_kvmodelrows ORDER BY f_id"),
        KVTestDb::db());
    return model;
}

void TestModels::rowColours_data()
{
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QList<int>>("redRows");
    // The flags by row are 0, 1, 0 and NULL, so key "0" matches rows 0 and 2. Row 3 must stay
    // plain: a NULL flag does not count as 0.
    QTest::newRow("flag 0 in column 3") << 3 << "0" << QList<int> { 0, 2 };
    QTest::newRow("flag 1") << 3 << "1" << QList<int> { 1 };
    // Ids start at 1 and rows at 0, so id 2 is row 1.
    QTest::newRow("key is the first column") << 0 << "2" << QList<int> { 1 };
    QTest::newRow("text not in any row") << 3 << "7" << QList<int> {};
    QTest::newRow("empty map") << 3 << "" << QList<int> {};
}

// Looks at each cell of the result, because a match in the key column has to colour the whole row,
// not just the cell that matched.
void TestModels::rowColours()
{
    QFETCH(int, keyColumn);
    QFETCH(QString, keyText);
    QFETCH(QList<int>, redRows);
    KVQRowBkclrSqlQueryModel model;
    QCOMPARE(model.m_nKeyColumn, 0);
    QVERIFY(model.m_mapColors.isEmpty());
    model.m_nKeyColumn = keyColumn;
    if (!keyText.isEmpty())
        model.m_mapColors.insert(keyText, kDarkRed);
    queryModel(&model);
    QVERIFY2(!model.lastError().isValid(), qPrintable(model.lastError().text()));
    QCOMPARE(model.rowCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QVariant background = model.data(model.index(row, column), Qt::BackgroundRole);
            if (redRows.contains(row))
                QCOMPARE(background.value<QColor>(), kDarkRed);
            else
                QVERIFY2(!background.isValid(), qPrintable(QString("row %1 column %2").arg(row).arg(column)));
        }
    }
    // Other roles come from the query.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("first"));
    QVERIFY(!model.data(QModelIndex(), Qt::BackgroundRole).isValid());
}

// The tool tip repeats a cell's text only when that text has a line break, which a table row would
// not show in full.
void TestModels::rowModelToolTips()
{
    KVQRowBkclrSqlQueryModel model;
    queryModel(&model);
    QCOMPARE(model.data(model.index(1, 2), Qt::ToolTipRole).toString(), QString("a\nb"));
    // toString() gives an empty string for an invalid variant too, so these checks accept either
    // no tool tip or an empty one.
    QCOMPARE(model.data(model.index(2, 2), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.data(model.index(0, 2), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.data(model.index(3, 2), Qt::ToolTipRole).toString(), QString()); // NULL
    QVERIFY(!model.data(QModelIndex(), Qt::ToolTipRole).isValid());
}

// Column 1 gets a colour and row 2 is excluded, so of the nine cells just (0,1) and (1,1) may be
// coloured.
void TestModels::columnColours()
{
    KVQColBkclrStandardModel model;
    model.setRowCount(3);
    model.setColumnCount(3);
    QVERIFY(model.m_mapColColors.isEmpty());
    QVERIFY(model.m_listExcludeRows.isEmpty());
    QVERIFY(!model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    model.m_mapColColors.insert(1, kDarkRed);
    model.m_listExcludeRows << 2;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QVariant background = model.data(model.index(row, column), Qt::BackgroundRole);
            if (column == 1 && row != 2)
                QCOMPARE(background.value<QColor>(), kDarkRed);
            else
                QVERIFY(!background.isValid());
        }
    }
    // An excluded row keeps a colour of its own.
    model.setData(model.index(2, 1), QColor(Qt::yellow), Qt::BackgroundRole);
    // Exclusion switches off the column colour only; a background stored in the item itself still
    // comes through.
    QCOMPARE(model.data(model.index(2, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    model.setData(model.index(0, 0), QStringLiteral("a\nb"));
    model.setData(model.index(1, 0), QStringLiteral("ab"));
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QString("a\nb"));
    QCOMPARE(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), QString());
    QVERIFY(!model.data(QModelIndex(), Qt::BackgroundRole).isValid());
}

// The cell holds 15 before the edit. The emitted column is the expected count for both the
// delegate's signal and the model's dataChanged, so typing 15 again must neither write nor signal,
// while 0 has to count as a real new value.
void TestModels::spinBoxEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("emitted");
    QTest::newRow("same number") << "15" << 15 << 0;
    QTest::newRow("new number") << "27" << 27 << 1;
    QTest::newRow("zero") << "0" << 0 << 1;
}

// Edits a cell as a user would: open the editor, replace the number, press Return, then compare
// the model with the signals seen.
void TestModels::spinBoxEdits()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(int, emitted);
    QStandardItemModel model(2, 2);
    model.setData(model.index(0, 1), 15);
    QTableView view;
    view.setModel(&model);
    KVSpinboxDelegate delegate;
    view.setItemDelegateForColumn(1, &delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Both spies start after the 15 was stored, so that first write is not counted.
    QSignalSpy changed(&delegate, &KVSpinboxDelegate::modelDataChanged);
    QSignalSpy written(&model, &QAbstractItemModel::dataChanged);

    const QModelIndex index = model.index(0, 1);
    view.setCurrentIndex(index);
    view.edit(index);
    // An item view makes its editors children of the viewport, which is where the tests look for
    // them.
    auto* spin = view.viewport()->findChild<QSpinBox*>();
    QVERIFY(spin);
    QCOMPARE(spin->value(), 15);
    QVERIFY(!spin->hasFrame());
    QCOMPARE(spin->geometry(), view.visualRect(index));
    // Without the selection the typed digits would be added to the 15 already in the box instead
    // of replacing it.
    spin->selectAll();
    QTest::keyClicks(spin, typed);
    QTest::keyClick(spin, Qt::Key_Return);
    // The view hides a closed editor and deletes it later from the event loop, so a hidden box
    // counts as closed just like one already gone.
    QTRY_VERIFY(
        !view.viewport()->findChild<QSpinBox*>() || !view.viewport()->findChild<QSpinBox*>()->isVisible());

    QCOMPARE(model.data(index).toInt(), stored);
    QCOMPARE(changed.size(), emitted);
    QCOMPARE(written.size(), emitted);
    // With no signal the spy is empty and first() would not be allowed.
    if (emitted) {
        QCOMPARE(changed.first().at(0).toModelIndex(), QPersistentModelIndex(index));
        QCOMPARE(changed.first().at(1).toInt(), stored);
    }
}

void TestModels::spinBoxRangeAndExcludedRows()
{
    KVSpinboxDelegate delegate;
    QCOMPARE(delegate.m_nMinValue, 0);
    QCOMPARE(delegate.m_nMaxValue, 1000000);
    QWidget parent;
    QStyleOptionViewItem option;
    QStandardItemModel model(3, 1);
    // The caller owns the editor. It is declared after its parent widget and so is destroyed
    // first, which takes it off the parent's child list and avoids a second delete.
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, model.index(0, 0)));
    auto* spin = qobject_cast<QSpinBox*>(editor.get());
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 1000000);
    // Both limits are inclusive and a spin box pulls a value outside them to the nearer one:
    // 2000000 becomes 1000000, and -3 becomes 0.
    spin->setValue(2000000);
    QCOMPARE(spin->value(), 1000000);
    spin->setValue(-3);
    QCOMPARE(spin->value(), 0);

    // The piecework price adjustment: -1000 to 1000, a fixed row.
    delegate.m_nMinValue = -1000;
    delegate.m_nMaxValue = 1000;
    delegate.m_listExcludeRows << 2;
    // The limits changed after the first editor was made, so a new one is needed to see them.
    // reset() deletes the old box, and spin points at freed memory until the next line sets it
    // again.
    editor.reset(delegate.createEditor(&parent, option, model.index(1, 0)));
    spin = qobject_cast<QSpinBox*>(editor.get());
    QVERIFY(spin);
    spin->setValue(-5000);
    QCOMPARE(spin->value(), -1000);
    // For an excluded row createEditor() returns null, and the view below must then open no editor
    // for that row.
    QVERIFY(!delegate.createEditor(&parent, option, model.index(2, 0)));

    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.edit(model.index(2, 0));
    QVERIFY(!view.viewport()->findChild<QSpinBox*>());
}

void TestModels::readOnlyColumns()
{
    QStandardItemModel model(2, 2);
    QTableView view;
    view.setModel(&model);
    KVReadOnlyDelegate readOnly;
    view.setItemDelegateForColumn(0, &readOnly);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int row = 0; row < 2; ++row) {
        view.setCurrentIndex(model.index(row, 0));
        view.edit(model.index(row, 0));
        QVERIFY(!view.viewport()->findChild<QLineEdit*>());
        QVERIFY(!view.viewport()->findChild<QSpinBox*>());
    }
    // The column beside it still edits.
    view.setCurrentIndex(model.index(0, 1));
    view.edit(model.index(0, 1));
    // The default delegate may open any kind of editor, so any direct child of the viewport will
    // do. This also shows that the view does allow editing, so the missing editors in column 0 are
    // the delegate's doing.
    QVERIFY(view.viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) != nullptr);
}

// Compares pixels: the delegate paints a cell into an image, and the same cell is built from the
// plain item and the style's own check box indicator. Row 0 has no value and should show an empty
// box; row 1 has text and should show a ticked one.
void TestModels::checkBoxPainting()
{
    QStandardItemModel model(2, 2);
    model.setData(model.index(1, 0), QStringLiteral("ordermanager"));
    KVCheckBoxDelegate delegate(0);
    QCOMPARE(delegate.column(), 0);
    const QRect cell(0, 0, 60, 24);

    auto paintCell = [&](const QModelIndex& index) {
        QImage image(cell.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = cell;
        // The focus state is set on purpose. The expected image is drawn without it, so a delegate
        // that let the focus frame through would fail the comparison.
        option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
        option.palette = QApplication::palette();
        delegate.paint(&painter, option, index);
        return image;
    };
    // What the cell should show: the item without a focus frame, the indicator over it.
    auto expected = [&](const QModelIndex& index, bool on) {
        QImage image(cell.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = cell;
        option.state = QStyle::State_Enabled;
        option.palette = QApplication::palette();
        QStyledItemDelegate().paint(&painter, option, index);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        // The indicator keeps 2 pixels free on each side, so in the 60 by 24 cell it gets 56 by
        // 20.
        box.rect = cell.adjusted(2, 2, -2, -2);
        box.iconSize = QSize(12, 12);
        QCheckBox styled;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, &styled);
        return image;
    };
    const QImage empty = paintCell(model.index(0, 0));
    const QImage checked = paintCell(model.index(1, 0));
    // Guards the comparisons below: if the style drew both states alike, they would prove nothing
    // about ticked and empty.
    QVERIFY(empty != checked);
    QCOMPARE(empty, expected(model.index(0, 0), false));
    QCOMPARE(checked, expected(model.index(1, 0), true));
    QVERIFY(checked != expected(model.index(1, 0), false));
    // Other columns get no check box at all.
    model.setData(model.index(0, 1), QString());
    // An empty cell outside the delegate's column must stay plain white although it is painted
    // with focus, so neither an indicator nor a focus frame may appear.
    const QImage plain = paintCell(model.index(0, 1));
    QImage white(cell.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    QCOMPARE(plain, white);
}

void TestModels::checkBoxClicks()
{
    // The permission list: a read-only query model, the delegate on column 0.
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("SELECT f_power, f_name FROM t_kvmodelrows ORDER BY f_id"), KVTestDb::db());
    QTableView view;
    view.setModel(&model);
    // A view does not take ownership of its delegates, so the test deletes this one at the end.
    auto* delegate = new KVCheckBoxDelegate(0);
    view.setItemDelegateForColumn(0, delegate);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy clicked(delegate, &KVCheckBoxDelegate::checkBoxClicked);

    // Row 1 has a NULL f_power, so its box is empty before the click. The query model cannot store
    // a value, yet the click must still be signalled with the index of the cell.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 0)).center());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.first().at(0).toModelIndex(), model.index(1, 0));
    QVERIFY(model.data(model.index(1, 0)).isNull()); // the owner's slot does the real work

    // A click elsewhere in the row changes nothing and says nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 1)).center());
    QCOMPARE(clicked.size(), 1);

    // On a writable model the click writes "1".
    QStandardItemModel writable(2, 2);
    // The column delegate stays with the view when the model is changed, so the same spy goes on
    // counting from 1.
    view.setModel(&writable);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(writable.index(0, 0)).center());
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(writable.data(writable.index(0, 0)).toString(), QString("1"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(writable.index(0, 1)).center());
    QVERIFY(writable.data(writable.index(0, 1)).isNull());
    delete delegate;
}

void TestModels::wheelLeavesBoxesAlone()
{
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* combo = new QComboBox;
    combo->addItems({ "a", "b", "c" });
    auto* spin = new QSpinBox;
    spin->setValue(5);
    auto* dspin = new QDoubleSpinBox;
    dspin->setValue(2.5);
    // Has no parent and so becomes a window of its own: it shows what the wheel does to a box with
    // no scroll area around it, and must be deleted by hand.
    auto* free = new QSpinBox;
    free->setValue(5);
    for (QWidget* w :
        { static_cast<QWidget*>(combo), static_cast<QWidget*>(spin), static_cast<QWidget*>(dspin) })
        layout->addWidget(w);
    // Makes the content far taller than the 200 pixel area, since otherwise the scroll bar would
    // have no range to move in.
    layout->addSpacing(1500);
    content->setMinimumHeight(1600);
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    free->show();

    // Without the rule a spin box follows the wheel: the event does arrive.
    wheelDown(free);
    // One notch down takes 5 to 4. This has to be checked before the guard is installed, because
    // the guard covers the whole application.
    QCOMPARE(free->value(), 4);

    KVInputBehaviours::installWheelGuard(qApp);
    KVInputBehaviours::installWheelGuard(qApp); // once is enough
    wheelDown(free);
    QCOMPARE(free->value(), 4);
    QScrollBar* bar = area.verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    wheelDown(combo);
    QCOMPARE(combo->currentIndex(), 0);
    // The dialog under the box scrolls instead.
    QVERIFY(bar->value() > 0);
    // The area may have scrolled the box out of sight by now; the event is handed to the widget
    // directly, so it still arrives.
    wheelDown(spin);
    QCOMPARE(spin->value(), 5);
    wheelDown(dspin);
    QCOMPARE(dspin->value(), 2.5);
    delete free;
}

void TestModels::escapeInEmbeddedPage()
{
    QWidget mainWindow;
    auto* page = new EmbeddedPage(&mainWindow);
    // Turns the dialog into an ordinary child widget. It comes before the window is shown because
    // changing window flags hides a widget.
    page->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(&mainWindow);
    layout->addWidget(page);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    page->edit->setFocus();
    QSignalSpy rejected(page, &QDialog::rejected);
    // Escape is tried both ways: from the line edit, where it climbs to the page, and straight on
    // the page.
    QTest::keyClick(page->edit, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(page->isVisible());
    QCOMPARE(rejected.size(), 0);
    // Other keys keep their meaning: Return presses the default button.
    QSignalSpy saved(page->save, &QPushButton::clicked);
    QTest::keyClick(page->edit, Qt::Key_Return);
    QCOMPARE(saved.size(), 1);

    // A dialog without the rule closes on Escape.
    QDialog plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QTest::keyClick(&plain, Qt::Key_Escape);
    QVERIFY(!plain.isVisible());
}

// Enter is judged by the widget it came from, also while the form's window is not the active
// one (as on a window system that never activates it): the application's focus widget is then
// elsewhere or none.
void TestModels::enterSaves_data()
{
    // focus names the widget that gets the form's focus, receiver the one the key event is sent
    // to, and saves how many clicks on the save button must follow.
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<int>("saves");
    for (bool active : { true, false }) {
        const char* window = active ? "active" : "inactive";
        QTest::addRow("%s: field", window) << active << "field" << "field" << 1;
        // The two differ here: the button has the focus but the key comes from the field, so the
        // form saves.
        QTest::addRow("%s: field, focus on a button", window) << active << "other" << "field" << 1;
        // When the form itself receives the key, the widget focused within the form decides.
        QTest::addRow("%s: form, field focused", window) << active << "field" << "form" << 1;
        QTest::addRow("%s: focused button", window) << active << "other" << "other" << 0;
        QTest::addRow("%s: table", window) << active << "table" << "table" << 0;
        QTest::addRow("%s: table's viewport", window) << active << "table" << "viewport" << 0;
        QTest::addRow("%s: embedded list", window) << active << "listFilter" << "listFilter" << 0;
        QTest::addRow("%s: own-Enter field", window) << active << "ownField" << "ownField" << 0;
    }
}

void TestModels::enterSaves()
{
    QFETCH(bool, active);
    QFETCH(QString, focus);
    QFETCH(QString, receiver);
    QFETCH(int, saves);
    EnterForm form;
    form.other->setAutoDefault(false); // left to the form, as a button without a default of its own
    form.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.dialog));
    QWidget elsewhere;
    if (active) {
        form.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.dialog));
    } else {
        // A second window takes the activation away, and the check below makes sure it really did.
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!form.dialog.isActiveWindow());
    }
    // In an inactive window this only records which widget of the form would have the focus; the
    // application's focus widget does not change.
    form.widget(focus)->setFocus();
    QSignalSpy saved(form.save, &QPushButton::clicked);
    // Sends the key to the receiver itself, wherever the focus is.
    QTest::keyClick(form.widget(receiver), Qt::Key_Return);
    QCOMPARE(saved.size(), saves);
    QVERIFY(form.dialog.isVisible()); // nothing else of the dialog took the Enter
}

void TestModels::upDownMoveFocusInLists()
{
    // Each pass builds a new dialog, because the Escape at its end may close it.
    for (bool consumeEscape : { false, true }) {
        ListDialog list;
        KVInputBehaviours::installListDialogKeys(&list.dialog, consumeEscape);
        list.dialog.show();
        list.dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list.dialog));
        list.filter->setFocus();
        QTest::keyClick(list.filter, Qt::Key_Down);
        QVERIFY(list.table->hasFocus());
        // The table uses Down itself: the current row moves, the focus stays.
        list.table->setCurrentIndex(list.model.index(0, 0));
        QTest::keyClick(list.table, Qt::Key_Down);
        QVERIFY(list.table->hasFocus());
        QCOMPARE(list.table->currentIndex().row(), 1);
        list.filter->setFocus();
        // The focus chain is a ring, so Up from the first widget leads to the last one, the
        // button.
        QTest::keyClick(list.filter, Qt::Key_Up);
        QVERIFY(list.button->hasFocus());
        // Letters still reach the filter.
        list.filter->setFocus();
        QTest::keyClicks(list.filter, "zs");
        QCOMPARE(list.filter->text(), QString("zs"));

        QTest::keyClick(list.filter, Qt::Key_Escape);
        // With consumeEscape the key is swallowed and the dialog stays open; without it QDialog
        // closes as usual. Visibility therefore equals the flag.
        QCOMPARE(list.dialog.isVisible(), consumeEscape);
    }
}

void TestModels::filterClearedOnShow()
{
    ListDialog list;
    KVInputBehaviours::installClearFilterOnShow(&list.dialog);
    list.filter->setText("abc");
    // Created after the text is set, so the one change it counts is the clearing. No waiting is
    // needed, since the field is emptied within show().
    QSignalSpy edited(list.filter, &QLineEdit::textChanged);
    list.dialog.show();
    QCOMPARE(list.filter->text(), QString());
    QCOMPARE(edited.size(), 1); // the list's slot lists all rows again
    list.dialog.hide();
    list.filter->setText("x");
    // Shown a second time to prove that the rule works on each opening, not just the first.
    list.dialog.show();
    QCOMPARE(list.filter->text(), QString());
}

void TestModels::turnPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("after");
    // Pages count from 0, so of 3 pages the last is 2. From page 0 a step of 1 gives 1; from page
    // 2 it would give 3, which is refused and leaves the page at 2.
    QTest::newRow("next inside") << 0 << 3 << 1 << true << 1;
    QTest::newRow("next on the last page") << 2 << 3 << 1 << false << 2;
    QTest::newRow("previous inside") << 2 << 3 << -1 << true << 1;
    QTest::newRow("previous on the first page") << 0 << 3 << -1 << false << 0;
    QTest::newRow("one page") << 0 << 1 << 1 << false << 0;
}

void TestModels::turnPage()
{
    QFETCH(int, current);
    QFETCH(int, pages);
    QFETCH(int, step);
    QFETCH(bool, turned);
    QFETCH(int, after);
    QPushButton pressed;
    // turnPage() changes current through a reference and returns whether it moved, so the page can
    // be compared right after the call.
    QCOMPARE(KVListPaging::turnPage(&pressed, current, pages, step), turned);
    QCOMPARE(current, after);
    // Holds for the refused turns too: the pressed button is disabled whether or not the page
    // changed.
    QVERIFY(!pressed.isEnabled()); // until the page is shown again
}

// The class with Q_OBJECT is declared in a source file, so the generated .moc has to be included
// after it; without that its meta-object code would be missing when linking.
KV_TEST_MAIN(TestModels)
#include "tst_models.moc"
