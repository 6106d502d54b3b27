#pragma once

#include "kvsofaprintbase.h"

#include <QStringList>

/**
 * The workshop tickets of one production order: one ticket per work type of its piecework, with
 * the order header, a QR code and the chaise-side counts; two tickets make a sheet. A PDF copy of
 * the sheets goes into the order-prints folder, and the print is counted and recorded.
 */
class KVSofaPrintOrder : public KVSofaPrintBase
{
    Q_OBJECT
public:
    explicit KVSofaPrintOrder(QObject *parent = nullptr);
    ~KVSofaPrintOrder() override;

    /**
     * Prints the order on the printer chosen by selectPrinter. True when the sheets reached the
     * printer and the print was recorded; otherwise nothing is counted and a warning (or the
     * database error) says why.
     */
    bool printOrder(int orderId);

    /**
     * The print of the order buttons: the printer dialog with the printer last used for orders
     * (A4, margins of 1 mm, portrait), a changed choice remembered in settings.ini, then the print.
     */
    static bool chooseAndPrint(int orderId, QWidget *parent);

    /** The sheets of the order, two tickets each, as printed. Empty when there is nothing to print:
     *  failure then says why, or is empty after a database error box. */
    QStringList buildSheets(int orderId, QString &failure);

    /** The PDF copy written by the last print (empty when none). */
    QString lastPdfPath() const { return m_lastPdfPath; }

private:
    QString m_lastPdfPath;
};
