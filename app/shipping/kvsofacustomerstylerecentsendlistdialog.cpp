/*
 * Shows the latest send-out lines for one customer and one style, and offers the unit price of a
 * double-clicked line. setCustomer and setStyle may come in either order: each stores its id and
 * calls reload, which queries only when both ids are set. The model is created by the first such
 * reload and reused afterwards. Column positions tie together the select text, the headers,
 * m_shownColumns and the price lookup.
 */
#include "kvsofacustomerstylerecentsendlistdialog.h"
#include "ui_kvsofacustomerstylerecentsendlistdialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvwaitcursor.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
const int kColumns = 11;
}

// Positions 1 and 2 (ids) and 6 (princess direction) are left out of the shown columns.
KVSofaCustomerStyleRecentSendListDialog::KVSofaCustomerStyleRecentSendListDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaCustomerStyleRecentSendListDialog)
    , m_shownColumns { 0, 3, 4, 5, 7, 8, 9, 10 }
{
    ui->setupUi(this);
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this,
        &KVSofaCustomerStyleRecentSendListDialog::onListDoubleClicked);
}

KVSofaCustomerStyleRecentSendListDialog::~KVSofaCustomerStyleRecentSendListDialog() { delete ui; }

void KVSofaCustomerStyleRecentSendListDialog::setCustomer(int customerId, const QString &customerName)
{
    m_customerId = customerId;
    m_customerName = customerName;
    // The translated text carries the place of the name.
    const QString info = tr("show customer recent 50 sendout record.");
    // The source text has no %1, only a translation may have it; arg is skipped without the marker
    // because Qt would warn about the missing place.
    ui->lblCustomerStyleSendListInfo->setText(info.contains(QLatin1String("%1")) ? info.arg(customerName) : info);
    reload();
}

void KVSofaCustomerStyleRecentSendListDialog::setStyle(int styleId)
{
    m_styleId = styleId;
    reload();
}

void KVSofaCustomerStyleRecentSendListDialog::reload()
{
    // After the first of the two setters one id is still 0, so the list stays empty. Resetting an
    // id to 0 also removes the rows of the previous choice.
    if (m_customerId == 0 || m_styleId == 0) {
        if (m_model)
            m_model->clear();
        return;
    }
    KVWaitCursor wait;
    if (!m_model) {
        m_model = new KVQRowBkclrSqlQueryModel(this);
        ui->tableView->setModel(m_model);
        // The view gets its selection model for this data from setModel, so the connection has to
        // follow it. Doing this once, with the model, avoids connecting again on each reload.
        connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaCustomerStyleRecentSendListDialog::onSendoutRowChanged);
    }
    QSqlQuery q(KVDBGlobal::database());
    // The WHERE test on so.f_customerid drops lines whose join found no send-out, so lines of a
    // send-out in state 5 disappear although that test stands in a LEFT JOIN. The newest lines are
    // those with the highest detail id.
    q.prepare(QStringLiteral(
        "SELECT DATE_FORMAT(so.f_addtime, '%Y-%m-%d %H:%i:%s') AS f_addtime, d.f_id, d.f_sendoutid, so.f_sendoutno, "
        "d.f_goodstypename, d.f_goodsname, pd.f_name AS f_princessdirection, d.f_number, "
        "d.f_oneprice / 100 AS f_oneprice, d.f_prices / 100 AS f_prices, d.f_remark "
        "FROM t_sendoutdetail d LEFT JOIN t_sendouts so ON so.f_id = d.f_sendoutid AND so.f_state <> 5 "
        "LEFT JOIN t_sofastyles s ON s.f_id = d.f_styleid "
        "LEFT JOIN t_princessdirection pd ON pd.f_id = d.f_princessdirection "
        "WHERE so.f_customerid = ? AND d.f_styleid = ? ORDER BY d.f_id DESC LIMIT 50"));
    q.addBindValue(m_customerId);
    q.addBindValue(m_styleId);
    q.exec();
    m_model->setQuery(q);
    // Without a usable result there are no columns to title. A result with no rows still has its
    // columns and goes on.
    if (m_model->columnCount() < kColumns)
        return;
    const QStringList headers { tr("time"), QString(), QString(), tr("sendout no"), tr("goods type name"),
        tr("goods name"), tr("sofa princess direction"), tr("number"), tr("one price"), tr("prices"), tr("remark") };
    QHeaderView *header = ui->tableView->horizontalHeader();
    for (int c = 0; c < kColumns; ++c) {
        if (!headers.at(c).isEmpty())
            m_model->setHeaderData(c, Qt::Horizontal, headers.at(c));
        const bool shown = m_shownColumns.contains(c);
        ui->tableView->setColumnHidden(c, !shown);
        if (shown)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    header->setStretchLastSection(true);
}

void KVSofaCustomerStyleRecentSendListDialog::onSendoutRowChanged(const QModelIndex &, const QModelIndex &) { }

void KVSofaCustomerStyleRecentSendListDialog::onListDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid() || !m_model)
        return;
    // Column 8 is the unit price, whichever cell was clicked. A stored 123450 is read as 1234.5
    // and offered as 1235; a stored 40 is 0.4, rounds to 0 and sends nothing.
    const int price = KVGlobal::doubleToInt(m_model->index(index.row(), 8).data().toDouble());
    if (price > 0)
        emit sigDoubleClickSendout(price);
}
