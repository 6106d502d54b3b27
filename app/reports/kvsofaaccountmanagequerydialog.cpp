/*
 * Builds the SQL for the account queries and shows the results in one embedded table. Each button
 * reads the two date fields at the moment of the click, puts the date condition into its statement
 * and passes it to KVSofaQueryFrame::show with the matching column titles, so a new query takes
 * the place of the last.
 */
#include "kvsofaaccountmanagequerydialog.h"
#include "ui_kvsofaaccountmanagequerydialog.h"

#include "kvinputbehaviours.h"
#include "kvsofaqueryframe.h"
#include "kvsofasqltablequerydialog.h"

KVSofaAccountManageQueryDialog::KVSofaAccountManageQueryDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaAccountManageQueryDialog)
{
    ui->setupUi(this);
    m_table = new KVSofaSqlTableQueryDialog(nullptr);
    KVSofaQueryFrame::embedTable(ui->layoutTable, m_table);
    KVSofaQueryFrame::initDates(ui->dtStart, ui->dtEnd, ui->cmbQuickTime);
    ui->btnHelp->setHtmlFileRelativePath(QStringLiteral("docs/apphelp/accountquery.html"));
}

KVSofaAccountManageQueryDialog::~KVSofaAccountManageQueryDialog()
{
    // Deleting the table takes it out of its parent, so the dialog's own cleanup does not meet it
    // again. Deleting ui frees only the struct of pointers; the widgets go with the dialog.
    delete m_table;
    delete ui;
}

void KVSofaAccountManageQueryDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog closes itself on Escape, which would take the page out of the work area, so a
    // swallowed key never reaches it.
    if (KVInputBehaviours::swallowEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}

void KVSofaAccountManageQueryDialog::on_btnAccountQuery_clicked()
{
    // Grouped by the entry's own type: entries of different deleted types stay apart.
    const QString sql = QStringLiteral(
        "select t.f_typename, %1, '' from t_accounts a "
        "left join t_accounttype t on t.f_typeid=a.f_type "
        "where a.f_state=0 and %2 group by a.f_type, t.f_typename order by sum(a.f_amount) desc, a.f_type")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("sum(a.f_amount)")),
                                KVSofaQueryFrame::dateCondition(QStringLiteral("a.f_time"), ui->dtStart, ui->dtEnd));
    // The titles follow the select list one to one, the blank one standing for the empty last
    // column; 1 is the amount's position, counted from 0.
    KVSofaQueryFrame::show(ui->btnAccountQuery, m_table,
        { tr("account type name"), tr("account amount count"), QString() }, { 1 }, sql);
}

void KVSofaAccountManageQueryDialog::on_btnAccountDetailQuery_clicked() { queryDetails(true, ui->btnAccountDetailQuery); }

void KVSofaAccountManageQueryDialog::on_btnAccountDetailAllQuery_clicked()
{
    queryDetails(false, ui->btnAccountDetailAllQuery);
}

void KVSofaAccountManageQueryDialog::queryDetails(bool validOnly, QPushButton* button)
{
    // The state condition brings its own "and", so leaving it out still gives a valid where
    // clause. The id settles the order of entries with the same time.
    const QString sql = QStringLiteral(
        "select a.f_time, t.f_typename, %1, a.f_remark, s.f_statename, '' from t_accounts a "
        "left join t_accounttype t on t.f_typeid=a.f_type "
        "left join t_accountstate s on s.f_id=a.f_state "
        "where %2%3 order by a.f_time desc, a.f_id desc")
                            .arg(KVSofaQueryFrame::yuan(QStringLiteral("a.f_amount")),
                                validOnly ? QStringLiteral("a.f_state=0 and ") : QString(),
                                KVSofaQueryFrame::dateCondition(QStringLiteral("a.f_time"), ui->dtStart, ui->dtEnd));
    KVSofaQueryFrame::show(button, m_table,
        { tr("time"), tr("type name"), tr("amount"), tr("remark"), tr("state"), QString() }, { 2 }, sql);
}
