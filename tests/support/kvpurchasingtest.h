#pragma once

#include <QString>

class QComboBox;
class QWidget;
class KVWidgetPopupCombox;

/** Helpers of the purchasing widget tests. */
namespace KVPurchasingTest {
/** A supplier row; its last use time orders the lists (newest first). */
int addSupplier(const QString& name, const QString& pinyin = QString(), const QString& tel = QString(),
    int blackList = 0, const QString& lastUse = QStringLiteral("now()"));
/** A t_purchases row as the booking writes it (fen), with a fixed add time. */
int addPurchaseRow(int supplierId, int amount, int payment, qint64 balance, int typeId = 3,
    int paymentType = 0, const QString& goods = QString(), const QString& remark = QString());
/** As the user does: the supplier's row clicked in the box's drop-down list; false when not listed. */
bool chooseSupplier(KVWidgetPopupCombox* box, int supplierId);
/** As the user does: the drop-down of a type box opened, the type made current and Enter pressed. */
bool pickType(QComboBox* box, int typeId);
} // namespace KVPurchasingTest
