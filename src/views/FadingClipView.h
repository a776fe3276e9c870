#pragma once

#include <QScrollArea>

class QGraphicsOpacityEffect;

namespace varnel {

// The note sheet's scroll area. Its viewport fades out at an edge over as many points as
// there is hidden content beyond it, at most `fadeLength`, and not at all when scrolled to
// that end.
class FadingClipView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr qreal fadeLength = 28;

    struct Fade {
        qreal top = 0;    // points faded at the top
        qreal bottom = 0; // points faded at the bottom
        bool operator==(const Fade &) const = default;
    };

    explicit FadingClipView(QWidget *parent = nullptr);

    // For a sheet `documentHeight` tall scrolled `scrolled` points down in a viewport
    // `height` tall.
    static Fade fade(qreal scrolled, qreal documentHeight, qreal height);
    Fade currentFade() const { return m_fade; }

    void refreshFade();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGraphicsOpacityEffect *m_effect = nullptr;
    Fade m_fade;
};

} // namespace varnel
