#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "kvwidgetpopupcombox.h"

class QComboBox;
class QDate;
class QDateEdit;
class QLayout;
class QPushButton;
class KVSofaCustomerListDialog;
class KVSofaSqlTableQueryDialog;
class KVSofaStyleListDialog;

/**
 * What the five query pages share: the date range with its quick-time combo, the picker ids, the
 * date condition and the hand-over of a statistic to the page's result grid.
 *
 * Only dates written as "yyyy-MM-dd" and picked ids written as integers enter the statements.
 */
class KVSofaQueryFrame : public QObject {
    Q_OBJECT
public:
    /** Start on 1 January of this year, end today; fills the quick-time combo (the blank item
     *  current) and then connects it to the two date edits. */
    static void initDates(QDateEdit* start, QDateEdit* end, QComboBox* quickTime, bool connectQuickTime = true);
    /** Sets the range of the combo's current quick range. */
    static void applyQuickTime(const QComboBox* quickTime, QDateEdit* start, QDateEdit* end);
    /** Puts a result grid made by the page into the page's table layout. */
    static void embedTable(QLayout* layout, KVSofaSqlTableQueryDialog* view);
    /** The flat look of the icon-only clear button of the pickers. */
    static void styleClearButton(QPushButton* button);

    /** Makes the list the drop-down of the box, showing the listed model columns; a list sized
     *  600 by 500 when sized is set. */
    template <typename List>
    static List* attachPicker(KVWidgetPopupCombox* box, List* list, const QList<int>& columns, bool sized)
    {
        if (sized)
            list->setGeometry(0, 0, 600, 500);
        box->setPopupWidget(list, columns, QStringLiteral(" "));
        QObject::connect(list, &List::sigCurrentItemChanged, box, &KVWidgetPopupCombox::onCurrentItemChanged);
        return list;
    }

    /** The style picker of a page: the style list (owned by owner) in its select-only form,
     *  showing the style name, loaded once. */
    static KVSofaStyleListDialog* attachStylePicker(QWidget* owner, KVWidgetPopupCombox* box);
    /** The customer picker of a page: the customer list (owned by owner), showing name and
     *  telephone, loaded once. */
    static KVSofaCustomerListDialog* attachCustomerPicker(QWidget* owner, KVWidgetPopupCombox* box);

    /** The days from start to end, both included, as a condition on column that its index can
     *  serve ("column>='start' and column<'the day after end'"). */
    static QString dateCondition(const QString& column, const QDateEdit* start, const QDateEdit* end);
    static QString dateRange(const QString& column, const QDate& start, const QDate& end);
    /** The id in column 0 of the box's chosen row; 0 without one. */
    static int pickedId(const KVWidgetPopupCombox* box);
    /** The fen expression as yuan with two decimals. */
    static QString yuan(const QString& fenExpression);
    /** "select count(*) from (sql) temptable". */
    static QString countSql(const QString& sql);

    /** Hands one statistic to the grid in the order it expects: titles, hidden columns (only those
     *  given), footer columns, then the statement with its count and tag. The button is disabled
     *  meanwhile. */
    static void show(QPushButton* button, KVSofaSqlTableQueryDialog* view, const QStringList& titles,
        const QList<int>& footerColumns, const QString& sql, const QString& tag = QString(),
        const QList<int>& hiddenColumns = QList<int>());
};
