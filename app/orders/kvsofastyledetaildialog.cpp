/*
 * Shows one style as a form, with a table of its priced work steps and a list of the work types it
 * has no step for. A style comes in through onStyleRowChanged, which sets m_styleId, reloads both
 * lists and fills or blanks the fields. Steps go to the database at once through the add and
 * delete buttons, while the style's own fields wait for the save button, which checks them and
 * then announces the change. Prices are whole yuan on screen and fen in storage. The flag kept by
 * setReadOnly decides whether an arriving style unlocks the editors.
 */
#include "kvsofastyledetaildialog.h"
#include "ui_kvsofastyledetaildialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvinputbehaviours.h"
#include "kvmessage.h"
#include "kvqrowbkclrsqlquerymodel.h"
#include "kvsofaglobal.h"
#include "kvsofastyles.h"
#include "kvlistpaging.h"
#include "kvsofastyleinfotemplatedialog.h"
#include "kvsofaworkordermanagerdialog.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlQuery>

namespace {
// The constructor, setReadOnly and onStyleRowChanged must agree on who may manage work types, so
// they share this key.
const char* const kWorkTypePower = "worktypemanagment";
const int kMaxDetail = 1000;
const int kMaxRemark = 100;
} // namespace

KVSofaStyleDetailDialog::KVSofaStyleDetailDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaStyleDetailDialog)
{
    ui->setupUi(this);
    ui->lblWorkOrderInfo->setText(tr("Important: Style Work Order Changed.Only Apply Newer Order."));
    // The visibility is set again in setReadOnly, which repeats this check.
    ui->btnWorkOrderTypeMag->setVisible(KVDBGlobal::hasPower(QString::fromLatin1(kWorkTypePower)));
    // The work-step fields lead on to "add" with Enter: only the style's own fields save.
    KVInputBehaviours::installEnterSaves(this, ui->btnSaveStyle, { ui->groupBoxWork });
}

KVSofaStyleDetailDialog::~KVSofaStyleDetailDialog() { delete ui; }

// Covers the style's own fields only. The step entry is handled by the callers: onStyleRowChanged
// locks it and setReadOnly hides it. Text in a read-only field can still be selected and copied.
void KVSofaStyleDetailDialog::setEditorsEditable(bool editable)
{
    const bool readOnly = !editable;
    ui->edtStyleName->setReadOnly(readOnly);
    ui->sbSofaWidth->setReadOnly(readOnly);
    ui->sbSofaDeepth->setReadOnly(readOnly);
    ui->sbSofaOnePrice->setReadOnly(readOnly);
    ui->edtDetail->setReadOnly(readOnly);
    ui->edtRemark->setReadOnly(readOnly);
    ui->edtStructureInfo->setReadOnly(readOnly);
}

void KVSofaStyleDetailDialog::setReadOnly(bool readOnly)
{
    // Kept because a style that arrives later must not unlock the editors again.
    m_readOnly = readOnly;
    setEditorsEditable(!readOnly);
    ui->btnSaveStyle->setVisible(!readOnly);
    // Direct children only: a search through all levels would also reach the inner widgets of the
    // step table, such as its viewport, and hide them although the table itself is to stay.
    const QList<QWidget*> children
        = ui->groupBoxWork->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        if (w == ui->lblStyleWorkOrderList || w == ui->tableViewWorkOrder)
            continue;
        w->setVisible(!readOnly);
    }
    // The loop shows the children of the box without asking for permissions, so this check has to
    // come after it.
    if (!readOnly && !KVDBGlobal::hasPower(QString::fromLatin1(kWorkTypePower)))
        ui->btnWorkOrderTypeMag->hide();
    ui->btnEditTepmlate->hide();
}

