#pragma once

#include "kvcommon_global.h"

#include <QPixmap>
#include <QString>

class QPainter;

/**
 * A text as a QR code (libqrencode), painted black on white. The object owns its symbol and
 * cannot be copied.
 */
class KVCOMMON_EXPORT KVQRCodeEncode
{
public:
    KVQRCodeEncode();
    ~KVQRCodeEncode();

    /** Encodes the text's UTF-8 bytes (smallest version, level L, 8-bit); no symbol when it cannot. */
    void setString(QString text);
    /** Modules per side, 0 without a symbol. */
    int getQRWidth() const;
    /** Paints the dark modules into width x height, shifted by half the margin. */
    void draw(QPainter &painter, int width, int height, int margin);
    /** A size x size picture with a quiet zone of a sixth of the side; null when size is 0. */
    QPixmap getImagePixmap(int size);
    /** The same picture saved in the format of the path's suffix; false for an empty path or size 0. */
    bool saveImage(QString path, int size);

private:
    Q_DISABLE_COPY(KVQRCodeEncode)
    QImage image(int size);

    struct Symbol; // holds libqrencode's result, whose type cannot be declared ahead
    Symbol *m_symbol = nullptr;
    QString m_text;
};
