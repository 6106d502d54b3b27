#include "kvsofaorders_p.h"

#include "kvqrowbkclrsqlquerymodel.h"
#include "kvdbglobal.h"


#include <QColor>
#include <QSqlError>
#include <QRegularExpression>

namespace KVSofaOrders {

QSqlDatabase db()
{
    return KVDBGlobal::database();
}

KVQRowBkclrSqlQueryModel *makeRowColourModel(QObject *parent, int keyColumn, const QString &key)
{
    auto *model = new KVQRowBkclrSqlQueryModel(parent);
    model->m_nKeyColumn = keyColumn;
    model->m_mapColors.insert(key, QColor(40, 0, 0, 255));
    return model;
}

int pageCount(qint64 total, int pageSize)
{
    if (pageSize <= 0 || total <= 0)
        return 1;
    qint64 pages = total / pageSize;
    if (total % pageSize)
        ++pages;
    return int(qMax<qint64>(1, pages));
}

bool isPlainColumnName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace KVSofaOrders
