#pragma once

// What only the order area's dialogs share; the paging pieces of every list are in kvlistpaging.h.

class QWidget;
class KVSofaCustomerListDialog;
class KVWidgetPopupCombox;

namespace KVSofaOrders {

/** Makes a new customer list (child of owner, 600 by 500) the drop-down of box, which shows the
 *  name and telephone of the chosen row, and gives box the focus. */
KVSofaCustomerListDialog* attachCustomerPopup(QWidget* owner, KVWidgetPopupCombox* box);

} // namespace KVSofaOrders
