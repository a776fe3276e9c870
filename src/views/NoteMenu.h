#pragma once

#include <QMenu>

namespace varnel {

// A card's note menu: "Copy as Markdown" and a red "Delete…", which asks on the card
// before anything is deleted.
class NoteMenu : public QMenu {
    Q_OBJECT
public:
    explicit NoteMenu(QWidget *parent = nullptr);

signals:
    void copyRequested();
    void deleteRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *m_delete;
};

} // namespace varnel