// An id equal to the current one returns at once, so a list refresh that announces the same style
// again leaves unsaved edits alone. Another positive id loads that style; zero or less blanks and
// locks the form. The price arrives in whole yuan.
void KVSofaStyleDetailDialog::onStyleRowChanged(int nID, QString strName, int nWidth, int nDeepth,
    int nOnePrice, QString strAddTime, QString strRemark, QString strDetail, QString strStructureInfo)
{
    Q_UNUSED(strAddTime)
    if (nID == m_styleId)
        return;
    m_styleId = nID;
    // Both queries read m_styleId, so it is set before them. They run ahead of the button states
    // below because queryFreeWorkTypes turns the add button on when a type is free, and without a
    // style the lower branch has to turn it off again.
    queryStyleWorks();
    queryFreeWorkTypes();
    if (nID > 0) {
        // In read-only mode the fields are still filled below but stay locked.
        if (!m_readOnly) {
            setEditorsEditable(true);
            ui->sbWorkOrderPrice->setReadOnly(false);
            ui->edtWorkOrderRemark->setReadOnly(false);
            ui->btnSaveStyle->setEnabled(true);
            ui->listWorkOrderType->setEnabled(true);
            ui->btnWorkOrderTypeMag->setEnabled(KVDBGlobal::hasPower(QString::fromLatin1(kWorkTypePower)));
        }
        ui->edtStyleName->setText(strName);
        ui->sbSofaWidth->setValue(nWidth);
        ui->sbSofaDeepth->setValue(nDeepth);
        ui->sbSofaOnePrice->setValue(nOnePrice);
        // Setting the text fires textChanged, so a loaded description or remark goes through
        // limitPlainTextLength just like a typed one.
        ui->edtDetail->setPlainText(strDetail);
        ui->edtRemark->setPlainText(strRemark);
        ui->edtStructureInfo->setText(strStructureInfo);
    } else {
        // A negative id is stored as 0, the value that currentStyleId() gives for no style.
        m_styleId = 0;
        ui->edtStyleName->clear();
        ui->edtDetail->clear();
        ui->edtRemark->clear();
        ui->edtStructureInfo->clear();
        ui->sbSofaWidth->setValue(0);
        ui->sbSofaDeepth->setValue(0);
        ui->sbSofaOnePrice->setValue(0);
        setEditorsEditable(false);
        ui->sbWorkOrderPrice->setReadOnly(true);
        ui->edtWorkOrderRemark->setReadOnly(true);
        ui->btnSaveStyle->setEnabled(false);
        ui->listWorkOrderType->setEnabled(false);
        ui->btnWorkOrderTypeMag->setEnabled(false);
        ui->btnAddWorkOrder->setEnabled(false);
        ui->btnDelWorkOrder->setEnabled(false);
    }
}

