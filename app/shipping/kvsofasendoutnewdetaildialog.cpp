/*
 * Fills in one send-out line and passes it to KVSofaSendouts::saveLine(). Two popup lists feed two
 * combo boxes, and a choice in one empties the other and copies the piece's data into the form and
 * into members such as m_goodsId and m_styleId, which have no input field of their own.
 * setSendoutDetail() has to run before a save, since it sets the send-out, line and customer and
 * either clears the form or loads the stored line. Changes of number or unit price recompute the
 * total, so code that restores a stored total must set it after those two.
 */
#include "kvsofasendoutnewdetaildialog.h"
#include "ui_kvsofasendoutnewdetaildialog.h"

#include "kvdbglobal.h"
#include "kvglobal.h"
#include "kvmessage.h"
#include "kvsofabackgoodslistdialog.h"
#include "kvsofabackgoodslistforsendoutdialog.h"
#include "kvsofacustomerstylerecentsendlistdialog.h"
#include "kvsofaselectgoodsdialog.h"
#include "kvsofasendouts.h"
#include "kvsofastdgoodsnamesdialog.h"
#include "kvwidgetpopupcombox.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <cmath>

namespace {
// Columns of the finished-goods list and of the returned-goods list that a choice reads.
namespace Finished {
// These are column positions in the list's model, as getCurrentModelData() takes them. They have
// to follow the column order of that list, and the two lists differ: the style is column 19 here
// and 22 in the returned goods.
enum { Id = 0, TypeName = 5, GoodsName = 6, Direction = 7, DirectionName = 8, Width = 9, Deepth = 10,
    Price = 12, Structure = 13, Style = 19, StyleColor = 20, Color = 22 };
}
namespace Returned {
enum { Id = 0, GoodsName = 6, Direction = 7, DirectionName = 8, Width = 9, Deepth = 10, Price = 12,
    Structure = 15, StyleName = 20, Style = 22, StyleColor = 23, Color = 30 };
}
} // namespace

