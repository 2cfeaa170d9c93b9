// The two kinds of dialog the program shows, each under the caption its caller
// gives. Both are modal, centred on the screen, and return only when the user
// has closed them.
#pragma once

#include <QString>

// A notice: no icon, the text, and one "OK" button that Enter and Escape press
// as well.
void ShowNoticeDialog(const QString& caption, const QString& text);

// An error box: the stop icon, the text as given, and "OK".
void ShowErrorDialog(const QString& caption, const QString& text);
