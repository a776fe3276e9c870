#pragma once

#include <QLabel>

namespace varnel {

// A one-line label that gives way first when its row runs out of width: it shows its text
// cut at the tail with an ellipsis, while `fullText` keeps the whole of it.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QString fullText() const { return m_fullText; }
    void setFullText(const QString &text);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();

    QString m_fullText;
};

} // namespace varnel