// Reads the steps of m_styleId, shows their sum and puts the selection back on the same row
// number. The left join keeps a step whose work type is gone: it shows without a type name and
// still counts in the sum.
void KVSofaStyleDetailDialog::queryStyleWorks()
{
    if (!m_workModel) {
        m_workModel = new KVQRowBkclrSqlQueryModel(this);
        ui->tableViewWorkOrder->setModel(m_workModel);
        // Connected once, and after setModel, which gives the view a new selection model.
        connect(ui->tableViewWorkOrder->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &KVSofaStyleDetailDialog::onStyleWorkOrderRowChanged);
    }
    // Read before setQuery replaces the rows; without a current row the first one is taken.
    const QModelIndex current = ui->tableViewWorkOrder->currentIndex();
    int row = current.isValid() ? current.row() : 0;

    QSqlQuery query(KVListPaging::db());
    query.prepare(
        QStringLiteral("SELECT w.f_id, w.f_styleid, w.f_worktypeid, t.f_name, w.f_price / 100 AS f_price, "
                       "w.f_remark FROM t_styleworks w LEFT JOIN t_worktype t ON t.f_id = w.f_worktypeid "
                       "WHERE w.f_styleid = ?"));
    query.addBindValue(m_styleId);
    query.exec();
    m_workModel->setQuery(query);

    qint64 total = 0;
    const int rows = m_workModel->rowCount();
    // A statement that failed gives no columns; the headings are then skipped and the sum stays 0.
    if (m_workModel->columnCount() == 6) {
        const QStringList headers { QStringLiteral("work order id"), QStringLiteral("style id"),
            QStringLiteral("work type id"), tr("work order type"), tr("work order pirce"), tr("remark") };
        for (int c = 0; c < 6; ++c)
            m_workModel->setHeaderData(c, Qt::Horizontal, headers.at(c));
        // The ids are hidden but still needed: on_btnDelWorkOrder_clicked reads columns 0 and 2.
        for (int c = 0; c < 3; ++c)
            ui->tableViewWorkOrder->setColumnHidden(c, true);
        if (rows > 0) {
            ui->tableViewWorkOrder->horizontalHeader()->setSectionResizeMode(
                3, QHeaderView::ResizeToContents);
            ui->tableViewWorkOrder->horizontalHeader()->setSectionResizeMode(
                4, QHeaderView::ResizeToContents);
            ui->tableViewWorkOrder->horizontalHeader()->setStretchLastSection(true);
            // Each step is rounded to whole yuan before it is added. Steps stored as 3000 and 4500
            // fen come back as 30 and 45 and give 75.
            for (int r = 0; r < rows; ++r)
                total += qRound64(m_workModel->index(r, 4).data().toDouble());
        }
    }
    // The sum is turned back into fen for the conversion, 75 into 7500. A negative sum is raised
    // to 0 first, because the unsigned cast would make a huge number of it.
    ui->lblStyleWorkPrices->setText(
        tr("style all work prices:%1 yuan.chinese: %2")
            .arg(total)
            .arg(KVGlobal::FenNumberToRemMinBi(quint64(qMax<qint64>(0, total)) * 100, false)));
    // When the last of five steps was deleted, row 4 lies beyond the four that are left and
    // becomes 3. With no steps it becomes -1 and nothing is selected.
    if (row > rows - 1)
        row = rows - 1;
    if (rows > 0) {
        ui->tableViewWorkOrder->selectRow(row);
        ui->btnDelWorkOrder->setEnabled(ui->tableViewWorkOrder->currentIndex().isValid());
    } else {
        ui->btnDelWorkOrder->setEnabled(false);
    }
}

// Leaves out the types the style already has a step for, so the same type is not offered twice;
// without a style it lists them all. The name comes first because the list shows column 0, while
// on_btnAddWorkOrder_clicked takes the id from column 1.
void KVSofaStyleDetailDialog::queryFreeWorkTypes()
{
    if (!m_freeTypeModel) {
        m_freeTypeModel = new KVQRowBkclrSqlQueryModel(this);
        ui->listWorkOrderType->setModel(m_freeTypeModel);
    }
    QSqlQuery query(KVListPaging::db());
    if (m_styleId > 0) {
        query.prepare(QStringLiteral("SELECT f_name, f_id FROM t_worktype WHERE f_id NOT IN "
                                     "(SELECT f_worktypeid FROM t_styleworks WHERE f_styleid = ?)"));
        query.addBindValue(m_styleId);
    } else {
        query.prepare(QStringLiteral("SELECT f_name, f_id FROM t_worktype"));
    }
    query.exec();
    m_freeTypeModel->setQuery(query);
    ui->listWorkOrderType->setModelColumn(0);
    if (m_freeTypeModel->rowCount() > 0) {
        ui->listWorkOrderType->setCurrentIndex(m_freeTypeModel->index(0, 0));
        ui->btnAddWorkOrder->setEnabled(true);
    } else {
        ui->btnAddWorkOrder->setEnabled(false);
    }
}

void KVSofaStyleDetailDialog::onStyleWorkOrderRowChanged(const QModelIndex& current, const QModelIndex&)
{
    ui->btnDelWorkOrder->setEnabled(current.isValid());
}

