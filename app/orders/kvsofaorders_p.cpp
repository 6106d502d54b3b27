#include "kvsofaorders_p.h"

#include "kvdbglobal.h"
#include "kvqrowbkclrsqlquerymodel.h"

#include <QColor>
#include <QRegularExpression>
#include <QSqlError>

namespace {
const QColor kMarkedRow(40, 0, 0, 255);

class MarkedRowModel : public KVQRowBkclrSqlQueryModel {
public:
    using KVQRowBkclrSqlQueryModel::KVQRowBkclrSqlQueryModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid()) {
            const QVariant background = KVQRowBkclrSqlQueryModel::data(index, Qt::BackgroundRole);
            if (background.canConvert<QColor>() && background.value<QColor>() == kMarkedRow)
                return QColor(255, 214, 140);
        }
        return KVQRowBkclrSqlQueryModel::data(index, role);
    }
};
} // namespace

namespace KVSofaOrders {

QSqlDatabase db() { return KVDBGlobal::database(); }

KVQRowBkclrSqlQueryModel* makeRowColourModel(QObject* parent, int keyColumn, const QString& key)
{
    auto* model = new MarkedRowModel(parent);
    model->m_nKeyColumn = keyColumn;
    model->m_mapColors.insert(key, kMarkedRow);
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

bool isPlainColumnName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace KVSofaOrders
