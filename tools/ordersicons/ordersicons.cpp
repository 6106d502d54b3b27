// Draws the icons of the style, customer and advance-money dialogs into app/resources/png/, in the
// badge style of the program's other icons. Build and run by hand when one of them changes:
//   g++ -std=c++17 -fPIC ordersicons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/ordersicons
//   QT_QPA_PLATFORM=offscreen /tmp/ordersicons ../../app/resources/png
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace {
struct Icon {
    const char* name;
    const char* glyph;
    QRgb colour;
};

const QRgb kBlue = 0xff2e7dd2;
const QRgb kGreen = 0xff2e9e5b;
const QRgb kRed = 0xffc0392b;
const QRgb kGrey = 0xff5f6b7a;

const Icon kIcons[] = {
    { "add", "+", kGreen },
    { "delete", "删", kRed },
    { "disable", "停", kGrey },
    { "undo2", "↻", kBlue },
    { "save", "存", kBlue },
    { "detail2", "详", kBlue },
};

void drawBadge(QPainter& p, const QRectF& r, QColor colour, const QString& glyph)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour.darker(110));
    QPainterPath path;
    path.addRoundedRect(r, r.width() * 0.22, r.height() * 0.22);
    p.fillPath(path, g);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawPath(path);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(int(r.height() * 0.62));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
}

// The picture a customer without a photo shows: a plain head-and-shoulders outline.
void drawCustomer(const QString& dir)
{
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 128);
    g.setColorAt(0, QColor(0xe8, 0xee, 0xf4));
    g.setColorAt(1, QColor(0xc9, 0xd5, 0xe2));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 18, 18);
    p.setBrush(QColor(0x7f, 0x93, 0xa8));
    p.drawEllipse(QRectF(42, 22, 44, 44));
    QPainterPath body;
    body.moveTo(20, 118);
    body.cubicTo(20, 84, 40, 72, 64, 72);
    body.cubicTo(88, 72, 108, 84, 108, 118);
    body.closeSubpath();
    p.drawPath(body);
    p.end();
    img.save(dir + QStringLiteral("/customerhand.png"));
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (const Icon& icon : kIcons) {
        QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawBadge(p, QRectF(2, 2, 44, 44), QColor::fromRgba(icon.colour), QString::fromUtf8(icon.glyph));
        p.end();
        img.save(dir + QLatin1Char('/') + QLatin1String(icon.name) + QStringLiteral(".png"));
    }
    drawCustomer(dir);
    return 0;
}
