#include "kvsofacustomerlistdialog.h"
#include "ui_kvsofacustomerlistdialog.h"

#include "kvdbglobal.h"
#include "kvinputbehaviours.h"
#include "kvpinyinhelper.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaorders_p.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
const int kCustomerColumns = 11;
}

KVSofaCustomerListDialog::KVSofaCustomerListDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerListDialog)
{
    ui->setupUi(this);
    m_visibleColumns = { 1, 2, 3, 4, 5, 7, 6 };
    installEventFilter(this);
}

KVSofaCustomerListDialog::~KVSofaCustomerListDialog() { delete ui; }

void KVSofaCustomerListDialog::refreshCustomers()
{
    m_announceOnly = true;
    queryCustomers(QStringList(), false, true, false, false);
}

void KVSofaCustomerListDialog::requeryCustomers()
{
    queryCustomers(QStringList(), false, false, false, false);
}

void KVSofaCustomerListDialog::setPinnedCustomerId(int id) { m_pinnedCustomerId = id; }

int KVSofaCustomerListDialog::currentCustomer(QString& name) const
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!m_model || !index.isValid())
        return 0;
    name = m_model->index(index.row(), 2).data().toString();
    return m_model->index(index.row(), 0).data().toInt();
}

void KVSofaCustomerListDialog::queryCustomers(
    const QStringList& filters, bool selectFirstRow, bool recount, bool firstPage, bool newestOnly)
{
    KVWaitCursor wait;
    if (!m_model) {
        m_model = KVSofaOrders::makeRowColourModel(this, 9, QStringLiteral("1"));
        ui->tableView->setModel(m_model);
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaCustomerListDialog::onCustomerRowChanged);
    }
    if (firstPage)
        m_currentPage = 0;
    const QModelIndex before = ui->tableView->currentIndex();
    const bool hadCurrent = before.isValid();
    int row = (hadCurrent && !selectFirstRow) ? before.row() : 0;

    QStringList conditions;
    QVariantList values;
    for (const QString& filter : filters) {
        const QStringList parts = filter.split(QStringLiteral("||"));
        if (parts.size() != 2 || !KVSofaOrders::isPlainColumnName(parts.at(0)))
            continue;
        const QString text = KVDBGlobal::sanitizeSearchText(parts.at(1));
        if (text.isEmpty())
            continue;
        conditions << QStringLiteral("c.%1 LIKE ?").arg(parts.at(0));
        values << QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
    }
    conditions << QStringLiteral("c.f_delete = 0");
    const QString search = KVDBGlobal::sanitizeSearchText(ui->edtPinYin->text());
    if (!search.isEmpty()) {
        const QString pattern = QLatin1Char('%') + search + QLatin1Char('%');
        if (KVPinYinHelper::ContainChineseCharacters(search)) {
            conditions << QStringLiteral("c.f_name LIKE ?");
            values << pattern;
        } else {
            conditions << QStringLiteral("(c.f_namepinyin LIKE ? OR c.f_tel LIKE ?)");
            values << pattern << pattern;
        }
    }
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    // Numbers read 001, 012, 123, 1234: padded to three digits, never cut.
    const QString select
        = QStringLiteral("SELECT c.f_id, IF(CHAR_LENGTH(c.f_autonumber) < 3, LPAD(c.f_autonumber, 3, '0'), "
                         "CAST(c.f_autonumber AS CHAR)) AS f_autonumber, c.f_name, c.f_tel, c.f_address, "
                         "c.f_goodsrecvaddress, "
                         "DATE_FORMAT(c.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, c.f_remark, c.f_photo, "
                         "c.f_blacklist, c.f_lastusetime FROM t_customers c");

    if (recount) {
        QSqlQuery count(KVSofaOrders::db());
        count.prepare(QStringLiteral("SELECT COUNT(*) AS NUM FROM t_customers c") + where);
        for (const QVariant& v : values)
            count.addBindValue(v);
        if (count.exec() && count.next()) {
            m_pageCount = KVSofaOrders::pageCount(count.value(0).toLongLong(), m_pageSize);
            if (m_currentPage > m_pageCount - 1)
                m_currentPage = m_pageCount - 1;
        } else {
            wait.setToDefaultCursor();
            KVDBGlobal::showQueryError(count, this);
        }
    }

    QString sql;
    if (newestOnly) {
        sql = select + where + QStringLiteral(" ORDER BY c.f_id DESC LIMIT 1");
    } else {
        sql = select + where
            + QStringLiteral(" ORDER BY c.f_lastusetime DESC, c.f_id DESC LIMIT %1 OFFSET %2")
                  .arg(m_pageSize)
                  .arg(qint64(m_pageSize) * m_currentPage);
        if (m_pinnedCustomerId > 0)
            sql = QStringLiteral("(") + select
                + QStringLiteral(" WHERE c.f_id = %1) UNION (").arg(m_pinnedCustomerId) + sql
                + QStringLiteral(")");
    }
    QSqlQuery query(KVSofaOrders::db());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.exec();
    m_model->setQuery(query);
    if (m_model->columnCount() < kCustomerColumns)
        return;

    const QStringList headers { QStringLiteral("id"), tr("customer number"), tr("customer name"),
        tr("telephone"), tr("address"), tr("recv goods address"), tr("add time"), tr("remark"), QString(),
        tr("black list"), QString() };
    for (int c = 0; c < kCustomerColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        ui->tableView->setColumnHidden(c, !m_visibleColumns.contains(c));
    }
    const int rows = m_model->rowCount();
    if (rows > 0) {
        for (int c : { 1, 2, 3, 4, 5, 7, 6 })
            ui->tableView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        ui->tableView->horizontalHeader()->setStretchLastSection(true);
    }
    if (row > rows - 1)
        row = rows - 1;
    if (m_announceOnly || row == -1 || (!hadCurrent && !selectFirstRow))
        onCustomerRowChanged();
    else
        ui->tableView->selectRow(row);

    ui->lblPageNumber->setText(QStringLiteral("%1/%2").arg(m_currentPage + 1).arg(m_pageCount));
    ui->btnPrevPage->setEnabled(m_currentPage > 0);
    ui->btnNextPage->setEnabled(m_currentPage < m_pageCount - 1);
}

