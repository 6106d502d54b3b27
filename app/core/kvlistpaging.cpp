#include "kvlistpaging.h"

#include "kvdbglobal.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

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

namespace KVListPaging {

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

void addColumnFilters(
    const QStringList& filters, const QString& alias, QStringList& conditions, QVariantList& values)
{
    for (const QString& filter : filters) {
        const QStringList parts = filter.split(QStringLiteral("||"));
        if (parts.size() != 2 || !isPlainColumnName(parts.at(0)))
            continue;
        const QString text = KVDBGlobal::sanitizeSearchText(parts.at(1));
        if (text.isEmpty())
            continue;
        conditions << QStringLiteral("%1.%2 LIKE ?").arg(alias, parts.at(0));
        values << QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
    }
}

bool addCustomerSearch(
    const QString& typed, const QString& alias, QStringList& conditions, QVariantList& values)
{
    const QString text = KVDBGlobal::sanitizeSearchText(typed);
    if (text.isEmpty())
        return false;
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    if (KVPinYinHelper::ContainChineseCharacters(text)) {
        conditions << QStringLiteral("%1.f_name LIKE ?").arg(alias);
        values << pattern;
    } else {
        conditions << QStringLiteral("(%1.f_namepinyin LIKE ? OR %1.f_tel LIKE ?)").arg(alias);
        values << pattern << pattern;
    }
    return true;
}

void recountPages(const QString& countSql, const QVariantList& values, int pageSize, int& pageCount,
    int& currentPage, KVWaitCursor& wait, QWidget* parent)
{
    QSqlQuery count(db());
    count.prepare(countSql);
    for (const QVariant& v : values)
        count.addBindValue(v);
    if (count.exec() && count.next()) {
        pageCount = KVListPaging::pageCount(count.value(0).toLongLong(), pageSize);
        if (currentPage > pageCount - 1)
            currentPage = pageCount - 1;
    } else {
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(count, parent);
    }
}

QString pageClause(int pageSize, int currentPage)
{
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(pageSize).arg(qint64(pageSize) * currentPage);
}

void showPage(QLabel* label, QPushButton* prev, QPushButton* next, int currentPage, int pageCount)
{
    label->setText(QStringLiteral("%1/%2").arg(currentPage + 1).arg(pageCount));
    prev->setEnabled(currentPage > 0);
    next->setEnabled(currentPage < pageCount - 1);
}

bool turnPage(QPushButton* pressed, int& currentPage, int pageCount, int step)
{
    // Off until showPage() shows the new page: a quick second click cannot skip a page.
    pressed->setEnabled(false);
    const int target = currentPage + step;
    if (target < 0 || target >= pageCount)
        return false;
    currentPage = target;
    return true;
}

} // namespace KVListPaging
