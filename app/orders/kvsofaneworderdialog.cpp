/*
 * Edits one order in a form and stores it as a draft or as final, with printing if wanted.
 * RefreshNewOrder loads the order row into the form, and choosing a style fills in that style's
 * defaults through onStyleChanged. Saving runs through saveOrder, which checks the input, and
 * storeOrder, which hands it to KVSofaOrders. m_orderId names the row being edited; when it is not
 * above 0, the load looks for the current user's newest order by f_userstate and keeps its id.
 * Adding a detail line, adjusting work prices and printing save first and reload the form
 * afterwards.
 */
#include "kvsofaneworderdialog.h"
#include "ui_kvsofaneworderdialog.h"

#include "kvclock.h"
#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofaglobal.h"
#include "kvsofaorderdetaillistdialog.h"
#include "kvsofaorders.h"
#include "kvsofapieceworksetdialog.h"
#include "kvsofaprintorder.h"
#include "kvsofastyledetaildialog.h"
#include "kvsofastylelistdialog.h"
#include "kvwaitcursor.h"

#include <QShowEvent>
#include <QSqlQuery>
#include <QTimer>

#include <cmath>

namespace {
const int kDetailChars = 1000;
const int kMaxPrintLines = 18;
} // namespace

KVSofaNewOrderDialog::KVSofaNewOrderDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaNewOrderDialog)
{
    ui->setupUi(this);
    m_detailList = new KVSofaOrderDetailListDialog(nullptr);
    m_detailList->hideCompletionFilters();
    ui->tabWidget->addTab(m_detailList, tr("Order Detail List"));
    m_styleDetail = new KVSofaStyleDetailDialog(nullptr);
    m_styleDetail->setReadOnly(true);
    ui->tabWidget->addTab(m_styleDetail, tr("System Style Detail"));
    ui->tabWidget->setCurrentIndex(0);
    m_styleList = new KVSofaStyleListDialog(this);
    m_styleList->setSelectOnlyMode();
    ui->cmbStyle->setPopupWidget(m_styleList, QList<int>() << 1, QStringLiteral(" "));

    ui->edtOrderNo->setReadOnly(true);
    ui->lblOrderAmount->hide();
    ui->lblAmountInfo->hide();
    ui->lblAllPriceUnit->hide();
    setTabOrder(ui->edtRemark, m_detailList);
    setTabOrder(m_detailList, ui->btnSavePrint);

    // The list reports its current row to the combo, and the form listens to the combo alone, so
    // picking in the popup and setting the style in code share onStyleChanged.
    connect(m_styleList, &KVSofaStyleListDialog::sigCurrentItemChanged, ui->cmbStyle,
            &KVWidgetPopupCombox::onCurrentItemChanged);
    connect(ui->cmbStyle, QOverload<int>::of(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
            &KVSofaNewOrderDialog::onStyleChanged);
    connect(m_detailList, &KVSofaOrderDetailListDialog::sigPrepareNewDetail, this,
            &KVSofaNewOrderDialog::onPrepareNewDetail);
    connect(m_detailList, &KVSofaOrderDetailListDialog::sigAfterNewDetail, this,
            &KVSofaNewOrderDialog::onAfterNewDetail);
    connect(KVSofaGlobal::instance(), &KVSofaGlobal::sig_SofaStylesChanged, this,
            &KVSofaNewOrderDialog::onSystemSofaStyleChanged);
    // Called by hand so that the character count is right before the first edit.
    on_edtDetail_textChanged();
}

KVSofaNewOrderDialog::~KVSofaNewOrderDialog()
{
    // The two tabs belong to the tab widget, the style list to this dialog.
    delete ui;
}

// The detail list gets the id first, so RefreshNewOrder finds both ids equal and just queries the
// lines again. Showing the dialog later loads the order once more.
void KVSofaNewOrderDialog::setOrderID(int orderId)
{
    m_orderId = orderId;
    m_detailList->setOrderID(orderId);
    RefreshNewOrder();
    setWindowTitle(tr("edit order"));
}

void KVSofaNewOrderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A restore from the task bar is spontaneous: what was typed meanwhile must survive it.
    if (!event->spontaneous())
        RefreshNewOrder();
}

