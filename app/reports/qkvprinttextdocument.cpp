/*
 * Prints a rich-text document by laying out a copy of it for the target device and drawing that
 * copy page by page. print() sets margins and page size on the copy, which fixes the page count,
 * and printPage() draws one page-high slice at a time. The caller's painter pointer carries the
 * job from one document to the next.
 */
#include "qkvprinttextdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {
int sourceDpi()
{
    // The resolution the document was laid out for: that of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

// Qt's text classes use a height of INT_MAX for an unbounded page, so that counts as not
// paginated.
bool isPaginated(const QTextDocument *doc)
{
    const QSizeF size = doc->pageSize();
    return size.isValid() && !size.isNull() && int(size.height()) != INT_MAX;
}
} // namespace

QKVPrintTextDocument::QKVPrintTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

QKVPrintTextDocument::~QKVPrintTextDocument() = default;

bool QKVPrintTextDocument::print(QPagedPaintDevice *device, QPainter **painter, double leftCm, double topCm,
                                 double rightCm, double bottomCm, bool showPageNumber, bool firstPageOnly) const
{
    if (!device || !painter)
        return false;
    if (isPaginated(this))
        return false;

    // Must run before width() and height() are read below, since margins change the printable area
    // they report.
    const QMarginsF deviceMargins = device->pageLayout().margins(QPageLayout::Millimeter);
    if (qFuzzyIsNull(deviceMargins.left()) && qFuzzyIsNull(deviceMargins.top()) && qFuzzyIsNull(deviceMargins.right())
        && qFuzzyIsNull(deviceMargins.bottom()))
        device->setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);

    documentLayout();
    const int dpi = sourceDpi();
    const qreal scaleX = qreal(device->logicalDpiX()) / dpi;
    const qreal scaleY = qreal(device->logicalDpiY()) / dpi;

    // Only the clone gets the new page size, margins and paint device, so this document keeps its
    // own layout.
    std::unique_ptr<QTextDocument> copy(clone());
    // Formats set on a block's layout, as a syntax highlighter does, are not document content, so
    // clone() leaves them out.
    for (QTextBlock src = firstBlock(), dst = copy->firstBlock(); src.isValid() && dst.isValid();
         src = src.next(), dst = dst.next())
        dst.layout()->setFormats(src.layout()->formats());
    QAbstractTextDocumentLayout *layout = copy->documentLayout();
    layout->setPaintDevice(device);

    // The cast truncates: 1 cm at 96 dpi is 37.8 and becomes 37 source pixels.
    auto toPixels = [dpi](double cm) { return int(cm / 2.54 * dpi); };
    const int left = toPixels(leftCm);
    const int bottom = toPixels(bottomCm);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(left);
    frame.setRightMargin(toPixels(rightCm));
    frame.setTopMargin(toPixels(topCm));
    frame.setBottomMargin(bottom);
    copy->rootFrame()->setFrameFormat(frame);

    const QRectF body(0, 0, device->width(), device->height());
    QPointF pageNumberPos;
    if (showPageNumber) {
        // The baseline lies one ascent and 5 points below the upper edge of the bottom margin; at
        // 1200 dpi those 5 points are 83 device pixels.
        const QFontMetricsF metrics(copy->defaultFont(), device);
        pageNumberPos = QPointF(body.width() - left * scaleX,
                                body.height() - bottom * scaleY + metrics.ascent() + device->logicalDpiY() * 5.0 / 72);
    }
    copy->setPageSize(body.size());

    const int pages = copy->pageCount();
    if (pages < 1)
        return false;
    if (!*painter)
        *painter = new QPainter(device);
    else
        device->newPage();
    QPainter *p = *painter;
    // When the device refused the painter, *painter still holds the inactive object for the caller
    // to delete.
    if (!p->isActive())
        return false;

    printPage(1, p, copy.get(), body, pageNumberPos);
    if (!firstPageOnly) {
        // A refused new page ends the loop, yet the result stays true because page 1 was drawn.
        for (int page = 2; page <= pages; ++page) {
            if (!device->newPage())
                break;
            printPage(page, p, copy.get(), body, pageNumberPos);
        }
    }
    return true;
}

void QKVPrintTextDocument::printPage(int pageIndex, QPainter *painter, const QTextDocument *doc, const QRectF &body,
                                     const QPointF &pageNumberPos)
{
    painter->save();
    // For page 3 of a body 1000 high the content moves up by 2000, and the view starts at 2000 in
    // document coordinates.
    painter->translate(body.left(), body.top() - (pageIndex - 1) * body.height());
    const QRectF view(0, (pageIndex - 1) * body.height(), body.width(), body.height());
    painter->setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(painter, context);
    if (!pageNumberPos.isNull()) {
        painter->setClipping(false);
        painter->setFont(doc->defaultFont());
        const QString number = QString::number(pageIndex);
        // Subtracting the text width makes x the right edge, and view.top() cancels the shift of
        // the translation.
        painter->drawText(qRound(pageNumberPos.x() - painter->fontMetrics().horizontalAdvance(number)),
                          qRound(pageNumberPos.y() + view.top()), number);
    }
    painter->restore();
}
