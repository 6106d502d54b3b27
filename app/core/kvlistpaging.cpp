/*
 * Builds the SQL and keeps the page position for lists that are read one page at a time. The
 * filter helpers add conditions and their bound values in step, and recountPages turns a row count
 * into a number of pages. PageKeys then builds the page statement: by OFFSET for a jump, or from
 * the first or last row on show for a step to the neighbouring page. That shortcut needs the order
 * turnPage, page, load the model, remember, because page compares the new request with what
 * remember recorded. showPage finally sets the label and buttons.
 */
#include "kvlistpaging.h"

#include "kvdbglobal.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Shared by makeRowColourModel, which registers it, and MarkedRowModel::data, which recognises a
// marked row by exact equality with it.
const QColor kMarkedRow(40, 0, 0, 255);

class MarkedRowModel : public KVQRowBkclrSqlQueryModel {
public:
    using KVQRowBkclrSqlQueryModel::KVQRowBkclrSqlQueryModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The text colour follows from the background the base class reports, so the rule for
        // which row is marked stays in one place. Other rows fall through to the base class.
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
    // The parent owns the model; with a null parent the caller has to delete it.
    auto* model = new MarkedRowModel(parent);
    model->m_nKeyColumn = keyColumn;
    model->m_mapColors.insert(key, kMarkedRow);
    return model;
}

int pageCount(qint64 total, int pageSize)
{
    // An empty list still has one page, so the label reads 1/1 and currentPage can stay at 0.
    if (pageSize <= 0 || total <= 0)
        return 1;
    qint64 pages = total / pageSize;
    // A partly filled last page counts too: 101 rows at 50 a page give 2 full pages and a
    // remainder of 1, so 3.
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
        // Each filter has the form "column||text". The column name becomes part of the SQL text,
        // since a placeholder cannot stand for an identifier, so an entry whose name is not plain
        // is skipped, as is one with more or fewer than two parts.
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
    // False tells the caller that nothing was added; conditions and values are then unchanged.
    if (text.isEmpty())
        return false;
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    if (KVPinYinHelper::ContainChineseCharacters(text)) {
        conditions << QStringLiteral("%1.f_name LIKE ?").arg(alias);
        values << pattern;
    } else {
        // One pattern serves two placeholders here, so it is appended twice to keep values aligned
        // with the statement.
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
        // Qualified because the parameter pageCount hides the function. The result is at least 1,
        // so the clamp below never makes currentPage negative; with 3 pages left, page index 5
        // becomes 2.
        pageCount = KVListPaging::pageCount(count.value(0).toLongLong(), pageSize);
        if (currentPage > pageCount - 1)
            currentPage = pageCount - 1;
    } else {
        // The wait cursor goes before the error is shown. Both pageCount and currentPage keep
        // their former values on failure.
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(count, parent);
    }
}

QString pageClause(int pageSize, int currentPage)
{
    // Widened before multiplying, so that a far page cannot overflow int. Page index 2 at 50 rows
    // gives LIMIT 50 OFFSET 100.
    return QStringLiteral(" LIMIT %1 OFFSET %2").arg(pageSize).arg(qint64(pageSize) * currentPage);
}

QString keyedPage(const QString& select, const QString& keyTable, const QString& key, const QString& where,
    const QString& order, int pageSize, int currentPage)
{
    // The inner query picks just the keys of the page, and the join fetches the full rows for
    // them. The order is repeated outside because a join does not keep the order of its derived
    // table. The key expression is used in both queries and must be valid in each.
    return select + QStringLiteral(" JOIN (SELECT %1 AS kv_key FROM ").arg(key) + keyTable + where + order
        + pageClause(pageSize, currentPage) + QStringLiteral(") kv_page ON kv_page.kv_key = ") + key + order;
}

