// The application shell: the program's title and icon, the notice and the
// error report under that title, and the net for any failure that escapes an
// event handler.
#pragma once

#include <chrono>
#include <functional>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QString>

// The face the program uses in place of the designed "Arial Unicode MS" and
// "MS Sans Serif", which Linux does not have: it has Cyrillic letters and
// Arial's metrics. It is asked for by name, because a substitution would first
// send the font database looking for the designed faces, which costs a
// noticeable part of the start-up. The default size, 11 pixels, is 8 points at
// 96 pixels per inch: the window's text and the system's message font.
QFont StandInFont(int pixelSize = 11, bool bold = false);

// A picture from the program's resources, stored as its decoded pixels (see
// tools/pixels.cpp), so that no image decoder runs and no image plugin is
// looked for at start-up. Null if the resource is not such a picture.
QImage ReadPixels(const QString& path);

// The title of a program whose executable is at `path`: the file name up to
// its first ".", with every character after the first in lower case.
QString ApplicationTitle(const QString& path);

class TApplication : public QApplication {
public:
    // The program takes no arguments: only argv[0] is handed on to Qt, so no
    // option on the command line (Qt's own -style, -reverse, ... included)
    // changes what it does.
    TApplication(int argc, char** argv);

    // Runs the event loop until the window is closed, and returns its exit
    // code. On Wayland, the clean-up after it is bounded by
    // EndProcessWithin: Qt's Wayland client can deadlock as it disconnects.
    int Run();

    // The caption of every notice and error report.
    static QString Title();

private:
    static inline int ArgumentCount = 1;
};

// Ends the process with `code` unless it has ended by itself within `limit`.
// It does not wait for that: a thread keeps the time.
void EndProcessWithin(std::chrono::milliseconds limit, int code);

// The notice: the text under the application title, with one "OK" button.
void ShowMessage(const QString& text);

// The error report: the message under the application title with the stop
// icon, a final period added where it ends in a letter or a digit.
void ShowErrorReport(const QString& message);

// Runs one of the program's event handlers. A failure that escapes it is shown
// in the error report, and the event loop goes on: the net for what no handler
// expects, as a handler reports the failures it knows of itself. It is caught
// here, at the handler's edge: Qt's own code is built without exception
// support, and a failure unwinding through it would skip its clean-up.
void RunHandler(const std::function<void()>& handler);

// Connects a signal to a handler of `receiver`, run through RunHandler.
template <class TSender, class TSignal, class TReceiver>
void ConnectHandler(TSender* sender, TSignal signal, TReceiver* receiver,
                    void (TReceiver::*handler)(), Qt::ConnectionType type = Qt::AutoConnection) {
    QObject::connect(
        sender, signal, receiver,
        [receiver, handler] { RunHandler([&] { (receiver->*handler)(); }); }, type);
}
