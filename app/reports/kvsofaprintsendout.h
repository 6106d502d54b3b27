#pragma once

#include "kvsofaprintbase.h"

#include <QStringList>

/**
 * The delivery note of one send-out from templates/print/sendout.html: a header with factory,
 * customer, time and QR code, up to eight goods rows on the first sheet and nine on every
 * further one, a blank filler on a sheet that is not full, and a footer with the sheet's amount
 * and the customer's unpaid money. A PDF copy goes into the send-out-prints folder; a print that
 * reached the printer is counted and recorded.
 */
class KVSofaPrintSendOut : public KVSofaPrintBase
{
    Q_OBJECT
public:
    explicit KVSofaPrintSendOut(QObject *parent = nullptr);
    ~KVSofaPrintSendOut() override;

    /** Prints on the printer chosen by selectPrinter; true when the note reached the printer. */
    bool printSendOut(int sendoutId);

    /**
     * The print of the send-out buttons: the printer dialog with the send-out printer and paper
     * of settings.ini (margins 1 mm left, right and bottom, portrait), the print when a printer
     * was chosen, and the chosen printer and paper stored back. True when the note was printed.
     */
    static bool chooseAndPrint(int sendoutId, QWidget *parent);

    /** The filled sheets, as printed. Empty without lines (failure says so), without a usable
     *  template (failure says so) or after a database error box (failure empty). */
    QStringList buildSheets(int sendoutId, QString &failure);

    /** The PDF copy written by the last print (empty when none). */
    QString lastPdfPath() const { return m_lastPdfPath; }

private:
    QString m_lastPdfPath;
};