void KVSofaCustomerListDialog::onCustomerRowChanged(const QModelIndex&, const QModelIndex&)
{
    KVWaitCursor wait;
    const QModelIndex index = ui->tableView->currentIndex();
    if (m_model && index.isValid()) {
        const int r = index.row();
        auto cell = [this, r](int c) { return m_model->index(r, c).data(); };
        emit sigCustomerRowChanged(cell(0).toInt(), cell(1).toInt(), cell(2).toString(), cell(3).toString(),
            cell(4).toString(), cell(5).toString(), cell(7).toString(), cell(9).toInt(),
            cell(6).toString().left(10), cell(8).toString());
        emit sigCurrentItemChanged(m_model, r);
    } else {
        emit sigCustomerRowChanged(
            0, 0, QString(), QString(), QString(), QString(), QString(), 0, QString(), QString());
        emit sigCurrentItemChanged(m_model, -1);
    }
}

void KVSofaCustomerListDialog::on_edtPinYin_textChanged(const QString&)
{
    queryCustomers(QStringList(), true, true, false, false);
}

void KVSofaCustomerListDialog::on_btnRefresh_clicked()
{
    queryCustomers(QStringList(), true, true, false, false);
}

void KVSofaCustomerListDialog::on_btnNextPage_clicked()
{
    ui->btnNextPage->setEnabled(false);
    if (m_currentPage + 1 < m_pageCount) {
        ++m_currentPage;
        queryCustomers(QStringList(), false, false, false, false);
    }
}

void KVSofaCustomerListDialog::on_btnPrevPage_clicked()
{
    ui->btnPrevPage->setEnabled(false);
    if (m_currentPage > 0) {
        --m_currentPage;
        queryCustomers(QStringList(), false, false, false, false);
    }
}

bool KVSofaCustomerListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && KVInputBehaviours::handleListDialogKey(this, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void KVSofaCustomerListDialog::keyPressEvent(QKeyEvent* event)
{
    // Embedded in a window: Escape must not hide the list. As a drop-down window it dismisses it.
    if (!isWindow() && KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaCustomerListDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui->edtPinYin->clear();
}
