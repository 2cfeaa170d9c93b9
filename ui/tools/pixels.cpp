// Writes an image's decoded pixels in the form the program reads at start-up
// with no decoder at all: three 32-bit words (width, height, QImage format),
// then the rows, 4 bytes a pixel, premultiplied where the image has alpha.
// The build runs it on the committed pictures.
// Usage: zavir2_pixels INPUT OUTPUT
#include <array>
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QImage>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INPUT OUTPUT\n", argv[0]);
        return 2;
    }
    const QImage read(QString::fromLocal8Bit(argv[1]));
    if (read.isNull()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QImage image = read.convertToFormat(
        read.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const std::array<quint32, 3> header{quint32(image.width()), quint32(image.height()),
                                        quint32(image.format())};
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) ||
        output.write(reinterpret_cast<const char*>(header.data()), sizeof header) !=
            qint64(sizeof header) ||
        output.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
            image.sizeInBytes()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
