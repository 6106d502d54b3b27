#pragma once

// Small pieces shared by the style, customer and advance-money dialogs of this folder.

#include <QSqlDatabase>
#include <QString>

class QObject;
class QSqlError;
class QWidget;
class KVQRowBkclrSqlQueryModel;

namespace KVSofaOrders {

/** The program's data connection. */
QSqlDatabase db();

/** A row-colouring model that paints rows whose key column reads key in rgb(40, 0, 0), with a light
 *  text colour on those rows so that they stay readable. */
KVQRowBkclrSqlQueryModel* makeRowColourModel(QObject* parent, int keyColumn, const QString& key);

/** Pages needed for total rows, at least 1. */
int pageCount(qint64 total, int pageSize);

/** A column name that may be glued into a statement: letters, digits and underscores only. */
bool isPlainColumnName(const QString& name);

} // namespace KVSofaOrders
