// What the program loads to show its window. Image format and icon engine
// plugins, and fonts other than the stand-in face, each cost start-up time
// and memory; the window needs none of them before its first frame.
#include "application.h"
#include "zavir2.h"

#include <memory>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TLeanStartTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TZavir2> Window;

    // The files mapped into this process whose paths match `pattern`.
    static QStringList Mapped(const QRegularExpression& pattern) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qFatal("cannot read /proc/self/maps");
        }
        QStringList found;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QString path = QString::fromLocal8Bit(line).section(QLatin1Char(' '), -1);
            if (pattern.match(path).hasMatch() && !found.contains(path)) {
                found << path;
            }
        }
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        Window = std::make_unique<TZavir2>();
        Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
        // Every control laid out and drawn.
        Window->repaint();
    }

    void cleanupTestCase() { Window.reset(); }

    void noImagePluginIsLoaded() {
        QCOMPARE(Mapped(QRegularExpression(QStringLiteral("/(imageformats|iconengines)/"))),
                 QStringList());
    }

    void onlyTheStandInFaceIsLoaded() {
        const QStringList fonts = Mapped(QRegularExpression(
            QStringLiteral("\\.(ttf|otf|ttc|pfb)$"), QRegularExpression::CaseInsensitiveOption));
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            QVERIFY2(font.contains(QStringLiteral("LiberationSans")), qPrintable(font));
        }
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication application(argc, argv);
    TLeanStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "lean_start_test.moc"
