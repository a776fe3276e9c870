#pragma once

#include <QWidget>

namespace varnel {

// What the sheet's cards are placed on, inside the sheet's scroll area.
//
// It has no layout: its owner places the children and says how tall the content is. The
// view itself is only as tall as the part of the content on screen: a widget cannot be
// taller than QWIDGETSIZE_MAX, and years of notes are. The scroll area around it scrolls by
// the content's height, and the owner places the children by how far it is scrolled.
class SheetCanvas : public QWidget {
    Q_OBJECT
public:
    explicit SheetCanvas(QWidget *parent = nullptr);

    int contentHeight() const { return m_contentHeight; }
    void setContentHeight(int height);

    QSize sizeHint() const override;

signals:
    void contentHeightChanged(int height);

private:
    int m_contentHeight = 0;
};

} // namespace varnel
