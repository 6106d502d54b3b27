#pragma once

// The pieces every paged list dialog shares: its connection, marked-row model, page count, page
// clause and label, and the column filters and name search it binds into its statements.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

/** The page label reads "page/pages"; previous and next are enabled unless on the first or the
 *  last page. */
void showPage(QLabel* label, QPushButton* prev, QPushButton* next, int currentPage, int pageCount);

/** For the previous (step -1) and next (step 1) buttons of a list: disables the pressed button and
 *  moves the current page by step when the page exists. True when the list must be queried again. */
bool turnPage(QPushButton* pressed, int& currentPage, int pageCount, int step);

} // namespace KVListPaging
