// Enlarges an icon of the set for use as a picture, pixel by pixel so that it stays sharp:
//   kviconscale <in.png> <out.png> <size>
// The build runs it for the icon table's lines that give a size (cmake/KVIcons.cmake).
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kviconscale <in.png> <out.png> <size>\n");
        return 2;
    }
    const QImage in(QString::fromLocal8Bit(argv[1]));
    const int size = QString::fromLocal8Bit(argv[3]).toInt();
    if (in.isNull() || size <= 0) {
        std::fprintf(stderr, "kviconscale: cannot read %s or bad size %s\n", argv[1], argv[3]);
        return 1;
    }
    const QImage out = in.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (!out.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kviconscale: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
