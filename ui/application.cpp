#include "application.h"

#include "dialogs.h"
#include "dose.h"
#include "style.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QResource>
#include <QTranslator>

namespace {

QString& StoredTitle() {
    static QString title;
    return title;
}

// Qt's own texts, such as a field's context menu, in Russian like the rest of
// the window, whatever the user's locale. The program's own texts are not
// translated: the notice's button is the program's, and stays "OK".
void InstallQtTranslation(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

} // namespace

QImage ReadPixels(const QString& path) {
    const QByteArray data = QResource(path).uncompressedData();
    std::array<quint32, 3> header{}; // width, height, format
    if (data.size() < qsizetype(sizeof header)) {
        return {};
    }
    std::memcpy(header.data(), data.constData(), sizeof header);
    QImage image(static_cast<int>(header[0]), static_cast<int>(header[1]),
                 static_cast<QImage::Format>(header[2]));
    if (image.isNull() || image.sizeInBytes() != data.size() - qsizetype(sizeof header)) {
        return {};
    }
    std::memcpy(image.bits(), data.constData() + sizeof header, image.sizeInBytes());
    return image;
}

QFont StandInFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString ApplicationTitle(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    return stem.left(1) + stem.mid(1).toLower();
}

TApplication::TApplication(int /*argc*/, char** argv) : QApplication(ArgumentCount, argv) {
    StoredTitle() = ApplicationTitle(applicationFilePath());
    setStyle(new TStyle);
    setDesktopFileName(QStringLiteral("org.example.Zavir2"));
    InstallQtTranslation(*this);
    // The hand-made 16-colour 32 x 32 picture, and the theme's pictures of
    // the other sizes a window manager asks for; 64 x 64 is 32 x 32 on a
    // screen twice as dense.
    QIcon icon;
    for (const char* size : {"16", "24", "32", "48", "64"}) {
        icon.addPixmap(QPixmap::fromImage(
            ReadPixels(QStringLiteral(":/icon/zavir2-%1.pixels").arg(QLatin1String(size)))));
    }
    setWindowIcon(icon);
    // Dialogs use the application's font, and a field lays out its text in it
    // before its own font applies: the stand-in face, or the system's default
    // face would be loaded too, for nothing; at the window's size, so that it
    // is one font prepared rather than two.
    setFont(StandInFont());
}

int TApplication::Run() {
    const int code = exec();
    // Qt's Wayland client stops its event thread as it disconnects. If that
    // thread quits while it holds a read the GUI thread prepared for it, the
    // frame queue's thread waits for that read for ever in
    // wl_display_read_events, and ~QWaylandDisplay waits for that thread
    // (qtwayland src/client/qwaylanddisplay.cpp, EventThread::waitForReading
    // returns on m_quitting without wl_display_cancel_read; so from 6.4 to at
    // least 6.8). The window is gone by then and nothing is left to save, so
    // the process must not linger in it.
    if (platformName().startsWith(QLatin1String("wayland"))) {
        EndProcessWithin(std::chrono::seconds(5), code);
    }
    return code;
}

QString TApplication::Title() {
    return StoredTitle();
}

void EndProcessWithin(std::chrono::milliseconds limit, int code) {
    std::thread([limit, code] {
        std::this_thread::sleep_for(limit);
        std::_Exit(code);
    }).detach();
}

void ShowMessage(const QString& text) {
    ShowNoticeDialog(TApplication::Title(), text);
}

void ShowErrorReport(const QString& message) {
    ShowErrorDialog(TApplication::Title(),
                    QString::fromStdString(zavir2::WithReportPeriod(message.toStdString())));
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowErrorReport(QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowErrorReport(QStringLiteral("Unknown failure"));
    }
}
