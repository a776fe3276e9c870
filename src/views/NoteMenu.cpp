#include "views/NoteMenu.h"

#include "views/UI.h"

#include <QEvent>
#include <QLabel>
#include <QWidgetAction>

namespace varnel {

NoteMenu::NoteMenu(QWidget *parent) : QMenu(parent)
{
    addAction(QStringLiteral("Copy as Markdown"), this, &NoteMenu::copyRequested);
    addSeparator();
    auto *deleteAction = new QWidgetAction(this);
    deleteAction->setText(QStringLiteral("Delete…"));
    auto *label = new QLabel(QStringLiteral("Delete…"), this);
    QFont menuFont = font();
    menuFont.setPixelSize(13);
    label->setFont(menuFont);
    label->setAttribute(Qt::WA_Hover);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; padding: 4px 20px; }"
                                        "QLabel:hover { background: palette(highlight); }")
                             .arg(UI::css(UI::destructive())));
    // The red item is a label; a click on it is its trigger.
    label->installEventFilter(this);
    deleteAction->setDefaultWidget(label);
    connect(deleteAction, &QAction::triggered, this, &NoteMenu::deleteRequested);
    addAction(deleteAction);
    m_delete = deleteAction;
}

bool NoteMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched != this) {
        close();
        m_delete->trigger();
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

} // namespace varnel
