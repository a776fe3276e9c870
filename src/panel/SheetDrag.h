#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

class QAbstractScrollArea;

namespace varnel {

class NoteCard;

// A card being dragged to a new place on the sheet, and the auto-scroll while the pointer
// rests near the sheet's top or bottom edge. It knows where the card is wanted; the sheet's
// view moves the notes there.
class SheetDrag : public QObject {
    Q_OBJECT
public:
    struct Start {
        QPointer<NoteCard> card;
        // The card's middle in the sheet and its position when the drag began.
        double originCenterY = 0;
        qsizetype originIndex = 0;
        int scrolledAtStart = 0;
        // Where the pointer took hold, in the sheet's viewport.
        double pointerAtStart = 0;
    };

    explicit SheetDrag(QAbstractScrollArea *scroll, QObject *parent = nullptr);

    void begin(const Start &start);
    bool isActive() const { return m_drag.has_value(); }
    bool isDragging(const NoteCard *card) const;
    NoteCard *card() const { return m_drag ? m_drag->card.data() : nullptr; }
    // The pointer moved `distance` down the screen since the drag began.
    void setDistance(double distance);
    // Starts or stops the auto-scroll for where the pointer is now.
    void updateAutoScroll();
    // Where the dragged card's middle belongs in the sheet: scrolling moves it as much as
    // the pointer does.
    double target() const;
    // Ends the drag: how it began, for a drag that ends without a drop.
    std::optional<Start> finish();

    // How far a drag resting at `y` in a sheet viewport `height` high scrolls the sheet per
    // step of the auto-scroll: nothing away from the edges, more the closer the pointer is to
    // one, most on and beyond it; negative upwards.
    static int autoScrollStep(double y, double height);

private:
    struct Drag : Start {
        // How far the pointer has moved since, down the screen.
        double distance = 0;
    };
    int scrolled() const;
    int step() const;
    // A drag resting near an edge keeps scrolling, and the card goes along with the sheet.
    void autoScroll();

    QPointer<QAbstractScrollArea> m_scroll;
    std::optional<Drag> m_drag;
    QTimer m_autoScrollTimer;
};

} // namespace varnel
