#pragma once

// Small pieces shared by the style, customer and advance-money dialogs of this folder.

#include <QKeyEvent>
#include <QSqlDatabase>
#include <QString>

class QObject;
class QSqlError;
class QWidget;
class KVQRowBkclrSqlQueryModel;

namespace KVSofaOrders {

/** The program's data connection. */
QSqlDatabase db();

/** A row-colouring model that paints rows whose key column reads key in rgb(40, 0, 0). */
KVQRowBkclrSqlQueryModel *makeRowColourModel(QObject *parent, int keyColumn, const QString &key);

/** The shared database error box for an error that has no failed query to show (a transaction). */
void showDbError(const QSqlError &error, QWidget *parent);

/** Pages needed for total rows, at least 1. */
int pageCount(qint64 total, int pageSize);

/** True for a plain Escape press. */
inline bool isEscape(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

/** +1 for a Down press, -1 for Up, 0 for anything else: the list dialogs move the focus with them. */
int upDownStep(const QEvent *event);

/** A column name that may be glued into a statement: letters, digits and underscores only. */
bool isPlainColumnName(const QString &name);

} // namespace KVSofaOrders
