#pragma once

#include <QPointer>
#include <QWidget>

namespace varnel {

class SlabView;

// A band over one edge of the sheet's viewport that fades the content under it into the
// backdrop: clear at the viewport's edge, untouched at the band's inner side.
//
// It paints after the content it lies over, straight into the window's buffer, so a change
// elsewhere in the viewport repaints only that change. A graphics effect on the viewport
// would render the whole viewport again for every caret blink and every key.
class EdgeFade : public QWidget {
    Q_OBJECT
public:
    enum class Side { top, bottom };

    EdgeFade(Side side, QWidget *parent = nullptr);

    Side side() const { return m_side; }

    // What the content lies on; the band restores it where the content fades. Without one,
    // the content fades to clear.
    void setBackdrop(const SlabView *slab);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Side m_side;
    QPointer<const SlabView> m_backdrop;
};

} // namespace varnel