// Column 0 of the style list holds the style id; callers treat 0 or less as no style chosen.
int KVSofaNewOrderDialog::currentStyleId() const
{
    return ui->cmbStyle->getCurrentModelData(0).toInt();
}

void KVSofaNewOrderDialog::onSystemSofaStyleChanged()
{
    m_styleList->refreshStylesNotify();
}

void KVSofaNewOrderDialog::RefreshNewOrder()
{
    KVWaitCursor wait;
    QSqlQuery q(KVDBGlobal::database());
    // Prices are stored in fen and the work number in hundredths, so 150 in f_worknumber is read
    // as 1.5. storeOrder multiplies by 100 again.
    const QString columns = QStringLiteral(
        "select f_id, f_orderno, f_styleid, f_stylecolorid, f_worknumber/100, f_oneprice/100, f_prices/100, "
        "f_width, f_deepth, f_detail, f_state, f_remark, f_sendtime, f_color, f_structureinfo from t_orders ");
    if (m_orderId > 0)
        KVDBGlobal::execQuery(q, columns + QStringLiteral("where f_id=?"), { m_orderId }, false);
    else
        KVDBGlobal::execQuery(q, columns + QStringLiteral("where f_userstate=? order by f_id desc limit 1"),
                              { KVSofaGlobal::currentUserId() }, false);
    if (!q.next()) {
        // Restored before the error box opens, which would otherwise appear under a wait cursor.
        wait.setToDefaultCursor();
        KVDBGlobal::showQueryError(q, this);
        if (m_orderId == 0) {
            // Closing from inside exec() or a show must wait until the loop runs.
            QTimer::singleShot(0, this, &QDialog::reject);
        }
        return;
    }
    // Kept from here on, so later reloads read this same order even if the user gets a newer one.
    m_orderId = q.value(0).toInt();
    const int styleId = q.value(2).toInt();
    const int state = q.value(10).toInt();
    ui->edtOrderNo->setText(q.value(1).toString());
    ui->edtRemark->setText(q.value(11).toString());
    if (m_detailList->orderId() != m_orderId)
        m_detailList->setOrderID(m_orderId);
    else
        m_detailList->queryDetails(true);
    const QDate sendDate = q.value(12).toDateTime().date();
    // An order without a send date is offered one a week from today.
    ui->dtSendTime->setDate(sendDate.isValid() ? sendDate : KVClock::currentDate().addDays(7));
    m_styleList->setPinnedStyleId(styleId);
    m_styleList->refreshStylesNotify();
    // Setting the style can run onStyleChanged, which fills the colour combo and overwrites size,
    // price, colour text and detail with the style's defaults. The order's own values must
    // therefore be set after this line, or the defaults would replace them.
    ui->cmbStyle->setCurrentIndex(0, styleId);

    // A colour missing from the combo gives -1, which leaves nothing selected, and saveOrder then
    // asks for one.
    const int colorIndex = ui->cmbStyleColor->findData(q.value(3).toInt());
    ui->cmbStyleColor->setCurrentIndex(colorIndex);
    ui->sbWorkNumber->setValue(q.value(4).toDouble());
    ui->sbSofaWidth->setValue(q.value(7).toInt());
    ui->sbSofaDeepth->setValue(q.value(8).toInt());
    // The form works in whole yuan: 129950 fen is read as 1299.5 and shown as 1300.
    ui->sbOnePrice->setValue(qRound(q.value(5).toDouble()));
    ui->edtDetail->setPlainText(q.value(9).toString());
    {
        // Shows the stored colour as it is; without the blocker on_edtColor_textChanged could put
        // a dash in front of it.
        const QSignalBlocker blocker(ui->edtColor);
        ui->edtColor->setText(q.value(13).toString());
    }
    ui->edtStructureInfo->setText(q.value(14).toString());

    // One line id is enough to know that lines exist; the default 0 stands for none.
    const bool hasLines = KVDBGlobal::getSQLIntValue(
                              QStringLiteral("select f_id from t_orderdetail where f_orderid=? limit 1"),
                              QStringLiteral("f_id"), 0, { m_orderId })
        != 0;
    const bool hasWork = KVDBGlobal::hasOrderWorkComplete(m_orderId);
    // Two separate locks: the first detail line fixes the style, while recorded work fixes colour,
    // size, work number and texts. Remark and send date are not locked here, and the price depends
    // on the order's state instead.
    ui->cmbStyle->setEnabled(!hasLines);
    ui->cmbStyleColor->setEnabled(!hasWork);
    ui->sbSofaWidth->setEnabled(!hasWork);
    ui->sbSofaDeepth->setEnabled(!hasWork);
    ui->edtColor->setReadOnly(hasWork);
    ui->sbWorkNumber->setReadOnly(hasWork);
    ui->edtDetail->setReadOnly(hasWork);
    ui->edtStructureInfo->setReadOnly(hasWork);
    ui->sbOnePrice->setEnabled(state != 5);
    ui->btnSaveTemp->setVisible(state == 1);
    updateAllPrices();
}

