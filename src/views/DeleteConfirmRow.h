#pragma once

#include <QWidget>

class QLabel;

namespace varnel {

class PointerButton;

// The row a card shows at its top before its note is deleted: the question, Cancel and a
// red Delete. Escape is Cancel.
class DeleteConfirmRow : public QWidget {
    Q_OBJECT
public:
    explicit DeleteConfirmRow(QWidget *parent = nullptr);

    // The keyboard goes to Cancel, so a stray Return deletes nothing.
    void focusCancel();
    void refreshColors();

signals:
    void cancelled();
    void confirmed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_label;
    PointerButton *m_cancelButton;
    PointerButton *m_deleteButton;
};

} // namespace varnel
