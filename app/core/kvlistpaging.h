#pragma once

// The pieces every paged list dialog shares: its connection, marked-row model, page count, page
// clause and label, and the column filters and name search it binds into its statements.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <initializer_list>

class QAbstractItemModel;
class QLabel;
class QObject;
class QPushButton;
class QSqlError;
class QWidget;
class KVQRowBkclrSqlQueryModel;
class KVWaitCursor;

namespace KVListPaging {

/** The program's data connection. */
QSqlDatabase db();

/** A row-colouring model that paints rows whose key column reads key in rgb(40, 0, 0), with a light
 *  text colour on those rows so that they stay readable. */
KVQRowBkclrSqlQueryModel* makeRowColourModel(QObject* parent, int keyColumn, const QString& key);

/** Pages needed for total rows, at least 1. */
int pageCount(qint64 total, int pageSize);

/** A column name that may be glued into a statement: letters, digits and underscores only. */
bool isPlainColumnName(const QString& name);

/** For each "column||text" filter whose column is a plain name and whose cleaned text is not
 *  empty: the condition "alias.column LIKE ?" and its bound value, the text as a substring. */
void addColumnFilters(
    const QStringList& filters, const QString& alias, QStringList& conditions, QVariantList& values);

/** The customer search of the lists: cleaned text with a Chinese character is looked for in the
 *  name, any other in the pinyin letters or the telephone. False when nothing is left to look for. */
bool addCustomerSearch(
    const QString& typed, const QString& alias, QStringList& conditions, QVariantList& values);

/** Runs the count statement with its bound values. On success the page count becomes the pages
 *  the total needs (at least 1) and a current page past the last becomes the last; on failure the
 *  database error is shown (with the normal cursor) and both stay as they were. */
void recountPages(const QString& countSql, const QVariantList& values, int pageSize, int& pageCount,
    int& currentPage, KVWaitCursor& wait, QWidget* parent);

/** " LIMIT pageSize OFFSET pageSize * currentPage". */
QString pageClause(int pageSize, int currentPage);

/** The page of a list: the page's keys are looked for on the list's own table, with only the joins
 *  its conditions need (keyTable: "t_x x" and those joins), and just the rows of those keys are
 *  joined for their columns. select is "SELECT ... FROM t_x x LEFT JOIN ..."; where and order
 *  (" ORDER BY ...", on columns of keyTable) are the list's. The same rows in the same order as
 *  select + where + order + pageClause, without joining every row before the page. */
QString keyedPage(const QString& select, const QString& keyTable, const QString& key, const QString& where,
    const QString& order, int pageSize, int currentPage);

/** One column of a list's sort: its expression on the list's own table, its direction, whether it
 *  can be NULL, and the model column that shows its value as the statement compares it. */
struct SortColumn {
    QString expression;
    bool descending = true;
    bool nullable = false;
    int modelColumn = 0;
};

/** The page of a list asked for from the page beside it. The list remembers the sort values of the
 *  first and the last row it shows; "next" then asks for the rows after the last row's values and
 *  "previous" for the rows before the first row's values, so that a deep page reads only its own
 *  rows. Any other page (the first, after a recount, a new filter or search, a jump) is asked for
 *  by offset. The sort must end in a unique column, or rows with equal values could be skipped. */
class PageKeys {
public:
    explicit PageKeys(std::initializer_list<SortColumn> sort);

    /** " ORDER BY ..." of the list's sort. */
    QString orderBy() const;

    /** The page of the list as keyedPage() builds it, by key when the page is the neighbour the
     *  user turned to from the page shown with the same keyTable, where and values, by offset
     *  otherwise. The values the statement needs beyond the where's are appended to values. */
    QString page(const QString& select, const QString& keyTable, const QString& key, const QString& where,
        QVariantList& values, int pageSize, int currentPage);

    /** After the statement of page() was run into model: the page it shows and its boundary. */
    void remember(QAbstractItemModel* model, int currentPage);

    /** The page shown was not asked for by page(): the next turn asks by offset. */
    void forget();

    /** Called by turnPage(): the page shown is left by step. */
    void turned(int step) { m_step = step; }

private:
    QVector<SortColumn> m_sort;
    QString m_asked; // how the last page() asked, without its boundary
    QVariantList m_askedValues;
    QString m_shown; // how the page shown was asked
    QVariantList m_shownValues;
    int m_page = -1;
    int m_step = 0;
    QVariantList m_first;
    QVariantList m_last;
};

/** The rows after the boundary values in the order of sort, or before them when backwards: the
 *  expanded form "a < ? OR (a = ? AND b < ?)" an index can serve, NULL sorting below every value.
 *  The boundary's values are appended to values in the order of the placeholders. */
QString afterCondition(
    const QVector<SortColumn>& sort, const QVariantList& boundary, bool backwards, QVariantList& values);

/** The page label reads "page/pages"; previous and next are enabled unless on the first or the
 *  last page. */
void showPage(QLabel* label, QPushButton* prev, QPushButton* next, int currentPage, int pageCount);

/** For the previous (step -1) and next (step 1) buttons of a list: disables the pressed button and
 *  moves the current page by step when the page exists. True when the list must be queried again. */
bool turnPage(QPushButton* pressed, int& currentPage, int pageCount, int step);

/** turnPage() for a list that pages by key: the page turned to is asked for from the page shown. */
bool turnPage(QPushButton* pressed, int& currentPage, int pageCount, int step, PageKeys& keys);

} // namespace KVListPaging