namespace {
QString orderOf(const QVector<SortColumn>& sort, bool backwards)
{
    QStringList parts;
    // Reading backwards flips each column: a descending one is read ascending and the other way
    // round.
    for (const SortColumn& c : sort)
        parts << c.expression + ((c.descending != backwards) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The conditions of a list's " WHERE ..." as one group, so that a condition added after it with
// AND narrows all of it even when it holds an OR of its own.
QString narrowed(const QString& where, const QString& condition)
{
    static const QRegularExpression lead(
        QStringLiteral("^\\s*WHERE\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString conditions = where;
    conditions.remove(lead);
    if (conditions.trimmed().isEmpty())
        return QStringLiteral(" WHERE ") + condition;
    // For example " WHERE a = 1 OR b = 2" becomes " WHERE (a = 1 OR b = 2) AND " and the
    // condition.
    return QStringLiteral(" WHERE (") + conditions + QStringLiteral(") AND ") + condition;
}
} // namespace

QString afterCondition(
    const QVector<SortColumn>& sort, const QVariantList& boundary, bool backwards, QVariantList& values)
{
    // The server sorts NULL below every value: first going up, last going down.
    QStringList alternatives;
    // One alternative per sort column: equal to the boundary in all earlier columns and beyond it
    // in this one. Sorted by d DESC, id DESC with the boundary (5, 9), going forwards gives ((d <
    // ?) OR (d = ? AND id < ?)) with the values 5, 5, 9.
    for (int i = 0; i < sort.size() && i < boundary.size(); ++i) {
        const SortColumn& column = sort.at(i);
        const QVariant& value = boundary.at(i);
        const bool down = column.descending != backwards;
        QString beyond;
        QVariantList beyondValues;
        if (value.isNull()) {
            if (down)
                continue; // nothing sorts after NULL going down
            beyond = column.expression + QStringLiteral(" IS NOT NULL");
        } else {
            beyond = column.expression + (down ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            beyondValues << value;
            // Going down, the NULL rows still lie ahead of any value, and a plain "<" would leave
            // them out.
            if (down && column.nullable)
                beyond = QLatin1Char('(') + beyond + QStringLiteral(" OR ") + column.expression
                    + QStringLiteral(" IS NULL)");
        }
        QStringList all;
        for (int j = 0; j < i; ++j) {
            // "= NULL" is never true in SQL, so an equal NULL needs IS NULL and binds no value.
            if (boundary.at(j).isNull()) {
                all << sort.at(j).expression + QStringLiteral(" IS NULL");
            } else {
                all << sort.at(j).expression + QStringLiteral(" = ?");
                values << boundary.at(j);
            }
        }
        all << beyond;
        values << beyondValues;
        alternatives << QLatin1Char('(') + all.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    }
    // No row can follow the boundary, for instance when a single descending column is NULL there;
    // the condition then has to match nothing.
    if (alternatives.isEmpty())
        return QStringLiteral("(1 = 0)");
    return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

PageKeys::PageKeys(std::initializer_list<SortColumn> sort)
    : m_sort(sort)
{
}

QString PageKeys::orderBy() const { return orderOf(m_sort, false); }

QString PageKeys::page(const QString& select, const QString& keyTable, const QString& key, const QString& where,
    QVariantList& values, int pageSize, int currentPage)
{
    // A step counts for one request only; a later reload of the same page must not be taken for
    // another turn.
    const int step = m_step;
    m_step = 0;
    m_asked = keyTable + QLatin1Char('\n') + key + QLatin1Char('\n') + where + QLatin1Char('\n')
        + QString::number(pageSize);
    // Copied before afterCondition appends the boundary values, so that the next request is
    // compared by its filter values alone.
    m_askedValues = values;
    // The boundary rows are usable only for the adjacent page of the same query, filter values and
    // page size. A page number clamped by a recount, for example, fails this test and is read by
    // OFFSET.
    const bool neighbour = step != 0 && m_page >= 0 && currentPage == m_page + step && m_asked == m_shown
        && values == m_shownValues && !m_first.isEmpty();
    if (!neighbour)
        return keyedPage(select, keyTable, key, where, orderBy(), pageSize, currentPage);

    // Previous reads the rows before the first one backwards, the nearest first; the outer
    // order turns them round.
    const bool backwards = step < 0;
    // The boundary values are appended last, matching the condition's place behind the list's own
    // WHERE.
    const QString condition = afterCondition(m_sort, backwards ? m_first : m_last, backwards, values);
    return select + QStringLiteral(" JOIN (SELECT %1 AS kv_key FROM ").arg(key) + keyTable
        + narrowed(where, condition) + orderOf(m_sort, backwards) + QStringLiteral(" LIMIT %1").arg(pageSize)
        + QStringLiteral(") kv_page ON kv_page.kv_key = ") + key + orderBy();
}

void PageKeys::remember(QAbstractItemModel* model, int currentPage)
{
    m_step = 0;
    m_page = -1;
    m_first.clear();
    m_last.clear();
    if (!model)
        return;
    // A SQL model fetches its rows in batches; until all are loaded, rowCount() may stop short and
    // the wrong row would be kept as the last one.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const int rows = model->rowCount();
    if (rows == 0)
        return;
    for (const SortColumn& c : m_sort) {
        // Without every sort value the boundary is incomplete, so both ends are dropped and the
        // next page is read by OFFSET.
        if (c.modelColumn >= model->columnCount()) {
            m_first.clear();
            m_last.clear();
            return;
        }
        m_first << model->index(0, c.modelColumn).data(Qt::EditRole);
        m_last << model->index(rows - 1, c.modelColumn).data(Qt::EditRole);
    }
    m_page = currentPage;
    // The request becomes the shown one only now that its rows are in the model.
    m_shown = m_asked;
    m_shownValues = m_askedValues;
}

void PageKeys::forget()
{
    m_step = 0;
    // With no page remembered, page() falls back to OFFSET.
    m_page = -1;
    m_first.clear();
    m_last.clear();
}

void showPage(QLabel* label, QPushButton* prev, QPushButton* next, int currentPage, int pageCount)
{
    // currentPage counts from 0, the label from 1.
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

bool turnPage(QPushButton* pressed, int& currentPage, int pageCount, int step, PageKeys& keys)
{
    if (!turnPage(pressed, currentPage, pageCount, step))
        return false;
    // Recorded only after a real turn, so a refused one leaves no step behind for page().
    keys.turned(step);
    return true;
}

} // namespace KVListPaging
