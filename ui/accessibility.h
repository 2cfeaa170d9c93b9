// What a screen reader needs of the window beyond Qt's own accessible
// interfaces: a number field read out whole, and a result read out when a
// calculation produces it.
#pragma once

#include <QWidget>

// Gives every line edit of the application an accessible interface of its
// own from now on: Qt 6.4's reports no text attributes, not even one run over
// the whole text, and Orca 43 then drops the last character of a field it
// reads on focus ("4" for "40"). Qt 6.8's is read whole; one interface serves
// both, as one package does. Called before the first line edit is made.
void InstallFieldAccessibility();

// An invisible notification that a screen reader speaks whenever it is
// raised, without taking the focus: the way to say something that has just
// appeared elsewhere on the window. Sighted users see nothing of it.
class TAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget* parent);

    // Has `text` spoken once, the same text again included: at once while
    // the window is active, otherwise once it is active again. After a notice
    // the window manager gives the window back the keyboard a moment after
    // the notice has closed, and the screen reader, reading the window out
    // then, would cut short anything said before.
    void Announce(const QString& text);

Q_SIGNALS:
    // Each time the notification is raised, with what it says: for whoever
    // watches the window from inside, as its tests do, where no screen reader
    // listens.
    void Raised(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Raise();

    QString Pending;
};
