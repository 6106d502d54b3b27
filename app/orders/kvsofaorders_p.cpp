/*
 * Builds the customer list that drops down from a combo box and wires the row chosen in it back to
 * that box.
 */
#include "kvsofaorders_p.h"

#include "kvsofacustomerlistdialog.h"
#include "kvwidgetpopupcombox.h"

namespace KVSofaOrders {

KVSofaCustomerListDialog* attachCustomerPopup(QWidget* owner, KVWidgetPopupCombox* box)
{
    auto* list = new KVSofaCustomerListDialog(owner);
    list->setGeometry(0, 0, 600, 500);
    // Columns 2 and 3 are joined with one space.
    box->setPopupWidget(list, QList<int>() << 2 << 3, QStringLiteral(" "));
    QObject::connect(list, &KVSofaCustomerListDialog::sigCurrentItemChanged, box,
        &KVWidgetPopupCombox::onCurrentItemChanged);
    box->setFocus();
    return list;
}

} // namespace KVSofaOrders