// A negative index empties the form, an unsuitable style is refused and deselected, and any other
// style replaces the form's values with its defaults.
void KVSofaNewOrderDialog::onStyleChanged(int index)
{
    if (index < 0) {
        ui->sbSofaWidth->setValue(0);
        ui->sbSofaDeepth->setValue(0);
        ui->sbOnePrice->setValue(0);
        ui->lblOrderAmount->clear();
        ui->edtColor->clear();
        ui->edtDetail->clear();
        ui->edtStructureInfo->clear();
        ui->cmbStyleColor->clear();
        m_styleDetail->onStyleRowChanged(0, QString(), 0, 0, 0, QString(), QString(), QString(), QString());
        updateAllPrices();
        return;
    }
    const int styleId = currentStyleId();
    QString refusal;
    if (KVDBGlobal::getStyleWorkPriceSum(styleId) / 100 == 0)
        refusal = tr("Style Has None WorkType.Cannot Selected.");
    else if (KVDBGlobal::getSQLIntValue(QStringLiteral("select f_id from t_stylecolors where f_styleid=? limit 1"),
                                        QStringLiteral("f_id"), 0, { styleId })
             <= 0)
        refusal = tr("Style Has None Color.Cannot Selected.");
    else if (ui->cmbStyle->getCurrentModelData(1).toString().isEmpty())
        refusal = tr("Style Name is Empty.Cannot Selected.");
    if (!refusal.isEmpty()) {
        // With the popup open the refusal stays silent, as the user may still be moving through
        // the rows and a box would interrupt that.
        if (!ui->cmbStyle->isPopupShowing())
            KVMessage::warning(this, tr("tip"), refusal);
        // The refused style must not stay selected, since saveOrder checks just that a style is
        // chosen and does not repeat these tests.
        ui->cmbStyle->setCurrentIndex(-1);
        return;
    }

    // The column numbers follow the model of the style list; a change of its column order must be
    // repeated here.
    auto cell = [this](int column) { return ui->cmbStyle->getCurrentModelData(column); };
    const QString name = cell(1).toString();
    const int width = cell(2).toInt();
    const int depth = cell(3).toInt();
    const int onePrice = qRound(cell(4).toDouble());
    const QString addTime = cell(5).toString().left(10);
    const QString structure = cell(8).toString();
    const QString remark = cell(9).toString();
    const QString detail = cell(10).toString();
    ui->sbSofaWidth->setValue(width);
    ui->sbSofaDeepth->setValue(depth);
    ui->sbOnePrice->setValue(onePrice);
    ui->edtDetail->setPlainText(detail);
    ui->edtColor->clear();
    ui->edtStructureInfo->setText(structure);
    KVDBGlobal::fillStyleColorCombo(ui->cmbStyleColor, styleId, -1);
    // A single colour is preselected; with several, none is, so the user has to choose before
    // saveOrder lets the order through.
    ui->cmbStyleColor->setCurrentIndex(ui->cmbStyleColor->count() == 1 ? 0 : -1);
    m_styleDetail->onStyleRowChanged(styleId, name, width, depth, onePrice, addTime, remark, detail, structure);
    updateAllPrices();
}

