#pragma once

#include <QString>

class QWidget;

namespace varnel {

// Spoken feedback for screen readers: an accessible alert raised on a window, which the
// desktop's reader speaks. Nothing is drawn.
class Announcement {
public:
    static void post(QWidget *window, const QString &text);
    // The text of the last announcement made, for tests.
    static QString last();
};

} // namespace varnel
