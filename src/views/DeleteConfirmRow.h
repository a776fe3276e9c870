#pragma once

#include <QWidget>

class QLabel;

namespace varnel {

class PointerButton;

// The row a card shows at its top before its note is deleted: the question, Cancel and a
// red Delete. Escape is Cancel. The question is never cut: on a card too narrow for it on
// one line it wraps beside the buttons, and where even two lines would not hold it the
// buttons go below it. So the row's height depends on its width.
class DeleteConfirmRow : public QWidget {
    Q_OBJECT
public:
    explicit DeleteConfirmRow(QWidget *parent = nullptr);

    // The keyboard goes to Cancel, so a stray Return deletes nothing.
    void focusCancel();
    void refreshColors();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void cancelled();
    void confirmed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Arrangement {
        QRect label;
        // The top left of Cancel; Delete follows it.
        QPoint buttons;
        int height;
    };
    Arrangement arrangement(int width) const;

    QLabel *m_label;
    PointerButton *m_cancelButton;
    PointerButton *m_deleteButton;
};

} // namespace varnel
