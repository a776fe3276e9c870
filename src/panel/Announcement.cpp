#include "panel/Announcement.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

namespace varnel {

namespace {

QString &lastText()
{
    static QString text;
    return text;
}

} // namespace

void Announcement::post(QWidget *window, const QString &text)
{
    lastText() = text;
    if (!window)
        return;
    // Readers speak an alert by the name of the object that raised it, so the text goes on
    // an invisible label kept for the purpose.
    auto *speaker = window->findChild<QLabel *>(QStringLiteral("announcement"), Qt::FindDirectChildrenOnly);
    if (!speaker) {
        speaker = new QLabel(window);
        speaker->setObjectName(QStringLiteral("announcement"));
        speaker->setVisible(false);
    }
    speaker->setText(text);
    speaker->setAccessibleName(text);
    QAccessibleEvent alert(speaker, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString Announcement::last()
{
    return lastText();
}

} // namespace varnel