void KVSofaStyleDetailDialog::on_btnAddWorkOrder_clicked()
{
    if (m_styleId <= 0 || !m_freeTypeModel)
        return;
    const QModelIndex type = ui->listWorkOrderType->currentIndex();
    if (!type.isValid()) {
        KVMessage::warning(this, tr("tip"), tr("select work order type please."));
        return;
    }
    const int price = ui->sbWorkOrderPrice->value();
    // 0 is what reloadStepsAndClearEntry leaves behind, so a price has to be entered for each new
    // step.
    if (price < 1) {
        KVMessage::warning(this, tr("tip"), tr("input work order price please."));
        ui->sbWorkOrderPrice->setFocus();
        ui->sbWorkOrderPrice->selectAll();
        return;
    }
    const int workTypeId = m_freeTypeModel->index(type.row(), 1).data().toInt();
    // Entered in yuan and stored in fen: 12 becomes 1200. If the step is not stored, the entry
    // stays as typed.
    if (!KVSofaStyles::addWork(m_styleId, workTypeId, price * 100, ui->edtWorkOrderRemark->text()))
        return;
    KVDBGlobal::logUserOperation(
        tr("add style work order, time: %1 style id :%2 style work type ID:%3 work price:%4")
            .arg(KVClock::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            .arg(m_styleId)
            .arg(workTypeId)
            .arg(price));
    // The reload sets the price to 0; selecting that 0 afterwards lets the next typed price
    // replace it.
    reloadStepsAndClearEntry();
    ui->sbWorkOrderPrice->selectAll();
    ui->sbWorkOrderPrice->setFocus();
}

void KVSofaStyleDetailDialog::on_btnDelWorkOrder_clicked()
{
    const QModelIndex current = ui->tableViewWorkOrder->currentIndex();
    if (m_styleId <= 0 || !m_workModel || !current.isValid())
        return;
    // Both ids are read before the reload replaces the rows. The step is deleted by its own id;
    // the type id only goes into the log.
    const int stepId = m_workModel->index(current.row(), 0).data().toInt();
    const int workTypeId = m_workModel->index(current.row(), 2).data().toInt();
    if (!KVSofaStyles::deleteWork(stepId))
        return;
    KVDBGlobal::logUserOperation(
        tr("delete style work order, time: %1 style id :%2 style work type ID:%3")
            .arg(KVClock::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            .arg(m_styleId)
            .arg(workTypeId));
    reloadStepsAndClearEntry();
}

// The two lists change together: an added step takes its type off the free list, a deleted one
// puts it back.
void KVSofaStyleDetailDialog::reloadStepsAndClearEntry()
{
    queryStyleWorks();
    queryFreeWorkTypes();
    ui->sbWorkOrderPrice->setValue(0);
    ui->edtWorkOrderRemark->clear();
}

void KVSofaStyleDetailDialog::on_btnWorkOrderTypeMag_clicked()
{
    KVSofaWorkOrderManagerDialog dialog(nullptr);
    dialog.exec();
    // Read again however the dialog was closed, since the types may have changed while it was
    // open.
    queryFreeWorkTypes();
}

// The template dialog accepts only after its file was written. The template then replaces the
// description in the editor alone; the style in the database changes with the save button.
void KVSofaStyleDetailDialog::on_btnEditTepmlate_clicked()
{
    KVSofaStyleInfoTemplateDialog dialog(nullptr);
    if (dialog.exec() != QDialog::Accepted || ui->edtDetail->isReadOnly())
        return;
    if (KVMessage::question(this, tr("confirm"), tr("are you want load current style info template"))
        == QMessageBox::No)
        return;
    ui->edtDetail->setPlainText(KVSofaGlobal::readStyleDetailTemplate());
}

// Refusals come before questions. A name, at least two colours and at least one step are required;
// an empty structure text or fewer than five steps only need a confirmation. With three steps the
// user is asked, with none the save stops.
void KVSofaStyleDetailDialog::on_btnSaveStyle_clicked()
{
    if (m_styleId <= 0)
        return;
    const QString name = ui->edtStyleName->text();
    if (name.isEmpty()) {
        KVMessage::warning(this, tr("tip"), tr("Style Name cannot be Empty."));
        return;
    }
    if (KVDBGlobal::getStyleColorCount(m_styleId) <= 1) {
        KVMessage::warning(this, tr("tip"), tr("Add Style Color Before Save Style."));
        return;
    }
    const int works = KVDBGlobal::getStyleWorkCount(m_styleId);
    if (works < 1) {
        KVMessage::warning(this, tr("tip"), tr("Add Style Work Before Save Style."));
        return;
    }
    if (ui->edtStructureInfo->text().isEmpty()
        && KVMessage::question(this, tr("confirm"), tr("StructureInfo is Empty.are you sure continue?"))
            == QMessageBox::No)
        return;
    if (works < 5
        && KVMessage::question(
               this, tr("confirm"), tr("Style Workers are less than five.are you sure continue?"))
            == QMessageBox::No)
        return;

    KVSofaStyles::Style style;
    style.id = m_styleId;
    style.name = name;
    style.width = ui->sbSofaWidth->value();
    style.deepth = ui->sbSofaDeepth->value();
    // Widened before the multiplication, so that a large price cannot overflow an int on its way
    // to fen.
    style.onePriceFen = qint64(ui->sbSofaOnePrice->value()) * 100;
    style.remark = ui->edtRemark->toPlainText();
    style.detail = ui->edtDetail->toPlainText();
    style.structureInfo = ui->edtStructureInfo->text();
    if (KVSofaStyles::saveStyle(style) != KVSofaStyles::Result::Done) {
        KVMessage::warning(this, tr("tip"), tr("Save Style Failed.Maybe Style Has Exist."));
        return;
    }
    // Both signals follow a successful save only: the first carries the id to whoever is connected
    // to this dialog, the second goes out through the shared KVSofaGlobal object.
    emit sigUpdateStyle(m_styleId);
    emit KVSofaGlobal::instance()->sig_SofaStylesChanged();
}

void KVSofaStyleDetailDialog::on_edtDetail_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxDetail, ui->edtDetail, ui->lblDetailCharsInfo);
}

