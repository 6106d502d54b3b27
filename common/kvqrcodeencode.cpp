/*
 * Turns a text into a libqrencode symbol and paints its dark modules as rectangles. setString()
 * replaces the symbol the object holds; the width and the painting come from that symbol, and
 * without one the width is 0 and a picture stays white. getImagePixmap() and saveImage() turn away
 * unusable sizes, then share image(), which lays the white ground before draw() adds the modules.
 */
#include "kvqrcodeencode.h"

#include <QImage>
#include <QPainter>

#include <qrencode.h>

// Deleting the wrapper also releases the library's memory through QRcode_free().
struct KVQRCodeEncode::Symbol {
    explicit Symbol(QRcode *code) : qr(code) { }
    ~Symbol() { QRcode_free(qr); }
    QRcode *qr;
};

KVQRCodeEncode::KVQRCodeEncode() = default;

KVQRCodeEncode::~KVQRCodeEncode()
{
    delete m_symbol;
}

void KVQRCodeEncode::setString(QString text)
{
    m_text = text;
    delete m_symbol;
    // Reset before encoding, so that a failed encode leaves no symbol instead of a dangling
    // pointer.
    m_symbol = nullptr;
    const QByteArray utf8 = m_text.toUtf8();
    // Version 1 asks for the smallest version that holds the data.
    if (QRcode *code = QRcode_encodeString(utf8.constData(), 1, QR_ECLEVEL_L, QR_MODE_8, 1))
        m_symbol = new Symbol(code);
}

int KVQRCodeEncode::getQRWidth() const
{
    return m_symbol ? m_symbol->qr->width : 0;
}

void KVQRCodeEncode::draw(QPainter &painter, int width, int height, int margin)
{
    painter.setBrush(QBrush(Qt::black));
    painter.setPen(Qt::NoPen);
    const QRcode *qr = m_symbol ? m_symbol->qr : nullptr;
    const int n = (qr && qr->width > 0) ? qr->width : 1;
    // With width 300, margin 50 and 25 modules, a module is (300 - 50) / 25 = 10 wide and the
    // shift is 25, which centres the symbol.
    const qreal moduleWidth = qreal(margin < width ? width - margin : width) / n;
    const qreal moduleHeight = qreal(margin < height ? height - margin : height) / n;
    if (!qr)
        return;
    const int shift = margin / 2;
    for (int r = 0; r < qr->width; ++r) {
        const unsigned char *row = qr->data + r * qr->width;
        for (int c = 0; c < qr->width; ++c) {
            if (row[c] & 0x01)
                painter.drawRect(QRectF(c * moduleWidth + shift, r * moduleHeight + shift, moduleWidth,
                                        moduleHeight));
        }
    }
}

QImage KVQRCodeEncode::image(int size)
{
    QImage picture(size, size, QImage::Format_Mono);
    picture.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, size, size);
    if (m_symbol)
        draw(painter, size, size, size / 6);
    painter.end();
    return picture;
}

QPixmap KVQRCodeEncode::getImagePixmap(int size)
{
    if (size <= 0)
        return QPixmap();
    return QPixmap::fromImage(image(size));
}

bool KVQRCodeEncode::saveImage(QString path, int size)
{
    if (path.isEmpty() || size <= 0)
        return false;
    return image(size).save(path);
}