// Keeps a dash in front of the colour: typing 12 gives -12. setText runs this slot again, and the
// dash now present ends the recursion. A lone dash, left after deleting the rest, is cleared so
// that the field can become empty.
void KVSofaNewOrderDialog::on_edtColor_textChanged(const QString &text)
{
    if (text == QLatin1String("-"))
        ui->edtColor->clear();
    else if (!text.isEmpty() && !text.startsWith(QLatin1Char('-')))
        ui->edtColor->setText(QLatin1Char('-') + text);
}

void KVSofaNewOrderDialog::updateAllPrices()
{
    const int styleId = currentStyleId();
    if (styleId <= 0)
        return;
    // Both sums are cut to whole yuan before the calculation. With 12550 fen, a work number of 1.5
    // and an adjustment of -250 fen this gives 125 * 1.5 - 2 = 185.5, shown as 186.
    const qint64 styleYuan = KVDBGlobal::getStyleWorkPriceSum(styleId) / 100;
    const qint64 adjustYuan = KVDBGlobal::getOrderWorkAdjustSum(m_orderId) / 100;
    // std::round takes halves away from zero.
    const qint64 current = qint64(std::round(double(styleYuan) * ui->sbWorkNumber->value() + double(adjustYuan)));
    ui->lblWorkSetInfo->setText(tr("style work prices:%1,current work prices:%2").arg(styleYuan).arg(current));
}

void KVSofaNewOrderDialog::on_sbWorkNumber_valueChanged(double)
{
    updateAllPrices();
}

void KVSofaNewOrderDialog::on_sbOnePrice_valueChanged(int)
{
    updateAllPrices();
}

void KVSofaNewOrderDialog::on_edtDetail_textChanged()
{
    KVSofaGlobal::limitPlainTextLength(kDetailChars, ui->edtDetail, ui->lblDetailChars);
}

// Stops at the first failed check and returns true only once the order is stored. A final save
// also demands a detail line; a draft does not, which lets onPrepareNewDetail save before the
// first line exists.
bool KVSofaNewOrderDialog::saveOrder(bool bFinal)
{
    auto refuse = [this](const QString &text) {
        KVMessage::warning(this, tr("tip"), text);
        return false;
    };
    if (currentStyleId() <= 0)
        return refuse(tr("please select a sofa style."));
    if (ui->cmbStyleColor->currentIndex() < 0 || ui->cmbStyleColor->currentData().toInt() <= 0)
        return refuse(tr("please select a sofa style color."));
    // The work number is stored in hundredths, so 0.01 is the smallest value that does not become
    // zero.
    if (ui->sbWorkNumber->value() < 0.01)
        return refuse(tr("please input sofa order detail work order number."));
    if (ui->sbSofaWidth->value() < 0)
        return refuse(tr("please input sofa width."));
    if (ui->sbSofaDeepth->value() < 0)
        return refuse(tr("please input sofa deepth."));
    if (ui->sbOnePrice->value() < 1)
        return refuse(tr("sofa one price must more than zero."));
    if (ui->edtDetail->toPlainText().isEmpty())
        return refuse(tr("sofa detail cannot be empty."));
    if (bFinal && m_detailList->detailCount() <= 0)
        return refuse(tr("sofa detail list cannot be empty."));
    // Empty structure info is allowed, but needs an explicit Yes; closing the question counts as a
    // refusal.
    if (ui->edtStructureInfo->text().isEmpty()
        && KVMessage::question(this, tr("confirm"), tr("StructureInfo is Empty.are you sure continue?"))
            != QMessageBox::Yes)
        return false;
    if (m_orderId <= 0)
        return false;
    return storeOrder(bFinal);
}