KVSofaSendOutNewDetailDialog::KVSofaSendOutNewDetailDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::KVSofaSendOutNewDetailDialog)
{
    ui->setupUi(this);
    ui->cmbGoodsTypeName->lineEdit()->setMaxLength(20);
    ui->cmbGoodsTypeName->lineEdit()->setPlaceholderText(tr("Goods Type Name less than 20 characters"));
    ui->cmbGoodsName->lineEdit()->setMaxLength(50);
    ui->cmbGoodsName->lineEdit()->setPlaceholderText(tr("Goods Name less than 50 characters"));

    // Created without a parent and deleted in the destructor, unlike the two goods lists below,
    // which get this dialog as their parent.
    m_recent = new KVSofaCustomerStyleRecentSendListDialog;
    ui->layoutRecent->addWidget(m_recent);
    ui->layoutMain->setStretch(0, 2);
    ui->layoutMain->setStretch(1, 3);
    setTabOrder(ui->btnClose, m_recent);

    m_goodsList = new KVSofaBackGoodsListForSendoutDialog(this);
    m_goodsList->resize(600, 500);
    m_goodsList->setOnlyEnabledGoods(true);
    m_goodsList->setContextMenuEnabled(false);
    ui->cmbOrderDetail->setPopupWidget(m_goodsList, { 4, 5, 6, 8 }, QStringLiteral(" "));
    m_backGoodsList = new KVSofaBackGoodsListDialog(this);
    m_backGoodsList->resize(600, 500);
    m_backGoodsList->setOnlyEnabledGoods(true);
    m_backGoodsList->setContextMenuEnabled(false);
    ui->cmbBackGoods->setPopupWidget(m_backGoodsList, { 6, 15 }, QStringLiteral(" "));

    // Each list reports its current item to its combo box, and the index change of the combo box
    // then runs the slot that fills the form. The form is not connected to the lists directly.
    connect(m_goodsList, &KVSofaBackGoodsListForSendoutDialog::sigCurrentItemChanged, ui->cmbOrderDetail,
        &KVWidgetPopupCombox::onCurrentItemChanged);
    connect(ui->cmbOrderDetail, qOverload<int>(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaSendOutNewDetailDialog::onNormalGoodsChanged);
    connect(m_backGoodsList, &KVSofaBackGoodsListDialog::sigCurrentItemChanged, ui->cmbBackGoods,
        &KVWidgetPopupCombox::onCurrentItemChanged);
    connect(ui->cmbBackGoods, qOverload<int>(&KVWidgetPopupCombox::kvCurrentIndexChanged), this,
        &KVSofaSendOutNewDetailDialog::onBackGoodsChanged);
    connect(m_recent, &KVSofaCustomerStyleRecentSendListDialog::sigDoubleClickSendout, this,
        &KVSofaSendOutNewDetailDialog::onPriceFromRecent);
    loadGoodsTypeNames();
}

KVSofaSendOutNewDetailDialog::~KVSofaSendOutNewDetailDialog()
{
    delete m_recent;
    delete ui;
}

// Sets the ids first, then clears the form or loads the line, and last fetches the stock lists if
// loadLine() has not already queried for its line. State left by an earlier call is reset here,
// because the dialog can be reused for the next line.
void KVSofaSendOutNewDetailDialog::setSendoutDetail(int sendoutId, int lineId, int customerId)
{
    m_sendoutId = sendoutId;
    m_lineId = lineId;
    m_customerId = customerId;
    m_goodsList->setCustomerId(customerId);
    const QString customerName = KVDBGlobal::getSQLStringValue(
        QStringLiteral("SELECT f_name FROM t_customers WHERE f_id = ?"), QStringLiteral("f_name"), { customerId });
    m_recent->setCustomer(customerId, customerName);

    const QList<QWidget *> lockedWhenShipped { ui->cmbOrderDetail, ui->btnBackGoodsDlg, ui->btnGoodsDlg,
        ui->chkShowAllCustomerOrder, ui->cmbBackGoods, ui->cmbGoodsTypeName, ui->cmbGoodsName, ui->sbOnePrice,
        ui->sbNumber, ui->btnAddGoodsName };
    // An earlier call may have locked these fields for a shipped line, so they are enabled again
    // before this line's state is known.
    for (QWidget *w : lockedWhenShipped)
        w->setEnabled(true);

    bool lineRead = false;
    m_pricesLocked = false;
    if (lineId < 1) {
        setWindowTitle(tr("New SendOut Detail"));
        // A new line follows the check box, which passes 0 in place of the customer. An edited
        // line keeps the customer set above, whatever the box says.
        m_goodsList->setCustomerId(ui->chkShowAllCustomerOrder->isChecked() ? 0 : customerId);
        clearForm();
    } else {
        setWindowTitle(tr("Edit SendOut Detail"));
        lineRead = loadLine(lineId);
        if (lineRead) {
            const int state = KVDBGlobal::getSQLIntValue(QStringLiteral("SELECT f_state FROM t_sendouts WHERE f_id = ?"),
                QStringLiteral("f_state"), 0, { sendoutId });
            // Any state other than 1 locks the goods, number and unit price. The remark and the
            // package number are not in the list, so they can still be edited and saved.
            if (state != 1) {
                for (QWidget *w : lockedWhenShipped)
                    w->setEnabled(false);
                m_pricesLocked = true;
            }
        }
    }
    ui->lblCustomerName->setText(customerName);
    ui->lblSendOutNo->setText(KVDBGlobal::getSQLStringValue(
        QStringLiteral("SELECT f_sendoutno FROM t_sendouts WHERE f_id = ?"), QStringLiteral("f_sendoutno"), { sendoutId }));
    // loadLine() has queried the list it needs with the line's own item pinned. A new line, or one
    // that could not be read, still needs both lists.
    if (!lineRead) {
        m_goodsList->refreshStockGoods();
        m_backGoodsList->refreshBackGoods();
    }
}

void KVSofaSendOutNewDetailDialog::clearForm()
{
    // The combo boxes are emptied first, because their change slots write to the same fields and
    // members that are reset below.
    ui->cmbBackGoods->setCurrentIndex(-1);
    ui->cmbOrderDetail->setCurrentIndex(-1);
    m_comeBackGoods = 0;
    m_goodsId = 0;
    ui->cmbGoodsTypeName->setCurrentText(QString());
    ui->cmbGoodsName->setCurrentText(QString());
    ui->sbNumber->setValue(0);
    ui->sbNumber->setReadOnly(false);
    ui->sbOnePrice->setValue(0);
    ui->sbPrices->setValue(0);
    ui->sbPackageNumber->setValue(0);
    ui->edtRemark->clear();
    m_styleId = 0;
    m_styleColorId = 0;
    m_color.clear();
    setSofaSizeInfo(0, 0, 0, QString());
    // Comes after the combo boxes are emptied, because onBackGoodsChanged() disables this button
    // even for index -1.
    ui->btnAddGoodsName->setEnabled(true);
    m_recent->setStyle(0);
}

// Reads the row, selects its stock item in the matching list, then writes the stored values over
// what that selection filled in. Returns false after an error box if the query fails or the line
// is gone; the caller then treats the form as not loaded and locks nothing.
bool KVSofaSendOutNewDetailDialog::loadLine(int lineId)
{
    QSqlQuery q(KVDBGlobal::database());
    if (!KVDBGlobal::execQuery(q,
            QStringLiteral("SELECT d.f_sendoutid, d.f_sendgoodsbackid, d.f_goodstypename, d.f_goodsname, d.f_styleid, "
                           "d.f_stylecolorid, d.f_color, d.f_number, d.f_packagenumber, d.f_oneprice, d.f_prices, "
                           "d.f_remark, d.f_comebackgoods, d.f_sofawidth, d.f_sofadeepth, d.f_princessdirection, "
                           "p.f_name FROM t_sendoutdetail d "
                           "LEFT JOIN t_princessdirection p ON p.f_id = d.f_princessdirection WHERE d.f_id = ?"),
            { lineId }, false)
        || !q.next()) {
        KVDBGlobal::showQueryError(q, this);
        return false;
    }
    m_goodsId = q.value(1).toInt();
    m_comeBackGoods = q.value(12).toInt();
    // The stored flag decides which list the id belongs to: 0 is the finished goods, anything else
    // the returned goods. The id is pinned before the query so that the query runs with it.
    if (m_comeBackGoods == 0) {
        m_goodsList->setPinnedGoodsId(m_goodsId);
        m_goodsList->queryStockGoods(false, true, false);
        // The two-argument form looks for the id in column 0. Lines with free goods have id 0 and
        // select nothing.
        if (m_goodsId > 0)
            ui->cmbOrderDetail->setCurrentIndex(0, m_goodsId);
    } else {
        m_backGoodsList->setPinnedGoodsId(m_goodsId);
        m_backGoodsList->queryBackGoods(false, true, true);
        if (m_goodsId > 0)
            ui->cmbBackGoods->setCurrentIndex(0, m_goodsId);
    }
    // The choice above filled the form from the item; the line's own values go over it.
    m_goodsId = q.value(1).toInt();
    m_comeBackGoods = q.value(12).toInt();
    ui->cmbGoodsTypeName->setCurrentText(q.value(2).toString());
    ui->cmbGoodsName->setCurrentText(q.value(3).toString());
    // The exact fen values are kept before they go through the price boxes, so that a locked line
    // can be saved with them unchanged.
    m_storedOnePrice = q.value(9).toInt();
    m_storedPrices = q.value(10).toInt();
    // Number and unit price go in before the total, because each change runs updateTotal(). With 2
    // pieces at 12350 fen and a stored total of 24000, the box first shows 247.0 and the line
    // after next corrects it to 240.0.
    ui->sbNumber->setValue(q.value(7).toInt());
    ui->sbOnePrice->setValue(q.value(9).toDouble() / 100.0);
    ui->sbPrices->setValue(q.value(10).toDouble() / 100.0);
    ui->sbPackageNumber->setValue(q.value(8).toInt());
    ui->edtRemark->setText(q.value(11).toString());
    m_styleId = q.value(4).toInt();
    m_styleColorId = q.value(5).toInt();
    m_color = q.value(6).toString();
    // The sizes the line was stored with, also when its item is no longer offered.
    setSofaSizeInfo(q.value(13).toInt(), q.value(14).toInt(), q.value(15).toInt(), q.value(16).toString());
    m_recent->setStyle(m_styleId);
    return true;
}

// Copies the chosen finished piece into the form. On -1 it clears the goods fields, but only if
// the returned goods box is empty too; otherwise the -1 comes from choosing a returned piece, and
// the data of that piece must stay.
void KVSofaSendOutNewDetailDialog::onNormalGoodsChanged(int index)
{
    KVWidgetPopupCombox *box = ui->cmbOrderDetail;
    if (index >= 0) {
        // Runs onBackGoodsChanged() with -1, which leaves the goods fields alone, so the two slots
        // do not undo each other.
        ui->cmbBackGoods->setCurrentIndex(-1);
        m_comeBackGoods = 0;
        m_styleId = box->getCurrentModelData(Finished::Style).toInt();
        m_styleColorId = box->getCurrentModelData(Finished::StyleColor).toInt();
        m_color = box->getCurrentModelData(Finished::Color).toString();
        m_goodsId = box->getCurrentModelData(Finished::Id).toInt();
        // The list price enters the box as a whole number, in the unit of the box; the factor 100
        // to fen is applied only when saving.
        ui->sbOnePrice->setValue(KVGlobal::doubleToInt(box->getCurrentModelData(Finished::Price).toDouble()));
        ui->cmbGoodsTypeName->setCurrentText(box->getCurrentModelData(Finished::TypeName).toString());
        ui->cmbGoodsName->setCurrentText(box->getCurrentModelData(Finished::GoodsName).toString()
            + box->getCurrentModelData(Finished::Structure).toString());
        ui->sbPackageNumber->setValue(0);
        // A stock item is a single piece, so the number is fixed at 1 and the total equals the
        // unit price until someone changes it.
        ui->sbNumber->setValue(1);
        ui->sbNumber->setReadOnly(true);
        setSofaSizeInfo(box->getCurrentModelData(Finished::Width).toInt(),
            box->getCurrentModelData(Finished::Deepth).toInt(), box->getCurrentModelData(Finished::Direction).toInt(),
            box->getCurrentModelData(Finished::DirectionName).toString());
        ui->btnAddGoodsName->setEnabled(false);
    } else if (ui->cmbBackGoods->currentIndex() < 0) {
        m_goodsId = 0;
        m_styleId = 0;
        m_styleColorId = 0;
        m_color.clear();
        ui->sbNumber->setValue(0);
        ui->sbPackageNumber->setValue(0);
        ui->cmbGoodsTypeName->setCurrentText(QString());
        ui->cmbGoodsName->setCurrentText(QString());
        ui->sbOnePrice->setValue(0);
        ui->sbNumber->setReadOnly(false);
        setSofaSizeInfo(0, 0, 0, QString());
        ui->btnAddGoodsName->setEnabled(true);
    } else {
        ui->btnAddGoodsName->setEnabled(false);
    }
    m_recent->setStyle(m_styleId);
}

// Counterpart of onNormalGoodsChanged() for returned pieces. For -1 it fills and clears no goods
// fields, which is what lets the other slot empty this box while it is filling the form.
void KVSofaSendOutNewDetailDialog::onBackGoodsChanged(int index)
{
    KVWidgetPopupCombox *box = ui->cmbBackGoods;
    if (index >= 0) {
        // This box already holds a valid index when the other slot runs with -1, so that slot
        // takes its last branch and keeps the goods data.
        ui->cmbOrderDetail->setCurrentIndex(-1);
        m_comeBackGoods = 1;
        m_styleId = box->getCurrentModelData(Returned::Style).toInt();
        m_styleColorId = box->getCurrentModelData(Returned::StyleColor).toInt();
        m_color = box->getCurrentModelData(Returned::Color).toString();
        m_goodsId = box->getCurrentModelData(Returned::Id).toInt();
        ui->sbOnePrice->setValue(KVGlobal::doubleToInt(box->getCurrentModelData(Returned::Price).toDouble()));
        // Returned goods have no type name column in the enum above, so the style name serves as
        // the goods type name.
        ui->cmbGoodsTypeName->setCurrentText(box->getCurrentModelData(Returned::StyleName).toString());
        ui->cmbGoodsName->setCurrentText(box->getCurrentModelData(Returned::GoodsName).toString()
            + box->getCurrentModelData(Returned::Structure).toString());
        ui->sbPackageNumber->setValue(0);
        ui->sbNumber->setValue(1);
        ui->sbNumber->setReadOnly(true);
        setSofaSizeInfo(box->getCurrentModelData(Returned::Width).toInt(),
            box->getCurrentModelData(Returned::Deepth).toInt(), box->getCurrentModelData(Returned::Direction).toInt(),
            box->getCurrentModelData(Returned::DirectionName).toString());
    }
    ui->btnAddGoodsName->setEnabled(false);
    m_recent->setStyle(m_styleId);
}

// Keeps the sizes for the save and shows them in the label. The label is blank only when all three
// numbers are 0: width 0, deepth 0 and direction 3 named Left still give "Left,Sofa Width:0,Sofa
// Deepth:0".
void KVSofaSendOutNewDetailDialog::setSofaSizeInfo(int width, int deepth, int princessDirectionId, const QString &princessName)
{
    m_width = width;
    m_deepth = deepth;
    m_princessDirection = princessDirectionId;
    if (width != 0 || deepth != 0 || princessDirectionId != 0)
        ui->lblSofaWidthDeepth->setText(tr("%1,Sofa Width:%2,Sofa Deepth:%3").arg(princessName).arg(width).arg(deepth));
    else
        ui->lblSofaWidthDeepth->clear();
}

// Lets the user pick a piece in a separate dialog and then selects it through the combo box, so
// the form is filled by the same slot as for a choice in the popup. Cancelling, or accepting
// without a piece, changes nothing.
void KVSofaSendOutNewDetailDialog::pickGoods(bool returnedGoods)
{
    KVSofaSelectGoodsDialog picker(this);
    picker.setListKind(returnedGoods);
    if (picker.exec() != QDialog::Accepted || picker.selectedGoodsId() <= 0)
        return;
    KVWidgetPopupCombox *box = returnedGoods ? ui->cmbBackGoods : ui->cmbOrderDetail;
    box->setEverPopup(true);
    if (returnedGoods) {
        // The pin has to be set before the refresh, because the selection at the end takes index 0
        // of the list as it stands then.
        m_backGoodsList->setPinnedGoodsId(picker.selectedGoodsId());
        m_backGoodsList->refreshBackGoods();
    } else {
        m_goodsList->setPinnedGoodsId(picker.selectedGoodsId());
        m_goodsList->refreshStockGoods();
    }
    box->setCurrentIndex(0);
}

void KVSofaSendOutNewDetailDialog::on_btnGoodsDlg_clicked() { pickGoods(false); }

void KVSofaSendOutNewDetailDialog::on_btnBackGoodsDlg_clicked() { pickGoods(true); }

void KVSofaSendOutNewDetailDialog::on_chkShowAllCustomerOrder_stateChanged(int)
{
    m_goodsList->setCustomerId(ui->chkShowAllCustomerOrder->isChecked() ? 0 : m_customerId);
    m_goodsList->refreshStockGoods();
}

// Overwrites the total, including one typed by hand, whenever the number or unit price changes: 3
// pieces at 250.5 give 751.5. A special total therefore has to be entered last.
void KVSofaSendOutNewDetailDialog::updateTotal() { ui->sbPrices->setValue(ui->sbOnePrice->value() * ui->sbNumber->value()); }

void KVSofaSendOutNewDetailDialog::on_sbNumber_valueChanged(int) { updateTotal(); }

void KVSofaSendOutNewDetailDialog::on_sbOnePrice_valueChanged(double) { updateTotal(); }

// The price goes into the box unscaled, and the change recomputes the total.
void KVSofaSendOutNewDetailDialog::onPriceFromRecent(int nPrice) { ui->sbOnePrice->setValue(nPrice); }

void KVSofaSendOutNewDetailDialog::loadGoodsTypeNames()
{
    QStringList names;
    KVDBGlobal::getSQLStringList(
        QStringLiteral("SELECT f_name FROM t_commongoodsnames ORDER BY f_id"), QStringLiteral("f_name"), names);
    ui->cmbGoodsTypeName->clear();
    ui->cmbGoodsTypeName->addItems(names);
    // Adding items to an empty combo box makes Qt select the first one, so the selection and the
    // text are cleared explicitly. A typed type name is lost as well when the names are reloaded.
    ui->cmbGoodsTypeName->setCurrentIndex(-1);
    ui->cmbGoodsTypeName->setCurrentText(QString());
}

void KVSofaSendOutNewDetailDialog::on_btnAddGoodsName_clicked()
{
    KVSofaStdGoodsNamesDialog names(this);
    names.exec();
    // Reloads however the dialog was closed, as its result is not looked at.
    loadGoodsTypeNames();
}

void KVSofaSendOutNewDetailDialog::on_btnClose_clicked() { reject(); }

// Checks the input, asks about unusual but permitted values, then hands the complete line to
// saveLine(). The dialog closes only on Done; after any other result it stays open.
void KVSofaSendOutNewDetailDialog::on_btnSaveDetail_clicked()
{
    if (m_sendoutId < 1)
        return;
    const QString typeName = ui->cmbGoodsTypeName->currentText();
    const QString goodsName = ui->cmbGoodsName->currentText();
    const int number = ui->sbNumber->value();
    // The boxes hold yuan and the line holds fen, so 12.5 becomes 1250. A locked line uses the
    // values loadLine() kept, since reading the boxes back could change them.
    const int onePrice = m_pricesLocked ? m_storedOnePrice : KVGlobal::doubleToInt(ui->sbOnePrice->value() * 100);
    const int prices = m_pricesLocked ? m_storedPrices : KVGlobal::doubleToInt(ui->sbPrices->value() * 100);
    // The first failing check supplies the message, so the user sees one problem at a time. The
    // total is checked separately from the unit price because it can be edited on its own.
    QString refusal;
    if (typeName.isEmpty())
        refusal = tr("Goods Type Name cannot empty.");
    else if (goodsName.isEmpty())
        refusal = tr("Goods Name cannot empty.");
    else if (number <= 0)
        refusal = tr("Goods Number cannot zero.");
    else if (onePrice <= 0)
        refusal = tr("Goods One Price cannot zero.");
    else if (prices <= 0)
        refusal = tr("Goods Prices cannot zero.");
    if (!refusal.isEmpty()) {
        KVMessage::warning(this, tr("tip"), refusal);
        return;
    }
    if (ui->sbPackageNumber->value() < 1
        && KVMessage::question(this, tr("confirm"), tr("package number is zero.continue?")) != QMessageBox::Yes)
        return;
    // Id 0 means no stock piece is attached, which is allowed for goods typed by hand once the
    // user confirms.
    if (m_goodsId == 0
        && KVMessage::question(this, tr("confirm"), tr("not select a order detail or a back goods detail.continue?"))
            != QMessageBox::Yes)
        return;

    KVSofaSendouts::Line line;
    // 0 for a new line, otherwise the id of the line being edited.
    line.id = m_lineId;
    line.sendoutId = m_sendoutId;
    line.goodsId = m_goodsId;
    line.typeName = typeName;
    line.goodsName = goodsName;
    line.styleId = m_styleId;
    line.styleColorId = m_styleColorId;
    line.color = m_color;
    line.princessDirection = m_princessDirection;
    line.width = m_width;
    line.deepth = m_deepth;
    line.number = number;
    line.onePrice = onePrice;
    line.prices = prices;
    line.remark = ui->edtRemark->text();
    line.packageNumber = ui->sbPackageNumber->value();
    line.comeBackGoods = m_comeBackGoods;
    switch (KVSofaSendouts::saveLine(line)) {
    case KVSofaSendouts::Result::Done:
        accept();
        break;
    case KVSofaSendouts::Result::GoodsTaken:
        KVMessage::warning(this, tr("tip"), tr("Current goods has been sendout."));
        break;
    case KVSofaSendouts::Result::Vanished:
        KVMessage::warning(this, tr("tip"), tr("the sendout detail does not exist any more."));
        break;
    // Only an existing line is reloaded, and that replaces what was typed. If the reload finds a
    // state other than 1, the next save sends the stored prices. A new line has nothing stored to
    // show and keeps its input.
    case KVSofaSendouts::Result::WrongState:
        KVMessage::warning(this, tr("tip"), tr("the sendout has been sent out; only remark and package number can be changed."));
        // Show the line as it is stored, with the fields that can no longer change locked.
        if (m_lineId > 0)
            setSendoutDetail(m_sendoutId, m_lineId, m_customerId);
        break;
    default:
        break;
    }
}
