// The moment a window's frame becomes known, taken once.
#pragma once

#include <optional>

#include <QMargins>
#include <QWidget>
#include <QWindow>

// A window manager tells a window its frame only after it has framed the
// shown window, when it moves the window into the frame; until then the
// frame's margins read as null. What a window does once the frame is known
// (fit itself to a designed outer size, centre itself by its frame) it does
// once, at that moment.
class TFrameWait {
public:
    // The frame's margins the first time they are known, and nothing before
    // or ever after.
    std::optional<QMargins> Known(const QWidget& window) {
        if (Taken || window.windowHandle() == nullptr) {
            return std::nullopt;
        }
        const QMargins frame = window.windowHandle()->frameMargins();
        if (frame.isNull()) {
            return std::nullopt;
        }
        Taken = true;
        return frame;
    }

private:
    bool Taken = false;
};