void KVSofaStyleDetailDialog::on_edtRemark_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kMaxRemark, ui->edtRemark, ui->lblRemarkCharsInfo);
}

// editingFinished also comes when the box loses the focus. A price of 0 leaves the focus alone, so
// an empty entry does not pull the user into the remark.
void KVSofaStyleDetailDialog::on_sbWorkOrderPrice_editingFinished()
{
    if (ui->sbWorkOrderPrice->value() > 0)
        ui->edtWorkOrderRemark->setFocus();
}

// Last link of the chain from price to remark to the add button.
void KVSofaStyleDetailDialog::on_edtWorkOrderRemark_editingFinished() { ui->btnAddWorkOrder->setFocus(); }

void KVSofaStyleDetailDialog::on_edtStyleName_textChanged(const QString&) { }
void KVSofaStyleDetailDialog::on_sbSofaWidth_valueChanged(int) { }
void KVSofaStyleDetailDialog::on_sbSofaDeepth_valueChanged(int) { }
void KVSofaStyleDetailDialog::on_sbSofaOnePrice_valueChanged(int) { }

// QDialog answers Escape with reject, which would hide this widget inside its host, so an embedded
// dialog offers the key to passEmbeddedEscape first. As a window of its own it closes as usual.
void KVSofaStyleDetailDialog::keyPressEvent(QKeyEvent* event)
{
    if (!isWindow() && KVInputBehaviours::passEmbeddedEscape(event))
        return;
    QDialog::keyPressEvent(event);
}
