/*
 * Drives the sofa style list dialog through its buttons, tables and search box and compares what
 * it shows with the rows in the database. A test inserts styles, colours or orders, calls
 * refreshStyles or another query, and then acts on the current row, which decides which buttons
 * are enabled. Several tests change the database between the query and the click, as a second
 * workstation would, to show that the handlers do not rely on what is on screen. Before each test
 * init() empties the tables and writes the template that new styles copy.
 */
#include "kvorderstest.h"
#include "kvrulesfixture.h"
#include "kvsofastylelistdialog.h"
#include "kvtest.h"
#include "kvtestschema.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

using namespace KVRulesFixture;

class TestStyleList : public QObject {
    Q_OBJECT

    template <typename T> static T* child(QWidget* w, const char* name)
    {
        // The lookup needs both the object name and the type to match and gives null otherwise, so
        // these names must follow those in the dialog.
        return w->findChild<T*>(QLatin1String(name));
    }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }
    static QTableView* view(QWidget* w) { return child<QTableView>(w, "tableView"); }
    static QTableView* colorView(QWidget* w) { return child<QTableView>(w, "tableViewColor"); }
    static QString pageLabel(QWidget* w) { return child<QLabel>(w, "lblPageInfo")->text(); }
    // Gives the names of the page on screen from column 1, in display order. A view without a
    // model gives an empty list.
    static QStringList names(QWidget* w)
    {
        QStringList out;
        QAbstractItemModel* m = view(w)->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // Searches the current page only. When the name is missing the selection stays as it was and
    // -1 is returned, so callers can check for >= 0.
    static int selectByName(QWidget* w, const QString& name)
    {
        const int r = names(w).indexOf(name);
        if (r >= 0)
            view(w)->selectRow(r);
        return r;
    }

private slots:
    void initTestCase() { QVERIFY2(KVTestSchema::create(), qPrintable(KVTestSchema::lastError())); }
    void init()
    {
        QVERIFY(clearBusinessTables());
        // Written anew for each test, because a new style copies this text and some tests replace
        // it.
        QVERIFY(KVOrdersTest::writeStyleTemplate("frame: pine\nfoam: 35D\n"));
    }

    void emptyTableAnnouncesTheEmptyStyle()
    {
        KVSofaStyleListDialog list;
        // The spies come before the refresh, which is what sends the first announcement.
        QSignalSpy rows(&list, &KVSofaStyleListDialog::sigStyleRowChanged);
        QSignalSpy items(&list, &KVSofaStyleListDialog::sigCurrentItemChanged);
        list.refreshStyles(true);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QVERIFY(!button(&list, "btnPrevPage")->isEnabled());
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());
        QVERIFY(!rows.isEmpty());
        // Id 0 and row -1 stand for "no style". The detail form clears and locks itself on id 0,
        // so the list has to send it even when there is nothing to show.
        QCOMPARE(rows.last().at(0).toInt(), 0);
        QCOMPARE(items.last().at(1).toInt(), -1);
        // These buttons need a current style or colour. Adding a style needs neither, so it stays
        // available.
        for (const char* name :
            { "btnRealDelStyle", "btnDelStyle", "btnReUseStyle", "btnAddColor", "btnDelColor" })
            QVERIFY2(!button(&list, name)->isEnabled(), name);
        QVERIFY(button(&list, "btnAddStyle")->isEnabled());
    }

    void newStyleGetsTemplateAndDefaultColours()
    {
        KVMessageRecorder boxes;
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        QTest::mouseClick(button(&list, "btnAddStyle"), Qt::LeftButton);
        QCOMPARE(number("select count(*) from t_sofastyles"), 1);
        const int id = int(number("select f_id from t_sofastyles"));
        // The template is copied into the style, so later changes to the file do not reach it.
        QCOMPARE(text("select f_detail from t_sofastyles"), QStringLiteral("frame: pine\nfoam: 35D\n"));
        // group_concat has no fixed order of its own; sorting by f_id shows that "change color" is
        // inserted before "original color".
        QCOMPARE(text("select group_concat(f_color order by f_id) from t_stylecolors where f_styleid="
                     + QString::number(id)),
            QStringLiteral("change color,original color"));
        // The new style becomes current at once. It has no name yet, so it can be deleted for good
        // but not disabled; for a named style the two buttons are the other way round.
        QCOMPARE(view(&list)->currentIndex().row(), 0);
        QVERIFY(button(&list, "btnRealDelStyle")->isEnabled());
        QVERIFY(!button(&list, "btnDelStyle")->isEnabled());

        // At most one unfinished style.
        QTest::mouseClick(button(&list, "btnAddStyle"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("Empty Style Exist.Cannot New Style."));
        QCOMPARE(number("select count(*) from t_sofastyles"), 1);

        // Deleting the unfinished style takes its colours and work steps with it.
        addStyleWork(id, 1, 1000);
        QTest::mouseClick(button(&list, "btnRealDelStyle"), Qt::LeftButton);
        // The recorded messages are printed if the style is still there, as they tell why the
        // delete was refused.
        QVERIFY2(number("select count(*) from t_sofastyles") == 0, qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_stylecolors"), 0);
        QCOMPARE(number("select count(*) from t_styleworks"), 0);
    }

    // A default colour the server refuses leaves no style behind: one without its colours could
    // never be saved, and it would block every new style as the unfinished one.
    void newStyleWithoutItsColoursIsNotKept()
    {
        KVMessageRecorder boxes;
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        {
            // Only the second default colour is refused. The style and "change color" have been
            // written by then, so the dialog has to take back work already done, not just stop.
            FailingWrites refuse(QStringLiteral("t_stylecolors"), QStringLiteral("insert"),
                QStringLiteral("NEW.f_color='original color'"));
            QVERIFY(refuse.isReady());
            QTest::mouseClick(button(&list, "btnAddStyle"), Qt::LeftButton);
        }
        // The server's reason reaches the user.
        QVERIFY2(boxes.summary().contains(QStringLiteral("write refused by the test")), qPrintable(boxes.summary()));
        QCOMPARE(number("select count(*) from t_sofastyles"), 0);
        QCOMPARE(number("select count(*) from t_stylecolors"), 0);
        // The refusal ended with the scope above. A leftover unnamed style would block this click,
        // so two colours also show that nothing stayed behind.
        QTest::mouseClick(button(&list, "btnAddStyle"), Qt::LeftButton);
        QCOMPARE(number("select count(*) from t_stylecolors"), 2);
    }

    void styleNamedMeanwhileIsNotDeleted()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QString());
        addStyleColor(id, QStringLiteral("red"));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        // The button state comes from the last query, when the style had no name yet.
        QVERIFY(button(&list, "btnRealDelStyle")->isEnabled());
        // Another workstation saves a name for it before the click.
        KVTestDb::exec(QStringLiteral("update t_sofastyles set f_stylename='named' where f_id=%1").arg(id));
        QTest::mouseClick(button(&list, "btnRealDelStyle"), Qt::LeftButton);
        // The click has to look at the row as it is now: the style has a name, so it and its
        // colour stay. The list is read again and shows that name.
        QCOMPARE(number("select count(*) from t_sofastyles"), 1);
        QCOMPARE(number("select count(*) from t_stylecolors"), 1);
        QCOMPARE(names(&list), QStringList { QStringLiteral("named") });
    }

    void templateLongerThanTheColumnIsCut()
    {
        QVERIFY(KVOrdersTest::writeStyleTemplate(QByteArray(1200, 'x')));
        KVMessageRecorder boxes;
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        QTest::mouseClick(button(&list, "btnAddStyle"), Qt::LeftButton);
        // char_length counts characters, not bytes. Of the 1200 in the file the first 1000 fit the
        // column, and the insert goes through instead of failing.
        QCOMPARE(number("select char_length(f_detail) from t_sofastyles"), 1000);
    }

    void unnamedStyleUsedByAnOrderIsKept()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QString());
        addOrder(id, addStyleColor(id, QStringLiteral("red")), 2);
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        QVERIFY(!button(&list, "btnRealDelStyle")->isEnabled());
        // The button is off, so a click would not get through. The slot is called by name to reach
        // the check inside the handler.
        QMetaObject::invokeMethod(&list, "on_btnRealDelStyle_clicked");
        QCOMPARE(boxes.last().text, QStringLiteral("style color is using in system.cannot delete."));
        QCOMPARE(number("select count(*) from t_sofastyles"), 1);
    }

    void disableAndRestore()
    {
        KVMessageRecorder boxes;
        addStyle(QStringLiteral("alpha"));
        addStyle(QStringLiteral("beta"));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        // Both styles are created one right after the other, so the row is found by name and not
        // by an assumed position.
        QVERIFY(selectByName(&list, QStringLiteral("alpha")) >= 0);
        QVERIFY(button(&list, "btnDelStyle")->isEnabled());
        QVERIFY(!button(&list, "btnReUseStyle")->isEnabled());
        QTest::mouseClick(button(&list, "btnDelStyle"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure to disable style alpha? "));
        // Disabling sets a flag and keeps the row, which is why the style can be brought back
        // below.
        QCOMPARE(number("select f_nomoreuse from t_sofastyles where f_stylename='alpha'"), 1);
        QCOMPARE(names(&list), QStringList { QStringLiteral("beta") });

        // Changing the box queries the list again, now with the disabled styles. The row has to be
        // looked up anew, as positions may have moved.
        child<QCheckBox>(&list, "cbShowDisableStyle")->setChecked(true);
        const int row = selectByName(&list, QStringLiteral("alpha"));
        QVERIFY(row >= 0);
        // A disabled style is marked twice, by a dark background and by the text in column 7.
        QCOMPARE(
            view(&list)->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(40, 0, 0));
        QCOMPARE(view(&list)->model()->index(row, 7).data().toString(), QStringLiteral("expired"));
        QVERIFY(button(&list, "btnReUseStyle")->isEnabled());
        QTest::mouseClick(button(&list, "btnReUseStyle"), Qt::LeftButton);
        QCOMPARE(number("select f_nomoreuse from t_sofastyles where f_stylename='alpha'"), 0);

        // "No" keeps the style in use.
        selectByName(&list, QStringLiteral("beta"));
        // The answer is queued before the click, because the question is asked while the click is
        // still running.
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&list, "btnDelStyle"), Qt::LeftButton);
        QCOMPARE(number("select f_nomoreuse from t_sofastyles where f_stylename='beta'"), 0);
    }

    void addColours()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QStringLiteral("gamma"));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);

        // The input dialog blocks inside the click, so its answer is set first. The dialog then
        // asks whether to add another colour, and No ends the loop.
        KVOrdersTest::answerInputDialog(QStringLiteral("深蓝色"));
        boxes.answerNext(QMessageBox::No); // do not continue
        QTest::mouseClick(button(&list, "btnAddColor"), Qt::LeftButton);
        QCOMPARE(text("select f_color from t_stylecolors where f_styleid=" + QString::number(id)),
            QStringLiteral("深蓝色"));
        QCOMPARE(colorView(&list)->model()->rowCount(), 1);

        // A 25-character name is cut to 20 after a warning; the same name again is a database error.
        KVOrdersTest::answerInputDialog(QStringLiteral("abcdefghijklmnopqrstuvwxy"));
        boxes.clear();
        // Answers are used in the order they are queued: Ok for the length warning, then No for
        // going on.
        boxes.answerNext(QMessageBox::Ok);
        boxes.answerNext(QMessageBox::No);
        QTest::mouseClick(button(&list, "btnAddColor"), Qt::LeftButton);
        QCOMPARE(
            boxes.messages().at(0).text, QStringLiteral("style color name more than 20,will be truncated."));
        // The 25 letters run from a to y; the first 20 end at t.
        QCOMPARE(number("select count(*) from t_stylecolors where f_color='abcdefghijklmnopqrst'"), 1);
        QCOMPARE(colorView(&list)->model()->rowCount(), 2);

        KVMessageRecorder again;
        KVOrdersTest::answerInputDialog(QStringLiteral("深蓝色"));
        QTest::mouseClick(button(&list, "btnAddColor"), Qt::LeftButton);
        // The duplicate is left to the database, whose error is shown as it comes. The count stays
        // at two.
        QVERIFY2(
            again.last().text.startsWith(QStringLiteral("Database Error:")), qPrintable(again.summary()));
        QCOMPARE(number("select count(*) from t_stylecolors"), 2);

        // Cancel adds nothing.
        KVOrdersTest::answerInputDialog(QString(), true);
        // The second argument above makes the input dialog end as cancelled.
        QTest::mouseClick(button(&list, "btnAddColor"), Qt::LeftButton);
        QCOMPARE(number("select count(*) from t_stylecolors"), 2);
    }

    void fiftyColoursAtMost()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QStringLiteral("delta"));
        // One below the limit, so a single colour still fits: 49 + 1 = 50.
        for (int i = 0; i < 49; ++i)
            addStyleColor(id, QStringLiteral("c%1").arg(i));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        KVOrdersTest::answerInputDialog(QStringLiteral("last"));
        // Just one name is queued. The second round must therefore stop at the limit before it
        // asks for another.
        boxes.answerNext(QMessageBox::Yes); // continue: the limit applies again
        QTest::mouseClick(button(&list, "btnAddColor"), Qt::LeftButton);
        QCOMPARE(number("select count(*) from t_stylecolors"), 50);
        QCOMPARE(boxes.last().text, QStringLiteral("style colors cannot more than 50."));
    }

    void deleteColours()
    {
        KVMessageRecorder boxes;
        const int id = addStyle(QStringLiteral("eps"));
        addStyleColor(id, QStringLiteral("change color"));
        addStyleColor(id, QStringLiteral("original color"));
        // The colours are listed in the order they were added, so this one is row 2.
        const int used = addStyleColor(id, QStringLiteral("used"));
        addOrder(id, used, 2);
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        QTableView* colors = colorView(&list);
        QCOMPARE(colors->model()->rowCount(), 3);

        // The refused rows are tried first. They change nothing, so the row numbers stay valid
        // until the last delete.
        colors->selectRow(0);
        QTest::mouseClick(button(&list, "btnDelColor"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("System Color Cannot Delete."));
        colors->selectRow(2);
        QTest::mouseClick(button(&list, "btnDelColor"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("style color is using in system.cannot delete."));
        // Of the two default colours only "change color" is protected; "original color" can go
        // after a question.
        colors->selectRow(1);
        QTest::mouseClick(button(&list, "btnDelColor"), Qt::LeftButton);
        QCOMPARE(boxes.last().text, QStringLiteral("are you sure delete style color original color?"));
        QCOMPARE(number("select count(*) from t_stylecolors"), 2);
        QCOMPARE(colors->model()->rowCount(), 2);
    }

    // An order saved with the colour on another workstation while the question is open keeps it.
    void colourUsedMeanwhileIsKept()
    {
        const int id = addStyle(QStringLiteral("eps"));
        addStyleColor(id, QStringLiteral("change color"));
        const int color = addStyleColor(id, QStringLiteral("blue"));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        QAbstractItemModel* colors = colorView(&list)->model();
        for (int r = 0; r < colors->rowCount(); ++r) {
            // Column 2 holds the colour name. The row is searched for, so the test does not depend
            // on the order of the colours.
            if (colors->index(r, 2).data().toString() == QLatin1String("blue"))
                colorView(&list)->selectRow(r);
        }
        QStringList texts;
        // The handler runs while the question is open, so the order is saved after the click and
        // before the answer. A check made only before the question would miss it.
        KVMessage::setHandler([&](const KVMessageRequest& request) {
            texts << request.text;
            // Only the first message adds the order. The refusal that follows comes through the
            // same handler and must not add a second one.
            if (texts.size() == 1)
                addOrder(id, color, 1);
            return QMessageBox::Yes;
        });
        QTest::mouseClick(button(&list, "btnDelColor"), Qt::LeftButton);
        // The handler refers to local variables and must not outlive this function. It is removed
        // before the comparisons, since a failed one returns at once.
        KVMessage::setHandler(KVMessage::Handler());
        // value() gives an empty text for a missing message, so the test fails with a readable
        // comparison.
        QCOMPARE(texts.value(0), QStringLiteral("are you sure delete style color blue?"));
        QCOMPARE(texts.value(1), QStringLiteral("style color is using in system.cannot delete."));
        QCOMPARE(number("select count(*) from t_stylecolors where f_id=" + QString::number(color)), 1);
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // Chinese text is compared with the name and Latin letters with the stored pinyin. In the
        // last row O'S becomes OS, which fits OSSF.
        QTest::newRow("chinese matches the name")
            << QStringLiteral("沙发") << QStringList { QStringLiteral("欧式沙发") };
        QTest::newRow("letters match the pinyin")
            << QStringLiteral("OS") << QStringList { QStringLiteral("欧式沙发") };
        QTest::newRow("letters do not match the name") << QStringLiteral("sofa") << QStringList();
        QTest::newRow("a quote is dropped")
            << QStringLiteral("O'S") << QStringList { QStringLiteral("欧式沙发") };
    }
    void search()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        // The rows are inserted directly so that name and pinyin can disagree. "sofa" has the
        // letters XYZ, so typing "sofa" finds nothing, which proves that the name is not searched
        // for letters.
        KVTestDb::exec(QStringLiteral("insert into t_sofastyles(f_stylename,f_stylenamepinyin) values "
                                      "('欧式沙发','OSSF'),('sofa','XYZ')"));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        child<QLineEdit>(&list, "edtPinYin")->setText(typed);
        // Setting the text is enough to run the search; no button is pressed.
        QCOMPARE(names(&list), expected);
        // Refresh drops the filter from the query while the box keeps the text.
        QTest::mouseClick(button(&list, "btnRefresh"), Qt::LeftButton);
        QCOMPARE(names(&list).size(), 2);
        QCOMPARE(child<QLineEdit>(&list, "edtPinYin")->text(), typed);
    }

    void pagesOfAHundred()
    {
        QVERIFY(KVOrdersTest::addManyStyles(250));
        KVSofaStyleListDialog list;
        list.refreshStyles(true);
        // 250 styles at 100 a page make two full pages and one of 50.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/3"));
        QCOMPARE(names(&list).first(), QStringLiteral("style0250")); // newest first
        // A row other than the first is chosen, to show that paging keeps the row number instead
        // of going back to the top.
        view(&list)->selectRow(5);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("2/3"));
        QCOMPARE(view(&list)->currentIndex().row(), 5);
        QTest::mouseClick(button(&list, "btnNextPage"), Qt::LeftButton);
        QCOMPARE(pageLabel(&list), QStringLiteral("3/3"));
        QCOMPARE(names(&list).size(), 50);
        QVERIFY(!button(&list, "btnNextPage")->isEnabled());
        QVERIFY(button(&list, "btnPrevPage")->isEnabled());

        // With only 200 styles left in use the next recount brings page 3 back to page 2.
        KVTestDb::exec(
            QStringLiteral("update t_sofastyles set f_nomoreuse=1 where f_stylename <= 'style0050'"));
        // The names up to style0050 are disabled, which leaves 250 - 50 = 200 styles, or two
        // pages. Page 3 no longer exists, so the list falls back to the last one.
        list.onUpdateStyle(0);
        QCOMPARE(pageLabel(&list), QStringLiteral("2/2"));

        // Paging keeps the search text applied.
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("S01"));
        // The search starts again from page 1, and exactly 100 matches still make a single page.
        QCOMPARE(pageLabel(&list), QStringLiteral("1/1"));
        QCOMPARE(names(&list).size(), 100); // S0100 .. S0199
    }

    void pinnedStyleIsListedOnce()
    {
        QVERIFY(KVOrdersTest::addManyStyles(150));
        const int old = int(number("select f_id from t_sofastyles where f_stylename='style0001'"));
        // A disabled style is normally left out of the list, so it can appear here only because it
        // is pinned. 149 styles stay in use.
        KVTestDb::exec(QStringLiteral("update t_sofastyles set f_nomoreuse=1 where f_id=%1").arg(old));
        KVSofaStyleListDialog list;
        list.setPinnedStyleId(old);
        list.refreshStyles(true);
        QCOMPARE(names(&list).first(), QStringLiteral("style0001"));
        // The pinned style is put on top as an extra row, 100 + 1 = 101. It does not count for the
        // pages: 149 styles still make two.
        QCOMPARE(names(&list).size(), 101);
        QCOMPARE(pageLabel(&list), QStringLiteral("1/2"));

        const int onPage = int(number("select f_id from t_sofastyles where f_stylename='style0150'"));
        list.setPinnedStyleId(onPage);
        list.refreshStyles(true);
        // This one is in use and already on the first page, so pinning it adds no row and does not
        // list it twice.
        QCOMPARE(names(&list).size(), 100);
        QCOMPARE(names(&list).count(QStringLiteral("style0150")), 1);
    }

    void announceOnlyModeSelectsNothing()
    {
        KVTestDb::exec(QStringLiteral(
            "insert into t_sofastyles(f_stylename,f_stylenamepinyin) values ('zeta','ZETA'),('eta','ETA')"));
        KVSofaStyleListDialog list;
        // Set before the first query, because by default a refresh makes a row current and
        // announces it.
        list.setSelectOnlyMode();
        QSignalSpy items(&list, &KVSofaStyleListDialog::sigCurrentItemChanged);
        list.refreshStylesNotify();
        QCOMPARE(items.last().at(1).toInt(), -1);
        child<QLineEdit>(&list, "edtPinYin")->setText(QStringLiteral("e"));
        // The search leaves at least one style in the list, as the pick below shows, yet none is
        // made current. In this mode a style counts as chosen when the user selects it.
        QVERIFY(!view(&list)->currentIndex().isValid());
        QCOMPARE(items.last().at(1).toInt(), -1);
        // The user's pick is announced.
        view(&list)->selectRow(0);
        QCOMPARE(items.last().at(1).toInt(), 0);
        // The mode is for choosing, so adding styles and the colour table are hidden, not just
        // switched off.
        QVERIFY(button(&list, "btnAddStyle")->isHidden());
        QVERIFY(child<QTableView>(&list, "tableViewColor")->isHidden());
    }

    void pieceWorkModeListsStylesInProduction()
    {
        const int a = addStyle(QStringLiteral("in work"));
        const int b = addStyle(QStringLiteral("finished"));
        addStyle(QStringLiteral("no orders"));
        const int disabled = addStyle(QStringLiteral("disabled"));
        KVTestDb::exec(QStringLiteral("update t_sofastyles set f_nomoreuse=1 where f_id=%1").arg(disabled));
        addOrder(a, addStyleColor(a, QStringLiteral("c")), 3);
        addOrder(b, addStyleColor(b, QStringLiteral("c")), 4);
        addOrder(disabled, addStyleColor(disabled, QStringLiteral("c")), 2);
        KVSofaStyleListDialog list;
        list.setPieceWorkMode();
        list.queryStyles(QStringList(QString()), true, false, false);
        // Of the four styles one remains. The others drop out for their order with the value 4,
        // for having no order at all, and for being disabled in spite of an order.
        QCOMPARE(names(&list), QStringList { QStringLiteral("in work") });
        view(&list)->selectRow(0);
        // The delete button stays on screen in this mode, but it is off for a style that has a
        // name and an order.
        QVERIFY(!button(&list, "btnRealDelStyle")->isHidden());
        QVERIFY(!button(&list, "btnRealDelStyle")->isEnabled());
    }

    void escapeDoesNotHideTheEmbeddedList()
    {
        addStyle(QStringLiteral("theta"));
        QWidget host;
        // The list is placed inside another widget, as on the manager page, so it is a child here
        // and not a window of its own.
        auto* layout = new QVBoxLayout(&host);
        auto* list = new KVSofaStyleListDialog;
        layout->addWidget(list);
        list->refreshStyles(true);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The key is sent once from the search box and once from the table, as each passes it on
        // by itself. Unhandled, it would reach the dialog, which would hide and leave a gap in its
        // host.
        for (QWidget* target : { static_cast<QWidget*>(child<QLineEdit>(list, "edtPinYin")),
                 static_cast<QWidget*>(view(list)) }) {
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(list->isVisible());
        }
    }
};

KV_TEST_MAIN(TestStyleList)
#include "tst_stylelist.moc"
