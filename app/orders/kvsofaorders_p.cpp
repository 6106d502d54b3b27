#include "kvsofaorders_p.h"

#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"

#include "kvglobal.h"
#include "kvmessage.h"

#include <QColor>
#include <QSqlError>
#include <QRegularExpression>

namespace KVSofaOrders {

QSqlDatabase db()
{
    return QSqlDatabase::database(KVSofaGlobal::dataConnectionName());
}

KVQRowBkclrSqlQueryModel *makeRowColourModel(QObject *parent, int keyColumn, const QString &key)
{
    auto *model = new KVQRowBkclrSqlQueryModel(parent);
    model->m_nKeyColumn = keyColumn;
    model->m_mapColors.insert(key, QColor(40, 0, 0, 255));
    return model;
}

void showDbError(const QSqlError &error, QWidget *parent)
{
    if (error.type() == QSqlError::NoError)
        return;
    KVMessage::warning(parent ? parent : KVGlobal::getAppMainWindowWidget(), QObject::tr("tip"),
                       QObject::tr("Database Error:") + error.text());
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

int upDownStep(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return 0;
    if (key->key() == Qt::Key_Down)
        return 1;
    if (key->key() == Qt::Key_Up)
        return -1;
    return 0;
}

bool isPlainColumnName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace KVSofaOrders
