#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

namespace varnel {

class EdgeFade;
class SheetCanvas;
class SlabView;

// The note sheet's scroll area. Its viewport fades out at an edge over as many points as
// there is hidden content beyond it, at most `fadeLength`, and not at all when scrolled to
// that end.
//
// The sheet view fills the viewport rather than being as tall as its content: Qt makes no
// widget taller than QWIDGETSIZE_MAX, which years of notes pass. The vertical scroll bar runs
// over the content's height, a point a step, and the sheet's owner places the content by its
// value.
class FadingClipView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qreal fadeLength = 28;

    struct Fade {
        qreal top = 0;    // points faded at the top
        qreal bottom = 0; // points faded at the bottom
        bool operator==(const Fade &) const = default;
    };

    explicit FadingClipView(QWidget *parent = nullptr);

    // The view the content is placed in; the scroll area keeps it the size of the viewport.
    void setSheet(SheetCanvas *sheet);
    SheetCanvas *sheet() const;

    // For a sheet `documentHeight` tall scrolled `scrolled` points down in a viewport
    // `height` tall.
    static Fade fade(qreal scrolled, qreal documentHeight, qreal height);
    Fade currentFade() const { return m_fade; }

    void refreshFade();

    // What the sheet lies on, which shows through where the content fades.
    void setBackdrop(const SlabView *slab);

    // As tall as the content, up to a few dozen lines, as a scroll area hints.
    QSize sizeHint() const override;

protected:
    // The viewport's resize, as for any scroll area.
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void refreshScrollRange();
    // As a scroll area does for its widget: the child the focus moved to comes into view.
    void ensureVisible(QWidget *child);

    EdgeFade *m_topFade = nullptr;
    EdgeFade *m_bottomFade = nullptr;
    QPointer<SheetCanvas> m_sheet;
    Fade m_fade;
};

} // namespace varnel
