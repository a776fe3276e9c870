#pragma once

#include <QWidget>

namespace varnel {

// A plain container whose origin is its top left corner, so its content hangs from the
// top. Qt's coordinates already run that way; the class names the role in the view tree.
//
// It has no layout: its owner places the children and says how tall the content is, which
// is the least height the scroll area around it gives it.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedView(QWidget *parent = nullptr);

    int contentHeight() const { return m_contentHeight; }
    void setContentHeight(int height);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_contentHeight = 0;
};

} // namespace varnel
