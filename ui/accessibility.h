// What a screen reader needs of the window beyond Qt's own accessible
// interfaces: a number field read out whole, and a result read out when a
// calculation produces it.
#pragma once

#include <QLineEdit>
#include <QWidget>

// A field for a number, which a screen reader reads out whole. Before Qt 6.8
// a line edit's accessible interface reports no text attribute run, and Orca
// 43 then drops the last character of a field it reads on focus ("4" for
// "40"): there the field has an interface of its own. From Qt 6.8 on, Qt's
// own is read whole (Orca 48), and this is a plain line edit.
class TNumberField : public QLineEdit {
    Q_OBJECT

public:
    explicit TNumberField(QWidget* parent);
};

// Has a screen reader say something that has just appeared elsewhere on the
// window, without taking the focus; sighted users see nothing of it. From Qt
// 6.8 on through Qt's announcement event; before, Qt has none, and an
// invisible notification is raised, which Orca speaks.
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
