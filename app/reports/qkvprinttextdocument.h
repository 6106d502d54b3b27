#pragma once

#include <QTextDocument>

class QPagedPaintDevice;
class QPainter;
class QPointF;
class QRectF;

/**
 * A rich-text document with its own print operation: margins in centimetres, one painter shared
 * by several documents (so that they form one print job), a page number only on request, and
 * optionally only the first page of each document.
 */
class QKVPrintTextDocument : public QTextDocument
{
public:
    explicit QKVPrintTextDocument(QObject *parent = nullptr);
    ~QKVPrintTextDocument() override;

    /**
     * Prints the document on device. *painter is the shared painter of the job: null before the
     * first document, which creates it; later documents start a new page and reuse it. The caller
     * deletes the painter after the last document. Returns true when at least one page was drawn
     * (false when there was nothing to print or the print system refused the painter).
     */
    bool print(QPagedPaintDevice *device, QPainter **painter, double leftCm, double topCm, double rightCm,
               double bottomCm, bool showPageNumber, bool firstPageOnly) const;

    /** Paints page pageIndex (from 1) of a laid-out document into body; a null position means no number. */
    static void printPage(int pageIndex, QPainter *painter, const QTextDocument *doc, const QRectF &body,
                          const QPointF &pageNumberPos);
};
