// Draws the program's icons and pictures (all of app/resources/png/).
// Build and run by hand when an icon changes:
//   g++ -std=c++17 -fPIC makeicons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/makeicons
//   QT_QPA_PLATFORM=offscreen /tmp/makeicons ../../app/resources/png
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <QString>

namespace {
struct Icon {
    const char *name;
    const char *glyph; // one or two characters drawn in the badge
    QRgb colour;
};

// One colour per ribbon page keeps the set consistent.
const QRgb kOrders = 0xff2e7dd2;
const QRgb kSend = 0xff2e9e5b;
const QRgb kSupply = 0xffd9822b;
const QRgb kAccount = 0xffc0392b;
const QRgb kSystem = 0xff6c5ce7;
const QRgb kNeutral = 0xff5f6b7a;

const Icon kIcons[] = {
    { "orders", "单", kOrders },        { "styles", "款", kOrders },
    { "styledesign", "工", kAccount },  { "usermag", "人", kOrders },
    { "query", "查", kNeutral },        { "money_yenadd", "¥+", kAccount },
    { "money_yen", "¥", kAccount },     { "car_add", "发", kSend },
    { "view_detail", "库", kSend },     { "backgoods", "退", kSend },
    { "cart_put", "购", kSupply },      { "group_key", "采", kSupply },
    { "user", "商", kSupply },          { "page_white_paint", "借", kAccount },
    { "systemoption", "设", kSystem },  { "setting", "设", kNeutral },
    { "database_backup", "备", kSystem }, { "database_restore", "还", kSystem },
    { "help", "?", kNeutral },          { "house", "主", kNeutral },
    { "lock", "锁", kNeutral },         { "suggestpost", "议", kNeutral },
    { "logo", "沙", 0xff1f6fb2 },       { "password", "密", kSystem },
    { "accept", "✓", kSend },           { "cancel", "✕", kAccount },
    // the style, customer and advance-money dialogs
    { "add", "+", kSend },              { "delete", "删", kAccount },
    { "disable", "停", kNeutral },      { "undo2", "↻", kOrders },
    { "save", "存", kOrders },          { "detail2", "详", kOrders },
};

void drawBadge(QPainter &p, const QRectF &r, QColor colour, const QString &glyph)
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
    font.setPixelSize(int(r.height() * (glyph.size() > 1 ? 0.5 : 0.62)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
}

void saveIcon(const QString &dir, const Icon &icon)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBadge(p, QRectF(2, 2, 44, 44), QColor::fromRgba(icon.colour), QString::fromUtf8(icon.glyph));
    p.end();
    img.save(dir + QLatin1Char('/') + QLatin1String(icon.name) + QStringLiteral(".png"));
}

void savePicture(const QString &dir, const char *name, int w, int h, const QString &title, const QString &sub,
                 int emblemHeight, qreal titleTop)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x1b, 0x2a, 0x3a));
    g.setColorAt(1, QColor(0x22, 0x4d, 0x73));
    p.fillRect(img.rect(), g);
    // A simple sofa outline as the emblem.
    const qreal s = emblemHeight / 5.0 * 1.0;
    const qreal top = emblemHeight * 0.16;
    const QRectF back(w / 2.0 - 1.6 * s, top, 3.2 * s, 1.0 * s);
    const QRectF seat(w / 2.0 - 1.9 * s, top + 0.85 * s, 3.8 * s, 0.7 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf0, 0xb4, 0x4c));
    p.drawRoundedRect(back, s * 0.25, s * 0.25);
    p.setBrush(QColor(0xe0, 0x96, 0x2c));
    p.drawRoundedRect(seat, s * 0.2, s * 0.2);
    p.setBrush(QColor(0x8a, 0x5a, 0x1c));
    p.drawRect(QRectF(seat.left() + s * 0.3, seat.bottom(), s * 0.18, s * 0.3));
    p.drawRect(QRectF(seat.right() - s * 0.48, seat.bottom(), s * 0.18, s * 0.3));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(int(emblemHeight * 0.11));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, titleTop, w, emblemHeight * 0.16), Qt::AlignCenter, title);
    font.setPixelSize(int(emblemHeight * 0.05));
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0xc8, 0xd6, 0xe5));
    p.drawText(QRectF(0, titleTop + emblemHeight * 0.18, w, emblemHeight * 0.1), Qt::AlignCenter, sub);
    p.end();
    img.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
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

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (const Icon &icon : kIcons)
        saveIcon(dir, icon);
    savePicture(dir, "loginsplash", 600, 360, QString::fromUtf8("沙发工厂管理系统"),
                QString::fromUtf8("订单 · 计件 · 发货 · 采购 · 账务"), 360, 360 * 0.58);
    drawCustomer(dir);
    savePicture(dir, "login", 700, 450, QString::fromUtf8("沙发工厂管理系统"), QString(), 190, 95);
    return 0;
}
