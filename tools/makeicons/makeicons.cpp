// Draws the program's own pictures: the logo, the splash and the login background (all of
// app/resources/png/). Every other icon comes from the icon set through app/resources/icons.txt.
// Build and run by hand when a picture changes:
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
// Paints each picture on an image in memory and writes it as a PNG into the folder named on the
// command line, or the current one. The logo is a rounded badge with one character; the splash and
// the login background share a routine that scales a sofa and two lines of text from a single
// height.
const QRgb kLogo = 0xff1f6fb2;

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
    // A single character gets 62 % of the height, longer text 50 % to fit the width: a height of
    // 44 gives 27 or 22 pixels.
    font.setPixelSize(int(r.height() * (glyph.size() > 1 ? 0.5 : 0.62)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
}

void saveLogo(const QString &dir)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the badge leaves the corners uncovered.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBadge(p, QRectF(2, 2, 44, 44), QColor::fromRgba(kLogo), QString::fromUtf8("沙"));
    p.end();
    img.save(dir + QStringLiteral("/logo.png"));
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
    // The layout hangs on emblemHeight: 360 gives s = 72 and top = 57.6. The seat begins 0.15 s
    // above the back's lower edge and is painted later, so it covers that edge.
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
    // Mirrors the left leg: 0.48 s is the 0.3 s inset plus the leg's width of 0.18 s.
    p.drawRect(QRectF(seat.right() - s * 0.48, seat.bottom(), s * 0.18, s * 0.3));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(int(emblemHeight * 0.11));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, titleTop, w, emblemHeight * 0.16), Qt::AlignCenter, title);
    font.setPixelSize(int(emblemHeight * 0.05));
    font.setBold(false);
    // The painter holds its own copy of the font, so the changes need another setFont().
    p.setFont(font);
    p.setPen(QColor(0xc8, 0xd6, 0xe5));
    p.drawText(QRectF(0, titleTop + emblemHeight * 0.18, w, emblemHeight * 0.1), Qt::AlignCenter, sub);
    p.end();
    img.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
} // namespace

int main(int argc, char *argv[])
{
    // Fonts need the application object before any text is drawn.
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    saveLogo(dir);
    savePicture(dir, "loginsplash", 600, 360, QString::fromUtf8("沙发工厂管理系统"),
                QString::fromUtf8("订单 · 计件 · 发货 · 采购 · 账务"), 360, 360 * 0.58);
    // An emblem height of 190 on a picture 450 high keeps sofa and title in the top third; the
    // empty subtitle draws nothing.
    savePicture(dir, "login", 700, 450, QString::fromUtf8("沙发工厂管理系统"), QString(), 190, 95);
    return 0;
}
