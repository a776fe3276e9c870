#pragma once

#include <QWidget>

class QLabel;

namespace varnel {

// A small key label such as "Ctrl+F" or "esc".
class KeycapView : public QWidget {
    Q_OBJECT
public:
    explicit KeycapView(const QString &text, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshColors();

    QLabel *m_label;
};

} // namespace varnel