// The dropped price adjustments, the order row, its number and the rebuilt piecework land together.
bool KVSofaNewOrderDialog::storeOrder(bool bFinal)
{
    KVSofaOrders::Order order;
    order.id = m_orderId;
    order.styleId = currentStyleId();
    order.styleColorId = ui->cmbStyleColor->currentData().toInt();
    // In binary floating point 1.15 * 100 comes out just below 115, and a plain cast would cut it
    // to 114; hence the helper.
    order.workNumber = KVGlobal::doubleToInt(ui->sbWorkNumber->value() * 100);
    order.width = ui->sbSofaWidth->value();
    order.deepth = ui->sbSofaDeepth->value();
    // Widened before multiplying, so a large price cannot overflow int: 1300 yuan becomes 130000
    // fen.
    order.onePriceFen = qint64(ui->sbOnePrice->value()) * 100;
    order.detail = ui->edtDetail->toPlainText();
    order.remark = ui->edtRemark->text();
    order.color = ui->edtColor->text();
    order.structureInfo = ui->edtStructureInfo->text();
    order.sendDate = ui->dtSendTime->date();
    KVWaitCursor wait;
    const KVSofaOrders::Result result = KVSofaOrders::saveOrder(order, bFinal);
    wait.setToDefaultCursor();
    if (result == KVSofaOrders::Result::Vanished)
        KVMessage::warning(this, tr("tip"), tr("the order no longer exists, it may have been deleted elsewhere."));
    return result == KVSofaOrders::Result::Done;
}

void KVSofaNewOrderDialog::on_btnSaveTemp_clicked()
{
    // Ends with close(), not accept(), so a caller of exec() sees Accepted for the final save and
    // not for a draft.
    if (saveOrder(false))
        close();
}

void KVSofaNewOrderDialog::on_btnOK_clicked()
{
    if (saveOrder(true))
        accept();
}

void KVSofaNewOrderDialog::on_btnSavePrint_clicked()
{
    if (!saveOrder(true))
        return;
    // Reloads the stored order before the line count and the printing; the dialog stays open
    // afterwards.
    RefreshNewOrder();
    tipDetailRemarkLines();
    KVSofaPrintOrder::chooseAndPrint(m_orderId, this);
}

// Warns once per dialog. The remark adds one line even when empty, so 17 detail lines give 18 and
// pass, while 18 give 19 and warn. Lines wrapped on paper are not counted.
void KVSofaNewOrderDialog::tipDetailRemarkLines()
{
    if (m_lineCountWarned)
        return;
    const QString text = ui->edtDetail->toPlainText() + QLatin1Char('\n') + ui->edtRemark->text();
    if (text.split(QLatin1Char('\n')).size() > kMaxPrintLines) {
        KVMessage::warning(this, tr("tip"),
                           tr("Order Detail and Remark lines more than 18.may be cause print page exception."));
        m_lineCountWarned = true;
    }
}

// Answers through the reference and only ever sets it to false, so the sender has to start with
// true. The order is saved before the question, and stays saved when the user then declines.
void KVSofaNewOrderDialog::onPrepareNewDetail(bool &bCanNewDetail)
{
    if (!saveOrder(false)) {
        bCanNewDetail = false;
        return;
    }
    if (KVMessage::question(this, tr("confirm"),
                            tr("order style info cannot be modified after add detail.are you sure add detail?"))
        != QMessageBox::Yes)
        bCanNewDetail = false;
}

void KVSofaNewOrderDialog::onAfterNewDetail()
{
    // Besides showing the new line, the reload locks the style combo, because the order now has
    // details.
    RefreshNewOrder();
}

// The amount passed is ignored; updateAllPrices reads the sums from the database again while the
// piecework dialog is still open.
void KVSofaNewOrderDialog::onOrderPiecePriceChanged(qlonglong)
{
    updateAllPrices();
}

void KVSofaNewOrderDialog::on_btnWorkPriceAdjust_clicked()
{
    // The piecework dialog gets the form's work number together with the order id, so the stored
    // order has to match the form first.
    if (!saveOrder(false))
        return;
    {
        KVSofaPieceWorkSetDialog dialog;
        connect(&dialog, &KVSofaPieceWorkSetDialog::onOrderPiecePriceChanged, this,
                &KVSofaNewOrderDialog::onOrderPiecePriceChanged);
        dialog.setOrder(ui->sbWorkNumber->value(), m_orderId);
        dialog.exec();
    }
    // The dialog may have stored a new work number: the form must show it, or the next save would
    // write the old one back and re-price every piece at the old rate.
    RefreshNewOrder();
}
