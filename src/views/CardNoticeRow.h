#pragma once

#include "views/CardNotice.h"

#include <QList>
#include <QWidget>

class QLabel;
class QHBoxLayout;

namespace varnel {

class PointerButton;

// The row at a card's top that says something happened to the note's file elsewhere (it
// changed on another device, a version was kept aside, it was deleted) and offers the
// notice's answers as buttons below its words, which wrap on a narrow card.
class CardNoticeRow : public QWidget {
    Q_OBJECT
public:
    explicit CardNoticeRow(QWidget *parent = nullptr);

    void setNotice(const CardNotice &notice);
    const CardNotice &notice() const { return m_notice; }
    void refreshColors();

signals:
    // The answer at this position of the notice's choices was clicked.
    void answered(int choice);

private:
    CardNotice m_notice;
    QHBoxLayout *m_buttonRow;
    QLabel *m_label;
    QList<PointerButton *> m_buttons;
};

} // namespace varnel
