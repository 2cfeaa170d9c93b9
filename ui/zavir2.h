// The estimate window: three number fields, nine questions, a picture, the
// calculate button, the result, and the information menu.
#pragma once

#include "dose.h"
#include "framewait.h"

#include <array>
#include <vector>

#include <QMainWindow>

class QLabel;
class QLineEdit;
class TAnnouncer;
class TRadioGroup;

class TZavir2 : public QMainWindow {
public:
    // The window's place and outer size, frame included, when it opens.
    static constexpr QRect DesignedFrame{207, 30, 578, 461};
    // The extent of the controls: below it the client area scrolls.
    static constexpr QSize ClientExtent{561, 413};

    // The number fields: strength, age and weight.
    static constexpr std::size_t FieldCount = 3;

    explicit TZavir2(QWidget* parent = nullptr);

    // Where the frame goes once its margins are known: the designed place
    // and outer size, grown by what a thicker frame takes from the client
    // area, so that the menu bar of `menuBarHeight` and the controls' extent
    // fit below it; then clamped to the screen's `available` area, wholly on
    // it.
    static QRect StartFrame(const QMargins& frame, int menuBarHeight, const QRect& available);

    // "РАСЧЕТ": reads the fields and answers, runs the estimate and carries
    // out its notices, corrections and result in order. A field that is not a
    // whole number ends it with the error report, earlier corrections kept.
    void Button1Click();

    // The information menu.
    void texct1Click();
    void N2Click();
    void N3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls(QWidget* client);
    void CreateMenu();
    QLineEdit* Field(zavir2::TDoseField field) const;
    void FitIntoDesignedFrame();
    void InkBlackLabels();

    std::array<QLineEdit*, FieldCount> Fields{};
    std::array<TRadioGroup*, zavir2::ChoiceCount> Groups{};
    QLabel* Label3 = nullptr;
    std::vector<QLabel*> BlackLabels;
    TAnnouncer* Announcer = nullptr;
    TFrameWait FrameWait;
};
